/*
 * Checks the colour string grid through its getters and through the pixels it paints. The fixture
 * shows a form with a grid of 4 columns and 3 rows that counts its cell drawing, and pumps
 * messages once so that the first paint is over before a test starts. Pixels come either from
 * RenderControl or from ShownCell, which grabs the window as it stands, so a test can tell whether
 * a setter painted at once or merely asked for a later paint.
 */
#include "components_fixture.h"

#include "components/color_string_grid.h"
#include "platform/rtl/invalid_cast.h"
#include "platform/winapi/handles.h"

#include <QScreen>
#include <QWidget>

namespace {

// Counts the cells drawn, so a test sees whether a change repainted the grid.
class TCountingGrid : public TColorStringGrid {
public:
    using TColorStringGrid::TColorStringGrid;
    // Set back to 0 by a test just before the change it watches.
    int Drawn = 0;

protected:
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override
    {
        ++Drawn;
        TColorStringGrid::DrawCell(ACol, ARow, ARect, AState);
    }
};

// The form owns the grid, so Grid is a plain pointer that is not deleted here. Valid cells run
// from column 0 to 3 and row 0 to 2.
class ColorStringGridTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm();
        Grid = new TCountingGrid(Form.get());
        Grid->SetBounds(0, 0, 330, 130);
        Grid->SetColCount(4);
        Grid->SetRowCount(3);
        Grid->SetParent(Form.get());
        Form->Show();
        Pump();
    }
    TRect CellRect(int col, int row) { return Grid->CellRect(col, row); }

    FormPtr Form;
    TCountingGrid* Grid = nullptr;
};

// The colour and font are set before the first GetCellProperties call, because the properties take
// the grid's look when they are made. A second call must give the same object, not a fresh one.
TEST_F(ColorStringGridTest, CellPropertiesAreMadeOnceWithTheGridsLook)
{
    // A grid that was never painted, so no cell has been asked for yet.
    TColorStringGrid grid(nullptr);
    grid.SetColor(clAqua);
    grid.GetFont()->SetColor(clMaroon);
    TCellProperties* cell = grid.GetCellProperties(2, 1);
    EXPECT_EQ(cell->GetColor(), clAqua);
    EXPECT_EQ(cell->GetFont()->GetColor(), clMaroon);
    EXPECT_EQ(cell->Col(), 2);
    EXPECT_EQ(cell->Row(), 1);
    EXPECT_EQ(grid.GetCellProperties(2, 1), cell);
    // The application's own object slot is left alone.
    EXPECT_EQ(grid.GetObjects(2, 1), nullptr);
    TObject mine;
    grid.SetObjects(3, 2, &mine);
    // An object stored in a cell's slot must not be taken for the cell's properties.
    EXPECT_NE(static_cast<TObject*>(grid.GetCellProperties(3, 2)), &mine);
}

TEST_F(ColorStringGridTest, CellsOutsideTheGridAreRefused)
{
    // Each pair breaks one bound: one before the first line, or the count itself (4 columns, 3
    // rows), which is the first index past the end.
    for (auto [col, row] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}})
        EXPECT_THROW(Grid->GetCellProperties(col, row), EInvalidGridOperation) << col << "," << row;
}

TEST_F(ColorStringGridTest, EqualTextOrColourDoesNotRepaint)
{
    TCellProperties* cell = Grid->GetCellProperties(1, 1);
    struct Step {
        const char* What;
        std::function<void()> Change;
        bool Paints;
    };
    // The steps run in this order on one cell, and the "same" steps rely on the one before: "12.5"
    // is equal text only because the first step has set it.
    const Step steps[] = {
        {"new text", [&] { cell->SetText("12.5"); }, true},
        {"same text", [&] { cell->SetText("12.5"); }, false},
        {"text differing in case", [&] { cell->SetText("12.5 V"); }, true},
        {"new colour", [&] { cell->SetColor(TColor(0xD7D7FF)); }, true},
        {"same colour", [&] { cell->SetColor(TColor(0xD7D7FF)); }, false},
        {"user data", [&] { cell->SetUserData(7); }, false},
    };
    for (const Step& step : steps) {
        // Clears paints still pending, so that they are not counted for this step. There is no
        // Pump after the change, so a repaint counts only if the call itself does it.
        Pump();
        Grid->Drawn = 0;
        step.Change();
        EXPECT_EQ(Grid->Drawn > 0, step.Paints) << step.What;
    }
    EXPECT_EQ(Grid->GetCells(1, 1), "12.5 V");
}

