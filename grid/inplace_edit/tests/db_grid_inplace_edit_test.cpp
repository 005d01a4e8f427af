// The grid's cell editor on a shown form, driven by real keys: its styles, the drop-downs,
// completion in list columns, its buttons and the recently used texts.
#include "grid/tests/grid_fixture.h"

#include "testing/application_errors.h"

#include "editors/calculator.h"
#include "editors/mru_list.h"
#include "editors/popup_listbox.h"
#include "editors/popup_month_calendar.h"
#include "grid/inplace_edit/db_grid_inplace_edit.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/db/field.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/image_list.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/forms/screen.h"
#include "platform/rtl/date_format.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace {

// A dataset of NAME, AMOUNT, DAY, PLC (0, 1, 2 shown as "нет", "L", "C") and the lookup TYPENAME
// over the list Abcd (1), Bcd (2), Xyz (3); one record.
class InplaceEditTest : public GridTest {
protected:
    // The numbers follow the order in which SetUp adds the fields. TYPEID is hidden and takes no
    // column, so the lookup comes right after PLC as 4.
    enum { NameCol, AmountCol, DayCol, PlcCol, TypeCol };

    void SetUp() override
    {
        GridTest::SetUp();
        // The list has to be filled before the lookup field that refers to it is added to Data.
        Types = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(Types, QStringLiteral("ID"));
        AddField<TStringField>(Types, QStringLiteral("TITLE"), 20);
        Types->Open();
        AppendRecord(Types, {Variant(1), Variant(QStringLiteral("Abcd"))});
        AppendRecord(Types, {Variant(2), Variant(QStringLiteral("Bcd"))});
        AppendRecord(Types, {Variant(3), Variant(QStringLiteral("Xyz"))});
        Data = new TRxMemoryData(&Owner);
        AddField<TStringField>(Data, QStringLiteral("NAME"), 20);
        AddField<TFloatField>(Data, QStringLiteral("AMOUNT"));
        AddField<TDateField>(Data, QStringLiteral("DAY"));
        AddField<TIntegerField>(Data, QStringLiteral("PLC"));
        // The key behind the lookup stays out of the grid. The tests read it through TypeId to see
        // what was really stored.
        AddField<TIntegerField>(Data, QStringLiteral("TYPEID"))->SetVisible(false);
        AddTypeLookup(Data, Types);
        Data->Open();
        // The values follow the fields in order, the last one being TYPEID. Key 3 makes the lookup
        // cell show "Xyz", the text many tests start from.
        AppendRecord(Data, {Variant(QStringLiteral("one")), Variant(2.5), Variant(EncodeDay()),
                            Variant(1), Variant(3)});
        Form->SetBounds(100, 100, 500, 300);
        Form->Show();
        Grid = MakeGrid(MakeSource(Data));
        Grid->SetBounds(0, 0, 480, 200);
        TColumnEh* plc = Column(PlcCol);
        for (const char* line : {"нет", "L", "C"})
            plc->GetPickList()->Add(QString::fromUtf8(line));
        for (const char* key : {"0", "1", "2"})
            plc->GetKeyList()->Add(QString::fromLatin1(key));
        // The grid takes the focus once the form is shown, and the queue is emptied so that no
        // start-up message falls into a test.
        Grid->SetFocus();
        Pump();
    }
    static TDateTime EncodeDay() { return StrToDate(QStringLiteral("15.03.2024")); }
    TColumnEh* Column(int Index) const { return Grid->GetColumns()->Items(Index); }
    TDBGridInplaceEdit* Edit() const
    {
        // Asked from the grid at each use instead of being kept, so that a test does not hold on
        // to an editor from before.
        return static_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
    }
    TDBGridInplaceEdit* Open(int DataCol)
    {
        // The column is made current first, because ShowEditor opens the editor on the current
        // cell. Pumping lets it settle before the caller looks at it.
        Grid->SetCurrentDataColumn(DataCol);
        Grid->ShowEditor();
        Pump();
        return Edit();
    }
    void Press(int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
    {
        // The key goes to the editor's own widget, so it passes through the same routing to lists
        // and grid as a user's key.
        PressKey(Edit()->Host(), Key, Text, Mods);
    }
    void Type(const QString& Text) { TypeText(Edit()->Host(), Text); }
    // Leaves the row downwards, which posts it.
    void Post()
    {
        // Down leaves the record and so writes it. First goes back to the record the tests check.
        PressKey(Edit()->Host(), Qt::Key_Down, {});
        Data->First();
    }
    Variant TypeId() const { return Data->FieldByName(QStringLiteral("TYPEID"))->GetValue(); }

    TRxMemoryData* Types = nullptr;
    TRxMemoryData* Data = nullptr;
    TDBGridEh* Grid = nullptr;
};

TEST_F(InplaceEditTest, TheStyleAndItsDropDownComeFromTheColumn)
{
    struct Case {
        const char* Name;
        int Col;
        TColumnButtonStyleEh ButtonStyle;
        bool ReadOnly;
        TEditButtonKindEh Style;
        bool Calculator;
    };
    // The button style, the read-only flag and the column's kind of data together decide the
    // style, so the cases vary them on columns of different kinds.
    const Case cases[] = {
        {"text", NameCol, cbsAuto, false, ebkNone, false},
        {"text with an ellipsis", NameCol, cbsEllipsis, false, ebkEllipsis, false},
        {"text as a drop-down has no calculator", NameCol, cbsDropDown, false, ebkDropDown, false},
        {"a number as a drop-down", AmountCol, cbsDropDown, false, ebkDropDown, true},
        {"a number with up-down", AmountCol, cbsUpDown, false, ebkUpDown, false},
        {"a date", DayCol, cbsAuto, false, ebkDate, false},
        {"a read-only date", DayCol, cbsAuto, true, ebkNone, false},
        {"a keyed pick list", PlcCol, cbsAuto, false, ebkPickList, false},
        {"a read-only pick list", PlcCol, cbsAuto, true, ebkNone, false},
        {"a pick list without a button", PlcCol, cbsNone, false, ebkNone, false},
        {"a lookup", TypeCol, cbsAuto, false, ebkLookup, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The editor is closed before the column changes, so that Open sets it up from the new
        // settings.
        Grid->HideEditor();
        Column(c.Col)->SetButtonStyle(c.ButtonStyle);
        Column(c.Col)->SetReadOnly(c.ReadOnly);
        TDBGridInplaceEdit* edit = Open(c.Col);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetEditStyle(), c.Style);
        // The first half matters when there is no drop-down: two null pointers would otherwise
        // pass for a calculator.
        EXPECT_EQ(edit->ActiveDropDown() && edit->ActiveDropDown() == edit->GetCalculator(),
                  c.Calculator);
        EXPECT_EQ(edit->EditButtonControls().front().ButtonControl->GetVisible(),
                  c.Style != ebkNone);
        // Several cases share a column, so the settings go back to their defaults before the next
        // one.
        Column(c.Col)->SetButtonStyle(cbsAuto);
        Column(c.Col)->SetReadOnly(false);
    }
    // An image list does not hide the pick list in the editor.
    Column(NameCol)->GetPickList()->Add(QStringLiteral("one"));
    Column(NameCol)->SetImageList(new TImageList(&Owner));
    Grid->HideEditor();
    EXPECT_EQ(Open(NameCol)->GetEditStyle(), ebkPickList);
}

TEST_F(InplaceEditTest, TypingInALookupCellCompletesToTheFirstMatchingLine)
{
    Open(TypeCol);
    // The "a" already completes to "Abcd" with "bcd" selected. The "b" replaces that selection,
    // the prefix becomes "Ab", and two characters stay typed and two selected.
    Type(QStringLiteral("ab"));
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("Abcd"));
    EXPECT_EQ(Edit()->GetSelStart(), 2);
    EXPECT_EQ(Edit()->GetSelLength(), 2);
    // The prefix is now "Abq", which no line begins with. There is no OnNotInList handler, so text
    // and caret stay where they were.
    Type(QStringLiteral("q"));
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("Abcd")) << "a letter matching nothing is dropped";
    EXPECT_EQ(Edit()->GetSelStart(), 2);
    Post();
    EXPECT_EQ(TypeId(), Variant(1)) << "the key went with the completion";
}

