/*
 * Checks TDBEditEh as a plain edit and as an editor of dataset fields, together with its buttons,
 * mask, cursor and MRU list; one test also covers a combo box and a number edit. Tests typically
 * bind the first edit to a field, focus it with Enter, send keys or messages, and call Leave,
 * which focuses the second edit and so triggers the write to the field. They compare what reaches
 * the field with what stays in the text, and see who gets Enter and Esc. A derived fixture adds a
 * filled, active MRU list and starts with the edit focused.
 */
#include "editors/button_face_paint.h"
#include "editors/db_combo_box.h"
#include "editors/db_edit.h"
#include "editors/db_number_edit.h"
#include "editors/popup_listbox.h"
#include "editors_fixture.h"

#include "platform/db/db_error.h"
#include "platform/forms/buttons.h"
#include "platform/forms/image_list.h"
#include "testing/beep_counter.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace {

class DBEditTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        Form = MakeForm();
        Edit = AddEdit(10);
        Other = AddEdit(40);
        Form->Show();
        Pump();
    }
    TDBEditEh* AddEdit(int Top)
    {
        auto* edit = new TDBEditEh(Form.get());
        edit->SetParent(Form.get());
        edit->SetBounds(10, Top, 150, 21);
        return edit;
    }
    void Bind(const char* Field)
    {
        // Each call makes a new source, so the dataset is back in browse state with its first
        // values.
        Source = MakeSource();
        Edit->SetDataSource(Source);
        Edit->SetDataField(QString::fromLatin1(Field));
    }
    TField* FieldOf(const char* Name)
    {
        // Source is null until Bind or the test itself sets it, so this must come after.
        return Source->GetDataSet()->FieldByName(QString::fromLatin1(Name));
    }
    void Enter()
    {
        Edit->SetFocus();
        Pump();
    }
    void Leave()
    {
        Other->SetFocus();
        Pump();
    }
    void Type(const QString& Text) { TypeText(Edit->Host(), Text); }
    void Press(int Key, const QString& Text = {}, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        PressKey(Edit->Host(), Key, Text, Mods);
    }

    FormPtr Form;
    TDBEditEh* Edit = nullptr;
    TDBEditEh* Other = nullptr;
    TDataSource* Source = nullptr;
};

TEST_F(DBEditTest, UnboundEditKeepsTheTypedTextAsItsValue)
{
    Enter();
    Type(QStringLiteral("Счётчик 1"));
    Leave();
    // Leaving hands the typed text to the link as its unbound value, and the link is then no
    // longer editing.
    EXPECT_EQ(Edit->DataLink()->GetUnboundValue().AsString(), QStringLiteral("Счётчик 1"));
    EXPECT_EQ(Edit->GetValue().AsString(), QStringLiteral("Счётчик 1"));
    EXPECT_FALSE(Edit->DataLink()->GetEditing());
}

TEST_F(DBEditTest, ShowsDisplayTextUnfocusedAndEditTextFocused)
{
    Bind("AMOUNT");
    auto* amount = static_cast<TFloatField*>(FieldOf("AMOUNT"));
    amount->SetDisplayFormat(QStringLiteral("#,##0.00"));
    amount->SetEditFormat(QStringLiteral("0.##"));
    Leave();
    // The formats were set after binding, so the field is bound again to make the edit read them.
    Edit->SetDataField(QString());
    Edit->SetDataField(QStringLiteral("AMOUNT"));
    // The value 1234.5 shows as "1,234.50" by the display format and as "1234.5" by the edit
    // format, where the decimals are optional.
    EXPECT_EQ(Edit->GetText(), QStringLiteral("1,234.50"));
    Enter();
    EXPECT_EQ(Edit->GetText(), QStringLiteral("1234.5"));
    Leave();
    EXPECT_EQ(Edit->GetText(), QStringLiteral("1,234.50"));
}

