// The grid's own scroll bars driven by real mouse events: dragging the thumb.
#include "testing/grid_thumb_drag.h"

#include "platform/forms/draw_grid.h"
#include "platform/winapi/capture.h"

namespace {

class GridThumbTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        Grid = new TCustomDrawGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetScrollBars(ssVertical);
        Grid->SetBounds(0, 0, 300, 200);
        Grid->SetRowCount(1000);
        Pump();
    }
    int Position() const { return Grid->GetScrollInfo(SB_VERT).Pos; }
    int Max() const { return Grid->GetScrollInfo(SB_VERT).Max; }

    TCustomDrawGrid* Grid = nullptr;
};

TEST_F(GridThumbTest, DraggedThumbScrollsToWhereItIsWithTrackingAndOnReleaseWithout)
{
    for (bool tracking : {false, true}) {
        SCOPED_TRACE(tracking ? "tracking" : "not tracking");
        TGridOptions options = Grid->GetOptions();
        tracking ? options.Include(goThumbTracking) : options.Exclude(goThumbTracking);
        Grid->SetOptions(options);
        Grid->SetTopRow(1);
        GridThumbDrag drag(Grid);
        const auto [top, bottom] = drag.Thumb();
        ASSERT_EQ(top, drag.TrackTop());
        const int free = drag.TrackBottom() - drag.TrackTop() - (bottom - top);

        // Grabbed 3 pixels below its top, the thumb stays under the mouse.
        drag.Press(top + 3);
        EXPECT_EQ(GetCapture(), Grid->Handle());
        drag.Move(top + free / 2 + 3);
        EXPECT_EQ(drag.Thumb().first, top + free / 2);
        EXPECT_NEAR(Grid->GetScrollInfo(SB_VERT).TrackPos, Max() / 2, Max() / free + 1);
        EXPECT_EQ(Position(), tracking ? Grid->GetScrollInfo(SB_VERT).TrackPos : 0);

        // Far past the bar's end, outside the window: the thumb stops at the bottom.
        drag.Move(drag.Bar().bottom + 200);
        EXPECT_EQ(drag.Thumb().second, drag.TrackBottom());
        EXPECT_EQ(Position(), tracking ? Max() : 0);
        drag.Release(drag.Bar().bottom + 200);
        EXPECT_EQ(Position(), Max());
        EXPECT_EQ(Grid->GetTopRow(), Grid->GetFixedRows() + Max());
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(Grid->GetScrollInfo(SB_VERT).TrackPos, Max());

        // A press and release on the thumb without a move leaves it where it is.
        drag.Press(drag.TrackBottom() - 2);
        drag.Release(drag.TrackBottom() - 2);
        EXPECT_EQ(Position(), Max());
    }
}

TEST_F(GridThumbTest, CancelModeEndsTheDragWhereTheGridIs)
{
    GridThumbDrag drag(Grid);
    const int top = drag.Thumb().first;
    drag.Press(top + 2);
    drag.Move(top + 40);
    ASSERT_GT(Grid->GetScrollInfo(SB_VERT).TrackPos, 0);
    CancelMode();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Grid->GetScrollInfo(SB_VERT).TrackPos, 0);
    EXPECT_EQ(drag.Thumb().first, top);
    // Neither the moves nor the release after it scroll.
    drag.Move(top + 80);
    drag.Release(top + 80);
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(drag.Thumb().first, top);
}

} // namespace

// A bar of the grid's ScrollBars shows only while there is something to scroll; one bar shown
// can make the other needed, since it takes room from the cells.
class GridScrollBarsTest : public ShownFormTest {};

TEST_F(GridScrollBarsTest, ShowOnlyWhenTheCellsDoNotFit)
{
    auto* grid = new TCustomDrawGrid(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(0, 0, 304, 204); // a client of 300x200 within the 3D border
    grid->SetDefaultColWidth(99);
    grid->SetDefaultRowHeight(39);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const struct {
        int Cols, Rows;
        bool Horz, Vert;
    } cases[] = {
        {3, 5, false, false}, // 3 x 100 and 5 x 40 fill the client exactly
        {4, 5, true, true},   // the horizontal bar takes the room of the fifth row
        {3, 6, true, true},   // the vertical bar takes the room of the third column
        {2, 6, false, true},  // the rows alone do not fit
        {4, 3, true, false},  // the columns alone do not fit
        {3, 5, false, false}, // and back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Cols << " x " << c.Rows);
        grid->SetColCount(c.Cols);
        grid->SetRowCount(c.Rows);
        EXPECT_EQ(grid->ScrollBarShown(SB_HORZ), c.Horz);
        EXPECT_EQ(grid->ScrollBarShown(SB_VERT), c.Vert);
        EXPECT_EQ(grid->ClientWidth(), 300 - (c.Vert ? bar : 0));
        EXPECT_EQ(grid->ClientHeight(), 200 - (c.Horz ? GetSystemMetrics(SM_CYHSCROLL) : 0));
    }
    grid->SetScrollBars(ssHorizontal);
    grid->SetColCount(4);
    grid->SetRowCount(20);
    EXPECT_TRUE(grid->ScrollBarShown(SB_HORZ));
    EXPECT_FALSE(grid->ScrollBarShown(SB_VERT)) << "not one of its bars";
}