TEST_F(InplaceEditTest, WithOnNotInListATypedTextMatchingNothingStaysWithoutAKey)
{
    bool asked = false;
    // Having a handler at all changes how the editor treats unknown texts. This one also records
    // that it was called.
    Column(TypeCol)->FOnNotInList = [&](TObject*, const QString&, bool&) { asked = true; };
    Open(TypeCol);
    // The capital in the result comes from the completion: after "ab" the cell holds "Abcd", and
    // the "q" is added to its first two letters.
    Type(QStringLiteral("abq"));
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("Abq")) << "the typed beginning as completed";
    EXPECT_EQ(Edit()->GetSelLength(), 0);
    Post();
    EXPECT_TRUE(asked) << "the row asked about the text when it was written";
    EXPECT_TRUE(TypeId().IsNull());
}

TEST_F(InplaceEditTest, DeleteWithEverythingSelectedClearsTheKey)
{
    // The selection is what makes this work. Without a handler, Delete on a part of the text would
    // change nothing.
    Open(TypeCol)->SelectAll();
    Press(Qt::Key_Delete);
    EXPECT_EQ(Edit()->GetText(), QString());
    Post();
    EXPECT_TRUE(TypeId().IsNull());
}

TEST_F(InplaceEditTest, PasteCompletesInListColumnsAndChangesNothingWithoutAMatch)
{
    struct Case {
        const char* Name;
        int Col;
        const char* Clip;
        const char* Text;
        const char* Field;
        Variant Value;
    };
    // The order counts, because each case posts the one record. The two without a match come
    // first, while PLC is still 1 and TYPEID still 3; the later two change both to 2.
    const Case cases[] = {
        {"keyed pick list without a match", PlcCol, "zz", "L", "PLC", Variant(1)},
        {"lookup without a match", TypeCol, "zz", "Xyz", "TYPEID", Variant(3)},
        {"lookup", TypeCol, "bc", "Bcd", "TYPEID", Variant(2)},
        {"keyed pick list", PlcCol, "c", "C", "PLC", Variant(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // With everything selected the clipboard text replaces the old one, and the search is for
        // the clip alone.
        Open(c.Col)->SelectAll();
        Clipboard()->SetAsText(QString::fromLatin1(c.Clip));
        Edit()->PasteFromClipboard();
        EXPECT_EQ(Edit()->GetText(), QString::fromLatin1(c.Text));
        Post();
        EXPECT_EQ(Data->FieldByName(QString::fromLatin1(c.Field))->GetValue(), c.Value);
        Grid->HideEditor();
    }
}

TEST_F(InplaceEditTest, BackspaceInAKeyedPickListOnlyMovesTheCaretWithoutOnNotInList)
{
    Open(PlcCol);
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("L"));
    // The caret stands behind the "L" with nothing selected, the place where an ordinary Backspace
    // would delete.
    Edit()->SetSelStart(1);
    Edit()->SetSelLength(0);
    // The text "\b" makes the character follow the key press. Both have to be used up for the "L"
    // to stay.
    Press(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("L"));
    EXPECT_EQ(Edit()->GetSelStart(), 0);

    // Now the character before the caret goes, and as "L" is one character long the cell ends up
    // empty.
    Column(PlcCol)->FOnNotInList = [](TObject*, const QString&, bool&) {};
    Edit()->SetSelStart(1);
    Press(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(Edit()->GetText(), QString()) << "with OnNotInList it deletes";
}

TEST_F(InplaceEditTest, TheLookupListOpensWithItsRecordsNeverNarrowerThanTheCell)
{
    // Seven rows are asked for but the list has three records, and the drop-down shows no empty
    // rows.
    Column(TypeCol)->SetDropDownRows(7);
    Open(TypeCol);
    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Edit()->ListVisible());
    TPopupDataGridEh* list = Edit()->LookupGrid();
    EXPECT_EQ(list->GetDisplayRows(), 3);
    EXPECT_GE(list->GetWidth(), Edit()->GetWidth());
    // The list opens on the record of the cell's key, so Up below goes from "Xyz" to "Bcd".
    EXPECT_EQ(list->GetKeyValue(), Variant(3));
    // The list is a window of its own, so the cell is converted to screen coordinates to compare
    // the two.
    const TPoint cell = Grid->ClientToScreen(TPoint(Edit()->GetLeft(), Edit()->GetTop()));
    EXPECT_EQ(list->GetTop(), cell.y + Edit()->GetHeight()) << "below the cell";
    Press(Qt::Key_Up);
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("Bcd")) << "the text follows the list";
    Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(Edit()->ListVisible());
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("Xyz")) << "Esc restores the text from before";
    EXPECT_TRUE(Grid->EditorVisible()) << "Esc went to the list, not to the grid";
}

