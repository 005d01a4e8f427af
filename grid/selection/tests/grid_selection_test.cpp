/*
 * Drives a database grid's selection through its methods and checks the outcome by record names,
 * grid rectangles, repaint areas and dataset position. The fixture builds an in-memory dataset and
 * a grid on the form; the tests set an anchor, move or drag from it, and read back the kind and
 * contents of the selection. The dataset's current record is shared state: locating a bookmark
 * moves it, and grid moves, row selection and drag scrolling start from it. Tests of drag
 * scrolling run on a fake clock, so a tick comes when the clock is advanced and messages are
 * pumped.
 */
#include "grid/tests/grid_fixture.h"

#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/forms/actions.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/winapi/handles.h"

namespace {

// A grid whose drag state a test sets as the mouse handling would, and whose clipboard
// operations count their calls.
class TSelectingGrid : public TDBGridEh {
public:
    using TDBGridEh::TDBGridEh;

    // The tests pass mode 1 with RowDrag, 3 with CellDrag and 2 with neither flag for a column
    // drag. Mouse is in the grid's client coordinates. A second call while the timer runs changes
    // the position that the next tick sees.
    void BeginDrag(int MouseMode, bool RowDrag, bool CellDrag, TPoint Mouse)
    {
        FMouseMode = MouseMode;
        FRowDragSelecting = RowDrag;
        FCellDragSelecting = CellDrag;
        FMouseDownShift = TShiftState{ssLeft};
        FLastMousePos = Mouse;
    }
    void SetToggleSelecting(bool Value) { FToggleSelecting = Value; }
    // The overrides do not call the base class, so an edit action that reaches them leaves the
    // clipboard and the records alone.
    void CopySelection() override { ++Copies; }
    void CutSelection() override { ++Cuts; }
    void PasteSelection() override { ++Pastes; }

    int Copies = 0;
    int Cuts = 0;
    int Pastes = 0;
};

class GridSelectionTest : public GridTest {
protected:
    // NAME string(20) "R1".."R<Count>" and NUM integer from Numbers (1..Count when empty).
    TRxMemoryData* MakeRecords(int Count, std::vector<int> Numbers = {})
    {
        auto* data = new TRxMemoryData(&Owner);
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        AddField<TIntegerField>(data, QStringLiteral("NUM"));
        data->Open();
        // Record i takes Numbers[i - 1], so a non-empty Numbers needs at least Count entries. NAME
        // keeps the load position whatever NUM holds, which lets a sorted dataset be traced back
        // to its load order.
        for (int i = 1; i <= Count; ++i)
            AppendRecord(data, {Variant(QStringLiteral("R%1").arg(i)),
                                Variant(Numbers.empty() ? i : Numbers[i - 1])});
        data->First();
        return data;
    }
    // Extra is added to the options a new grid already has, so passing {} leaves those defaults in
    // force rather than clearing them.
    TSelectingGrid* MakeSelectingGrid(TDataSet* Data, TDBGridOptions Extra = {dgMultiSelect})
    {
        auto* grid = new TSelectingGrid(Form.get());
        grid->SetParent(Form.get());
        grid->SetBounds(0, 0, 300, 200);
        grid->SetOptions(grid->GetOptions() | Extra);
        grid->SetDataSource(MakeSource(Data));
        // The window must exist before a test validates its area or asks what is left to repaint.
        grid->HandleNeeded();
        return grid;
    }
    static QString Name(TDataSet* Data)
    {
        return Data->FieldByName(QStringLiteral("NAME"))->GetAsString();
    }
    // Locates the record and leaves the dataset on it; several tests drop the result and call this
    // just to move. A name that is not found fails the expectation but does not stop the test, and
    // the bookmark returned is then that of whichever record is current.
    static TBookmark BookmarkOf(TDataSet* Data, const QString& RecordName)
    {
        EXPECT_TRUE(Data->Locate(QStringLiteral("NAME"), Variant(RecordName), {}));
        return Data->GetBookmark();
    }
    // The names of the records the selection holds in DataCol, in the order shown; the current
    // record stays.
    static QStringList SelectedNames(TCustomDBGridEh* Grid, int DataCol = 0)
    {
        TDataSet* data = Grid->DataLink()->GetDataSet();
        const TBookmark current = data->GetBookmark();
        QStringList names;
        for (data->First(); !data->GetEof(); data->Next())
            if (Grid->Selection()->IsCellSelected(DataCol, data->GetBookmark()))
                names << Name(data);
        // Going back matters to tests that read the selection between moves: after a move from R2
        // to R4, the next one must start from R4 and not from the end of this walk.
        data->GotoBookmark(current);
        return names;
    }
};

TEST_F(GridSelectionTest, SelectionKindsFollowMultiSelectRowSelectAndAllowedSelections)
{
    struct Case {
        TDBGridOptions Options;
        TDBGridEhAllowedSelections Allowed;
        bool Rows, Rectangle, Columns, All;
    };
    const TDBGridEhAllowedSelections all = DefaultDBGridEhSelections;
    // dgMultiSelect is needed for anything beyond gstNon. dgRowSelect then takes away rectangles
    // and columns but leaves rows and all, and the allowed set narrows the result further: with
    // gstRectangle alone, just the rectangle remains.
    const Case cases[] = {
        {{}, all, false, false, false, false},
        {{dgMultiSelect}, all, true, true, true, true},
        {{dgMultiSelect, dgRowSelect}, all, true, false, false, true},
        {{dgMultiSelect}, {gstRecordBookmarks, gstAll}, true, false, false, true},
        {{dgMultiSelect}, {gstRectangle}, false, true, false, false},
        {{dgRowSelect}, all, false, false, false, false},
    };
    TSelectingGrid* grid = MakeSelectingGrid(MakeRecords(2), {});
    // Both options are stripped first, so the case with dgRowSelect alone is not blurred by a
    // dgMultiSelect that came with the grid's own options.
    const TDBGridOptions base = grid->GetOptions() - TDBGridOptions{dgMultiSelect, dgRowSelect};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        grid->SetOptions(base | c.Options);
        grid->SetAllowedSelections(c.Allowed);
        EXPECT_TRUE(grid->SelectionKindAllowed(gstNon));
        EXPECT_EQ(grid->SelectionKindAllowed(gstRecordBookmarks), c.Rows);
        EXPECT_EQ(grid->SelectionKindAllowed(gstRectangle), c.Rectangle);
        EXPECT_EQ(grid->SelectionKindAllowed(gstColumns), c.Columns);
        EXPECT_EQ(grid->SelectionKindAllowed(gstAll), c.All);
    }
}