TEST_F(DBEditTest, FirstKeyEntersEditAndLeavingWritesTheField)
{
    Bind("NAME");
    Enter();
    // Focus alone does not open the record for editing; the first typed character does.
    EXPECT_EQ(Source->GetDataSet()->GetState(), dsBrowse);
    // End drops a selection made on entry, so the letter is appended and does not replace the
    // text.
    Press(Qt::Key_End);
    Type(QStringLiteral("ж"));
    EXPECT_EQ(Source->GetDataSet()->GetState(), dsEdit);
    EXPECT_EQ(Edit->GetText(), QStringLiteral("Alphaж"));
    // Until the edit is left, the new text lives only in the edit.
    EXPECT_EQ(FieldOf("NAME")->GetAsString(), QStringLiteral("Alpha"));
    Leave();
    EXPECT_EQ(FieldOf("NAME")->GetAsString(), QStringLiteral("Alphaж"));
}

TEST_F(DBEditTest, FailingWriteKeepsTheFocusWithTheTextSelected)
{
    Bind("NAME");
    // The handler runs with the new text already in the field and refuses it by raising.
    FieldOf("NAME")->SetOnValidate([](TField* field) {
        if (field->GetAsString() == QStringLiteral("bad"))
            DatabaseError(QStringLiteral("No bad names"));
    });
    Enter();
    Edit->SelectAll();
    Type(QStringLiteral("bad"));
    // The error comes out of the focus change, which is undone: the user stands on the selected
    // bad text and can type over it.
    EXPECT_THROW(Other->SetFocus(), EDatabaseError);
    Pump();
    EXPECT_TRUE(Edit->Focused());
    EXPECT_EQ(Edit->GetSelLength(), 3);
    EXPECT_EQ(Edit->GetText(), QStringLiteral("bad"));
}

TEST_F(DBEditTest, EscRestoresTheFieldAndSelectsAll)
{
    Bind("NAME");
    Enter();
    Press(Qt::Key_End);
    Type(QStringLiteral("xyz"));
    Press(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("Alpha"));
    EXPECT_EQ(Edit->GetSelLength(), 5);
}

TEST_F(DBEditTest, TheFieldsEditMaskServesUntilTheEditHasItsOwn)
{
    Bind("NAME");
    TDataSet* data = Source->GetDataSet();
    // The record first gets a value that fits the mask set below; Post ends this edit, so the
    // typing starts from a stored record.
    data->Edit();
    FieldOf("NAME")->SetAsString(QStringLiteral("AB-12"));
    data->Post();
    FieldOf("NAME")->SetEditMask(QStringLiteral(">LL-00;1;_"));
    // A mask set on the field after binding is picked up by binding again.
    Edit->SetDataField(QString());
    Edit->SetDataField(QStringLiteral("NAME"));
    EXPECT_EQ(Edit->GetEditMask(), QStringLiteral(">LL-00;1;_"));
    EXPECT_FALSE(Edit->EditMaskAssigned());

    Enter();
    Edit->SetSelStart(3);
    Type(QStringLiteral("7x"));
    // The mask asks for two letters, a dash and two digits. The 7 overwrites the 1 at position 3,
    // and x is refused where a digit belongs.
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("AB-72"));
    Press(Qt::Key_Backspace, QStringLiteral("\b"));
    // Backspace blanks the place instead of closing the gap, so the text is incomplete until the 5
    // fills it.
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("AB-_2"));
    // An incomplete text is not written and keeps the focus.
    EXPECT_THROW(Other->SetFocus(), EDBEditError);
    Pump();
    EXPECT_TRUE(Edit->Focused());
    EXPECT_EQ(FieldOf("NAME")->GetAsString(), QStringLiteral("AB-12"));
    Type(QStringLiteral("5"));
    Leave();
    EXPECT_EQ(FieldOf("NAME")->GetAsString(), QStringLiteral("AB-52"));

    // An assigned mask, even an empty one, outlives rebinding.
    Edit->SetEditMask(QString());
    // Binding again would install the field's mask in an edit without one of its own.
    EXPECT_TRUE(Edit->EditMaskAssigned());
    Edit->SetDataField(QString());
    Edit->SetDataField(QStringLiteral("NAME"));
    EXPECT_FALSE(Edit->IsMasked());
}

TEST_F(DBEditTest, EscOnAChangedMaskedEditShowsTheFieldAgain)
{
    Bind("NUM");
    Edit->SetEditMask(QStringLiteral("!999;0;_"));
    Enter();
    // The ! fills the mask from the right, so the single digit 2 stands in the last of three
    // places.
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("__2"));
    Edit->SetSelStart(0);
    Type(QStringLiteral("4"));
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("4_2"));
    // A result of 1 claims Esc for the edit, because its text has changed.
    EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 1);
    Press(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("__2"));
    EXPECT_FALSE(Edit->GetModified());
    // Modified is off again, so leaving has nothing to write and the field keeps 2.
    Leave();
    EXPECT_EQ(FieldOf("NUM")->GetAsInteger(), 2);
}