TEST_F(InplaceEditTest, ALookupChoiceChangesOnlyTheEditorUntilTheRowIsPosted)
{
    Open(TypeCol);
    Press(Qt::Key_Down, Qt::AltModifier);
    Press(Qt::Key_Up);
    // Enter takes the line into the editor, and the key field is still 3. Posting is what writes
    // the 2.
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(Edit()->ListVisible());
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("Bcd"));
    EXPECT_EQ(TypeId(), Variant(3)) << "the field waits for the row";
    Post();
    EXPECT_EQ(TypeId(), Variant(2));
}

TEST_F(InplaceEditTest, ALookupChoiceTheDatasetRefusesLeavesTheCellModifiedAndSaysWhy)
{
    TApplicationErrors errors;
    Open(TypeCol);
    Press(Qt::Key_Down, Qt::AltModifier);
    Press(Qt::Key_Up);
    // Set when the list already stands on "Bcd", so that the refusal meets the Enter that takes
    // the choice.
    Data->SetBeforeEdit([](TDataSet*) { throw Exception(QStringLiteral("the record is locked")); });
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(Edit()->ListVisible());
    EXPECT_EQ(errors.Messages, QStringList{QStringLiteral("the record is locked")});
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("Xyz ")) << "the field's text and a blank";
    EXPECT_EQ(TypeId(), Variant(3));
}

TEST_F(InplaceEditTest, TheUpDownButtonStepsANumberDownAndAListForward)
{
    // Calls the button's handler directly, with false for its second argument, which is how the
    // tests press the lower half.
    const auto pressLowerHalf = [this] {
        TEditButtonControlEh* button = Edit()->EditButtonControls().front().ButtonControl;
        bool autoRepeat = false;
        bool handled = false;
        button->OnButtonDown(button, false, autoRepeat, handled);
    };
    Column(AmountCol)->SetButtonStyle(cbsUpDown);
    Open(AmountCol);
    pressLowerHalf();
    // The step goes from 2.5 to 1.5 and is in the field straight away, without the row being
    // posted.
    EXPECT_EQ(Data->FieldByName(QStringLiteral("AMOUNT"))->GetAsFloat(), 1.5);
    Grid->HideEditor();
    Column(PlcCol)->SetButtonStyle(cbsUpDown);
    Open(PlcCol);
    pressLowerHalf();
    // In a list the lower half goes forward: from key 1 to the next line, key 2.
    EXPECT_EQ(Data->FieldByName(QStringLiteral("PLC"))->GetValue(), Variant(2))
        << "L to the next line, C";
}