TEST_F(GridSelectionTest, RectangleSpansItsCornersAndOneCellIsNoSelection)
{
    TRxMemoryData* data = MakeRecords(6);
    TSelectingGrid* grid = MakeSelectingGrid(data);
    TDBGridEhSelectionRect* rect = grid->Selection()->Rectangle();
    // False sets the anchor, true moves the opposite corner. The anchor alone, or both corners on
    // one cell, selects nothing.
    rect->MoveCorner(1, BookmarkOf(data, "R4"), false);
    EXPECT_EQ(grid->Selection()->GetKind(), gstNon);
    rect->MoveCorner(1, BookmarkOf(data, "R4"), true);
    EXPECT_EQ(grid->Selection()->GetKind(), gstNon);
    // Either corner may be the larger one.
    rect->MoveCorner(0, BookmarkOf(data, "R2"), true);
    EXPECT_EQ(grid->Selection()->GetKind(), gstRectangle);
    EXPECT_EQ(SelectedNames(grid, 0), QStringList({"R2", "R3", "R4"}));
    EXPECT_EQ(SelectedNames(grid, 1), QStringList({"R2", "R3", "R4"}));
    // The rectangle covers data columns 0 and 1; the neighbours on either side, 2 and -1, must
    // answer as unselected.
    EXPECT_TRUE(SelectedNames(grid, 2).isEmpty());
    EXPECT_TRUE(SelectedNames(grid, -1).isEmpty());
    const int top = grid->TitleOffset();
    // Data columns 0 and 1 are grid columns 1 and 2, and TitleOffset is the grid row of the first
    // record, so R2 to R4 lie on rows top + 1 to top + 3.
    EXPECT_EQ(grid->Selection()->ToGridRect(), (TGridRect{1, top + 1, 2, top + 3}));
    // Back onto the anchor: a single cell again.
    rect->MoveCorner(1, BookmarkOf(data, "R4"), true);
    EXPECT_EQ(grid->Selection()->GetKind(), gstNon);
    EXPECT_EQ(grid->Selection()->ToGridRect(), (TGridRect{-1, -1, -1, -1}));
}