TEST_F(DBEditTest, MaxLengthFollowsTheStringFieldUnlessGiven)
{
    auto* data = new TRxMemoryData(&Owner);
    // The two lengths lie on either side of the 15 given to the second edit: it would grow to 20
    // or shrink to 10 if the field ruled it.
    AddField<TStringField>(data, QStringLiteral("LONG"), 20);
    AddField<TStringField>(data, QStringLiteral("SHORT"), 10);
    data->Open();
    AppendRecord(data, {Variant(QStringLiteral("a")), Variant(QStringLiteral("b"))});
    Source = new TDataSource(&Owner);
    Source->SetDataSet(data);
    Edit->SetDataSource(Source);
    Edit->SetDataField(QStringLiteral("LONG"));
    EXPECT_EQ(Edit->GetMaxLength(), 20);
    Edit->SetDataField(QStringLiteral("SHORT"));
    EXPECT_EQ(Edit->GetMaxLength(), 10);
    Other->SetMaxLength(15);
    Other->SetDataSource(Source);
    Other->SetDataField(QStringLiteral("LONG"));
    EXPECT_EQ(Other->GetMaxLength(), 15);
    Other->SetDataField(QStringLiteral("SHORT"));
    EXPECT_EQ(Other->GetMaxLength(), 15);
}

