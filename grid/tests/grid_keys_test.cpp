// The grid's keyboard, driven by real key events on its window.
#include "grid_fixture.h"

#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/image_list.h"

namespace {

// Each check follows one pattern: MakeGridOf builds a grid, GoTo sets the start, Press sends a
// key, and the result is read back through Num(), the current data column or the dataset's state.
// Data columns count from 0 and record numbers from 1; column 1 shows NUM and column 2 shows FLAG.
class GridKeysTest : public ShownGridTest {
protected:
    // PressKey takes the text before the modifiers, so the arguments are reordered here. Text
    // stays empty unless given; callers that want Enter, Space, Esc or Backspace to bring their
    // character must pass it.
    void Press(int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
    {
        PressKey(Grid->Host(), Key, Text, Mods);
    }
    // Moves through the dataset rather than by keys, so rows already selected in the grid stay
    // selected. A failed ASSERT_TRUE returns only from this helper: the column is then left alone
    // and the calling test runs on.
    void GoTo(int Number, int DataCol = 0)
    {
        ASSERT_TRUE(Data->Locate(QStringLiteral("NUM"), Variant(Number), {}));
        Grid->SetCurrentDataColumn(DataCol);
    }
};

TEST_F(GridKeysTest, KeysMoveTheRecordAndTheColumnTabWrapsIntoTheNextAndPriorRecord)
{
    MakeGridOf(5);
    // StartNum and StartCol are the position before the key, Num and Col the one expected after
    // it.
    struct Case {
        const char* Name;
        int StartNum;
        int StartCol;
        int Key;
        Qt::KeyboardModifiers Mods;
        int Num;
        int Col;
    };
    const Case cases[] = {
        {"Down", 1, 0, Qt::Key_Down, Qt::NoModifier, 2, 0},
        {"Up", 3, 1, Qt::Key_Up, Qt::NoModifier, 2, 1},
        {"Up at the top", 1, 0, Qt::Key_Up, Qt::NoModifier, 1, 0},
        {"Right", 2, 0, Qt::Key_Right, Qt::NoModifier, 2, 1},
        {"Right at the end", 2, 2, Qt::Key_Right, Qt::NoModifier, 2, 2},
        {"Left", 2, 2, Qt::Key_Left, Qt::NoModifier, 2, 1},
        {"Home: first column", 3, 2, Qt::Key_Home, Qt::NoModifier, 3, 0},
        {"End: last column", 3, 0, Qt::Key_End, Qt::NoModifier, 3, 2},
        {"Ctrl+Home: first record", 4, 1, Qt::Key_Home, Qt::ControlModifier, 1, 1},
        {"Ctrl+End: last record", 2, 1, Qt::Key_End, Qt::ControlModifier, 5, 1},
        {"Ctrl+Left: first column", 2, 2, Qt::Key_Left, Qt::ControlModifier, 2, 0},
        {"Ctrl+Right: last column", 2, 0, Qt::Key_Right, Qt::ControlModifier, 2, 2},
        {"PgDn: a page down", 1, 0, Qt::Key_PageDown, Qt::NoModifier, 5, 0},
        {"PgUp: a page up", 4, 0, Qt::Key_PageUp, Qt::NoModifier, 1, 0},
        {"Ctrl+Down: last record in view", 2, 0, Qt::Key_Down, Qt::ControlModifier, 5, 0},
        {"Ctrl+Up: first record in view", 4, 0, Qt::Key_Up, Qt::ControlModifier, 1, 0},
        {"Tab", 1, 0, Qt::Key_Tab, Qt::NoModifier, 1, 1},
        {"Tab on the last column", 1, 2, Qt::Key_Tab, Qt::NoModifier, 2, 0},
        {"Shift+Tab", 2, 2, Qt::Key_Backtab, Qt::ShiftModifier, 2, 1},
        {"Shift+Tab on the first column", 2, 0, Qt::Key_Backtab, Qt::ShiftModifier, 1, 2},
    };
    // One grid serves all the cases. That works because GoTo sets both record and column before
    // each key, so no case depends on where the one before it ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GoTo(c.StartNum, c.StartCol);
        Press(c.Key, c.Mods);
        EXPECT_EQ(Num(), c.Num);
        EXPECT_EQ(Grid->CurrentDataColumn(), c.Col);
        // A plain move must not start an edit or an append. Down on record 5 would append, which
        // is why the Down case starts at record 1.
        EXPECT_EQ(Data->GetState(), dsBrowse);
    }
}

TEST_F(GridKeysTest, CtrlDownAndCtrlPgDnStopAtTheLastRecordInViewOfALongerList)
{
    MakeGridOf(30);
    // With the view starting at record 1, the number of records the link holds is also the number
    // of the last record in view.
    const int inView = Grid->DataLink()->GetRecordCount();
    // If all 30 records fitted, stopping at the view's end could not be told from stopping at the
    // last record.
    ASSERT_LT(inView, 30);
    for (int key : {Qt::Key_Down, Qt::Key_PageDown}) {
        // Record 2 is in view on both passes, so going back to it does not scroll and inView stays
        // the right answer for the second key.
        GoTo(2);
        Press(key, Qt::ControlModifier);
        EXPECT_EQ(Num(), inView) << key;
        Press(key, Qt::ControlModifier);
        // The second press must not scroll the list: the record stays inView and does not become
        // inView + 1.
        EXPECT_EQ(Num(), inView) << "already there";
    }
}

TEST_F(GridKeysTest, TabSkipsColumnsThatCannotBeEdited)
{
    MakeGridOf(3);
    // Column 1 shows NUM, so a read-only NUM leaves columns 0 and 2 as the only stops for Tab.
    Data->FieldByName(QStringLiteral("NUM"))->SetReadOnly(true);
    // The field is changed after the grid was built, so the grid is told to lay itself out again
    // before any key relies on its tab stops.
    Grid->LayoutChanged();
    GoTo(1, 0);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Grid->CurrentDataColumn(), 2);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Grid->CurrentDataColumn(), 0);
    // Going 0 to 2 and back to 0 is a skip within the record, not a wrap into a neighbouring one.
    EXPECT_EQ(Num(), 1);
}

