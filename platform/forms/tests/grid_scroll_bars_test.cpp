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
        Grid = new TDrawGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetScrollBars(ssVertical);
        Grid->SetBounds(0, 0, 300, 200);
        Grid->SetRowCount(1000);
        Pump();
    }
    int Position() const { return Grid->GetScrollInfo(SB_VERT).Pos; }
    int Max() const { return Grid->GetScrollInfo(SB_VERT).Max; }

    TDrawGrid* Grid = nullptr;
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