TEST_F(InplaceEditTest, NearTheWorkAreasBottomTheListOpensAboveAndAWideListIsCut)
{
    const TRect work = Screen->WorkAreaRect();
    // Sixty pixels above the bottom of the work area there should be no room for the list under
    // the cell.
    Form->SetTop(work.bottom - 60);
    Pump();
    // Wider than the screen allows on purpose, to see the list cut to the width of the work area.
    Column(TypeCol)->SetDropDownWidth(work.Width() + 300);
    Open(TypeCol);
    Edit()->DropDown();
    TPopupDataGridEh* list = Edit()->LookupGrid();
    const TPoint cell = Grid->ClientToScreen(TPoint(Edit()->GetLeft(), Edit()->GetTop()));
    // A window system may put the form somewhere else. If the list fits below the cell after all,
    // the test has nothing to show and is skipped.
    if (cell.y + Edit()->GetHeight() + list->GetHeight() <= work.bottom)
        GTEST_SKIP() << "the screen leaves room below the form";
    EXPECT_EQ(list->GetTop() + list->GetHeight(), cell.y) << "above the cell";
    EXPECT_EQ(list->GetWidth(), work.Width());
    Edit()->CloseUp(false);
}

TEST_F(InplaceEditTest, AGripResizeIsKeptByTheColumnWhenTheListCloses)
{
    Column(TypeCol)->SetDropDownSizing(true);
    Open(TypeCol);
    Edit()->DropDown();
    TPopupDataGridEh* list = Edit()->LookupGrid();
    // Stands in for dragging the grip: new bounds, a new number of rows, and the flag that says
    // the user resized the list.
    list->SetBounds(list->GetLeft(), list->GetTop(), 333, list->GetHeight());
    list->SetDisplayRows(2);
    list->SetWasResized(true);
    // The list closes without taking its line, and its size is kept all the same.
    Edit()->CloseUp(false);
    EXPECT_EQ(Column(TypeCol)->GetDropDownRows(), 2);
    EXPECT_EQ(Column(TypeCol)->GetDropDownWidth(), 333);
    // Opened again after the resize, the list lays out its rows again.
    Edit()->DropDown();
    // The same list object is still in use here, as the pointer taken before the first closing is
    // read again.
    EXPECT_EQ(list->GetDisplayRows(), 2);
    EXPECT_EQ(list->GetWidth(), 333);
    Edit()->CloseUp(false);
}

TEST_F(InplaceEditTest, ALookupStyleWithoutAListDatasetKeepsItsListClosed)
{
    // The style is forced onto a plain text column, which gives a lookup without a dataset to
    // list.
    Open(NameCol)->SetEditStyle(ebkLookup);
    Edit()->DropDown();
    EXPECT_FALSE(Edit()->ListVisible());
    // The cell ends up with "t" alone, so the text "one" was selected and typing replaced it. The
    // character goes the ordinary way because there is no list to complete from.
    Type(QStringLiteral("t"));
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("t")) << "typing still types";
}

TEST_F(InplaceEditTest, TheButtonOpensTheListASecondClickClosesItWithoutTaking)
{
    Open(TypeCol);
    TEditButtonControlEh* button = Edit()->EditButtonControls().front().ButtonControl;
    // Kept in screen coordinates, because the control that receives the messages can change
    // between the press and the release.
    const TPoint at = button->ClientToScreen(TPoint(3, 3));
    const auto click = [&] {
        for (UINT msg : {UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)}) {
            // A control that has captured the mouse gets the message, otherwise the editor does,
            // as the window system would deliver it.
            TWinControl* to = GetCapture() ? FindControl(GetCapture()) : Edit();
            const TPoint p = to->ScreenToClient(at);
            SendMessage(to->Handle(), msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                        MAKELPARAM(p.x, p.y));
        }
        Pump();
    };
    click();
    ASSERT_TRUE(Edit()->ListVisible()) << "releasing on the button keeps it open";
    // Moves the shown text to "Bcd", so that the second click has something to give up. "Xyz" at
    // the end proves that the choice was not taken.
    Press(Qt::Key_Up);
    click();
    EXPECT_FALSE(Edit()->ListVisible());
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("Xyz"));
}

TEST_F(InplaceEditTest, PressingTheButtonAndDraggingOntoARowPicksIt)
{
    Open(TypeCol);
    // Each message goes to whoever holds the capture at that moment. The drag depends on it, as
    // the capture passes to the list on the way.
    const auto mouseAt = [this](UINT Msg, TPoint Screen, WPARAM Keys) {
        TWinControl* to = GetCapture() ? FindControl(GetCapture()) : Edit();
        const TPoint p = to->ScreenToClient(Screen);
        SendMessage(to->Handle(), Msg, Keys, MAKELPARAM(p.x, p.y));
    };
    TEditButtonControlEh* button = Edit()->EditButtonControls().front().ButtonControl;
    const TPoint onButton = button->ClientToScreen(TPoint(3, 3));
    mouseAt(WM_LBUTTONDOWN, onButton, MK_LBUTTON);
    ASSERT_TRUE(Edit()->ListVisible());
    TPopupDataGridEh* list = Edit()->LookupGrid();
    // The first row below the titles, if there are any, holds "Abcd". The point aimed at is at
    // half its height, clear of the borders.
    const TRect row = list->CellRect(0, list->TitleOffset());
    const TPoint first = list->ClientToScreen(TPoint(row.left + 5, (row.top + row.bottom) / 2));
    // The left button is still reported as held, which makes this move part of a drag.
    mouseAt(WM_MOUSEMOVE, first, MK_LBUTTON);
    EXPECT_EQ(GetCaptureControl(), list) << "the list took over the press";
    mouseAt(WM_LBUTTONUP, first, 0);
    Pump();
    EXPECT_FALSE(Edit()->ListVisible());
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("Abcd"));
}