TEST_F(GridKeysTest, DownOnTheLastRecordAppendsAndUpCancelsTheUntouchedAppend)
{
    MakeGridOf(3);
    GoTo(3);
    Press(Qt::Key_Down);
    ASSERT_EQ(Data->GetState(), dsInsert);
    // The appended record stays as it is on a second Down.
    Press(Qt::Key_Down);
    EXPECT_EQ(Data->GetState(), dsInsert);
    // The appended record is not posted, so the count stays at 3 while the dataset is in dsInsert.
    EXPECT_EQ(Data->GetRecordCount(), 3);
    Press(Qt::Key_Up);
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(Data->GetRecordCount(), 3);
    // Up is spent on cancelling the append: it lands on record 3, the last one, and does not go on
    // to record 2.
    EXPECT_EQ(Num(), 3);
}

TEST_F(GridKeysTest, DownAppendsOnlyWhereTheGridMayAppend)
{
    struct Case {
        const char* Name;
        std::function<void(TDBGridEh*)> Setup;
    };
    // Each setup takes away one condition for appending. The last still allows inserting and
    // updating and lacks only alopAppendEh, so neither of those two stands in for it.
    const Case cases[] = {
        {"read-only grid", [](TDBGridEh* G) { G->SetReadOnly(true); }},
        {"no editing",
         [](TDBGridEh* G) { G->SetOptions(G->GetOptions() - TDBGridOptions{dgEditing}); }},
        {"appending not allowed",
         [](TDBGridEh* G) {
             G->SetAllowedOperations({alopInsertEh, alopUpdateEh});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The setups are never undone, so each case needs a new grid; otherwise the read-only
        // state of the first would decide the later ones.
        MakeGridOf(2);
        c.Setup(Grid);
        GoTo(2);
        Press(Qt::Key_Down);
        EXPECT_EQ(Data->GetState(), dsBrowse);
        EXPECT_EQ(Num(), 2);
    }
}

TEST_F(GridKeysTest, EscCancelsTheAppendAndInsertAddsARecord)
{
    MakeGridOf(3);
    GoTo(2);
    Press(Qt::Key_Insert);
    EXPECT_EQ(Data->GetState(), dsInsert);
    // The new record takes position 2, in front of the record that was current, which sets an
    // insert apart from an append.
    EXPECT_EQ(Data->GetRecNo(), 2);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(Data->GetRecordCount(), 3);

    // Without inserting, Insert appends at the end.
    Grid->SetAllowedOperations({alopUpdateEh, alopAppendEh});
    Press(Qt::Key_Insert);
    EXPECT_EQ(Data->GetState(), dsInsert);
    // The dataset is at its end only for an append; a record inserted at the current position
    // would not give this.
    EXPECT_TRUE(Data->GetEof());
    // Back to dsBrowse first, or the read-only check below would start from an insert already
    // under way.
    Press(Qt::Key_Escape);

    Grid->SetReadOnly(true);
    Press(Qt::Key_Insert);
    EXPECT_EQ(Data->GetState(), dsBrowse);
}

TEST_F(GridKeysTest, CtrlDeleteAsksAndDeletesTheCurrentOrTheSelectedRecords)
{
    // Selected lists the rows to select before the key, and Left the record numbers that must
    // remain. Answer and Prompt count only where Confirm is true, as no dialog is expected
    // otherwise.
    struct Case {
        const char* Name;
        QList<int> Selected;
        bool MultiSelectRemoved;
        bool Confirm;
        TModalResult Answer;
        QString Prompt;
        QList<int> Left;
    };
    // Record 2 is current in each case. With nothing selected it is the one deleted, leaving 1, 3,
    // 4; with row 4 selected it survives, leaving 1, 2, 3. A single selected row still gets the
    // singular question. In the last case rows 1 and 3 were selected, but without dgMultiSelect
    // they no longer count and record 2 goes.
    const Case cases[] = {
        {"current record", {}, false, true, mrOk, "Delete record?", {1, 3, 4}},
        {"one selected row", {4}, false, true, mrOk, "Delete record?", {1, 2, 3}},
        {"two selected rows", {1, 3}, false, true, mrOk, "Delete all selected records?", {2, 4}},
        {"refused", {1, 3}, false, true, mrCancel, "Delete all selected records?", {1, 2, 3, 4}},
        {"without confirmation", {1, 3}, false, false, mrNone, "", {2, 4}},
        {"rows selected before multi-select went", {1, 3}, true, false, mrNone, "", {1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeGridOf(4);
        Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgMultiSelect});
        if (!c.Confirm)
            Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgConfirmDelete});
        for (int number : c.Selected) {
            // The selection is made per current record, so each row has to be made current before
            // it can be selected.
            GoTo(number);
            Grid->SelectedRows()->SetCurrentRowSelected(true);
        }
        if (c.MultiSelectRemoved)
            Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgMultiSelect});
        // Done after the selecting, so that the current record is 2 and is not among the selected
        // ones.
        GoTo(2);
        TDialogScript script;
        if (c.Confirm)
            script.Answer(c.Answer);
        Press(Qt::Key_Delete, Qt::ControlModifier);
        // Asserted rather than expected, since Calls()[0] below needs the one call to exist.
        ASSERT_EQ(script.Calls().size(), c.Confirm ? 1 : 0);
        if (c.Confirm) {
            EXPECT_EQ(script.Calls()[0].Text, c.Prompt);
            EXPECT_EQ(script.Calls()[0].Buttons, (QList<TModalResult>{mrOk, mrCancel}));
        }
        QList<int> left;
        // Num() reads the current record, so the remaining numbers are gathered by walking the
        // dataset from first to last.
        for (Data->First(); !Data->GetEof(); Data->Next())
            left << Num();
        EXPECT_EQ(left, c.Left);
    }
}