// The origin is the rounded centre of the rectangle less the rounded half of the text size. Third
// case: x is (10 + 20) / 2 - 30 / 2 = 0, so text wider than its cell starts left of it; y is 15 -
// 4 / 2 = 13.
TEST_F(ColorStringGridTest, TextIsCentredWithHalvesRoundedToEven)
{
    struct Case {
        TRect Rect;
        TSize Size;
        TPoint Origin;
    };
    // (0 + 65) / 2 = 32.5 -> 32; 7 / 2 = 3.5 -> 4; (0 + 67) / 2 = 33.5 -> 34; 5 / 2 = 2.5 -> 2.
    const Case cases[] = {
        {TRect(0, 0, 65, 24), TSize(7, 13), TPoint(28, 6)},
        {TRect(0, 0, 67, 23), TSize(5, 13), TPoint(32, 6)},
        {TRect(10, 10, 20, 20), TSize(30, 4), TPoint(0, 13)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TColorStringGrid::CenteredTextOrigin(c.Rect, c.Size), c.Origin);
}

// The marker is a square in the cell's top-left corner with a black outline at offsets 0 and 9, so
// offset 5 is inside it and offset 10 is already cell background. Fixed cells get one too.
TEST_F(ColorStringGridTest, CellsAreFilledWithTheirColourAndMarked)
{
    Grid->GetCellProperties(1, 1)->SetColor(TColor(0xD7D7FF));
    Grid->GetCellProperties(2, 1)->MarkerColor = clLime;
    Grid->GetCellProperties(0, 1)->MarkerColor = clYellow; // a fixed cell
    QImage image = RenderControl(Grid);
    const TRect red = CellRect(1, 1), marked = CellRect(2, 1), fixed = CellRect(0, 1);
    EXPECT_EQ(PixelColor(image, red.left + 2, red.bottom - 2), TColor(0xD7D7FF));
    EXPECT_EQ(PixelColor(image, marked.left, marked.top), clBlack);          // outline
    EXPECT_EQ(PixelColor(image, marked.left + 5, marked.top + 5), clLime);   // inside
    EXPECT_EQ(PixelColor(image, marked.left + 9, marked.top + 9), clBlack);  // outline
    EXPECT_NE(PixelColor(image, marked.left + 10, marked.top + 10), clLime); // 10 x 10 only
    EXPECT_EQ(PixelColor(image, fixed.left + 5, fixed.top + 5), clYellow);
}

// What the screen shows of a cell of the grid's window (client coordinates, inside the grid's
// frame), read from the window's backing store, so only what was painted counts.
QImage ShownCell(TColorStringGrid* Grid, const TRect& Cell)
{
    QWidget* widget = WindowWidget(Grid->Handle());
    const TRect insets = Grid->ClientInsets();
    // The cell's coordinates start inside the grid's frame and the widget's start outside it, so
    // the insets are added first. The point is then mapped to the top-level window, since that is
    // the window grabbed.
    const QPoint origin =
        widget->mapTo(widget->window(), Cell.ToQRect().topLeft() + QPoint(insets.left, insets.top));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), origin.x(), origin.y(), Cell.Width(), Cell.Height())
        .toImage();
}

