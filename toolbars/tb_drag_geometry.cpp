/*
 * Pure calculations on points and rectangles in pixels; nothing here keeps state or touches a
 * window. The grab point acts as a fraction of the bar's outer size, so one press fits whichever
 * shape a dock or floating gives the bar. TTBDragLoop tests the rectangle from DragRectAt with
 * InCaptureZone, then gives RowAtCentre the rows that RowEntry packed.
 */
#include "toolbars/tb_drag_geometry.h"

#include "platform/rtl/math_utils.h"

#include <algorithm>
#include <cstdlib>

TRect DragRectAt(TPoint Cursor, TPoint Size, const TTBDragGrab& Grab)
{
    // Grab.Reference divides, so neither part may be 0. A bar 101 wide pressed at 25 keeps 25/100:
    // at a width of 201 the offset is 200 * 25 / 100 = 50.
    const int left = Cursor.x - MulDiv(Size.x - 1, Grab.Point.x, Grab.Reference.x);
    const int top = Cursor.y - MulDiv(Size.y - 1, Grab.Point.y, Grab.Reference.y);
    return Bounds(left, top, Size.x, Size.y);
}

bool InCaptureZone(const TRect& DockRect, bool VerticalDock, TPoint Cursor, const TTBDragGrab& Grab,
                   const TRect& BarRect)
{
    TRect zone = DockRect;
    InflateRect(&zone, 3, 3);
    // Runs from 0 for a press at the left end to 25 at the right end. With a grown zone of 97 to
    // 403 and a = 5, the cursor is accepted from 77 to 407.
    const int a = MulDiv(25, Grab.Point.x, Grab.Reference.x);
    if (Cursor.x < zone.left + a - 25 || Cursor.x >= zone.right + a)
        return false;
    // A vertical dock gets no shift past its ends, just the 3 pixels of growth.
    if (VerticalDock && (Cursor.y < zone.top || Cursor.y >= zone.bottom))
        return false;
    const int b = MulDiv(25, Grab.Point.y, Grab.Reference.y);
    if (Cursor.y < zone.top + b - 25 || Cursor.y >= zone.bottom + b)
        return false;
    TRect overlap;
    return IntersectRect(&overlap, &BarRect, &zone) != FALSE;
}

uint32_t RowEntry(int Size, bool FullSize)
{
    return (uint32_t(Size) & 0xFFFFu) | (FullSize ? TBRowFullSizeFlag : 0u);
}

int RowAtCentre(const std::vector<uint32_t>& Rows, int Centre, bool BarFullSize, bool& NewRow)
{
    NewRow = true;
    int before = 0;
    for (size_t row = 0; row < Rows.size(); ++row) {
        const int thickness = int(Rows[row] & 0xFFFFu);
        if (thickness == 0)
            continue;
        const bool fullSize = BarFullSize || (Rows[row] & TBRowFullSizeFlag) != 0;
        // In a shareable row of 40, centres 0 to 9 give a new row before it, 10 to 29 the row
        // itself, and 30 to 39 fall through to the next row's start. A full-size row splits at 20
        // and is never shared.
        const int half = fullSize ? thickness / 2 : thickness / 4;
        if (Centre < before + half)
            return int(row);
        if (!fullSize && Centre < before + thickness - half) {
            NewRow = false;
            return int(row);
        }
        before += thickness;
    }
    return int(Rows.size());
}

bool MovedFarEnoughToLockRow(TPoint Press, TPoint Cursor, bool VerticalDock)
{
    const int along = VerticalDock ? Cursor.y - Press.y : Cursor.x - Press.x;
    return std::abs(along) > 9;
}

TCursor DragCursor(bool CanFloat, bool HasTarget, bool RowLocked, bool VerticalDock, TCursor Start)
{
    if (!CanFloat && !HasTarget)
        return crNo;
    if (RowLocked)
        return VerticalDock ? crSizeNS : crSizeWE;
    return Start;
}

TRect KeepFloatingRectReachable(TRect Rect, const TRect& WorkArea, TPoint Border, int TopNonClient)
{
    TRect inner = WorkArea;
    InflateRect(&inner, -(Border.x + 4), -(Border.y + 4));
    int dx = 0;
    int dy = 0;
    if (Rect.right < inner.left)
        dx = inner.left - Rect.right;
    else if (Rect.left > inner.right)
        dx = inner.right - Rect.left;
    if (Rect.bottom < inner.top)
        dy = inner.top - Rect.bottom;
    else if (Rect.top > inner.bottom)
        dy = inner.bottom - Rect.top;
    OffsetRect(&Rect, dx, dy);
    // Leaves the lowest 4 pixels of the top non-client area inside the work area. It runs last, so
    // it overrides the vertical shift above.
    const int highestTop = WorkArea.top - TopNonClient + 4;
    if (Rect.top < highestTop)
        OffsetRect(&Rect, 0, highestTop - Rect.top);
    return Rect;
}

namespace {
// Holds one dimension of a dragged rectangle to its limits by moving the dragged side back.
void ClampSide(int& Low, int& High, bool LowSideMoves, int Minimum, int Maximum)
{
    // An edge dragged past the opposite one gives a negative size, which also becomes Minimum.
    // Left 180, right 200 and a minimum of 50 put a moving left side at 150.
    int size = High - Low;
    if (size < Minimum)
        size = Minimum;
    else if (Maximum > 0 && size > Maximum)
        size = Maximum;
    if (LowSideMoves)
        Low = High - size;
    else
        High = Low + size;
}
} // namespace

TRect ResizedFrameRect(const TRect& Start, TTBSizeHandle Edge, TPoint Delta, TPoint MinSize,
                       TPoint MaxSize)
{
    TRect rect = Start;
    const bool horizontal = Edge != twshTop && Edge != twshBottom;
    const bool left = Edge == twshLeft || Edge == twshTopLeft || Edge == twshBottomLeft;
    // Relies on the enum order: left and right come before twshTop, and the handles from there on
    // move the top or bottom.
    const bool vertical = Edge >= twshTop;
    const bool top = Edge == twshTop || Edge == twshTopLeft || Edge == twshTopRight;
    if (horizontal) {
        (left ? rect.left : rect.right) += Delta.x;
        ClampSide(rect.left, rect.right, left, MinSize.x, MaxSize.x);
    }
    if (vertical) {
        (top ? rect.top : rect.bottom) += Delta.y;
        ClampSide(rect.top, rect.bottom, top, MinSize.y, MaxSize.y);
    }
    return rect;
}