TEST_F(GridKeysTest, ADeleteTheDatasetRefusesShowsItsMessageAndKeepsTheOtherRowsSelected)
{
    MakeGridOf(4);
    // Confirmation is switched off so that the key goes straight to deleting and the only message
    // is the dataset's own.
    Grid->SetOptions((Grid->GetOptions() - TDBGridOptions{dgConfirmDelete}) |
                     TDBGridOptions{dgMultiSelect});
    // The handler runs with the record about to be deleted as the current one, so Num() tells
    // which one it is, and throwing there stops that delete.
    Data->SetBeforeDelete([this](TDataSet*) {
        if (Num() == 2)
            throw EDatabaseError(QStringLiteral("Record 2 is in use"));
    });
    for (int number : {1, 2, 4}) {
        GoTo(number);
        Grid->SelectedRows()->SetCurrentRowSelected(true);
    }
    Press(Qt::Key_Delete, Qt::ControlModifier);
    // The exception does not escape from Press; it arrives as one entry in Errors.
    ASSERT_EQ(Errors.size(), 1u);
    // The message shown ends with a full stop that the exception's text does not have.
    EXPECT_EQ(Errors[0], QStringLiteral("Record 2 is in use."));
    // One record of the four is gone. Rows 1 and 2 are still selected below, so it was record 4:
    // the rows are deleted from the last to the first, and the failure at 2 stops the run before 1
    // is tried.
    EXPECT_EQ(Data->GetRecordCount(), 3);
    // The rows not deleted stay selected.
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 2);
    GoTo(1);
    EXPECT_TRUE(Grid->SelectedRows()->GetCurrentRowSelected());
    GoTo(2);
    EXPECT_TRUE(Grid->SelectedRows()->GetCurrentRowSelected());
}