TEST_F(DBEditTest, SetTextWritesAtOnceOrOnlySetsInsideOnUpdateData)
{
    Bind("NAME");
    Edit->SetText(QStringLiteral("Beta"));
    // SetText writes without waiting for the focus to leave, and brings the dataset into edit
    // state by itself.
    EXPECT_EQ(Source->GetDataSet()->GetState(), dsEdit);
    EXPECT_EQ(FieldOf("NAME")->GetAsString(), QStringLiteral("Beta"));

    Edit->FOnUpdateData = [this](TObject*, bool& handled) {
        // Inside the handler SetText changes only the text; writing again from there would call
        // the handler without end.
        Edit->SetText(QStringLiteral("Gamma"));
        handled = true;
    };
    Edit->SetText(QStringLiteral("Delta"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("Gamma"));
    // The handler reported the update as handled, so neither Delta nor Gamma reaches the field.
    EXPECT_EQ(FieldOf("NAME")->GetAsString(), QStringLiteral("Beta"));
}

TEST_F(DBEditTest, SetTextWithAFieldNameButNoDataSourceRaisesAClearError)
{
    Edit->SetName(QStringLiteral("NameEdit"));
    Edit->SetDataField(QStringLiteral("NAME"));
    try {
        // The message has to name the control, so that the user can tell which edit lacks its
        // source.
        Edit->SetText(QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("NameEdit: Missing DataSource property"));
    }
}

TEST_F(DBEditTest, NumericFieldRefusesLettersWhileUnboundAcceptsThem)
{
    Bind("NUM");
    Enter();
    Press(Qt::Key_End);
    Type(QStringLiteral("7x"));
    // The value 2 gets the 7 appended, and the x is dropped.
    EXPECT_EQ(Edit->GetText(), QStringLiteral("27"));
    Edit->SetDataSource(nullptr);
    Edit->SetDataField(QString());
    Edit->SelectAll();
    Type(QStringLiteral("7x"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("7x"));
}

// A decimal comma is the decimal point of a number field; a character no number holds beeps and
// is refused, the rest of the typing kept.
TEST_F(DBEditTest, ANumberFieldTakesACommaOrAPointAndRefusesOtherCharactersAloud)
{
    // A refused character is skipped and the rest goes on: "55,5e1" loses its e with one beep and
    // becomes 55.51, "2a3" becomes 23.
    const struct {
        const char* Typed;
        double Stored;
        int Beeps;
    } cases[] = {
        {"0,5", 0.5, 0}, {"0.5", 0.5, 0}, {"55,5e1", 55.51, 1},
        {"2a3", 23, 1},  {",5", 0.5, 0},  {"-0,25", -0.25, 0},
    };
    Bind("AMOUNT");
    TScopedBeepCounter beeps;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Enter();
        Edit->SelectAll();
        Type(QString::fromLatin1(c.Typed));
        // Read before leaving, so the count is of the typing alone; each case expects its own
        // count, not a running sum.
        EXPECT_EQ(beeps.Take(), c.Beeps);
        Leave();
        EXPECT_DOUBLE_EQ(FieldOf("AMOUNT")->GetAsFloat(), c.Stored);
    }
}

TEST_F(DBEditTest, EnterAndLineFeedNeverReachTheText)
{
    Enter();
    Type(QStringLiteral("ab"));
    // Return brings a carriage return and, with Ctrl, a line feed; this one-line edit takes
    // neither.
    Press(Qt::Key_Return, QStringLiteral("\r"));
    Press(Qt::Key_Return, QStringLiteral("\n"), Qt::ControlModifier);
    EXPECT_EQ(Edit->GetText(), QStringLiteral("ab"));
}

TEST_F(DBEditTest, PasteFromTheClipboardEntersEditing)
{
    Bind("NAME");
    Enter();
    QGuiApplication::clipboard()->setText(QStringLiteral("Прибор"));
    Edit->SelectAll();
    Press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(Edit->GetText(), QStringLiteral("Прибор"));
    EXPECT_EQ(Source->GetDataSet()->GetState(), dsEdit);
    Leave();
    EXPECT_EQ(FieldOf("NAME")->GetAsString(), QStringLiteral("Прибор"));
}

TEST_F(DBEditTest, OnlyVisibleEnabledButtonsAnswerTheirShortcut)
{
    auto* button = Edit->GetEditButtons()->Add();
    int clicks = 0;
    button->FOnClick = [&](TObject*, bool&) { ++clicks; };
    Enter();
    Press(Qt::Key_Down, {}, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    button->SetVisible(false);
    Press(Qt::Key_Down, {}, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    button->SetVisible(true);
    Edit->SetEnabled(false);
    Edit->SetEnabled(true);
    Bind("NAME");
    // With the dataset closed the field cannot be edited, so the visible button stays silent and
    // the count remains 1.
    Source->GetDataSet()->Close();
    Press(Qt::Key_Down, {}, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DBEditTest, ButtonsSitAtTheRightAndTheTextStopsBeforeThem)
{
    Edit->SetFlat(true);
    Edit->GetEditButton()->SetVisible(true);
    Edit->GetEditButton()->SetStyle(ebsEllipsisEh);
    Edit->GetEditButton()->SetWidth(17);
    auto* extra = Edit->GetEditButtons()->Add();
    extra->SetWidth(17);
    Pump();
    const TEditButtonControlList& controls = Edit->ButtonControls();
    // The built-in button comes first in the list and sits to the left; the added one ends at the
    // client edge.
    ASSERT_EQ(controls.size(), 2u);
    TEditButtonControlEh* builtIn = controls[0].ButtonControl;
    TEditButtonControlEh* outer = controls[1].ButtonControl;
    EXPECT_EQ(outer->GetLeft() + outer->GetWidth(), Edit->ClientWidth());
    EXPECT_LT(builtIn->GetLeft(), outer->GetLeft());
    // The strip is measured from the line that belongs to the first button, and the text rectangle
    // must end where it starts.
    EXPECT_EQ(Edit->ButtonsWidth(), Edit->ClientWidth() - controls[0].EditButtonLine->GetLeft());
    TRect text;
    Edit->Perform(EM_GETRECT, 0, LPARAM(&text));
    EXPECT_EQ(text.right, Edit->ClientWidth() - Edit->ButtonsWidth());
    EXPECT_EQ(outer->GetHeight(), Edit->ClientHeight());

    // At the first height of 21 a button fills the client height; at 40 it stops at its width of
    // 17 and is square.
    Edit->SetHeight(40);
    Pump();
    EXPECT_EQ(outer->GetWidth(), 17);
    EXPECT_EQ(outer->GetHeight(), 17);
}

TEST_F(DBEditTest, ButtonWithADropdownMenuShowsItUnderTheButtonAndTheClosingClickIsSpent)
{
    int popups = 0;
    TPopupMenu* menu = MakeCountingMenu(Form.get(), popups);
    Edit->GetEditButton()->SetVisible(true);
    Edit->GetEditButton()->SetDropdownMenu(menu);
    Pump();
    TEditButtonControlEh* button = Edit->ButtonControls().front().ButtonControl;
    // Closes the menu the next press shows, if it shows one, and notes where it was.
    QRect shown;
    auto closeNextMenu = [&] {
        // The menu runs its own loop inside the press; a timer queued before the press fires in
        // that loop, finds the menu and closes it.
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                shown = popup->geometry();
                popup->close();
            }
        });
    };
    for (TPopupAlignment alignment : {paLeft, paRight}) {
        menu->SetAlignment(alignment);
        closeNextMenu();
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        // Left alignment ties the menu's left edge to the button's, right alignment the right
        // edges; both hang from the button's bottom.
        TPoint corner = button->ClientToScreen(
            TPoint(alignment == paRight ? button->GetWidth() : 0, button->GetHeight()));
        // The sum of x() and width() is the true right edge, while QRect::right() lies one pixel
        // short of it.
        EXPECT_EQ(alignment == paRight ? shown.x() + shown.width() : shown.x(), corner.x);
        EXPECT_EQ(shown.y(), corner.y);
        EXPECT_FALSE(button->IsDown());
        // The click that closed the menu on the button arrives before the queue is pumped.
        closeNextMenu();
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        // Pumping ends the spell in which a press counts as the closing click, so the next round's
        // press opens the menu again.
        Pump();
    }
    EXPECT_EQ(popups, 2);
    EXPECT_TRUE(Edit->Focused());

    // The window system hands the press that closes the menu on to the window under it while
    // the menu still runs. A menu that press opened again is closed too, and counted.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The menu under test is the third, which the one-shot timer below closes. This timer
        // keeps off it and ends only a later one, whose loop would otherwise hold the test.
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popups > 3)
            popup->close();
    });
    closer.start(0);
    QTimer::singleShot(0, [&] {
        QApplication::activePopupWidget()->close();
        // This press arrives while the outer Perform below is still inside the menu's loop.
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    });
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    Pump();
    closer.stop();
    EXPECT_EQ(popups, 3);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(DBEditTest, AFailedWriteOfSetTextShowsTheFieldAgain)
{
    Bind("NAME");
    FieldOf("NAME")->SetOnValidate([](TField* field) {
        if (field->GetAsString() == QStringLiteral("bad"))
            DatabaseError(QStringLiteral("No bad names"));
    });
    EXPECT_THROW(Edit->SetText(QStringLiteral("bad")), EDatabaseError);
    // Unlike a failed leave, which keeps the bad text for correcting, a failed write from code
    // goes back to the field.
    EXPECT_EQ(Edit->GetText(), QStringLiteral("Alpha"));
    EXPECT_THROW(Edit->SetValue(Variant(QStringLiteral("bad"))), EDatabaseError);
    EXPECT_EQ(Edit->GetText(), QStringLiteral("Alpha"));
}