TEST_F(GridSelectionTest, RectangleAfterSortSpansTheRowsAsShown)
{
    // Load order 5 3 8 1 9 2; sorted 1 2 3 5 8 9. Rows 2..4 as shown hold 2, 3 and 5, while
    // their bookmarks (load order) span every record.
    TRxMemoryData* data = MakeRecords(6, {5, 3, 8, 1, 9, 2});
    TSelectingGrid* grid = MakeSelectingGrid(data);
    data->SortByFields(QStringLiteral("NUM"));
    data->First();
    data->MoveBy(1);
    grid->MoveWithSelection(false, 0, false, false);
    grid->Selection()->Rectangle()->MoveCorner(0, data->GetBookmark(), false);
    data->MoveBy(2);
    grid->Selection()->Rectangle()->MoveCorner(1, data->GetBookmark(), true);
    ASSERT_EQ(grid->Selection()->GetKind(), gstRectangle);
    // Read by NUM because the names tell the load order: the same three rows are R6, R2 and R1.
    QStringList numbers;
    for (data->First(); !data->GetEof(); data->Next())
        if (grid->Selection()->IsCellSelected(0, data->GetBookmark()))
            numbers << data->FieldByName(QStringLiteral("NUM"))->GetAsString();
    EXPECT_EQ(numbers, QStringList({"2", "3", "5"}));
    const int top = grid->TitleOffset();
    EXPECT_EQ(grid->Selection()->ToGridRect(), (TGridRect{1, top + 1, 2, top + 3}));
}