TEST_F(InplaceEditTest, TheWheelOverTheGridScrollsTheOpenListNotTheDataset)
{
    // A second record gives the dataset somewhere to go if the wheel reached it. Its key is 3 too,
    // so the list opens on its last line.
    AppendRecord(Data,
                 {Variant(QStringLiteral("two")), Variant(), Variant(), Variant(), Variant(3)});
    // Two rows for three records leave the list something to scroll.
    Column(TypeCol)->SetDropDownRows(2);
    Open(TypeCol);
    Edit()->DropDown();
    TPopupDataGridEh* list = Edit()->LookupGrid();
    ASSERT_EQ(list->GetKeyValue(), Variant(3));
    const int before = list->BufferActiveRecord();
    const TPoint over = Grid->ClientToScreen(TPoint(50, 30));
    // Sent to the grid and not to the editor, because the grid is what lies under the pointer. A
    // delta of 120 is one notch upwards, a direction in which both the list and the dataset could
    // move.
    SendMessage(Grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(over.x, over.y));
    Pump();
    EXPECT_EQ(Data->GetRecNo(), 2) << "the dataset stayed";
    EXPECT_TRUE(Edit()->ListVisible());
    EXPECT_NE(list->BufferActiveRecord(), before) << "the list scrolled";
    Edit()->CloseUp(false);
}

TEST_F(InplaceEditTest, ThePickListClosesWithEnterTakingTheLineAndWithEscRestoringTheText)
{
    Open(PlcCol);
    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Edit()->ListVisible());
    EXPECT_EQ(Edit()->PickListBox()->GetItemIndex(), 1);
    Press(Qt::Key_Down);
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("C"));
    Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("L"));
    Press(Qt::Key_Down, Qt::AltModifier);
    Press(Qt::Key_Up);
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(Edit()->GetText(), QString::fromUtf8("нет"));
    Post();
    EXPECT_EQ(Data->FieldByName(QStringLiteral("PLC"))->GetValue(), Variant(0));
}

TEST_F(InplaceEditTest, TheCalendarWritesItsDateAtOnce)
{
    Open(DayCol);
    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Edit()->ListVisible());
    EXPECT_EQ(Edit()->Calendar()->GetDate(), EncodeDay());
    // Down adds a week and Left takes a day off: 7 - 1 = 6.
    Press(Qt::Key_Down);
    Press(Qt::Key_Left);
    EXPECT_EQ(Edit()->Calendar()->GetDate(), EncodeDay() + 6) << "the arrows move the date";
    // From 6 days on, Right gives 7, Up gives 0 and the second Right gives 1, the day that Enter
    // then takes.
    Press(Qt::Key_Right);
    Press(Qt::Key_Up);
    Press(Qt::Key_Right);
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(Edit()->ListVisible());
    // No Post is needed here: closing the calendar with Enter has already written the field.
    EXPECT_EQ(Data->FieldByName(QStringLiteral("DAY"))->GetAsDateTime(), EncodeDay() + 1);
}

TEST_F(InplaceEditTest, TheCalculatorOpensOnATextThatIsNoNumberWithTheFieldsValue)
{
    Column(AmountCol)->SetButtonStyle(cbsDropDown);
    Open(AmountCol);
    // Neither text is accepted as a number, so the calculator starts from the field's 2.5 instead.
    for (const char* text : {"abc", "1 234,5"}) {
        SCOPED_TRACE(text);
        Edit()->SetText(QString::fromLatin1(text));
        Edit()->DropDown();
        ASSERT_TRUE(Edit()->ListVisible()) << "the calculator opened";
        EXPECT_EQ(Edit()->GetCalculator()->GetValue().AsDouble(), 2.5);
        Edit()->CloseUp(false);
    }
    // A text that is a number goes first, even though the field still holds 2.5.
    Edit()->SetText(QStringLiteral("4"));
    Edit()->DropDown();
    EXPECT_EQ(Edit()->GetCalculator()->GetValue().AsDouble(), 4.0);
    for (const char* key : {"*", "3"})
        Press(QChar::fromLatin1(key[0]).unicode(), Qt::NoModifier, QString::fromLatin1(key));
    // Enter goes to the calculator while it is open. The first one turns 4 * 3 into 12 and leaves
    // it open, the second closes it with the result.
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(Edit()->ListVisible()) << "the first Enter computes";
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(Edit()->ListVisible());
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("12"));
    Post();
    EXPECT_EQ(Data->FieldByName(QStringLiteral("AMOUNT"))->GetAsFloat(), 12.0);
}