TEST_F(DBEditTest, TheWindowIsReadOnlyUnlessTheFieldOrOnUpdateDataTakesTheText)
{
    struct Case {
        bool FieldReadOnly;
        bool Handler;
        bool ReadOnly;
        const char* Shown; // after typing x at the end
    };
    // A handler that takes the text opens a read-only field to typing, but ReadOnly of the edit
    // itself overrides both.
    const Case cases[] = {
        {false, false, false, "Alphax"}, {true, false, false, "Alpha"},
        {true, true, false, "Alphax"},   {false, false, true, "Alpha"},
        {true, true, true, "Alpha"},
    };
    for (const Case& c : cases) {
        Leave();
        Edit->SetReadOnly(c.ReadOnly);
        Edit->FOnUpdateData = nullptr;
        if (c.Handler)
            Edit->FOnUpdateData = [](TObject*, bool& handled) { handled = true; };
        Bind("NAME");
        FieldOf("NAME")->SetReadOnly(c.FieldReadOnly);
        // The field's read-only flag was set after it was bound; binding again lets the edit
        // notice.
        Edit->SetDataField(QString());
        Edit->SetDataField(QStringLiteral("NAME"));
        Enter();
        Press(Qt::Key_End);
        Type(QStringLiteral("x"));
        EXPECT_EQ(Edit->GetText(), QString::fromLatin1(c.Shown))
            << c.FieldReadOnly << c.Handler << c.ReadOnly;
    }
}

