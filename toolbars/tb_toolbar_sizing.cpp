/*
 * Computes toolbar sizes from plain numbers and rectangles, with the actual laying out left to a
 * callback. For a floating toolbar, the sizes found by trial layouts, once enlarged to frame
 * sizes, go into BeginFloatingResize, which sorts them and sets the snap distance.
 * TrackFloatingResize then turns each cursor position into one of those sizes and keeps its
 * progress in the same TTBFloatingResize. The sorted order must hold throughout, since both the
 * matching and the choice of the wrap width depend on it.
 */
#include "toolbars/tb_toolbar_sizing.h"

#include <algorithm>
#include <cstdlib>

TTBLayoutLimits PlainLayoutLimits(bool AutoResize, TAnchors Anchors, TTBShrinkMode ShrinkMode,
                                  int ClientWidth)
{
    TTBLayoutLimits limits;
    // Anchors on both sides fix the width from outside, so AutoResize no longer exempts the
    // toolbar. At a client width of 300, tbsmChevron gives an AvailableLength of 300 and tbsmWrap
    // a WrapLength of 300; other modes set no limit.
    const bool stretched = Anchors.Contains(akLeft) && Anchors.Contains(akRight);
    if (AutoResize && !stretched)
        return limits;
    if (ShrinkMode == tbsmChevron)
        limits.AvailableLength = ClientWidth;
    else if (ShrinkMode == tbsmWrap)
        limits.WrapLength = ClientWidth;
    return limits;
}

std::vector<TPoint> CollectFloatingWidths(int Extra, const TTBTrialLayout& Layout)
{
    std::vector<TPoint> sizes;
    int lastLines = 1;
    int lines = 0;
    sizes.push_back(Layout(0, lines));
    int width = sizes.back().x - 1;
    // Each pass lowers width or stops. With three 20-wide entries and Extra 20, the unwrapped size
    // is 60 wide; trying 59 gives 40, which is tried again and kept, then 39 leads to 20, so the
    // widths are 60, 40 and 20.
    while (width >= Extra) {
        const TPoint size = Layout(width, lines);
        // The layout cannot get as narrow as asked, so smaller widths are not tried.
        if (size.x > width)
            break;
        if (size.x < width) {
            width = size.x;
            continue;
        }
        // The same number of lines at a smaller width replaces the last entry; a different number
        // starts a new one.
        if (lines == lastLines)
            sizes.back() = size;
        else
            sizes.push_back(size);
        lastLines = lines;
        --width;
    }
    return sizes;
}

namespace {

int Along(const TPoint& Size, bool Horizontal)
{
    return Horizontal ? Size.x : Size.y;
}

} // namespace

TTBFloatingResize BeginFloatingResize(TTBSizeHandle Edge, const TRect& FrameBounds,
                                      int ClientOffsetX, int FloatingWidth,
                                      std::vector<TPoint> Sizes)
{
    TTBFloatingResize resize;
    resize.Edge = Edge;
    resize.StartBounds = FrameBounds;
    resize.ClientOffsetX = ClientOffsetX;
    resize.FloatingWidth = FloatingWidth;
    const bool horizontal = resize.Horizontal();
    std::stable_sort(Sizes.begin(), Sizes.end(), [horizontal](const TPoint& A, const TPoint& B) {
        return Along(A, horizontal) > Along(B, horizontal);
    });
    resize.Sizes = std::move(Sizes);
    // Near the size the frame has, a small move of the mouse must not jump to the neighbours.
    const TPoint present(FrameBounds.Width(), FrameBounds.Height());
    const auto& sizes = resize.Sizes;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] != present)
            continue;
        // For i = 0, i - 1 wraps round to the largest size_t, and the range test below rejects it
        // just as it does an index past the end.
        for (size_t neighbour : {i - 1, i + 1}) {
            if (neighbour >= sizes.size())
                continue;
            const int gap =
                std::abs(Along(sizes[i], horizontal) - Along(sizes[neighbour], horizontal)) - 1;
            // Frames 60 and 50 wide leave a gap of 9, which cuts the default distance of 12 to 9.
            // Two equal sizes would give -1, hence the floor of 0.
            resize.SnapDistance = std::max(0, std::min(resize.SnapDistance, gap));
        }
    }
    return resize;
}