TEST_F(GridKeysTest, ShiftWithArrowsSelectsRowsOrARectangle)
{
    MakeGridOf(5);
    Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgMultiSelect});
    // Without gstRectangle allowed, Shift with an arrow can only select whole rows.
    Grid->SetAllowedSelections({gstRecordBookmarks, gstAll});
    GoTo(2);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Grid->Selection()->GetKind(), gstRecordBookmarks);
    // Record 2 is the anchor, and two steps down make it rows 2, 3 and 4.
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 3);
    // Back towards the anchor the rows left are unselected again.
    Press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 2);
    EXPECT_EQ(Num(), 3);
    // A move without Shift drops the selection.
    Press(Qt::Key_Down);
    EXPECT_EQ(Grid->Selection()->GetKind(), gstNon);
    // Ctrl+Shift+Home selects the rows up to the first record.
    GoTo(4);
    Press(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Num(), 1);
    // The anchor is included: from record 4 up to record 1 makes four rows.
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 4);
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Grid->Selection()->GetKind(), gstNon);

    // With both kinds allowed, the first Shift+arrow is Right here, and the Down after it extends
    // the rectangle instead of selecting rows.
    Grid->SetAllowedSelections({gstRecordBookmarks, gstRectangle});
    GoTo(2, 0);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Grid->Selection()->GetKind(), gstRectangle);
    // A rectangle is kept apart from the row bookmarks, so the list of selected rows stays empty.
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 0);
}

TEST_F(GridKeysTest, EnterAsTabF2AndCtrlAFollowTheirOptions)
{
    MakeGridOf(3);
    GoTo(1, 0);
    // Without dghEnterAsTab, Enter opens the editor in the cell and the column does not change.
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(Grid->CurrentDataColumn(), 0);
    EXPECT_TRUE(Grid->EditorVisible());
    Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(Grid->EditorVisible());

    Grid->SetOptionsEh(Grid->GetOptionsEh() | TDBGridEhOptions{dghEnterAsTab});
    // The same key now acts as Tab, from column 0 to column 1, and leaves the editor closed.
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(Grid->CurrentDataColumn(), 1);
    EXPECT_FALSE(Grid->EditorVisible());
    Press(Qt::Key_F2);
    EXPECT_TRUE(Grid->EditorVisible());
    // The editor is closed again so that the Ctrl+A below goes to the grid and not to the text
    // being edited.
    Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));

    // Ctrl+A selects everything only with its edit action.
    Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgMultiSelect});
    Press(Qt::Key_A, Qt::ControlModifier);
    // dgMultiSelect alone does not make Ctrl+A select; geaSelectAllEh has to be among the edit
    // actions as well.
    EXPECT_EQ(Grid->Selection()->GetKind(), gstNon);
    Grid->SetEditActions({geaSelectAllEh});
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Grid->Selection()->GetKind(), gstAll);
}