TEST_F(InplaceEditTest, ATextTheFieldRefusesKeepsTheCellAndSaysWhy)
{
    TApplicationErrors errors;
    Open(AmountCol)->SelectAll();
    // AMOUNT is no list column, so the paste goes in as ordinary text and the field gets to judge
    // it when the row is left.
    Clipboard()->SetAsText(QStringLiteral("12a"));
    Edit()->PasteFromClipboard();
    // The key is sent directly and not through Post, since Post would also move the dataset to its
    // first record.
    PressKey(Edit()->Host(), Qt::Key_Down, {});
    ASSERT_EQ(errors.Messages.size(), 1);
    EXPECT_TRUE(errors.Messages.front().contains(QStringLiteral("12a")))
        << errors.Messages.front().toStdString();
    EXPECT_TRUE(Grid->EditorVisible());
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("12a"));
    EXPECT_TRUE(Edit()->Focused());
    EXPECT_EQ(Data->FieldByName(QStringLiteral("AMOUNT"))->GetAsFloat(), 2.5);
}

TEST_F(InplaceEditTest, AWrappingColumnGetsAMultiLineEditorThatKeepsItsText)
{
    // Wrapping depends on the height of the rows, so they are made taller before the column asks
    // for it.
    Grid->SetRowHeight(48);
    Pump();
    ASSERT_TRUE(Grid->WordWrapAllowed());
    Column(NameCol)->SetWordWrap(true);
    TDBGridInplaceEdit* edit = Open(NameCol);
    EXPECT_TRUE(edit->GetWordWrap());
    EXPECT_EQ(edit->GetText(), QStringLiteral("one"));
    // With the old text selected, the typed words replace it instead of being added to it.
    edit->SelectAll();
    Type(QStringLiteral("two words"));
    Post();
    EXPECT_EQ(Data->FieldByName(QStringLiteral("NAME"))->GetAsString(),
              QStringLiteral("two words"));
    Grid->HideEditor();
    EXPECT_FALSE(Open(AmountCol)->GetWordWrap()) << "the next cell's column does not wrap";
}

// ---- buttons ------------------------------------------------------------------------------------

TEST_F(InplaceEditTest, ExtraButtonsLayOutFromTheOuterEdgeInwards)
{
    TColumnEh* column = Column(NameCol);
    column->SetButtonStyle(cbsEllipsis);
    column->GetEditButtons()->Add()->SetVisible(true);
    column->GetEditButtons()->Add()->SetVisible(true);
    // Framed buttons are expected to be as wide as the system's vertical scroll bar.
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    struct Case {
        const char* Name;
        bool Flat;
        int Separator;
    };
    // Flat buttons have a line one pixel wide between them, framed ones have none.
    for (const Case& c : {Case{"framed", false, 0}, Case{"flat", true, 1}}) {
        SCOPED_TRACE(c.Name);
        Grid->HideEditor();
        Grid->SetFlat(c.Flat);
        TDBGridInplaceEdit* edit = Open(NameCol);
        const TEditButtonControlList& buttons = edit->EditButtonControls();
        ASSERT_EQ(buttons.size(), 3u);
        const int bw = c.Flat ? buttons[0].ButtonControl->GetWidth() : w;
        int right = edit->GetWidth();
        // Goes from the last button, at the right edge, inwards to button 0. With flat buttons 16
        // wide and a line of 1, each right edge lies 17 to the left of the one before.
        for (int i = 2; i >= 0; --i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(buttons[size_t(i)].ButtonControl->GetLeft() + bw, right);
            EXPECT_EQ(buttons[size_t(i)].ButtonControl->GetWidth(), bw);
            EXPECT_EQ(buttons[size_t(i)].EditButtonLine->GetVisible(), c.Flat);
            right -= bw + c.Separator;
        }
        // By now right has passed all three buttons and their lines, so what lies beyond it is the
        // strip.
        EXPECT_EQ(edit->ButtonStripWidth(), edit->ClientWidth() - right);
        TRect text;
        // Asks for the rectangle the editor lays its text out in, which has to end before the
        // strip begins.
        edit->Perform(EM_GETRECT, 0, LPARAM(&text));
        EXPECT_LE(text.right, edit->ClientWidth() - edit->ButtonStripWidth());
    }
}

TEST_F(InplaceEditTest, TheMousePointerIsAnArrowOverTheStripAndATextCursorOverTheText)
{
    Column(NameCol)->SetButtonStyle(cbsEllipsis);
    TEditButtonEh* item = Column(NameCol)->GetEditButtons()->Add();
    item->SetVisible(true);
    Grid->SetFlat(true);
    TDBGridInplaceEdit* edit = Open(NameCol);
    const auto cursorAt = [edit](int X) {
        QWidget* host = edit->Host();
        // Looks for the child widget at that point; where there is none, the cursor of the
        // editor's own widget counts.
        QWidget* under = host->childAt(QPoint(X, edit->ClientHeight() / 2));
        return (under ? under : host)->cursor().shape();
    };
    const TRect strip = edit->ButtonStripRect();
    // Goes pixel by pixel, so that the narrow lines between the flat buttons are tested as well as
    // the buttons.
    for (int x = strip.left; x < strip.right; ++x)
        EXPECT_EQ(cursorAt(x), Qt::ArrowCursor) << x;
    EXPECT_EQ(cursorAt(3), Qt::IBeamCursor);
}

