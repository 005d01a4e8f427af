#include "toolbars/tb_drag_geometry.h"

#include "toolbars/tb_drag_frame.h"

#include <gtest/gtest.h>

namespace {

// A bar 101 by 21 (reference 100 by 20) grabbed at its left, middle or right.
TTBDragGrab GrabAt(int X)
{
    return TTBDragGrab{TPoint(X, 10), TPoint(100, 20)};
}

TEST(DragGeometry, TheGrabPointKeepsItsPlaceInTheBarAtEveryTarget)
{
    // Grabbed at the middle of a 101-wide bar, a 51-wide one comes with its middle under the
    // cursor too.
    EXPECT_EQ(DragRectAt(TPoint(300, 200), TPoint(101, 21), GrabAt(50)), Bounds(250, 190, 101, 21));
    EXPECT_EQ(DragRectAt(TPoint(300, 200), TPoint(51, 21), GrabAt(50)), Bounds(275, 190, 51, 21));
    EXPECT_EQ(DragRectAt(TPoint(300, 200), TPoint(51, 21), GrabAt(0)), Bounds(300, 190, 51, 21));
    EXPECT_EQ(DragRectAt(TPoint(300, 200), TPoint(51, 21), GrabAt(100)), Bounds(250, 190, 51, 21));
}

TEST(DragGeometry, TheCaptureZoneShiftsTowardTheSideTheBarWasGrabbedAt)
{
    // A top dock from x 0 to 400, y 0 to 30: its zone is x -3..403, y -3..33.
    const TRect dock(0, 0, 400, 30);
    struct Case {
        int GrabX;
        TPoint Cursor;
        bool Captured;
    };
    const Case cases[] = {
        // Grabbed at the left: the zone reaches 25 to the left of the dock's zone, not beyond its
        // right edge.
        {0, TPoint(-27, 10), true},
        {0, TPoint(-29, 10), false},
        {0, TPoint(402, 10), true},
        {0, TPoint(403, 10), false},
        // Grabbed at the middle: half of that on each side.
        {50, TPoint(-15, 10), true},
        {50, TPoint(-16, 10), false},
        {50, TPoint(415, 10), true},
        {50, TPoint(416, 10), false},
        // Grabbed at the right: 25 beyond the right edge, none before the left.
        {100, TPoint(-3, 10), true},
        {100, TPoint(-4, 10), false},
        {100, TPoint(427, 10), true},
        {100, TPoint(428, 10), false},
        // Across, the bar there must still meet the zone: grabbed half-way down (10 of 20), its
        // top is 10 above the cursor and its bottom 11 below.
        {50, TPoint(200, 42), true},
        {50, TPoint(200, 43), false},
        {50, TPoint(200, -13), true},
        {50, TPoint(200, -14), false},
    };
    for (const Case& c : cases) {
        const TTBDragGrab grab = GrabAt(c.GrabX);
        const TRect bar = DragRectAt(c.Cursor, TPoint(101, 21), grab);
        EXPECT_EQ(InCaptureZone(dock, false, c.Cursor, grab, bar), c.Captured)
            << "grab " << c.GrabX << " at " << c.Cursor.x << "," << c.Cursor.y;
    }
}

TEST(DragGeometry, AVerticalDockAlsoNeedsTheCursorWithinItsOwnZone)
{
    const TRect dock(0, 0, 30, 300);
    const TTBDragGrab grab{TPoint(10, 0), TPoint(20, 100)};
    // Grabbed at the top, the shifted zone would take the cursor 20 above the dock; a left or
    // right dock does not.
    const TPoint above(10, -20);
    const TRect bar = DragRectAt(above, TPoint(21, 101), grab);
    EXPECT_TRUE(InCaptureZone(dock, false, above, grab, bar));
    EXPECT_FALSE(InCaptureZone(dock, true, above, grab, bar));
}

TEST(DragGeometry, TheRowComesFromTheCentreWithQuarterAndHalfThresholds)
{
    // Two rows of 40 and 20; the second is full-size.
    const std::vector<uint32_t> rows{RowEntry(40, false), RowEntry(0, false), RowEntry(20, true)};
    struct Case {
        int Centre;
        bool BarFullSize;
        int Row;
        bool NewRow;
    };
    const Case cases[] = {
        {0, false, 0, true},  {9, false, 0, true},  {10, false, 0, false}, {29, false, 0, false},
        {30, false, 2, true}, {49, false, 2, true}, {50, false, 3, true},  {19, true, 0, true},
        {20, true, 2, true},  {39, true, 2, true},  {50, true, 3, true},   {500, false, 3, true},
    };
    for (const Case& c : cases) {
        bool newRow = false;
        EXPECT_EQ(RowAtCentre(rows, c.Centre, c.BarFullSize, newRow), c.Row)
            << c.Centre << " full " << c.BarFullSize;
        EXPECT_EQ(newRow, c.NewRow) << c.Centre << " full " << c.BarFullSize;
    }
}

TEST(DragGeometry, NinePixelsAlongTheDockKeepTheStartStateAndTenLockTheRow)
{
    const TPoint press(100, 100);
    EXPECT_FALSE(MovedFarEnoughToLockRow(press, TPoint(109, 100), false));
    EXPECT_FALSE(MovedFarEnoughToLockRow(press, TPoint(91, 140), false));
    EXPECT_TRUE(MovedFarEnoughToLockRow(press, TPoint(110, 100), false));
    EXPECT_TRUE(MovedFarEnoughToLockRow(press, TPoint(90, 100), false));
    EXPECT_FALSE(MovedFarEnoughToLockRow(press, TPoint(140, 109), true));
    EXPECT_TRUE(MovedFarEnoughToLockRow(press, TPoint(100, 110), true));
}

TEST(DragGeometry, TheCursorTellsWhereTheBarCannotGoAndWhenItsRowIsLocked)
{
    EXPECT_EQ(DragCursor(false, false, false, false, crDefault), crNo);
    EXPECT_EQ(DragCursor(true, false, false, false, crSizeAll), crSizeAll);
    EXPECT_EQ(DragCursor(false, true, false, false, crSizeAll), crSizeAll);
    EXPECT_EQ(DragCursor(true, true, true, false, crDefault), crSizeWE);
    EXPECT_EQ(DragCursor(true, true, true, true, crDefault), crSizeNS);
}

TEST(DragGeometry, AFloatingFrameStaysWithinReachOfTheWorkArea)
{
    const TRect work(0, 0, 800, 600);
    const TPoint border(3, 3);
    struct Case {
        TRect Rect;
        TRect Expected;
    };
    const Case cases[] = {
        {Bounds(100, 100, 50, 40), Bounds(100, 100, 50, 40)},
        // Off to the left, right and bottom: pushed back to reach 7 pixels in.
        {Bounds(-200, 100, 50, 40), Bounds(-43, 100, 50, 40)},
        {Bounds(900, 100, 50, 40), Bounds(793, 100, 50, 40)},
        {Bounds(100, 700, 50, 40), Bounds(100, 593, 50, 40)},
        // Above the top: the caption stays reachable.
        {Bounds(100, -100, 50, 40), Bounds(100, -16, 50, 40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepFloatingRectReachable(c.Rect, work, border, 20), c.Expected)
            << c.Rect.left << "," << c.Rect.top;
}

TEST(DragGeometry, AResizeStopsTheDraggedEdgeAtTheLimits)
{
    const TRect start = Bounds(100, 100, 200, 100);
    const TPoint minimum(80, 50);
    const TPoint maximum(300, 0);
    struct Case {
        TTBSizeHandle Edge;
        TPoint Delta;
        TRect Expected;
    };
    const Case cases[] = {
        {twshRight, TPoint(30, 40), Bounds(100, 100, 230, 100)},
        {twshRight, TPoint(-150, 0), Bounds(100, 100, 80, 100)},
        {twshLeft, TPoint(150, 0), Bounds(220, 100, 80, 100)},
        {twshLeft, TPoint(-150, 0), Bounds(0, 100, 300, 100)},
        {twshTop, TPoint(10, 80), Bounds(100, 150, 200, 50)},
        {twshBottom, TPoint(0, 500), Bounds(100, 100, 200, 600)},
        {twshTopLeft, TPoint(-10, -10), Bounds(90, 90, 210, 110)},
        {twshBottomRight, TPoint(-500, -500), Bounds(100, 100, 80, 50)},
        {twshTopRight, TPoint(10, 90), Bounds(100, 150, 210, 50)},
        {twshBottomLeft, TPoint(190, 5), Bounds(220, 100, 80, 105)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizedFrameRect(start, c.Edge, c.Delta, minimum, maximum), c.Expected)
            << int(c.Edge) << " by " << c.Delta.x << "," << c.Delta.y;
}

TEST(DragFrame, AMoveRedrawsOnlyTheStripsThatChanged)
{
    const TRect rect = Bounds(100, 100, 50, 40);
    for (const TRect& box : ChangedFrameBoxes(rect, 3, rect, 3))
        EXPECT_TRUE(IsRectEmpty(&box));
    const auto boxes = ChangedFrameBoxes(rect, 1, Bounds(102, 100, 50, 40), 1);
    // The top and bottom strips move by 2 along: their boxes are 52 long and 1 thick.
    EXPECT_EQ(boxes[0], Bounds(100, 100, 52, 1));
    EXPECT_EQ(boxes[1], Bounds(100, 139, 52, 1));
    EXPECT_EQ(boxes[2], Bounds(100, 101, 3, 38));
    EXPECT_EQ(boxes[3], Bounds(149, 101, 3, 38));
    EXPECT_EQ(FrameStrips(rect, 3)[0], Bounds(100, 100, 50, 3));
}

} // namespace
