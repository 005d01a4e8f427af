/*
 * Works out a popup's screen position from rectangles alone. PlacePopup passes one working point
 * and one result through the steps: a first position from the anchor, the vertical fit, then the
 * horizontal fit, which for anchors other than Beside also moves the popup off its entry. The
 * vertical fit comes first because covered entries are counted at the height it chose. Offset,
 * slide directions and the join to the toolbar entry follow in that order.
 */
#include "toolbars/tb_popup_placement.h"

#include <algorithm>

namespace {

using TRequest = TTBPopupPlacementRequest;

// Strict comparisons keep rectangles that only share an edge apart, and an empty rectangle
// overlaps nothing, so a menu at a point never counts as lying over its entry.
bool Overlaps(const TRect& A, const TRect& B)
{
    return std::max(A.left, B.left) < std::min(A.right, B.right) &&
           std::max(A.top, B.top) < std::min(A.bottom, B.bottom);
}

// How many of the parent's shown entries lie wholly inside the popup at Position.
int CoveredEntries(const TRequest& R, TPoint Position)
{
    const TRect popup(Position.x, Position.y, Position.x + R.Width, Position.y + R.Height);
    return int(
        std::count_if(R.ParentEntries.begin(), R.ParentEntries.end(), [&popup](const TRect& Entry) {
            return Entry.left >= popup.left && Entry.top >= popup.top &&
                   Entry.right <= popup.right && Entry.bottom <= popup.bottom;
        }));
}

bool OverlapsEntry(const TRequest& R, TPoint Position)
{
    return Overlaps(TRect(Position.x, Position.y, Position.x + R.Width, Position.y + R.Height),
                    R.Entry);
}

TPoint FirstPosition(const TRequest& R)
{
    const TRect& e = R.Entry;
    switch (R.Anchor) {
    case TTBPopupAnchor::Beside:
        // Moving back by the border lays one frame over the other: with a border of 3, an entry
        // whose right is 200 and top is 50 gives 197, 47.
        return {e.right - R.BorderWidth, e.top - R.BorderWidth};
    case TTBPopupAnchor::Chevron:
        return R.ParentVertical ? TPoint(e.left - R.Width, e.top)
                                : TPoint(e.right - R.Width, e.bottom);
    case TTBPopupAnchor::Below:
        if (R.ParentVertical)
            return {e.left - R.Width, e.top};
        return R.DropRightAligned ? TPoint(e.right - R.Width, e.bottom) : TPoint(e.left, e.bottom);
    case TTBPopupAnchor::AtPoint:
        break;
    }
    TPoint p(e.left, e.top);
    if (R.Alignment == 1)
        p.x -= R.Width;
    else if (R.Alignment == 2)
        p.x -= R.Width / 2;
    return p;
}

void FitVertically(const TRequest& R, TPoint& P, TTBPopupPlacement& Result)
{
    const TRect& m = R.Monitor;
    if (m.bottom < P.y + R.Height && !R.ParentVertical) {
        // A popup beside a line flips so that its bottom border ends just past the line: entry
        // bottom 520, border 3 and height 100 give 423. The flip needs room for the whole popup.
        const int above =
            (R.Anchor == TTBPopupAnchor::Beside ? R.Entry.bottom + R.BorderWidth : R.Entry.top) -
            R.Height;
        if (above >= m.top) {
            P.y = above;
            Result.Side = TTBPlacementSide::Above;
        }
    }
    if (P.y + R.Height > m.bottom)
        P.y = m.bottom - R.Height;
    // The top is checked last, so a popup taller than the monitor loses its bottom and keeps its
    // first lines.
    if (P.y < m.top)
        P.y = m.top;
}

void FitBeside(const TRequest& R, TPoint& P, TTBPopupPlacement& Result)
{
    const TRect& m = R.Monitor;
    bool preferLeft = R.PreferLeft;
    const int right = P.x;
    // Runs at most twice: a preferred left side that leaves the monitor drops the preference and
    // starts again from the right. If the right has no room either, the left is taken and clamped
    // below.
    for (;;) {
        if (preferLeft || P.x + R.Width > m.right) {
            P.x = R.Entry.left + R.BorderWidth - R.Width;
            if (preferLeft && P.x < m.left) {
                preferLeft = false;
                P.x = right;
                continue;
            }
            Result.PlacedLeft = true;
        }
        break;
    }
    P.x = std::max(P.x, m.left);
}

// Moves a popup off its entry: beside a vertical toolbar's entry, or above a horizontal one's,
// when that covers fewer of the parent's entries or the first place lies over the entry.
void MoveOffEntry(const TRequest& R, TPoint& P, TTBPopupPlacement& Result)
{
    const TRect& m = R.Monitor;
    const TRect& e = R.Entry;
    if (R.Anchor == TTBPopupAnchor::Below && R.ParentVertical) {
        const TPoint right(e.right, P.y);
        if (e.right + R.Width <= m.right &&
            (CoveredEntries(R, right) < CoveredEntries(R, P) || OverlapsEntry(R, P))) {
            P = right;
            Result.Side = TTBPlacementSide::Right;
        }
        if (OverlapsEntry(R, P))
            P.y = std::max(e.bottom + R.Height > m.bottom ? e.top - R.Height : e.bottom, m.top);
        return;
    }
    const TPoint above(P.x, e.top - R.Height);
    if (above.y >= m.top &&
        (CoveredEntries(R, above) < CoveredEntries(R, P) || OverlapsEntry(R, P))) {
        P = above;
        Result.Side = TTBPlacementSide::Above;
    }
    if (OverlapsEntry(R, P))
        P.x = std::max(e.right + R.Width > m.right ? e.left - R.Width : e.right, m.left);
}

void FitHorizontally(const TRequest& R, TPoint& P, TTBPopupPlacement& Result)
{
    const TRect& m = R.Monitor;
    const bool atPoint = R.Anchor == TTBPopupAnchor::AtPoint;
    if (atPoint && R.Alignment == 1 && P.x < m.left)
        P.x += R.Width;
    // A left-aligned menu at a point flips to end there, 1900 with width 200 becoming 1700 on a
    // monitor ending at 1920; other popups slide back just far enough.
    if (P.x + R.Width > m.right) {
        if (!atPoint || R.Alignment != 0)
            P.x = m.right - R.Width;
        else
            P.x -= R.Width;
    }
    P.x = std::max(P.x, m.left);
    MoveOffEntry(R, P, Result);
}

uint8_t SlideDirections(const TRequest& R, TPoint P)
{
    const TRect& e = R.Entry;
    if (R.Anchor == TTBPopupAnchor::Beside)
        return P.x + R.Width / 2 < (e.left + e.right) / 2 ? tbpdFromRight : tbpdFromLeft;
    // Both axes may contribute: a menu starting at its point slides from the top and left, while
    // overlap on both axes leaves 0.
    uint8_t directions = 0;
    if (P.y + R.Height <= e.top)
        directions |= tbpdFromBottom;
    else if (P.y >= e.bottom)
        directions |= tbpdFromTop;
    if (P.x + R.Width <= e.left)
        directions |= tbpdFromRight;
    else if (P.x >= e.right)
        directions |= tbpdFromLeft;
    return directions;
}

} // namespace

TTBPopupPlacement PlacePopup(const TTBPopupPlacementRequest& Request)
{
    TTBPopupPlacement result;
    TPoint p = FirstPosition(Request);
    FitVertically(Request, p, result);
    if (Request.Anchor == TTBPopupAnchor::Beside)
        FitBeside(Request, p, result);
    else
        FitHorizontally(Request, p, result);
    p.x += Request.Offset.x;
    p.y += Request.Offset.y;
    // Must precede the join: with the entry's bottom and the popup's top both at 40 this gives
    // tbpdFromTop, which the joined top of 38 would lose.
    result.Directions = SlideDirections(Request, p);
    if (Request.JoinsToolbarEntry) {
        const int toward = 2;
        if (Request.ParentVertical)
            p.x += result.Side == TTBPlacementSide::Right ? -toward : toward;
        else
            p.y += result.Side == TTBPlacementSide::Above ? toward : -toward;
    }
    result.Position = p;
    return result;
}