TEST_F(DBEditTest, DeletingKeysPutTheDatasetIntoEditUnlessReadOnly)
{
    struct Case {
        int Key;
        Qt::KeyboardModifiers Mods;
        bool ReadOnly;
        TDataSetState State;
    };
    // Shift+Insert is a paste and counts as a change, while Insert alone changes nothing.
    const Case cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, false, dsEdit},
        {Qt::Key_Insert, Qt::ShiftModifier, false, dsEdit},
        {Qt::Key_Delete, Qt::NoModifier, true, dsBrowse},
        {Qt::Key_Insert, Qt::NoModifier, false, dsBrowse},
    };
    for (const Case& c : cases) {
        Bind("NAME");
        Edit->SetReadOnly(c.ReadOnly);
        Enter();
        Press(Qt::Key_Home);
        Press(c.Key, {}, c.Mods);
        EXPECT_EQ(Source->GetDataSet()->GetState(), c.State) << c.Key << ' ' << c.ReadOnly;
        Leave();
    }
    // The deleted character is written when the edit is left.
    Edit->SetReadOnly(false);
    Enter();
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete);
    Leave();
    EXPECT_EQ(FieldOf("NAME")->GetAsString(), QStringLiteral("lpha"));
}

TEST_F(DBEditTest, EscOnAChangedEditRestoresItInsteadOfCancellingTheWindow)
{
    auto* cancel = new TButton(Form.get());
    cancel->SetParent(Form.get());
    cancel->SetBounds(200, 10, 75, 25);
    cancel->SetCancel(true);
    int cancels = 0;
    cancel->FOnClick = [&](TObject*) { ++cancels; };
    for (const char* mask : {"", "!999;0;_"}) {
        Bind("NUM");
        Edit->SetEditMask(QString::fromLatin1(mask));
        Enter();
        // A result of 0 leaves Esc to the form. After a change the edit answers 1, restores 2, and
        // the Cancel button hears nothing.
        EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 0) << mask;
        Edit->SelectAll();
        Type(QStringLiteral("7"));
        EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 1) << mask;
        Press(Qt::Key_Escape, QStringLiteral("\x1b"));
        EXPECT_EQ(Edit->GetText(), QStringLiteral("2")) << mask;
        EXPECT_EQ(cancels, 0) << mask;
        // Unchanged, the edit lets the window have Esc.
        Press(Qt::Key_Escape, QStringLiteral("\x1b"));
        EXPECT_EQ(cancels, 1) << mask;
        cancels = 0;
        Leave();
    }
}