TEST_F(ColorStringGridTest, NewTextAndColourAreOnTheScreenWhenTheCallReturns)
{
    const TRect cell = CellRect(2, 1);
    const QImage blank = ShownCell(Grid, cell);
    const TColor before = PixelColor(blank, 2, 2);
    // If the cell already had this colour, the check after SetColor would prove nothing.
    ASSERT_NE(before, TColor(0xD7D7FF));
    // Read back before the event loop runs again: the change is painted by the call itself.
    Grid->GetCellProperties(2, 1)->SetColor(TColor(0xD7D7FF));
    EXPECT_EQ(PixelColor(ShownCell(Grid, cell), 2, 2), TColor(0xD7D7FF));
    Grid->GetCellProperties(2, 1)->SetText("-0.15");
    // The cell with its grid lines on the right and below, which are painted with it.
    const TRect withLines(cell.left, cell.top, cell.right + 1, cell.bottom + 1);
    const QImage shown = ShownCell(Grid, withLines);
    // Cropped to the size of the first picture, because images of different sizes compare unequal
    // and the check would then pass whatever was painted.
    EXPECT_NE(shown.copy(0, 0, cell.Width(), cell.Height()), blank);
    // What is shown is what painting the whole grid shows, neighbours unchanged.
    Grid->Invalidate();
    Pump();
    EXPECT_EQ(shown, ShownCell(Grid, withLines));
    EXPECT_EQ(PixelColor(ShownCell(Grid, CellRect(3, 1)), 2, 2), before);
    EXPECT_EQ(PixelColor(ShownCell(Grid, CellRect(2, 2)), 2, 2), before);
}

TEST_F(ColorStringGridTest, FixedCellsTakeTheSharedParameters)
{
    // Without fixed columns, the cell at column 0 of the top row is a column header like the
    // others.
    Grid->SetFixedCols(0);
    Grid->GetFixedColParam()->SetColor(clFuchsia);
    QImage image = RenderControl(Grid);
    // One fixed row, no fixed column: every header cell takes the column-header parameters.
    for (int col = 0; col < 3; ++col) {
        TRect r = CellRect(col, 0);
        EXPECT_EQ(PixelColor(image, r.left + 3, r.top + 3), clFuchsia) << col;
    }
    // A local object that dies with the test, so the grid has to copy its values into its own
    // parameters and not keep the pointer.
    TCellProperties other(Grid);
    other.SetColor(clNavy);
    Grid->SetFixedRowParam(&other);
    EXPECT_NE(Grid->GetFixedRowParam(), &other);
    EXPECT_EQ(Grid->GetFixedRowParam()->GetColor(), clNavy);
}

// The cell goes from (1, 2) to (3, 2) with the column and then to (3, 1) with the row. The pointer
// taken before the moves stays valid, and text set through it lands in the new place.
TEST_F(ColorStringGridTest, CellPropertiesFollowTheirCellWhenLinesMove)
{
    TCellProperties* cell = Grid->GetCellProperties(1, 2);
    cell->SetText("a");
    Grid->MoveColumn(1, 3);
    Grid->MoveRow(2, 1);
    EXPECT_EQ(cell->Col(), 3);
    EXPECT_EQ(cell->Row(), 1);
    EXPECT_EQ(Grid->GetCellProperties(3, 1), cell);
    cell->SetText("b");
    EXPECT_EQ(Grid->GetCells(3, 1), "b");
    EXPECT_EQ(Grid->GetCells(1, 2), "");
}

TEST_F(ColorStringGridTest, AssignCopiesTheLookButKeepsTheCell)
{
    TCellProperties* a = Grid->GetCellProperties(1, 1);
    TCellProperties* b = Grid->GetCellProperties(2, 2);
    b->SetColor(clOlive);
    b->MarkerColor = clRed;
    b->SetUserData(42);
    a->Assign(b);
    EXPECT_EQ(a->GetColor(), clOlive);
    EXPECT_EQ(a->MarkerColor, clRed);
    EXPECT_EQ(a->GetUserData(), 42);
    EXPECT_EQ(a->Col(), 1);
    TFont font;
    // A wrong type and a null source raise different exceptions, and neither may change the look
    // copied before.
    EXPECT_THROW(a->Assign(&font), EInvalidCast);
    EXPECT_THROW(a->Assign(nullptr), EConvertError);
    EXPECT_EQ(a->GetColor(), clOlive);
}

TEST_F(ColorStringGridTest, RightClickMovesTheCurrentCell)
{
    const TRect r = CellRect(2, 2);
    // The position is packed as x in the low word and y in the high word. Three pixels in from the
    // corner is inside the cell.
    Grid->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(r.left + 3, r.top + 3));
    Grid->Perform(WM_RBUTTONUP, 0, MAKELPARAM(r.left + 3, r.top + 3));
    EXPECT_EQ(Grid->GetCol(), 2);
    EXPECT_EQ(Grid->GetRow(), 2);
}

} // namespace