TEST_F(GridSelectionTest, RectangleRepaintsOnlyTheCellsWhoseStateChanged)
{
    TRxMemoryData* data = MakeRecords(8);
    TSelectingGrid* grid = MakeSelectingGrid(data);
    TDBGridEhSelectionRect* rect = grid->Selection()->Rectangle();
    const int top = grid->TitleOffset();
    rect->MoveCorner(0, BookmarkOf(data, "R1"), false);
    rect->MoveCorner(0, BookmarkOf(data, "R2"), true);
    // The cells whose state changes are repainted; the cells that stay selected are not.
    struct Case {
        int Col;
        const char* Row;
        TRect Changed;
        TRect Kept;
    };
    // The anchor stays on column 0 of R1, and each case starts from the rectangle the one before
    // left, so their order matters. From column 0 of R1 and R2, the steps add R3, add column 1,
    // drop R3 in both columns and drop column 1.
    const Case cases[] = {
        {0, "R3", grid->BoxRect(1, top + 2, 1, top + 2), grid->BoxRect(1, top, 1, top + 1)},
        {1, "R3", grid->BoxRect(2, top, 2, top + 2), grid->BoxRect(1, top, 1, top + 2)},
        {1, "R2", grid->BoxRect(1, top + 2, 2, top + 2), grid->BoxRect(1, top, 2, top + 1)},
        {0, "R2", grid->BoxRect(2, top, 2, top + 1), grid->BoxRect(1, top, 1, top + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        // Locating the record comes before ValidateRect, so a repaint caused by the change of
        // current record is cleared and what remains to measure comes from MoveCorner.
        const TBookmark bookmark = BookmarkOf(data, c.Row);
        ValidateRect(grid->Handle(), nullptr);
        rect->MoveCorner(c.Col, bookmark, true);
        const TRect update = UpdateRectOf(grid);
        // The update rectangle may be larger than the changed cells, but it has to cover them
        // completely.
        EXPECT_TRUE(update.left <= c.Changed.left && update.top <= c.Changed.top &&
                    update.right >= c.Changed.right && update.bottom >= c.Changed.bottom);
        // Right and bottom are exclusive, so rectangles that merely touch do not overlap. Being
        // clear of the kept cells on one side is enough.
        EXPECT_TRUE(update.right <= c.Kept.left || update.left >= c.Kept.right ||
                    update.bottom <= c.Kept.top || update.top >= c.Kept.bottom);
    }
}

TEST_F(GridSelectionTest, TheFirstSelectedRowRepaintsTheRectangleItReplaces)
{
    TRxMemoryData* data = MakeRecords(6);
    TSelectingGrid* grid = MakeSelectingGrid(data);
    TDBGridEhSelectionRect* rect = grid->Selection()->Rectangle();
    rect->MoveCorner(0, BookmarkOf(data, "R2"), false);
    rect->MoveCorner(1, BookmarkOf(data, "R4"), true);
    ASSERT_EQ(grid->Selection()->GetKind(), gstRectangle);
    // Called for its move. R5 lies outside the rectangle, so repainting the newly selected row
    // alone would leave R2 to R4 drawn as selected.
    BookmarkOf(data, "R5");
    ValidateRect(grid->Handle(), nullptr);
    grid->SelectedRows()->SetCurrentRowSelected(true);
    EXPECT_EQ(grid->Selection()->GetKind(), gstRecordBookmarks);
    const int top = grid->TitleOffset();
    const TRect shown = grid->BoxRect(1, top + 1, 2, top + 3);
    const TRect update = UpdateRectOf(grid);
    EXPECT_TRUE(update.left <= shown.left && update.top <= shown.top &&
                update.right >= shown.right && update.bottom >= shown.bottom);
}

TEST_F(GridSelectionTest, ColumnRangesUndoExactlyWhatTheyChanged)
{
    // Operations on collection indexes: S select alone, K select keeping the others, T toggle,
    // E extend the range.
    struct Case {
        const char* Operations;
        int Hidden;
        const char* Selected;
    };
    // Extending again first takes back what the range changed. In "S5 K2 E4 E0" the set goes from
    // 5 to 2 5 and then 2 3 4 5; extending to 0 takes back 3 and 4, adds 0 and 1 and leaves 5. In
    // "S0 E5 T2 E4 E2" the toggle makes 2 an unselected anchor, E4 removes 2 to 4, and E2 gives 3
    // and 4 back.
    const Case cases[] = {
        {"S2 E4", -1, "2 3 4"},
        {"S2 E4 E3", -1, "2 3"},
        {"S2 E4 E0", -1, "0 1 2"},      // back past the anchor: the right side is undone
        {"S2 E0 E4", -1, "2 3 4"},      // the mirror image
        {"S2 E0 E2", -1, "2"},          //
        {"S5 K2 E4 E0", -1, "0 1 2 5"}, // a column selected before the range stays
        {"S3 K1 E4 E1", -1, "1 3"},     // one inside the range stays too
        {"S0 E5 T2 E4", -1, "0 1 5"},   // an unselected anchor removes the range
        {"S0 E5 T2 E4 E2", -1, "0 1 3 4 5"},
        {"S1 E5", 3, "1 2 4 5"}, // hidden columns are never added
        {"S5 E1", 3, "1 2 4 5"},
        {"S1 E5 T1 E5 E0", 3, "2 4 5"}, // nor added back by an undo
        {"E3", -1, "3"},                // without an anchor the column starts the range
    };
    TRxMemoryData* data = new TRxMemoryData(&Owner);
    for (int i = 0; i < 6; ++i)
        AddField<TIntegerField>(data, QStringLiteral("F%1").arg(i));
    data->Open();
    TSelectingGrid* grid = MakeSelectingGrid(data);
    TDBGridEhSelectionCols* columns = grid->Selection()->Columns();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Operations);
        // Clearing has to drop the anchor too: the last case extends without one and expects
        // column 3 alone, although the case before it worked from an anchor on column 1.
        grid->Selection()->Clear();
        // Visibility is set anew on all columns, so a column hidden for one case is shown again in
        // the next.
        for (int i = 0; i < grid->GetColumns()->Count(); ++i)
            grid->GetColumns()->Items(i)->SetVisible(i != c.Hidden);
        for (const QString& op : QString::fromLatin1(c.Operations).split(' ')) {
            TColumnEh* column = grid->GetColumns()->Items(op.mid(1).toInt());
            switch (op[0].toLatin1()) {
            case 'S':
                columns->SelectColumn(column, false);
                break;
            case 'K':
                columns->SelectColumn(column, true);
                break;
            case 'T':
                columns->ToggleColumn(column);
                break;
            default:
                columns->ExtendToColumn(column);
                break;
            }
        }
        // The selected columns are expected in collection order, not in the order they were
        // picked: the case starting "S5 K2" lists 2 before 5.
        QStringList selected;
        for (int i = 0; i < columns->Count(); ++i)
            selected << QString::number(columns->Items(i)->Index());
        EXPECT_EQ(selected.join(' '), QString::fromLatin1(c.Selected));
        EXPECT_EQ(grid->Selection()->GetKind(), columns->Count() > 0 ? gstColumns : gstNon);
    }
}

TEST_F(GridSelectionTest, ColumnSelectionAnswersCellsAndItsGridRectangle)
{
    TRxMemoryData* data = MakeRecords(3);
    TSelectingGrid* grid = MakeSelectingGrid(data);
    grid->Selection()->Columns()->SelectColumn(grid->GetColumns()->Items(1), false);
    EXPECT_TRUE(SelectedNames(grid, 0).isEmpty());
    EXPECT_EQ(SelectedNames(grid, 1), QStringList({"R1", "R2", "R3"}));
    // A column selection covers the full height of the grid from row 0, whereas a rectangle starts
    // no higher than its first record's row.
    EXPECT_EQ(grid->Selection()->ToGridRect(), (TGridRect{2, 0, 2, grid->GetRowCount() - 1}));
    // A freed column leaves the selection; the empty selection is none.
    delete grid->GetColumns()->Items(1);
    EXPECT_EQ(grid->Selection()->Columns()->Count(), 0);
    // Freeing the column empties the list of selected columns. DropIfEmpty then turns a selection
    // with nothing left in it into gstNon.
    grid->Selection()->DropIfEmpty();
    EXPECT_EQ(grid->Selection()->GetKind(), gstNon);
}

