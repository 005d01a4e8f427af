#include "toolbars/tb_toolbar_sizing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Six entries 20 wide and 22 high with margins of 4 all round; the first two stay on one line,
// so the layout has one, two or three lines.
TPoint ThreeLineLayout(int FloatingWidth, int& LineCount)
{
    const int perLine = FloatingWidth <= 0 ? 6 : std::clamp((FloatingWidth - 8) / 20, 2, 6);
    LineCount = (6 + perLine - 1) / perLine;
    return TPoint(perLine * 20 + 8, LineCount * 22 + 8);
}

TEST(ToolbarFloatingWidths, OnePairPerDistinctWrapWidestFirst)
{
    std::vector<int> tried;
    const auto sizes = CollectFloatingWidths(8, [&](int Width, int& Lines) {
        tried.push_back(Width);
        return ThreeLineLayout(Width, Lines);
    });
    // Two lines hold from 108 down to 68 wide: only the narrowest of them is kept.
    const std::vector<TPoint> expected = {{128, 30}, {68, 52}, {48, 74}};
    EXPECT_EQ(sizes, expected);
    // The search jumps to each narrower result and stops once a layout is wider than asked.
    const std::vector<int> expectedTries = {0, 127, 108, 107, 88, 87, 68, 67, 48, 47};
    EXPECT_EQ(tried, expectedTries);
}

TEST(ToolbarFloatingWidths, NoNarrowerLayoutLeavesTheOneLine)
{
    const auto sizes = CollectFloatingWidths(8, [](int, int& Lines) {
        Lines = 1;
        return TPoint(30, 30);
    });
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], TPoint(30, 30));
}

// Frame sizes of the three layouts above; the client starts 3 pixels inside the frame.
const std::vector<TPoint> ResizeSizes = {{48, 74}, {128, 30}, {68, 52}};
constexpr int ResizeClientOffset = 3;
const TRect ResizeStart = Bounds(100, 100, 68, 52);

struct ResizeCase {
    const char* Name;
    TTBSizeHandle Edge;
    TPoint Cursor; // relative to the frame's start position
    TRect Expected;
    int FloatingWidth;
};

const ResizeCase ResizeCases[] = {
    {"right edge near the start keeps the size",
     twshRight,
     {75, 20},
     Bounds(100, 100, 68, 52),
     68 - 2 * ResizeClientOffset},
    {"right edge growing takes the smallest larger",
     twshRight,
     {100, 20},
     Bounds(100, 100, 128, 30),
     0},
    {"right edge shrinking takes the largest that fits",
     twshRight,
     {50, 20},
     Bounds(100, 100, 48, 74),
     48 - 2 * ResizeClientOffset},
    {"right edge below every size takes the smallest",
     twshRight,
     {10, 20},
     Bounds(100, 100, 48, 74),
     48 - 2 * ResizeClientOffset},
    {"right edge beyond every size takes the largest",
     twshRight,
     {300, 20},
     Bounds(100, 100, 128, 30),
     0},
    {"left edge keeps the right edge", twshLeft, {-40, 20}, TRect(40, 100, 168, 130), 0},
    {"bottom edge grows by height",
     twshBottom,
     {20, 70},
     Bounds(100, 100, 48, 74),
     48 - 2 * ResizeClientOffset},
    {"bottom edge shrinking to the widest layout",
     twshBottom,
     {20, 10},
     Bounds(100, 100, 128, 30),
     0},
    {"top edge keeps the bottom edge",
     twshTop,
     {20, -30},
     TRect(100, 78, 148, 152),
     48 - 2 * ResizeClientOffset},
};

TEST(ToolbarFloatingResize, SnapsToTheLayoutSizes)
{
    for (const ResizeCase& c : ResizeCases) {
        SCOPED_TRACE(c.Name);
        auto resize = BeginFloatingResize(c.Edge, ResizeStart, ResizeClientOffset, 77, ResizeSizes);
        TRect rect;
        TrackFloatingResize(resize, c.Cursor, rect, ResizeStart);
        EXPECT_EQ(rect, c.Expected);
        EXPECT_EQ(resize.FloatingWidth, c.FloatingWidth);
        EXPECT_EQ(resize.Changed, !(rect == ResizeStart));
    }
}

TEST(ToolbarFloatingResize, SortsAlongTheDraggedDirection)
{
    const auto byWidth = BeginFloatingResize(twshLeft, ResizeStart, 0, 0, ResizeSizes);
    const std::vector<TPoint> widest = {{128, 30}, {68, 52}, {48, 74}};
    EXPECT_EQ(byWidth.Sizes, widest);
    const auto byHeight = BeginFloatingResize(twshTop, ResizeStart, 0, 0, ResizeSizes);
    const std::vector<TPoint> tallest = {{48, 74}, {68, 52}, {128, 30}};
    EXPECT_EQ(byHeight.Sizes, tallest);
}

TEST(ToolbarFloatingResize, SnapDistanceShrinksToTheNeighbours)
{
    // The present size is listed and its narrower neighbour lies 8 pixels away.
    const std::vector<TPoint> close = {{128, 30}, {68, 52}, {60, 74}};
    EXPECT_EQ(BeginFloatingResize(twshRight, ResizeStart, 0, 0, close).SnapDistance, 7);
    EXPECT_EQ(BeginFloatingResize(twshRight, ResizeStart, 0, 0, ResizeSizes).SnapDistance, 12);
    // A frame whose size is no layout's keeps the full distance.
    EXPECT_EQ(BeginFloatingResize(twshRight, Bounds(0, 0, 61, 52), 0, 0, close).SnapDistance, 12);
}

TEST(ToolbarFloatingResize, SnapsNearTheStartOnlyUntilTheSizeChangedOrTheSideFlips)
{
    auto resize = BeginFloatingResize(twshRight, ResizeStart, 0, 0, ResizeSizes);
    TRect rect = ResizeStart;
    TrackFloatingResize(resize, {100, 0}, rect, rect);
    ASSERT_EQ(rect.Width(), 128);
    // Still growing, 2 pixels past the start: no snapping once the size changed.
    TrackFloatingResize(resize, {70, 0}, rect, rect);
    EXPECT_EQ(rect.Width(), 128);
    // Back across the start size: snapping again.
    TrackFloatingResize(resize, {60, 0}, rect, rect);
    EXPECT_EQ(rect.Width(), 68);
}

} // namespace