namespace {

// The entry the dragged coordinate selects: growing, the smallest larger one; shrinking, the
// largest that fits.
size_t MatchingSize(const TTBFloatingResize& Resize, int Coordinate, int StartSize)
{
    // Sizes must not be empty and must run from largest to smallest. With 100, 80 and 60, growing
    // from 60 to 70 picks 80, and shrinking from 100 to 70 picks 60. Beyond either end, the
    // largest or the smallest is taken.
    const auto& sizes = Resize.Sizes;
    const bool horizontal = Resize.Horizontal();
    size_t match = 0;
    if (Coordinate > StartSize) {
        for (size_t i = 0; i < sizes.size(); ++i)
            if (i == 0 || Along(sizes[i], horizontal) > Coordinate)
                match = i;
    } else {
        for (size_t i = sizes.size(); i-- > 0;)
            if (i == sizes.size() - 1 || Along(sizes[i], horizontal) <= Coordinate)
                match = i;
    }
    return match;
}

TRect AnchoredRect(const TRect& Old, TTBSizeHandle Edge, TPoint Size)
{
    // The side opposite the dragged edge stays put. The other dimension changes too, since a new
    // width brings a new height.
    TRect rect = Old;
    switch (Edge) {
    case twshLeft:
        rect.left = rect.right - Size.x;
        rect.bottom = rect.top + Size.y;
        break;
    case twshRight:
        rect.right = rect.left + Size.x;
        rect.bottom = rect.top + Size.y;
        break;
    case twshTop:
        rect.top = rect.bottom - Size.y;
        rect.right = rect.left + Size.x;
        break;
    default:
        rect.bottom = rect.top + Size.y;
        rect.right = rect.left + Size.x;
        break;
    }
    return rect;
}

} // namespace

void TrackFloatingResize(TTBFloatingResize& Resize, TPoint Cursor, TRect& NewRect,
                         const TRect& OldRect)
{
    const bool horizontal = Resize.Horizontal();
    const TRect& start = Resize.StartBounds;
    const int startSize = horizontal ? start.Width() : start.Height();
    int coordinate = horizontal ? Cursor.x : Cursor.y;
    // The cursor is measured from the frame's start, so a left or top edge counts backwards: at a
    // width of 100, x = -20 means a wanted width of 120.
    if (Resize.Edge == twshLeft || Resize.Edge == twshTop)
        coordinate = startSize - coordinate;
    const bool growSide = coordinate > startSize;
    // Snapping to the start size works until a step changes the frame, and again once the drag
    // crosses to the other side of that size. With a start of 100 and a distance of 9, 91 to 108
    // count as 100.
    if (!Resize.Changed || growSide != Resize.GrowSide) {
        Resize.Changed = false;
        Resize.GrowSide = growSide;
        if (coordinate >= startSize - Resize.SnapDistance &&
            coordinate < startSize + Resize.SnapDistance)
            coordinate = startSize;
    }
    if (Resize.Sizes.empty()) {
        NewRect = OldRect;
        return;
    }
    const size_t match = MatchingSize(Resize, coordinate, startSize);
    const TPoint size = Resize.Sizes[match];
    const TRect snapped = AnchoredRect(OldRect, Resize.Edge, size);
    if (snapped != OldRect)
        Resize.Changed = true;
    NewRect = snapped;
    // Sorted by height, the tallest and so narrowest layout comes first, which puts the widest
    // last. The widest gets 0, no wrapping; for others the client offset is taken off both sides:
    // 120 with an offset of 4 gives 112.
    const size_t widest = horizontal ? 0 : Resize.Sizes.size() - 1;
    Resize.FloatingWidth = match == widest ? 0 : size.x - 2 * Resize.ClientOffsetX;
}