TEST_F(InplaceEditTest, AnEditorLowerThanOneAndAHalfButtonsGetsButtonsAsTallAsItself)
{
    Column(NameCol)->SetButtonStyle(cbsEllipsis);
    TDBGridInplaceEdit* edit = Open(NameCol);
    TEditButtonControlEh* button = edit->EditButtonControls().front().ButtonControl;
    const int w = button->GetWidth();
    // With a button 17 wide, one and a half buttons are 25.5. A height of 19 is below that and the
    // button fills it; the 34 set further down is above, and the button stays square.
    edit->SetBounds(edit->GetLeft(), edit->GetTop(), edit->GetWidth(), w + 2);
    EXPECT_EQ(button->GetHeight(), edit->ClientHeight());
    edit->SetBounds(edit->GetLeft(), edit->GetTop(), edit->GetWidth(), 2 * w);
    EXPECT_EQ(button->GetHeight(), w) << "square in a taller editor";
}

TEST_F(InplaceEditTest, AButtonsMenuOpensUnderItAndASecondPressOnlyClosesIt)
{
    int popups = 0;
    auto* menu = new TPopupMenu(&Owner);
    auto* menuItem = new TMenuItem(menu);
    menuItem->SetCaption(QStringLiteral("Очистить"));
    menu->Items()->Add(menuItem);
    menu->FOnPopup = [&](TObject*) { ++popups; };
    TEditButtonEh* item = Column(NameCol)->GetEditButtons()->Add();
    item->SetVisible(true);
    item->SetDropdownMenu(menu);
    TDBGridInplaceEdit* edit = Open(NameCol);
    TEditButtonControlEh* button = edit->EditButtonControls()[1].ButtonControl;
    QRect shown;
    // An open menu keeps the press from returning, so the closing is queued beforehand and runs
    // while the menu is up. If no menu is open by then, it does nothing.
    const auto closeNextMenu = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                shown = popup->geometry();
                popup->close();
            }
        });
    };
    closeNextMenu();
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(popups, 1);
    // The menu's upper left corner has to meet the lower left corner of the button.
    const TPoint corner = button->ClientToScreen(TPoint(0, button->GetHeight()));
    EXPECT_EQ(TPoint(shown.x(), shown.y()), corner);
    // The press that closed the menu reaches the button before the queue is pumped: it is spent.
    closeNextMenu();
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    // Emptying the queue ends the state in which a press counts as the one that closed the menu.
    Pump();
    EXPECT_EQ(popups, 1);
    closeNextMenu();
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    Pump();
    EXPECT_EQ(popups, 2) << "a later press opens it again";
}

TEST_F(InplaceEditTest, APressInTheStripOfAnotherCellOpensTheEditorAndPressesThatButton)
{
    int clicks = 0;
    TEditButtonEh* item = Column(PlcCol)->GetEditButtons()->Add();
    item->SetVisible(true);
    item->FOnClick = [&](TObject*, bool&) { ++clicks; };
    // Another cell is current and no editor is open, so one press has to move, open the editor and
    // work the button.
    Grid->SetCurrentDataColumn(NameCol);
    Pump();
    EXPECT_FALSE(Grid->EditorVisible());
    // The grid counts its columns with any leading ones of its own, hence the conversion from the
    // data column.
    const TRect cell = Grid->CellRect(Grid->DataToRawColumn(PlcCol), Grid->TitleOffset());
    // Three pixels in from the right edge lies the outermost button, the added one, with the pick
    // list's own button further in.
    const TPoint at(cell.right - 3, (cell.top + cell.bottom) / 2);
    ClickHostAt(Grid->Host(), at.x, at.y);
    ASSERT_TRUE(Grid->EditorVisible());
    EXPECT_EQ(Grid->CurrentDataColumn(), PlcCol);
    EXPECT_EQ(clicks, 1) << "the outer button took the press";
    EXPECT_FALSE(Edit()->ListVisible()) << "the default button was not pressed";
}

// ---- the recently used texts -----------------------------------------------------------------

