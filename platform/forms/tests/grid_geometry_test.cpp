/*
 * Checks where a grid puts its cells and how scrolling, mouse, keys and selection act on that
 * layout. Most tests share a borderless 400 by 300 grid on a shown form and drive it through
 * setters or window messages, then read back rectangles, the current cell or the top row. The
 * expected numbers rest on the defaults: five columns 64 wide and five rows 24 high, one of each
 * fixed, with one-pixel lines between them. A column therefore takes 65 pixels and a row 25. A
 * second grid class at the end replaces the vertical scroll bar handling.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/draw_grid.h"

namespace {

// A draw grid that counts the notifications of its base.
class TCountingGrid : public TCustomDrawGrid {
public:
    using TCustomDrawGrid::TCustomDrawGrid;
    using TCustomGrid::FGridState;
    int WidthChanges = 0;

protected:
    // Counts first and then forwards, so the base class still does its own work on a width change.
    void ColWidthsChanged() override
    {
        ++WidthChanges;
        TCustomDrawGrid::ColWidthsChanged();
    }
};

class GridGeometryTest : public FormsTest {
protected:
    // The base SetUp has to run before the form is made. Without border and scroll bars the client
    // area is the full 400 by 300, so the tests can use plain cell arithmetic, and Pump lets the
    // shown form settle before the first check.
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm();
        Form->SetBounds(100, 100, 500, 400);
        Grid = new TCountingGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBorderStyle(bsNone);
        Grid->SetScrollBars(ssNone);
        Grid->SetBounds(0, 0, 400, 300);
        Form->Show();
        Pump();
    }
    // Sends a mouse message in client coordinates. Presses and moves carry MK_LBUTTON, so a move
    // counts as a drag; a release carries 0 because the button is already up.
    void Mouse(UINT msg, int x, int y)
    {
        Grid->Perform(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }

    FormPtr Form;
    TCountingGrid* Grid = nullptr;
};

TEST_F(GridGeometryTest, CellRectsFollowFixedCellsWidthsLinesAndScrolling)
{
    struct Case {
        const char* name;
        std::function<void(TCustomGrid*)> setup;
        int col, row;
        TRect expected;
    };
    // Column n starts at n * 65 while nothing is scrolled, so column 1 spans 65 to 129. A hidden
    // column gives up its line as well as its width, which puts column 2 at 65 and not 66. Column
    // 6 starts at 390 and is cut at 400, and column 7 would start at 455, so its rectangle is
    // empty.
    const std::vector<Case> cases = {
        {"fixed corner", [](TCustomGrid*) {}, 0, 0, TRect(0, 0, 64, 24)},
        {"first scrollable cell", [](TCustomGrid*) {}, 1, 1, TRect(65, 25, 129, 49)},
        {"next column", [](TCustomGrid*) {}, 2, 1, TRect(130, 25, 194, 49)},
        {"no line width", [](TCustomGrid* g) { g->SetGridLineWidth(0); }, 1, 1,
         TRect(64, 24, 128, 48)},
        {"three-pixel lines", [](TCustomGrid* g) { g->SetGridLineWidth(3); }, 1, 1,
         TRect(67, 27, 131, 51)},
        {"lines switched off", [](TCustomGrid* g) { g->SetOptions({}); }, 1, 1,
         TRect(64, 24, 128, 48)},
        {"no fixed cells",
         [](TCustomGrid* g) {
             // With nothing fixed, cell 0 scrolls but still takes the first 65 by 25 pixels, so
             // cell (1, 1) stays where it was.
             g->SetFixedCols(0);
             g->SetFixedRows(0);
         },
         1, 1, TRect(65, 25, 129, 49)},
        {"hidden column", [](TCustomGrid* g) { g->SetColWidths(1, 0); }, 1, 1, TRect()},
        {"column after a hidden one", [](TCustomGrid* g) { g->SetColWidths(1, 0); }, 2, 1,
         TRect(65, 25, 129, 49)},
        {"wide column", [](TCustomGrid* g) { g->SetColWidths(1, 100); }, 2, 1,
         TRect(166, 25, 230, 49)},
        {"scrolled out",
         [](TCustomGrid* g) {
             // Five columns take only 325 of the 400 pixels and leave nothing to scroll, so the
             // grid needs more columns before column 3 can become the left one.
             g->SetColCount(20);
             g->SetLeftCol(3);
         },
         2, 1, TRect()},
        {"scrolled in",
         [](TCustomGrid* g) {
             g->SetColCount(20);
             g->SetLeftCol(3);
         },
         3, 1, TRect(65, 25, 129, 49)},
        {"clipped at the client edge", [](TCustomGrid* g) { g->SetColCount(20); }, 6, 1,
         TRect(390, 25, 400, 49)},
        {"past the client edge", [](TCustomGrid* g) { g->SetColCount(20); }, 7, 1, TRect()},
        {"row below the fixed row", [](TCustomGrid* g) { g->SetRowHeights(0, 40); }, 1, 1,
         TRect(65, 41, 129, 65)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh grid, so one setup cannot leak into the next, and the grid is
        // deleted before the following case.
        auto* grid = new TCustomDrawGrid(Form.get());
        grid->SetParent(Form.get());
        grid->SetBorderStyle(bsNone);
        grid->SetScrollBars(ssNone);
        grid->SetBounds(0, 0, 400, 300);
        c.setup(grid);
        EXPECT_EQ(grid->CellRect(c.col, c.row), c.expected);
        delete grid;
    }
}

TEST_F(GridGeometryTest, BoxRectSpansTheCellsInView)
{
    // The box runs from the start of the first cell to the end of the last without its trailing
    // line: row 2 starts at 50 and ends at 74. The corners may come in either order.
    EXPECT_EQ(Grid->BoxRect(1, 1, 2, 2), TRect(65, 25, 194, 74));
    EXPECT_EQ(Grid->BoxRect(2, 2, 1, 1), TRect(65, 25, 194, 74));
    EXPECT_EQ(Grid->BoxRect(0, 0, 4, 0), TRect(0, 0, 324, 24));
}

TEST_F(GridGeometryTest, MouseCoordFindsTheCellAndItsLine)
{
    Grid->SetColCount(3);
    struct Case {
        int x, y;
        TGridCoord expected;
    };
    // A line belongs to the cell before it, so (64, 24) is still the corner cell. Three columns
    // end with the line at x = 194, and from 195 on, as below the last row or left of 0, the
    // answer is (-1, -1).
    for (const Case& c : std::vector<Case>{{10, 10, {0, 0}},
                                           {63, 23, {0, 0}},
                                           {64, 24, {0, 0}},
                                           {65, 25, {1, 1}},
                                           {194, 30, {2, 1}},
                                           {195, 30, {-1, -1}},
                                           {30, 299, {-1, -1}},
                                           {-1, 10, {-1, -1}}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(Grid->MouseCoord(c.x, c.y), c.expected);
    }
    Grid->SetRowCount(50);
    Grid->SetTopRow(10);
    // Row 10 is now the first one below the fixed row, which ends with its line at y = 24.
    EXPECT_EQ(Grid->MouseCoord(70, 30), (TGridCoord{1, 10}));
}

TEST_F(GridGeometryTest, CalcMaxTopLeftFillsTheVisibleArea)
{
    Grid->SetRowCount(100);
    Grid->SetColCount(20);
    TGridDrawInfo info;
    // CalcMaxTopLeft works from this layout, so it is calculated again after each change of a row
    // height.
    Grid->CalcDrawInfo(info);
    // 275 pixels below the fixed row hold 11 rows of 25 and 5 columns of 65 (335 pixels).
    EXPECT_EQ(Grid->CalcMaxTopLeft({19, 99}, info), (TGridCoord{15, 89}));
    // All cells up to (3, 5) fit at once, so the result stops at the first cell that is not fixed.
    EXPECT_EQ(Grid->CalcMaxTopLeft({3, 5}, info), (TGridCoord{1, 1}));

    Grid->SetRowHeights(99, 0);
    // Hidden row 99 takes no space, so the 11 rows that fit are now 88 to 98.
    Grid->CalcDrawInfo(info);
    EXPECT_EQ(Grid->CalcMaxTopLeft({1, 99}, info).Y, 88);

    Grid->SetRowHeights(99, 200);
    // After rows 98 and 96 there are 24 pixels left, one too few for row 95.
    Grid->SetRowHeights(97, 0);
    Grid->CalcDrawInfo(info);
    // 201 for the tall row leaves 74: rows 98 and 96 fit, hidden row 97 takes nothing.
    EXPECT_EQ(Grid->CalcMaxTopLeft({1, 99}, info).Y, 96);
}

TEST_F(GridGeometryTest, ScrollingIsByCellsAndStaysInRange)
{
    Grid->SetRowCount(100);
    int topLeftChanges = 0;
    Grid->FOnTopLeftChanged = [&](TObject*) { ++topLeftChanges; };
    EXPECT_EQ(Grid->VisibleRowCount(), 11);

    // Out-of-range rows are clamped, not refused: 100 rows less the 11 visible give 89 as the last
    // top row, and the fixed row makes 1 the first. Each of the two calls moves the view and so
    // notifies once.
    Grid->SetTopRow(500);
    EXPECT_EQ(Grid->GetTopRow(), 89);
    Grid->SetTopRow(0);
    EXPECT_EQ(Grid->GetTopRow(), 1);
    EXPECT_EQ(topLeftChanges, 2);

    // A page is the 11 visible rows, so the top goes from 1 to 12.
    Grid->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(Grid->GetTopRow(), 12);
    Grid->Perform(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(Grid->GetTopRow(), 11);
    Grid->Perform(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(Grid->GetTopRow(), 89);
    // The scroll bar counts from the first row that is not fixed, so top row 89 is position 88.
    EXPECT_EQ(Grid->GetScrollInfo(SB_VERT).Pos, 88);
    EXPECT_EQ(Grid->GetScrollInfo(SB_VERT).Max, 88);

    // Moving the current cell out of view scrolls it in as the last full row.
    Grid->SetTopRow(1);
    Grid->SetRow(50);
    EXPECT_EQ(Grid->GetTopRow(), 40);
    // A cell above the view becomes the first row instead; coming from below, row 50 was the last
    // of rows 40 to 50.
    Grid->SetRow(5);
    EXPECT_EQ(Grid->GetTopRow(), 5);
}

TEST_F(GridGeometryTest, DraggingAColumnLineSizesTheColumn)
{
    Grid->SetOptions(Grid->GetOptions() | TGridOptions{goColSizing});
    // Column 0 covers 0 to 63, so x = 64 is its line, and y = 10 lies in the fixed row, where
    // sizing starts. Releasing at 100 makes the column 100 wide, and the whole drag gives a single
    // width notification.
    Mouse(WM_LBUTTONDOWN, 64, 10);
    EXPECT_EQ(Grid->FGridState, gsColSizing);
    Mouse(WM_MOUSEMOVE, 90, 12);
    Mouse(WM_LBUTTONUP, 100, 12);
    EXPECT_EQ(Grid->FGridState, gsNormal);
    EXPECT_EQ(Grid->GetColWidths(0), 100);
    EXPECT_EQ(Grid->WidthChanges, 1);
    EXPECT_EQ(Grid->CellRect(1, 1).left, 101);

    // Below the fixed row, or without the option, a press selects instead.
    Mouse(WM_LBUTTONDOWN, 166, 30);
    Mouse(WM_LBUTTONUP, 166, 30);
    EXPECT_EQ(Grid->GetColWidths(1), 64);
    EXPECT_EQ(Grid->GetCol(), 2);
    Grid->SetOptions(Grid->GetOptions() - TGridOptions{goColSizing});
    // This press is on the line itself and in the fixed row, so only the missing option keeps it
    // from sizing.
    Mouse(WM_LBUTTONDOWN, 165, 10);
    EXPECT_EQ(Grid->FGridState, gsNormal);
    Mouse(WM_LBUTTONUP, 200, 10);
    EXPECT_EQ(Grid->GetColWidths(1), 64);
}

TEST_F(GridGeometryTest, DraggingAColumnTitleMovesTheColumn)
{
    Grid->SetOptions(Grid->GetOptions() | TGridOptions{goColMoving});
    // The odd width marks the column so that it can be recognised after the move. Column 1 then
    // covers 65 to 94 and column 3 starts at 161, so the drag from 80 to 200 goes from column 1 to
    // column 3.
    Grid->SetColWidths(1, 30);
    std::vector<std::pair<int, int>> moves;
    Grid->FOnColumnMoved = [&](TObject*, int from, int to) { moves.push_back({from, to}); };
    Mouse(WM_LBUTTONDOWN, 80, 10);
    Mouse(WM_MOUSEMOVE, 200, 10);
    Mouse(WM_LBUTTONUP, 200, 10);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], std::make_pair(1, 3));
    // The width travelled with the column.
    EXPECT_EQ(Grid->GetColWidths(3), 30);
    EXPECT_EQ(Grid->GetColWidths(1), 64);
}

TEST_F(GridGeometryTest, KeysMoveTheCurrentCellWithinTheScrollableCells)
{
    Grid->SetOptions(Grid->GetOptions() | TGridOptions{goTabs});
    // Tab passes over column 3 and goes from 2 straight to 4. From the last column it goes on to
    // the first scrollable cell of the next row, and Backtab takes the same way back.
    Grid->SetTabStops(3, false);
    Grid->SetFocus();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TGridCoord from, expected;
    };
    for (const Case& c : std::vector<Case>{{Qt::Key_Right, {}, {1, 1}, {2, 1}},
                                           {Qt::Key_Left, {}, {1, 1}, {1, 1}},
                                           {Qt::Key_Up, {}, {2, 1}, {2, 1}},
                                           {Qt::Key_Down, {}, {2, 4}, {2, 4}},
                                           {Qt::Key_End, {}, {1, 2}, {4, 2}},
                                           {Qt::Key_Home, Qt::ControlModifier, {3, 3}, {3, 1}},
                                           {Qt::Key_End, Qt::ControlModifier, {3, 1}, {3, 4}},
                                           {Qt::Key_Tab, {}, {2, 1}, {4, 1}},
                                           {Qt::Key_Tab, {}, {4, 1}, {1, 2}},
                                           {Qt::Key_Backtab, Qt::ShiftModifier, {1, 2}, {4, 1}}}) {
        SCOPED_TRACE(testing::Message()
                     << "key " << c.key << " from " << c.from.X << "," << c.from.Y);
        // Passing true also drops any earlier selection, so each case starts from its own single
        // cell.
        Grid->FocusCell(c.from.X, c.from.Y, true);
        TypeKey(Grid->Host(), c.key, QString(), c.modifiers);
        Pump();
        EXPECT_EQ((TGridCoord{Grid->GetCol(), Grid->GetRow()}), c.expected);
    }
}

TEST_F(GridGeometryTest, SelectCellCanRefuseAMoveAndShiftExtendsTheSelection)
{
    // Refuses column 3 as the current cell, so the SetCol(3) below leaves column 2 in place.
    Grid->FOnSelectCell = [](TObject*, int col, int, bool& canSelect) { canSelect = col != 3; };
    Grid->SetCol(2);
    Grid->SetCol(3);
    EXPECT_EQ(Grid->GetCol(), 2);

    // With false the old cell (2, 1) stays as the anchor and the selection stretches to (4, 3).
    // Column 3 may lie inside the range although it cannot be the current cell.
    Grid->FocusCell(4, 3, false);
    EXPECT_EQ(Grid->GetSelection(), (TGridRect{2, 1, 4, 3}));
    Grid->FocusCell(1, 1, true);
    EXPECT_EQ(Grid->GetSelection(), (TGridRect{1, 1, 1, 1}));
}

TEST_F(GridGeometryTest, BadSizesAndIndexesAreRefused)
{
    // The grid has five columns and rows, so index 5 is already one too far, and five fixed rows
    // would leave none to scroll. A refused call must throw and leave counts and current cell as
    // they were.
    EXPECT_THROW(Grid->SetColCount(0), EInvalidGridOperation);
    EXPECT_THROW(Grid->SetFixedRows(5), EInvalidGridOperation);
    EXPECT_THROW(Grid->SetColWidths(5, 10), EInvalidGridOperation);
    EXPECT_THROW(Grid->SetRow(7), EInvalidGridOperation);
    EXPECT_EQ(Grid->GetColCount(), 5);
    EXPECT_EQ(Grid->GetFixedRows(), 1);
    EXPECT_EQ(Grid->GetRow(), 1);

    // Shrinking keeps the current cell inside the grid.
    Grid->SetRow(4);
    // Row 4 no longer exists among three rows, so the current cell falls back to the last one, row
    // 2.
    Grid->SetRowCount(3);
    EXPECT_EQ(Grid->GetRow(), 2);
}

TEST_F(GridGeometryTest, SelectingPastTheEdgeScrollsOnTheTimer)
{
    Grid->SetRowCount(100);
    Grid->SetOptions(Grid->GetOptions() | TGridOptions{goRangeSelect});
    Mouse(WM_LBUTTONDOWN, 70, 30);
    // The point is 50 pixels below the 300-pixel client area, and the held button keeps the
    // scrolling going without further moves.
    Mouse(WM_MOUSEMOVE, 70, 350);
    const int lastVisible = Grid->GetTopRow() + Grid->VisibleRowCount() - 1;
    // The last visible row is 1 + 11 - 1 = 11, so the first tick brings the current cell to row 12
    // and the top row to 2. The clock is moved by hand, and Pump then lets the timer act.
    for (int tick = 1; tick <= 3; ++tick) {
        Clock.Advance(60);
        Pump();
        EXPECT_EQ(Grid->GetRow(), lastVisible + tick);
        EXPECT_EQ(Grid->GetTopRow(), 1 + tick);
    }
    EXPECT_EQ(Grid->GetSelection().Top, 1);
    Mouse(WM_LBUTTONUP, 70, 350);
    // Ten times the step used above passes after the release; an unchanged row shows that the
    // timer has stopped.
    Clock.Advance(600);
    Pump();
    EXPECT_EQ(Grid->GetRow(), lastVisible + 3);
}

// A grid over something else (a data set) keeps its own vertical range and position.
class TOwnRangeGrid : public TCustomDrawGrid {
public:
    using TCustomDrawGrid::TCustomDrawGrid;
    int Scrolled = 0;

protected:
    // The base sets its own range for both bars, so the vertical one has to be replaced after that
    // call, not before it.
    void UpdateScrollRange() override
    {
        TCustomDrawGrid::UpdateScrollRange();
        SetScrollInfo(SB_VERT, {0, 4, 1, 2});
    }
    // Left empty so that a move of the current cell does not overwrite the position set above.
    void UpdateScrollPos() override {}
    // Vertical requests are only counted, one up or down for a line and nothing for other codes,
    // and never reach the base. Horizontal ones scroll as usual.
    void ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos) override
    {
        if (ScrollBar != SB_VERT)
            return TCustomDrawGrid::ModifyScrollBar(ScrollBar, ScrollCode, Pos);
        (void)Pos;
        Scrolled += ScrollCode == SB_LINEDOWN ? 1 : ScrollCode == SB_LINEUP ? -1 : 0;
    }
};

TEST_F(GridGeometryTest, ADescendantSetsItsOwnVerticalScrollBar)
{
    auto* grid = new TOwnRangeGrid(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(0, 0, 300, 200);
    grid->SetRowCount(3);
    // Changing the row count and the current row gives the base reasons to update the bar, yet the
    // range and position must still be the descendant's.
    grid->SetRow(2);
    EXPECT_EQ(grid->GetScrollInfo(SB_VERT), (TCustomGrid::TScrollInfo{0, 4, 1, 2, 2}));
    grid->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid->Scrolled, 1);
    // The line-down request was counted but did not scroll the grid.
    EXPECT_EQ(grid->GetTopRow(), 1);
}

} // namespace