TEST_F(DBEditTest, AnOpenDropDownTakesEnterAndEscFromTheWindowsButtons)
{
    int oks = 0, cancels = 0;
    auto addButton = [&](int Top, int& Clicks) {
        auto* button = new TButton(Form.get());
        button->SetParent(Form.get());
        button->SetBounds(200, Top, 75, 25);
        button->FOnClick = [&Clicks](TObject*) { ++Clicks; };
        return button;
    };
    addButton(10, oks)->SetDefault(true);
    addButton(40, cancels)->SetCancel(true);
    auto* combo = new TDBComboBoxEh(Form.get());
    combo->GetItems()->Add(QStringLiteral("one"));
    auto* number = new TDBNumberEditEh(Form.get());
    struct Control {
        const char* Name;
        TCustomDBEditEh* Edit;
    };
    struct Key {
        int Code;
        const char* Text;
    };
    int top = 70;
    // Both controls go through the same two keys: each key closes the drop-down without a click on
    // the default or the Cancel button.
    for (const Control& control : {Control{"combo", combo}, Control{"number", number}}) {
        control.Edit->SetParent(Form.get());
        control.Edit->SetBounds(10, top += 30, 150, 21);
        control.Edit->SetFocus();
        Pump();
        for (const Key& key : {Key{Qt::Key_Escape, "\x1b"}, Key{Qt::Key_Return, "\r"}}) {
            control.Edit->DropDown();
            ASSERT_TRUE(control.Edit->DropDownOpen()) << control.Name;
            PressKey(control.Edit->Host(), key.Code, QString::fromLatin1(key.Text));
            EXPECT_FALSE(control.Edit->DropDownOpen()) << control.Name << ' ' << key.Code;
            EXPECT_EQ(oks + cancels, 0) << control.Name << ' ' << key.Code;
        }
        // Closed, the edit lets the window have Enter.
        PressKey(control.Edit->Host(), Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(oks, 1) << control.Name;
        // The sum checked in the loop must start from 0 again for the next control.
        oks = 0;
    }
}

TEST_F(DBEditTest, TheArrowShowsOverTheButtonsAndTheImageAndTheIBeamOverTheText)
{
    TImageList images(nullptr);
    Edit->GetEditImage()->SetImages(&images);
    Edit->GetEditImage()->SetVisible(true);
    Edit->GetEditButton()->SetVisible(true);
    Pump();
    int middle = Edit->ClientHeight() / 2;
    TRect image = Edit->GetImageRect();
    TRect strip = Edit->GetEditButtonsRect();
    ASSERT_GT(image.Width(), 0);
    ASSERT_GT(strip.Width(), 0);
    EXPECT_EQ(CursorAt(Edit, TPoint(image.left + 2, middle)), Qt::ArrowCursor);
    EXPECT_EQ(CursorAt(Edit, TPoint(strip.left + 2, middle)), Qt::ArrowCursor);
    EXPECT_EQ(CursorAt(Edit, TPoint(image.right + 10, middle)), Qt::IBeamCursor);
}

class MRUEditTest : public DBEditTest {
protected:
    void SetUp() override
    {
        DBEditTest::SetUp();
        TMRUListEh* mru = Edit->GetMRUList();
        mru->SetActive(true);
        // "abd" goes in before "ABC", so a sorted offer differs from the order of adding; "(note)"
        // serves the punctuation test.
        for (const char* text : {"abd", "ABC", "xyz", "(note)"})
            mru->Add(QString::fromLatin1(text));
        Enter();
    }
    TMRUListboxEh* List() const { return Edit->GetMRUListbox(); }
    QStringList Shown() const
    {
        QStringList shown;
        // The listbox may not exist yet; then nothing is shown and the result is empty.
        for (int i = 0; List() && i < List()->Count(); ++i)
            shown.append(List()->GetItems()->Strings(i));
        return shown;
    }
};

TEST(MRUListTest, AddLimitAndCaseRules)
{
    TMRUListEh list(nullptr);
    list.Add(QStringLiteral("Abc"));
    list.Add(QStringLiteral("   "));
    list.Add(QStringLiteral("x"));
    list.Add(QStringLiteral("abc"));
    EXPECT_EQ(list.GetItems()->Count(), 2);
    // Blank text is ignored, and "abc" equals "Abc" here, so the old entry moves to the end with
    // its spelling kept: x, Abc.
    EXPECT_EQ(list.GetItems()->Strings(1), QStringLiteral("Abc"));
    list.SetCaseSensitive(true);
    list.Add(QStringLiteral("abc"));
    EXPECT_EQ(list.GetItems()->Count(), 3);
    // The entries are now x, Abc, abc. A limit of 2 drops the oldest, and "new" then pushes out
    // Abc.
    list.SetLimit(2);
    EXPECT_EQ(list.GetItems()->Strings(0), QStringLiteral("Abc"));
    list.Add(QStringLiteral("new"));
    EXPECT_EQ(list.GetItems()->Count(), 2);
    EXPECT_EQ(list.GetItems()->Strings(0), QStringLiteral("abc"));
    list.SetLimit(-3);
    // A negative limit counts as 0, which empties the list and keeps later texts out.
    EXPECT_EQ(list.GetLimit(), 0);
    EXPECT_EQ(list.GetItems()->Count(), 0);
    list.Add(QStringLiteral("kept out"));
    EXPECT_EQ(list.GetItems()->Count(), 0);
}

TEST_F(MRUEditTest, TypingOffersMatchingTextsSortedAndEnterTakesOne)
{
    Type(QStringLiteral("ab"));
    ASSERT_NE(List(), nullptr);
    EXPECT_TRUE(Edit->GetMRUList()->GetDroppedDown());
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("ABC"), QStringLiteral("abd")}));
    TPoint listTop = List()->ClientOrigin();
    // The list has to open below the edit, not over the typed text.
    EXPECT_GE(listTop.y, Edit->ClientToScreen(TPoint(0, Edit->ClientHeight())).y);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(List()->GetItemIndex(), 1);
    Press(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(Edit->GetMRUList()->GetDroppedDown());
    // Two Downs reach row 1 of ABC, abd; Enter puts that text in and selects its 3 letters.
    EXPECT_EQ(Edit->GetText(), QStringLiteral("abd"));
    EXPECT_EQ(Edit->GetSelLength(), 3);
}

