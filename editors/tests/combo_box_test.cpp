/*
 * Runs TDBComboBoxEh through its two modes: with key items it holds the key paired with the shown
 * item and typing searches the items; without them it is a text box that completes from the items
 * and keeps free text. The form holds two combos, and focusing the second makes the first write
 * its value. Tests fill the lists, bind to NUM or NAME where a field matters, send keys to the
 * host or mouse messages to the window, and read back text, value, list row and field.
 */
#include "editors/db_combo_box.h"
#include "editors/popup_listbox.h"
#include "editors_fixture.h"

#include "platform/forms/clipboard.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/message_queue.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace {

class ComboBoxTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        Form = MakeForm();
        Combo = new TDBComboBoxEh(Form.get());
        Combo->SetParent(Form.get());
        Combo->SetBounds(10, 10, 150, 21);
        Other = new TDBComboBoxEh(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(10, 40, 150, 21);
        Form->Show();
        Pump();
    }
    void KeyMode(std::initializer_list<const char*> Items, std::initializer_list<const char*> Keys)
    {
        // Items and keys pair by index, and the two lists may differ in length. A call appends to
        // what the lists already hold.
        for (const char* item : Items)
            Combo->GetItems()->Add(QString::fromUtf8(item));
        for (const char* key : Keys)
            Combo->GetKeyItems()->Add(QString::fromUtf8(key));
    }
    TField* BindToNum()
    {
        // A new source each time puts NUM back to the fixture's 2, whatever an earlier case wrote.
        Source = MakeSource();
        Combo->SetDataSource(Source);
        Combo->SetDataField(QStringLiteral("NUM"));
        return Source->GetDataSet()->FieldByName(QStringLiteral("NUM"));
    }
    void Enter()
    {
        Combo->SetFocus();
        Pump();
    }
    void Type(const QString& Text) { TypeText(Combo->Host(), Text); }
    // A mouse message at a screen point, sent where the window system sends it: to the window
    // that holds the capture, else to Target.
    static void MouseAt(UINT Msg, TWinControl* Target, TPoint Screen, WPARAM Keys)
    {
        // A capture wins over Target, as in a real drag; the point is then converted for the
        // receiver, because these mouse messages carry client coordinates.
        TWinControl* to = GetCapture() ? FindControl(GetCapture()) : Target;
        TPoint p = to->ScreenToClient(Screen);
        SendMessage(to->Handle(), Msg, Keys, MAKELPARAM(p.x, p.y));
    }
    void Press(int Key, const QString& Text = {}, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        PressKey(Combo->Host(), Key, Text, Mods);
    }

    FormPtr Form;
    TDBComboBoxEh* Combo = nullptr;
    TDBComboBoxEh* Other = nullptr;
    TDataSource* Source = nullptr;
};

TEST_F(ComboBoxTest, KeyModeShowsTheItemOfTheKeyAndTypingSearchesItems)
{
    KeyMode({"Активная", "Реактивная"}, {"1", "2"});
    TField* num = BindToNum();
    EXPECT_TRUE(Combo->KeyMode());
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Реактивная"));
    Enter();
    Type(QStringLiteral("А"));
    // One typed letter finds the item; the caret stands after it and the other 7 of the 8 letters
    // are selected.
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Активная"));
    EXPECT_EQ(Combo->GetSelStart(), 1);
    EXPECT_EQ(Combo->GetSelLength(), 7);
    Type(QStringLiteral("щ"));
    // No item starts with "Ащ", so the letter is refused and the match stays.
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Активная"));
    Press(Qt::Key_Backspace, QStringLiteral("\b"));
    // Backspace shortens the searched prefix from 1 letter to 0 and leaves the item in place.
    EXPECT_EQ(Combo->GetSelStart(), 0);
    EXPECT_EQ(Combo->GetSelLength(), 8);
    Other->SetFocus();
    EXPECT_EQ(num->GetAsInteger(), 1);
}

TEST_F(ComboBoxTest, OnlyPairedItemsTakePartAndTheListShowsOnlyThem)
{
    KeyMode({"a", "b", "c"}, {"1", "2", "3", "4", "5"});
    // Three items against five keys make three pairs; key "4" has no partner, so its value shows
    // no text.
    EXPECT_EQ(Combo->SearchCount(), 3);
    Combo->SetValue(Variant(QStringLiteral("4")));
    EXPECT_EQ(Combo->GetText(), QString());
    Combo->SetValue(Variant(QStringLiteral("2")));
    EXPECT_EQ(Combo->GetText(), QStringLiteral("b"));

    Combo->GetItems()->Add(QStringLiteral("d without key"));
    Combo->GetItems()->Add(QStringLiteral("e without key"));
    Combo->GetKeyItems()->Clear();
    Combo->GetKeyItems()->Add(QStringLiteral("1"));
    Combo->GetKeyItems()->Add(QStringLiteral("2"));
    Enter();
    Combo->DropDown();
    ASSERT_TRUE(Combo->ListVisible());
    // Now five items face two keys, and the list offers the two pairs.
    EXPECT_EQ(Combo->PopupList()->Count(), 2);
    Combo->CloseUp(false);
}