TEST_F(GridSelectionTest, SelectAllKeepsAnAllSelectionAndEmptiesOtherKindsFirst)
{
    TRxMemoryData* data = MakeRecords(3);
    TSelectingGrid* grid = MakeSelectingGrid(data);
    grid->Selection()->Columns()->SelectColumn(grid->GetColumns()->Items(0), false);
    grid->Selection()->SelectAll();
    EXPECT_EQ(grid->Selection()->GetKind(), gstAll);
    EXPECT_EQ(grid->Selection()->Columns()->Count(), 0);
    EXPECT_EQ(SelectedNames(grid, 1), QStringList({"R1", "R2", "R3"}));
    // Validated in between, because a second SelectAll on a selection that already holds
    // everything must ask for no repaint.
    ValidateRect(grid->Handle(), nullptr);
    grid->Selection()->SelectAll();
    EXPECT_TRUE(UpdateRectOf(grid).IsEmpty());
    // Taking gstAll from the allowed kinds drops the selection.
    grid->SetAllowedSelections({gstRecordBookmarks});
    EXPECT_EQ(grid->Selection()->GetKind(), gstNon);
}

TEST_F(GridSelectionTest, RowMovesSelectAwayFromTheAnchorAndUnselectTowardsIt)
{
    // Moves in row mode: +n / -n select, =n moves without selecting, H selects to the first
    // record. Toggle mode flips the rows against the anchor's first state.
    struct Case {
        const char* Start;
        const char* Preselected;
        bool Toggle;
        const char* Moves;
        const char* Selected;
        const char* Current;
    };
    // With "+2 -1" from R3, the first move selects R3 to R5 and the second goes back to R4 and
    // unselects R5. In toggle mode with R3 to R6 preselected, the anchor starts out selected, so
    // "+2" clears R3, R4 and R5, and "-1" gives R5 back. In the last case R3 starts unselected, so
    // the same toggle selects R3 to R5 and leaves R1 as it was.
    const Case cases[] = {
        {"R3", "", false, "+1 +1", "R3 R4 R5", "R5"},
        {"R3", "", false, "+2", "R3 R4 R5", "R5"},
        {"R5", "", false, "-2", "R3 R4 R5", "R3"},
        {"R3", "", false, "+2 -1", "R3 R4", "R4"},
        {"R3", "", false, "+2 -3", "R2 R3", "R2"}, // through the anchor to the other side
        {"R3", "", false, "+1 =1", "", "R5"},      // a plain move drops the selection
        {"R3", "R7", false, "+1", "R3 R4 R7", "R4"},
        {"R6", "", false, "H", "R1 R2 R3 R4 R5 R6", "R1"},
        {"R7", "", false, "+5", "R7 R8", "R8"}, // stops at the end of the dataset
        {"R3", "R3 R4 R5 R6", true, "+2", "R6", "R5"},
        {"R3", "R3 R4 R5 R6", true, "+2 -1", "R5 R6", "R4"},
        {"R3", "R1", true, "+2", "R1 R3 R4 R5", "R5"},
    };
    TRxMemoryData* data = MakeRecords(8);
    TSelectingGrid* grid = MakeSelectingGrid(data, {dgMultiSelect, dgRowSelect});
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.Start) + " " + c.Moves).toStdString());
        grid->ResetSelection();
        for (const QString& name :
             QString::fromLatin1(c.Preselected).split(' ', Qt::SkipEmptyParts)) {
            BookmarkOf(data, name);
            grid->SelectedRows()->SetCurrentRowSelected(true);
        }
        // Preselecting moved the current record, so the start is located afterwards; the first
        // selecting move is anchored here.
        BookmarkOf(data, c.Start);
        grid->SetToggleSelecting(c.Toggle);
        for (const QString& move : QString::fromLatin1(c.Moves).split(' ')) {
            // H gives just a direction, -1, and the last argument carries the move to the end of
            // the dataset on that side. Other moves keep a minus sign as part of the number and
            // drop the + or =, so "-2" becomes -2 and "=1" becomes 1.
            if (move == "H")
                grid->MoveWithSelection(true, -1, false, true);
            else
                grid->MoveWithSelection(move[0] != '=', move.mid(move[0] == '-' ? 0 : 1).toInt(),
                                        true, false);
        }
        EXPECT_EQ(Name(data), QString::fromLatin1(c.Current));
        EXPECT_EQ(SelectedNames(grid).join(' '), QString::fromLatin1(c.Selected));
    }
}