TEST_F(InplaceEditTest, TheRecentlyUsedTextsFollowTheTypedBeginning)
{
    TMRUListEh* mru = Column(NameCol)->GetMRUList();
    // Neither sorted nor of one case: the offered order below differs from this one, and "Abd"
    // tells the two settings of CaseSensitive apart.
    for (const char* text : {"xyz", "Abd", "abc"})
        mru->GetItems()->Add(QString::fromLatin1(text));
    mru->SetActive(true);
    for (bool caseSensitive : {false, true}) {
        SCOPED_TRACE(caseSensitive);
        mru->SetCaseSensitive(caseSensitive);
        Grid->HideEditor();
        // With the cell's text selected, "ab" replaces it and is the whole text searched for.
        Open(NameCol)->SelectAll();
        EXPECT_FALSE(Edit()->MRUListVisible()) << "the cell's own text offers nothing";
        Type(QStringLiteral("ab"));
        ASSERT_TRUE(Edit()->MRUListVisible());
        QStringList offered;
        for (int i = 0; i < Edit()->MRUListBox()->GetItems()->Count(); ++i)
            offered << Edit()->MRUListBox()->GetItems()->Strings(i);
        // Regardless of case both entries begin with "ab", and they come in alphabetical order.
        // With case respected "Abd" drops out.
        EXPECT_EQ(offered, caseSensitive
                               ? QStringList{QStringLiteral("abc")}
                               : (QStringList{QStringLiteral("abc"), QStringLiteral("Abd")}));
        // Two presses remove the two typed letters, one at a time.
        Press(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        Press(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        EXPECT_FALSE(Edit()->MRUListVisible()) << "an empty text closes it";
    }
    // The loop leaves the cell empty and the list closed. One letter opens it again with a single
    // entry, which Down and Enter take.
    Type(QStringLiteral("x"));
    Press(Qt::Key_Down);
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(Edit()->MRUListVisible());
    EXPECT_EQ(Edit()->GetText(), QStringLiteral("xyz"));
}

// A press on a row of a list that drops down under the cell, handled as the window system
// delivers it.
void PressListRow(TPopupListboxEh* List, int Row)
{
    const TRect rect = List->ItemRect(Row);
    const TPoint centre =
        List->ClientToScreen(TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    // The row is known in the list's coordinates and the event needs those of its widget, so the
    // point goes by way of the screen.
    const QPoint at = List->Host()->mapFromGlobal(centre.ToQPoint());
    SendHostMouse(List->Host(), QEvent::MouseMove, at);
    // The queue is emptied after the press and again after the release, so that whatever the press
    // sets off happens before the button comes up.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        SendHostMouse(List->Host(), type, at);
        Pump();
    }
}

// A press on an entry of the open list writes that entry into the cell and the record, and the
// list stays closed (the text it put in does not open it again).
TEST_F(InplaceEditTest, APressOnAnEntryOfTheRecentlyUsedTextsWritesThatEntry)
{
    TMRUListEh* mru = Column(NameCol)->GetMRUList();
    // All three begin with "o" and are in alphabetical order, so a row number in the list is also
    // the index of the text expected from it.
    const QStringList entries{QStringLiteral("oak"), QStringLiteral("one"),
                              QStringLiteral("onion")};
    for (const QString& text : entries)
        mru->GetItems()->Add(text);
    mru->SetActive(true);
    for (int entry : {0, 1, 2}) {
        SCOPED_TRACE(entry);
        Grid->HideEditor();
        // From the second round on the cell holds the entry picked before, which has to be
        // replaced and not added to.
        Open(NameCol)->SelectAll();
        Type(QStringLiteral("o"));
        ASSERT_TRUE(Edit()->MRUListVisible());
        ASSERT_EQ(Edit()->MRUListBox()->GetItems()->Count(), entries.size());
        PressListRow(Edit()->MRUListBox(), entry);
        EXPECT_FALSE(Edit()->MRUListVisible());
        EXPECT_EQ(Edit()->GetText(), entries[entry]);
        Post();
        EXPECT_EQ(Data->FieldByName(QStringLiteral("NAME"))->GetAsString(), entries[entry]);
    }
}

// ---- pictures ---------------------------------------------------------------------------------

// Each open drop-down drawn off-screen to $TMPDIR/lt5192-grid/ for a person to look at; each shows
// more than its background.
TEST_F(InplaceEditTest, EachOpenDropDownIsDrawnForAPersonToLookAt)
{
    TMRUListEh* mru = Column(NameCol)->GetMRUList();
    for (const char* text : {"oak", "one", "onion"})
        mru->GetItems()->Add(QString::fromLatin1(text));
    mru->SetActive(true);
    Column(AmountCol)->SetButtonStyle(cbsDropDown);
    const QString folder = QDir::temp().filePath(QStringLiteral("lt5192-grid"));
    QDir().mkpath(folder);
    struct Case {
        const char* Name;
        int Col;
    };
    for (const Case& c :
         {Case{"pick-list", PlcCol}, Case{"lookup", TypeCol}, Case{"calendar", DayCol},
          Case{"calculator", AmountCol}, Case{"mru", NameCol}}) {
        SCOPED_TRACE(c.Name);
        Grid->HideEditor();
        Open(c.Col);
        TWinControl* dropDown = nullptr;
        // The list of recent texts opens by typing, the other drop-downs with Alt+Down, so they
        // are opened and found in different ways.
        if (c.Col == NameCol) {
            Edit()->SelectAll();
            Type(QStringLiteral("o"));
            dropDown = Edit()->MRUListBox();
            ASSERT_TRUE(Edit()->MRUListVisible());
        } else {
            Press(Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(Edit()->ListVisible());
            dropDown = Edit()->ActiveDropDown();
        }
        Pump();
        // The widget draws itself into the picture, so nothing has to be read from the screen.
        const QImage image = dropDown->Host()->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        // A background and one more colour would not be enough to pass; an empty list in a plain
        // frame should fail here.
        EXPECT_GT(colours.size(), 2) << "drawn";
        const QString path = QDir(folder).filePath(
            QStringLiteral("inplace-edit-%1.png").arg(QString::fromLatin1(c.Name)));
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        // Closes the list before the next case, which hides the editor and opens another column.
        Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    }
}

} // namespace