TEST_F(MRUEditTest, CaseSensitiveListOffersOnlyExactPrefixes)
{
    Edit->GetMRUList()->SetCaseSensitive(true);
    Type(QStringLiteral("ab"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("abd")});
}

TEST_F(MRUEditTest, DeletingAllTextClosesTheList)
{
    Type(QStringLiteral("x"));
    EXPECT_TRUE(Edit->GetMRUList()->GetDroppedDown());
    Press(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_FALSE(Edit->GetMRUList()->GetDroppedDown());
}

TEST_F(MRUEditTest, AMaskedEditOffersTheListByItsTextAndClosesItWhenEmptied)
{
    Edit->SetEditMask(QStringLiteral("LLL-LLL;0;_"));
    Edit->SetSelStart(0);
    Type(QStringLiteral("x"));
    EXPECT_TRUE(Edit->GetMRUList()->GetDroppedDown());
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("x__-___"));
    Press(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(Edit->GetEditText(), QStringLiteral("___-___"));
    // The picture still shows blanks and the dash, but the text without them is empty, and that
    // decides on closing.
    EXPECT_EQ(Edit->GetText(), QString());
    EXPECT_FALSE(Edit->GetMRUList()->GetDroppedDown());
}

TEST_F(MRUEditTest, TypedPunctuationReachesTheEditWhileTheListIsOpen)
{
    // The bracket matches "(note)" and opens the list; n keeps the match, so the list is still
    // open when & arrives.
    Type(QStringLiteral("("));
    EXPECT_TRUE(Edit->GetMRUList()->GetDroppedDown());
    // ( & ! " share their codes with Down, Up, PageUp and PageDown.
    Type(QStringLiteral("n&!\""));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("(n&!\""));
}

// A press on an entry of the open list writes that entry into the field, and the list stays
// closed (the text it put in does not open it again).
TEST_F(MRUEditTest, APressOnAnEntryWritesThatEntryIntoTheField)
{
    Bind("NAME");
    const QStringList entries{QStringLiteral("ABC"), QStringLiteral("abd")};
    // Leaving also adds the text to the list, but both entries are in it already, so the second
    // round is offered the same two.
    for (int entry : {0, 1}) {
        SCOPED_TRACE(entry);
        Enter();
        Edit->SelectAll();
        Type(QStringLiteral("ab"));
        ASSERT_TRUE(Edit->GetMRUList()->GetDroppedDown());
        ASSERT_EQ(Shown(), entries);
        const TRect row = List()->ItemRect(entry);
        const TPoint centre =
            List()->ClientToScreen(TPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2));
        // The events go to the listbox's host, so the screen point is converted to its
        // coordinates.
        const QPoint at = List()->Host()->mapFromGlobal(centre.ToQPoint());
        SendHostMouse(List()->Host(), QEvent::MouseMove, at);
        SendHostMouse(List()->Host(), QEvent::MouseButtonPress, at);
        Pump();
        SendHostMouse(List()->Host(), QEvent::MouseButtonRelease, at);
        Pump();
        EXPECT_FALSE(Edit->GetMRUList()->GetDroppedDown());
        EXPECT_FALSE(List()->GetVisible());
        EXPECT_EQ(Edit->GetText(), entries[entry]);
        Leave();
        EXPECT_EQ(FieldOf("NAME")->GetAsString(), entries[entry]);
    }
}

TEST_F(MRUEditTest, LeavingTheEditAddsItsTextAndClosesTheList)
{
    Type(QStringLiteral("a"));
    Leave();
    EXPECT_FALSE(Edit->GetMRUList()->GetDroppedDown());
    TStrings* items = Edit->GetMRUList()->GetItems();
    // New texts go to the end, so the last entry is the newest.
    EXPECT_EQ(items->Strings(items->Count() - 1), QStringLiteral("a"));
}

} // namespace