TEST_F(ComboBoxTest, UpAndDownStepThroughTheItems)
{
    KeyMode({"one", "two", "three"}, {"1", "2", "3"});
    Enter();
    Press(Qt::Key_Up);
    // With no value Up starts from the last item and Down from the first.
    EXPECT_EQ(Combo->GetText(), QStringLiteral("three"));
    Press(Qt::Key_Up);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("two"));
    Combo->SetValue(Variant::Null());
    Press(Qt::Key_Down);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("one"));
    EXPECT_EQ(Combo->GetValue().AsString(), QStringLiteral("1"));
}

TEST_F(ComboBoxTest, AKeyModePasteSearchesTheTextOfAClipboardHeldOpen)
{
    KeyMode({"one", "two"}, {"1", "2"});
    Enter();
    // The system clipboard says "one" while the open Clipboard object holds "tw"; the paste must
    // search for "tw", which finds "two" and its key 2.
    QGuiApplication::clipboard()->setText(QStringLiteral("one"));
    Clipboard()->Open();
    Clipboard()->SetAsText(QStringLiteral("tw"));
    Combo->Perform(WM_PASTE, 0, 0);
    Clipboard()->Close();
    EXPECT_EQ(Combo->GetValue().AsString(), QStringLiteral("2"));
}

TEST_F(ComboBoxTest, DelClearsAnOptionalKeyButNotARequiredOne)
{
    KeyMode({"Активная", "Реактивная"}, {"1", "2"});
    TField* num = BindToNum();
    Enter();
    num->SetRequired(true);
    // A required field may not become null, so Del leaves the item alone.
    Press(Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Реактивная"));
    num->SetRequired(false);
    Press(Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(Combo->GetText(), QString());
    Other->SetFocus();
    EXPECT_TRUE(num->IsNull());
}

TEST_F(ComboBoxTest, ListTakesNavigationKeysAndEnterPicksTheRow)
{
    KeyMode({"one", "two", "three"}, {"1", "2", "3"});
    Enter();
    Press(Qt::Key_Down, {}, Qt::AltModifier);
    ASSERT_TRUE(Combo->ListVisible());
    // The focus stays on the combo: the keys below go to its host and still move the row of the
    // list.
    EXPECT_TRUE(Combo->Focused());
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    // The list opens on no row, so the first Down goes to row 0 and the second to row 1.
    EXPECT_EQ(Combo->PopupList()->GetItemIndex(), 1);
    Press(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(Combo->ListVisible());
    EXPECT_EQ(Combo->GetText(), QStringLiteral("two"));
    Combo->DropDown();
    Press(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(Combo->ListVisible());
    EXPECT_EQ(Combo->GetText(), QStringLiteral("two"));
}

TEST_F(ComboBoxTest, FreeModeCompletesTheTypedTextAndKeepsFreeText)
{
    Combo->GetItems()->Add(QStringLiteral("Реактивная"));
    Combo->GetItems()->Add(QStringLiteral("Активная"));
    Enter();
    // With no keys the box is in free mode: two letters complete to the item, whose index becomes
    // the current one.
    Type(QStringLiteral("Ре"));
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Реактивная"));
    EXPECT_EQ(Combo->GetItemIndex(), 0);
    Combo->SelectAll();
    Type(QStringLiteral("(x)"));
    EXPECT_EQ(Combo->GetText(), QStringLiteral("(x)"));
    // Text that matches no item has no index, yet it is kept as the value on leaving.
    EXPECT_EQ(Combo->GetItemIndex(), -1);
    Other->SetFocus();
    EXPECT_EQ(Combo->GetValue().AsString(), QStringLiteral("(x)"));
}

TEST_F(ComboBoxTest, TypedPunctuationReachesTheEditWhileTheListIsOpen)
{
    Combo->GetItems()->Add(QStringLiteral("one"));
    Combo->GetItems()->Add(QStringLiteral("two"));
    Enter();
    Combo->DropDown();
    ASSERT_TRUE(Combo->ListVisible());
    // ( & ! " share their codes with Down, Up, PageUp and PageDown.
    Type(QStringLiteral("(&!\""));
    EXPECT_EQ(Combo->GetText(), QStringLiteral("(&!\""));
    // Had one of the four characters been taken for its key code, a row would be current here.
    EXPECT_EQ(Combo->PopupList()->GetItemIndex(), -1);
    Press(Qt::Key_Down);
    EXPECT_EQ(Combo->PopupList()->GetItemIndex(), 0);
    // The open list takes the wheel: the text does not step.
    Combo->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("(&!\""));
    Press(Qt::Key_Escape, QStringLiteral("\x1b"));
}

TEST_F(ComboBoxTest, ButtonPressOpensAndTheNextClickClosesWithoutTakingAValue)
{
    KeyMode({"one", "two"}, {"1", "2"});
    Pump();
    TEditButtonControlEh* button = Combo->ButtonControls().front().ButtonControl;
    auto click = [&] {
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        Pump();
    };
    click();
    EXPECT_TRUE(Combo->ListVisible());
    EXPECT_TRUE(button->IsDown());
    // Row 1 is made current so that a close that accepts would show "two"; the text must stay
    // empty.
    Combo->PopupList()->SetItemIndex(1);
    click();
    EXPECT_FALSE(Combo->ListVisible());
    EXPECT_FALSE(button->IsDown());
    EXPECT_EQ(Combo->GetText(), QString());
}

TEST_F(ComboBoxTest, DraggingFromTheButtonIntoTheListChoosesTheRowReleasedOn)
{
    KeyMode({"one", "two", "three"}, {"1", "2", "3"});
    Pump();
    TEditButtonControlEh* button = Combo->ButtonControls().front().ButtonControl;
    TPoint onButton = button->ClientToScreen(TPoint(3, 3));
    MouseAt(WM_LBUTTONDOWN, Combo, onButton, MK_LBUTTON);
    ASSERT_TRUE(Combo->ListVisible());
    TPopupListboxEh* list = Combo->PopupList();
    auto rowCentre = [&](int row) {
        TRect r = list->ItemRect(row);
        return list->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    // One pixel within the button is not yet a move into the list, so the button keeps the
    // capture.
    MouseAt(WM_MOUSEMOVE, Combo, TPoint(onButton.x + 1, onButton.y), MK_LBUTTON);
    EXPECT_EQ(GetCaptureControl(), button);
    // Over a row the list takes the capture, and from here on MouseAt sends to the list's own
    // window.
    MouseAt(WM_MOUSEMOVE, Combo, rowCentre(0), MK_LBUTTON);
    EXPECT_EQ(GetCaptureControl(), list);
    EXPECT_EQ(list->GetItemIndex(), 0);
    MouseAt(WM_MOUSEMOVE, Combo, rowCentre(2), MK_LBUTTON);
    EXPECT_EQ(list->GetItemIndex(), 2);
    // The row released on is chosen, and both the capture and the pressed look of the button are
    // given up.
    MouseAt(WM_LBUTTONUP, Combo, rowCentre(2), 0);
    Pump();
    EXPECT_FALSE(Combo->ListVisible());
    EXPECT_FALSE(button->IsDown());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("three"));
}

TEST_F(ComboBoxTest, ANullFieldShowsTheItemOfTheEmptyKey)
{
    KeyMode({"(нет)", "Активная", "Реактивная"}, {"", "1", "2"});
    TField* num = BindToNum();
    Source->GetDataSet()->Edit();
    num->Clear();
    EXPECT_EQ(Combo->GetText(), QStringLiteral("(нет)"));
    EXPECT_EQ(Combo->GetItemIndex(), 0);
    EXPECT_EQ(Combo->GetValue().VarType(), varString);
    EXPECT_EQ(Combo->GetValue().AsString(), QString());
    // Without an item for the empty key nothing shows.
    Combo->GetKeyItems()->Delete(0);
    // The "0" takes the freed first place, so the other two keys stay beside their items.
    Combo->GetKeyItems()->Insert(0, QStringLiteral("0"));
    EXPECT_EQ(Combo->GetText(), QString());
    EXPECT_EQ(Combo->GetItemIndex(), -1);
}

TEST_F(ComboBoxTest, ClosingTheListTakesTheRowOnlyWhenAcceptedAndEditable)
{
    KeyMode({"Активная", "Реактивная"}, {"1", "2"});
    struct Case {
        bool Accept;
        int Row;
        bool ReadOnly;
        bool FieldReadOnly;
        const char* Shown;
    };
    // The order is Accept, Row, ReadOnly, FieldReadOnly, Shown. NUM is 2, so "Реактивная" means
    // that nothing was taken; an accepted row of -1 empties the text.
    const Case cases[] = {
        {true, 0, false, false, "Активная"},    {true, -1, false, false, ""},
        {false, 0, false, false, "Реактивная"}, {true, 0, true, false, "Реактивная"},
        {true, 0, false, true, "Реактивная"},
    };
    for (const Case& c : cases) {
        // Leaving first ends the previous case before the data source and the read-only flags are
        // replaced.
        Other->SetFocus();
        TField* num = BindToNum();
        num->SetReadOnly(c.FieldReadOnly);
        Combo->SetReadOnly(c.ReadOnly);
        Enter();
        Combo->DropDown();
        Combo->PopupList()->SetItemIndex(c.Row);
        Combo->CloseUp(c.Accept);
        EXPECT_EQ(Combo->GetText(), QString::fromUtf8(c.Shown))
            << c.Accept << ' ' << c.Row << ' ' << c.ReadOnly << ' ' << c.FieldReadOnly;
    }
    // A list closed on no row clears the field.
    Combo->SetReadOnly(false);
    TField* num = BindToNum();
    Enter();
    Combo->DropDown();
    Combo->PopupList()->SetItemIndex(-1);
    Combo->CloseUp(true);
    Other->SetFocus();
    EXPECT_TRUE(num->IsNull());
}

TEST_F(ComboBoxTest, OnNotInListHearsOfATextThatIsNoItem)
{
    Combo->GetItems()->Add(QStringLiteral("Активная"));
    Combo->GetItems()->Add(QStringLiteral("Реактивная"));
    QStringList heard;
    Combo->FOnNotInList = [&](TObject* sender, const QString& text, bool&) {
        EXPECT_EQ(sender, Combo);
        heard.append(text);
    };
    // The handler hears a text only when it equals no item: "(x)" is reported once, the typed item
    // not at all.
    const std::pair<const char*, QStringList> cases[] = {
        {"(x)", {QStringLiteral("(x)")}},
        {"Реактивная", {}},
        {"", {QString()}},
    };
    for (const auto& [typed, expected] : cases) {
        heard.clear();
        Enter();
        Combo->SelectAll();
        // Clears what the case before left, so only the new text is judged.
        Press(Qt::Key_Delete);
        Type(QString::fromUtf8(typed));
        Other->SetFocus();
        EXPECT_EQ(heard, expected) << typed;
    }
}

TEST_F(ComboBoxTest, TheFieldsMaxLengthServesTheFreeModeOnly)
{
    Source = MakeSource();
    Combo->SetDataSource(Source);
    Combo->SetDataField(QStringLiteral("NAME"));
    // NAME holds up to 20 characters. With keys the text shown is an item, not what the field
    // stores, so the limit goes to 0, meaning none.
    EXPECT_EQ(Combo->GetMaxLength(), 20);
    KeyMode({"Альфа"}, {"Alpha"});
    EXPECT_EQ(Combo->GetMaxLength(), 0);
    EXPECT_EQ(Combo->GetText(), QStringLiteral("Альфа"));
    // Binding anew must not bring the limit back while keys are present; once they are cleared it
    // does.
    Combo->SetDataField(QString());
    Combo->SetDataField(QStringLiteral("NAME"));
    EXPECT_EQ(Combo->GetMaxLength(), 0);
    Combo->GetKeyItems()->Clear();
    Combo->SetDataField(QString());
    Combo->SetDataField(QStringLiteral("NAME"));
    EXPECT_EQ(Combo->GetMaxLength(), 20);
    // A length of its own goes too when the keys come.
    Other->SetMaxLength(15);
    Other->GetKeyItems()->Add(QStringLiteral("1"));
    EXPECT_EQ(Other->GetMaxLength(), 0);
}

TEST_F(ComboBoxTest, ARightClickInKeyModeStillOpensTheContextMenu)
{
    int popups = 0;
    TPopupMenu* menu = MakeCountingMenu(Form.get(), popups);
    Combo->SetPopupMenu(menu);
    KeyMode({"one", "two"}, {"1", "2"});
    for (int expected : {1, 2}) {
        // The menu runs its own loop inside Perform, so the closing timer has to be queued before
        // the click, or the test would hang.
        QTimer::singleShot(0, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        Combo->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        Combo->Perform(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        Pump();
        EXPECT_EQ(popups, expected);
        EXPECT_FALSE(Combo->ListVisible());
    }
}

TEST_F(ComboBoxTest, AKeyModeBoxShowsTheArrowOverItsText)
{
    Combo->GetItems()->Add(QStringLiteral("one"));
    Enter();
    Type(QStringLiteral("o"));
    int middle = Combo->ClientHeight() / 2;
    EXPECT_EQ(CursorAt(Combo, TPoint(5, middle)), Qt::IBeamCursor);
    // One key is enough to switch the mode, here with the focus already in the box: the I-beam
    // gives way to the arrow.
    KeyMode({"two"}, {"2"});
    EXPECT_EQ(CursorAt(Combo, TPoint(5, middle)), Qt::ArrowCursor);
    TRect strip = Combo->GetEditButtonsRect();
    EXPECT_EQ(CursorAt(Combo, TPoint(strip.left + 2, middle)), Qt::ArrowCursor);
}

} // namespace