TEST_F(GridSelectionTest, CellMovesWithSelectionExtendARectangle)
{
    TRxMemoryData* data = MakeRecords(6);
    TSelectingGrid* grid = MakeSelectingGrid(data);
    BookmarkOf(data, "R2");
    // No corner was set before, so the move itself anchors the rectangle on R2 in the current
    // column and puts the other corner two records down.
    grid->MoveWithSelection(true, 2, false, false);
    EXPECT_EQ(grid->Selection()->GetKind(), gstRectangle);
    EXPECT_EQ(SelectedNames(grid, 0), QStringList({"R2", "R3", "R4"}));
    // A selecting column move keeps the rows R2 to R4 and carries the free corner over to column
    // 1.
    grid->MoveCol(grid->DataToRawColumn(1), 1, true);
    EXPECT_EQ(SelectedNames(grid, 1), QStringList({"R2", "R3", "R4"}));
    // Shift+Ctrl+End: to the last record.
    grid->MoveWithSelection(true, 1, false, true);
    EXPECT_EQ(SelectedNames(grid, 1), QStringList({"R2", "R3", "R4", "R5", "R6"}));
    grid->ResetSelection();
    EXPECT_EQ(grid->Selection()->GetKind(), gstNon);
}

TEST_F(GridSelectionTest, MoveColSkipsHiddenColumnsAndStaysAtTheEnds)
{
    TRxMemoryData* data = new TRxMemoryData(&Owner);
    for (int i = 0; i < 4; ++i)
        AddField<TIntegerField>(data, QStringLiteral("F%1").arg(i));
    data->Open();
    TSelectingGrid* grid = MakeSelectingGrid(data);
    grid->GetColumns()->Items(2)->SetVisible(false);
    int exits = 0;
    grid->FOnColExit = [&](TObject*) { ++exits; };
    struct Case {
        int From, To, Direction, Expected;
    };
    // Column 2 is hidden, so a target of 2 goes on in the given direction: from 1 with direction 1
    // to column 3, from 3 with -1 to column 1. Targets past the ends stop at the last or first
    // column: 9 gives 3 and -5 gives 0.
    const Case cases[] = {
        {0, 1, 1, 1}, {1, 2, 1, 3}, {3, 2, -1, 1}, {3, 4, 1, 3}, {0, 9, 0, 3}, {1, -5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        grid->SelectDataColumn(c.From);
        grid->MoveCol(grid->DataToRawColumn(c.To), c.Direction, false);
        EXPECT_EQ(grid->CurrentDataColumn(), c.Expected);
    }
    EXPECT_GT(exits, 0);
    grid->SelectColumnOfField(data->FieldByName(QStringLiteral("F1")));
    EXPECT_EQ(grid->CurrentDataColumn(), 1);
}

TEST_F(GridSelectionTest, PasteNeedsUpdatesOnlyOutsideInsertState)
{
    struct Case {
        bool Insert, Update, ReadOnly, Text, Expected;
    };
    // Inserting makes pasting possible even where updates are not allowed, while a read-only grid
    // refuses even during an insert with updates allowed. Text on the clipboard is needed as well,
    // as the last case shows.
    const Case cases[] = {
        {false, true, false, true, true},   {false, false, false, true, false},
        {true, false, false, true, true},   {true, true, true, true, false},
        {false, true, false, false, false},
    };
    TRxMemoryData* data = MakeRecords(2);
    TSelectingGrid* grid = MakeSelectingGrid(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        // Emptied first, so a case without text does not find the "x" that the case before put
        // there.
        Clipboard()->Open();
        Clipboard()->Clear();
        if (c.Text)
            Clipboard()->SetAsText(QStringLiteral("x"));
        Clipboard()->Close();
        // Leaves the insert state an earlier case may have entered; otherwise this case would be
        // judged as inserting too.
        data->Cancel();
        if (c.Insert)
            data->Insert();
        grid->SetAllowedOperations(c.Update ? AllDBGridEhOperations
                                            : AllDBGridEhOperations -
                                                  TDBGridEhAllowedOperations{alopUpdateEh});
        grid->SetReadOnly(c.ReadOnly);
        EXPECT_EQ(grid->CanPaste(), c.Expected);
    }
    data->Cancel();
}

TEST_F(GridSelectionTest, EditActionsRunOnlyWithTheirFlag)
{
    TRxMemoryData* data = MakeRecords(4);
    TSelectingGrid* grid = MakeSelectingGrid(data);
    Form->Show();
    // The actions are given no target of their own, so the grid needs the focus to be the control
    // they work on.
    grid->SetFocus();
    TEditCopy copy(&Owner);
    TEditCut cut(&Owner);
    TEditSelectAll selectAll(&Owner);
    TEditDelete erase(&Owner);
    struct Case {
        TEditAction* Action;
        TDBGridEhEditAction Flag;
        std::function<bool()> Done;
    };
    // Deletion comes last because it removes R2 and R3, which each round locates and selects at
    // its start.
    const Case cases[] = {
        {&copy, geaCopyEh, [&] { return grid->Copies == 1; }},
        {&cut, geaCutEh, [&] { return grid->Cuts == 1; }},
        {&selectAll, geaSelectAllEh, [&] { return grid->Selection()->GetKind() == gstAll; }},
        {&erase, geaDeleteEh, [&] { return data->GetRecordCount() == 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Flag));
        // Two selected records for the actions to work on.
        grid->Selection()->Clear();
        for (const char* name : {"R2", "R3"}) {
            BookmarkOf(data, name);
            grid->SelectedRows()->SetCurrentRowSelected(true);
        }
        grid->SetEditActions({});
        // Disabled beforehand to tell an Update that declines from one that handles the action:
        // without the flag the state must stay false, and with it the two selected rows must turn
        // it to true.
        c.Action->SetEnabled(false);
        EXPECT_FALSE(c.Action->Update());
        EXPECT_FALSE(c.Action->GetEnabled()); // left to others
        EXPECT_FALSE(c.Action->Execute());
        EXPECT_FALSE(c.Done());
        grid->SetEditActions({c.Flag});
        EXPECT_TRUE(c.Action->Update());
        EXPECT_TRUE(c.Action->GetEnabled());
        // The answer has to be queued before Execute, since the delete asks its question while
        // Execute runs. The other actions get an empty script.
        TDialogScript script;
        if (c.Flag == geaDeleteEh)
            script.Answer(mrOk); // "Delete all selected records?"
        EXPECT_TRUE(c.Action->Execute());
        EXPECT_TRUE(c.Done());
    }
    // The deleted records were the selected ones.
    QStringList left;
    for (data->First(); !data->GetEof(); data->Next())
        left << Name(data);
    EXPECT_EQ(left, QStringList({"R1", "R4"}));
    // A condition that does not hold disables the action.
    grid->Selection()->Clear();
    grid->SetEditActions({geaCopyEh});
    // Update still returns true, because the grid answers for the action; it is the enabled state
    // that tells there is nothing to copy.
    EXPECT_TRUE(copy.Update());
    EXPECT_FALSE(copy.GetEnabled());
}

TEST_F(GridSelectionTest, DragBelowTheRowsScrollsAtMostEightRecordsAtShorterIntervals)
{
    ScopedFakeClock clock;
    struct Case {
        int Distance, Step, Interval;
    };
    // The expected figures fit a step of Distance / 6, at most 8, and an interval of 200 - 15 *
    // Distance, at least 0. For 13 that gives 2 records and 200 - 195 = 5 ms; for 200 the step
    // would be 33 and is held at 8.
    const Case cases[] = {{1, 0, 185}, {6, 1, 110}, {13, 2, 5}, {30, 5, 0}, {200, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Distance);
        TRxMemoryData* data = MakeRecords(40);
        TSelectingGrid* grid = MakeSelectingGrid(data, {dgMultiSelect, dgRowSelect});
        const TRect area = grid->DataAreaRect();
        // The bottom edge is exclusive, so bottom - 1 is the last pixel row of the data area and
        // the mouse lies Distance pixels below it.
        grid->BeginDrag(1, true, false, TPoint(area.left + 5, area.bottom - 1 + c.Distance));
        grid->StartAutoScroll(60);
        // The first tick is due after the 60 ms given to StartAutoScroll, so at 59 the record must
        // not have moved.
        clock.Advance(59);
        Pump();
        EXPECT_EQ(data->GetRecNo(), 1);
        clock.Advance(1);
        Pump();
        EXPECT_EQ(data->GetRecNo(), 1 + c.Step);
        EXPECT_EQ(grid->AutoScrollInterval(), c.Interval);
        // The scroll selects from record 1 to record 1 + Step with both ends included, hence Step
        // + 1 rows. When it does not move, no row becomes selected.
        EXPECT_EQ(grid->SelectedRows()->GetCount(), c.Step == 0 ? 0 : c.Step + 1);
        grid->StopAutoScroll();
        delete grid;
    }
}

TEST_F(GridSelectionTest, DragTimerRepeatsAtItsIntervalAndStopsInsideTheRows)
{
    ScopedFakeClock clock;
    TRxMemoryData* data = MakeRecords(40);
    TSelectingGrid* grid = MakeSelectingGrid(data, {dgMultiSelect, dgRowSelect});
    const TRect area = grid->DataAreaRect();
    grid->BeginDrag(1, true, false, TPoint(area.left + 5, area.bottom - 1 + 6));
    grid->StartAutoScroll(60);
    clock.Advance(60);
    Pump();
    EXPECT_EQ(data->GetRecNo(), 2);
    // The first tick replaced the starting delay of 60 ms with 110 ms for a distance of 6, so 109
    // ms is one short of the next scroll.
    clock.Advance(109);
    Pump();
    EXPECT_EQ(data->GetRecNo(), 2);
    clock.Advance(1);
    Pump();
    EXPECT_EQ(data->GetRecNo(), 3);
    // Putting the mouse back inside the rows does not stop the timer at once. The next tick finds
    // it there, stops, and sets the interval to -1 without moving the record.
    grid->BeginDrag(1, true, false, TPoint(area.left + 5, area.top + 5));
    clock.Advance(110);
    Pump();
    EXPECT_FALSE(grid->AutoScrollRunning());
    EXPECT_EQ(grid->AutoScrollInterval(), -1);
    EXPECT_EQ(data->GetRecNo(), 3);
}

TEST_F(GridSelectionTest, RectangleDragExtendsTheRectangleBelowTheRows)
{
    ScopedFakeClock clock;
    TRxMemoryData* data = MakeRecords(40);
    TSelectingGrid* grid = MakeSelectingGrid(data);
    // The drag extends from the anchor, so the corner on R1 has to be set first. Twelve pixels
    // below the rows then scroll two records, which takes the rectangle to R3.
    grid->Selection()->Rectangle()->MoveCorner(0, data->GetBookmark(), false);
    const TRect area = grid->DataAreaRect();
    grid->BeginDrag(3, false, true, TPoint(area.left + 5, area.bottom - 1 + 12));
    grid->StartAutoScroll(60);
    clock.Advance(60);
    Pump();
    EXPECT_EQ(SelectedNames(grid, 0), QStringList({"R1", "R2", "R3"}));
    grid->StopAutoScroll();
}

TEST_F(GridSelectionTest, ColumnDragRightOfTheCellsScrollsAColumnAndExtendsTheRange)
{
    ScopedFakeClock clock;
    TRxMemoryData* data = new TRxMemoryData(&Owner);
    for (int i = 0; i < 8; ++i)
        AddField<TIntegerField>(data, QStringLiteral("F%1").arg(i));
    data->Open();
    TSelectingGrid* grid = MakeSelectingGrid(data);
    // Narrow enough that the eight columns do not all fit; the assertion before the timer starts
    // confirms there is a column left to scroll to.
    grid->SetWidth(160);
    grid->Selection()->Columns()->SelectColumn(grid->GetColumns()->Items(0), false);
    const TRect area = grid->DataAreaRect();
    // The real cursor is put on the same point as the drag's last mouse position, converted
    // because SetCursorPos takes screen coordinates.
    TPoint cursor(area.right + 4, area.top + 5);
    ClientToScreen(grid->Handle(), &cursor);
    SetCursorPos(cursor.x, cursor.y);
    grid->BeginDrag(2, false, false, TPoint(area.right + 4, area.top + 5));
    const int leftCol = grid->GetLeftCol();
    ASSERT_LT(leftCol + grid->VisibleColCount(), grid->GetColCount());
    grid->StartAutoScroll(60);
    clock.Advance(60);
    Pump();
    EXPECT_EQ(grid->GetLeftCol(), leftCol + 1);
    EXPECT_EQ(grid->AutoScrollInterval(), 160);
    TDBGridEhSelectionCols* columns = grid->Selection()->Columns();
    // The range must run without gaps from the anchor on column 0, so the selected column at
    // position i has index i.
    EXPECT_GT(columns->Count(), 1);
    for (int i = 0; i < columns->Count(); ++i)
        EXPECT_EQ(columns->Items(i)->Index(), i);
    // Cancel mode ends the drag timer.
    grid->Perform(WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(grid->AutoScrollRunning());
}

} // namespace