TEST_F(GridKeysTest, SpaceStepsACheckBoxColumn)
{
    MakeGridOf(2);
    Grid->GetColumns()->Items(2)->SetCheckboxes(true);
    GoTo(1, 2);
    ASSERT_FALSE(Flag());
    Press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_TRUE(Flag());
    EXPECT_FALSE(Grid->EditorVisible());
    // A check box has two states to step through, so a step back with Shift also turns true into
    // false.
    Press(Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
    EXPECT_FALSE(Flag());
    // Delete empties a check box whose field is not required.
    Press(Qt::Key_Delete);
    // FLAG was already false before Delete, so only IsNull shows that the field was emptied and
    // not merely unchecked.
    EXPECT_TRUE(Data->FieldByName(QStringLiteral("FLAG"))->IsNull());
    // Space in a plain column opens the editor instead.
    GoTo(1, 0);
    Press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_TRUE(Grid->EditorVisible());
}

TEST_F(GridKeysTest, SpaceStepsAnImageColumnForwardAndShiftSpaceBackward)
{
    MakeGridOf(2);
    TColumnEh* column = Grid->GetColumns()->Items(1);
    // The keys are the values NUM can take, and their order is the order in which Space steps.
    column->GetKeyList()->SetText(QStringLiteral("1\n2\n3"));
    // The image list has no images. Having one together with the key list is what makes the column
    // ckKeyedImages, as the assertion below makes sure.
    column->SetImageList(new TImageList(&Owner));
    ASSERT_EQ(column->ColumnKind(), ckKeyedImages);
    GoTo(2, 1);
    Press(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // The grid has only two records, so 3 cannot come from a move: Space changed NUM of the
    // current record from 2 to the next key. The two steps back then go 3, 2, 1.
    EXPECT_EQ(Num(), 3);
    Press(Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
    Press(Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
    EXPECT_EQ(Num(), 1);
}

TEST_F(GridKeysTest, TypingInAReadOnlyColumnSearchesForAWhile)
{
    // Twelve records give several names beginning with R1: those of records 1, 10, 11 and 12.
    MakeGridOf(12);
    Grid->SetOptionsEh(Grid->GetOptionsEh() | TDBGridEhOptions{dghIncSearch});
    // In a column that can be edited the same typing would open the editor, so the search needs it
    // read-only.
    Grid->GetColumns()->Items(0)->SetReadOnly(true);
    GoTo(1, 0);
    TypeText(Grid->Host(), QStringLiteral("r1"));
    EXPECT_FALSE(Grid->EditorVisible());
    EXPECT_TRUE(Grid->GetInSearch());
    // The text was typed in lower case, so the match ignores case and the search text is held as
    // R1.
    EXPECT_EQ(Grid->GetSearchText(), QStringLiteral("R1"));
    EXPECT_EQ(Num(), 1);
    // Ctrl+Enter finds the next match, Ctrl+Shift+Enter the prior one.
    Press(Qt::Key_Return, Qt::ControlModifier);
    // Records 2 to 9 do not begin with R1, so the next match after 1 is 10.
    EXPECT_EQ(Num(), 10);
    Press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Num(), 11);
    Press(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Num(), 10);
    // Backspace takes back a character.
    Press(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(Grid->GetSearchText(), QStringLiteral("R"));
    EXPECT_TRUE(Grid->GetInSearch());
    // The search ends 1500 ms after the last key.
    Clock.Advance(1499);
    // The clock is moved by hand and Pump lets whatever has become due run. At 1499 ms the search
    // must still be on, and 1 ms more ends it.
    Pump();
    EXPECT_TRUE(Grid->GetInSearch());
    Clock.Advance(1);
    Pump();
    EXPECT_FALSE(Grid->GetInSearch());

    // Esc ends a search at once; Ctrl+F starts one without a time-out.
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Grid->GetInSearch());
    // Forty times the 1500 ms that end a typed search.
    Clock.Advance(60000);
    Pump();
    EXPECT_TRUE(Grid->GetInSearch());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Grid->GetInSearch());
}

TEST_F(GridKeysTest, TypingInAnEditableColumnOpensTheEditor)
{
    MakeGridOf(3);
    // The option is on here too, so it is the column being editable, not a missing option, that
    // sends the typing to the editor.
    Grid->SetOptionsEh(Grid->GetOptionsEh() | TDBGridEhOptions{dghIncSearch});
    GoTo(1, 0);
    TypeText(Grid->Host(), QStringLiteral("x"));
    EXPECT_FALSE(Grid->GetInSearch());
    EXPECT_TRUE(Grid->EditorVisible());
}

} // namespace
