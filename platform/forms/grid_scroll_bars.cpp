// The grid's scroll bars: drawn in its non-client area, ranges in scrollable cells, clicks turned
// into WM_HSCROLL/WM_VSCROLL that scroll by cells or pages.
#include "platform/forms/grids.h"

#include "platform/forms/detail/host_widget.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

namespace {

bool IsVertical(int Bar)
{
    return Bar == SB_VERT;
}

void FillWith(HDC DC, const TRect& Rect, TColor Color)
{
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    FillRect(DC, &Rect, brush);
    DeleteObject(brush);
}

// The thumb's span along the track, or false when there is nothing to scroll.
bool ThumbSpan(const TCustomGrid::TScrollInfo& Info, int Track, int& Start, int& End)
{
    const int range = Info.Max - Info.Min;
    if (range <= 0 || Track <= 0)
        return false;
    const int size =
        std::clamp(int(qint64(Track) * std::max(Info.Page, 1) / (range + std::max(Info.Page, 1))),
                   std::min(8, Track), Track);
    Start = int(qint64(Track - size) * (Info.Pos - Info.Min) / range);
    End = Start + size;
    return true;
}

} // namespace

bool TCustomGrid::ScrollBarShown(int Bar) const
{
    return IsVertical(Bar) ? FScrollBars == ssVertical || FScrollBars == ssBoth
                           : FScrollBars == ssHorizontal || FScrollBars == ssBoth;
}

TRect TCustomGrid::ScrollBarRect(int Bar) const
{
    if (!ScrollBarShown(Bar))
        return TRect();
    const int border = BorderWidth(FBorderStyle, true);
    const int vertical = GetSystemMetrics(SM_CXVSCROLL);
    const int horizontal = GetSystemMetrics(SM_CYHSCROLL);
    if (IsVertical(Bar))
        return TRect(FWidth - border - vertical, border, FWidth - border,
                     FHeight - border - (ScrollBarShown(SB_HORZ) ? horizontal : 0));
    return TRect(border, FHeight - border - horizontal,
                 FWidth - border - (ScrollBarShown(SB_VERT) ? vertical : 0), FHeight - border);
}

void TCustomGrid::CalcNonClient(TMessage& Message)
{
    CalcBorder(Message, WindowBorderStyle(), true);
    TRect& client = TWMNCCalcSize(Message).CalcSize_Params()->rgrc[0];
    if (ScrollBarShown(SB_VERT))
        client.right = std::max(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL));
    if (ScrollBarShown(SB_HORZ))
        client.bottom = std::max(client.top, client.bottom - GetSystemMetrics(SM_CYHSCROLL));
}

void TCustomGrid::PaintNonClient(HDC DC)
{
    PaintBorder(DC, FWidth, FHeight, WindowBorderStyle(), true);
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (!ScrollBarShown(bar))
            continue;
        const TRect r = ScrollBarRect(bar);
        const TScrollInfo& info = FScrollInfo[IsVertical(bar)];
        FillWith(DC, r, clScrollBar);
        const int arrow = IsVertical(bar) ? r.Width() : r.Height();
        const int track = (IsVertical(bar) ? r.Height() : r.Width()) - 2 * arrow;
        int thumbStart = 0, thumbEnd = 0;
        const bool active = ThumbSpan(info, track, thumbStart, thumbEnd);
        const UINT inactive = active ? 0u : UINT(DFCS_INACTIVE);
        TRect first = IsVertical(bar) ? TRect(r.left, r.top, r.right, r.top + arrow)
                                      : TRect(r.left, r.top, r.left + arrow, r.bottom);
        TRect last = IsVertical(bar) ? TRect(r.left, r.bottom - arrow, r.right, r.bottom)
                                     : TRect(r.right - arrow, r.top, r.right, r.bottom);
        DrawFrameControl(DC, &first, DFC_SCROLL,
                         (IsVertical(bar) ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive);
        DrawFrameControl(DC, &last, DFC_SCROLL,
                         (IsVertical(bar) ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive);
        if (active) {
            TRect thumb = IsVertical(bar) ? TRect(r.left, r.top + arrow + thumbStart, r.right,
                                                  r.top + arrow + thumbEnd)
                                          : TRect(r.left + arrow + thumbStart, r.top,
                                                  r.left + arrow + thumbEnd, r.bottom);
            FillWith(DC, thumb, clBtnFace);
            DrawEdge(DC, &thumb, EDGE_RAISED, BF_RECT);
        }
    }
    if (ScrollBarShown(SB_VERT) && ScrollBarShown(SB_HORZ)) {
        const TRect v = ScrollBarRect(SB_VERT), h = ScrollBarRect(SB_HORZ);
        FillWith(DC, TRect(v.left, h.top, v.right, h.bottom), clBtnFace);
    }
}

LRESULT TCustomGrid::NonClientHitTest(TPoint ScreenPos)
{
    const TPoint client = ScreenToClient(ScreenPos);
    const TPoint p(client.x + FInsets.left, client.y + FInsets.top);
    if (ScrollBarRect(SB_VERT).Contains(p))
        return HTVSCROLL;
    if (ScrollBarRect(SB_HORZ).Contains(p))
        return HTHSCROLL;
    return HTNOWHERE;
}

void TCustomGrid::NonClientButtonDown(LRESULT Hit, TPoint ScreenPos)
{
    if (Hit != HTVSCROLL && Hit != HTHSCROLL)
        return;
    const int bar = Hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    const TRect r = ScrollBarRect(bar);
    const TPoint client = ScreenToClient(ScreenPos);
    const int along =
        IsVertical(bar) ? client.y + FInsets.top - r.top : client.x + FInsets.left - r.left;
    const int length = IsVertical(bar) ? r.Height() : r.Width();
    const int arrow = IsVertical(bar) ? r.Width() : r.Height();
    int code = -1;
    int thumbStart = 0, thumbEnd = 0;
    if (along < arrow)
        code = SB_LINEUP;
    else if (along >= length - arrow)
        code = SB_LINEDOWN;
    else if (ThumbSpan(FScrollInfo[IsVertical(bar)], length - 2 * arrow, thumbStart, thumbEnd)) {
        if (along - arrow < thumbStart)
            code = SB_PAGEUP;
        else if (along - arrow >= thumbEnd)
            code = SB_PAGEDOWN;
    }
    if (code >= 0)
        Perform(IsVertical(bar) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), 0);
}

void TCustomGrid::SetScrollInfo(int Bar, const TScrollInfo& Info)
{
    TScrollInfo& current = FScrollInfo[IsVertical(Bar)];
    if (current == Info)
        return;
    current = Info;
    if (FHost && ScrollBarShown(Bar))
        FHost->update();
}

void TCustomGrid::UpdateScrollRange()
{
    const TGridCoord maxTopLeft = MaxTopLeft();
    if (FTopLeft.X > maxTopLeft.X || FTopLeft.Y > maxTopLeft.Y)
        MoveTopLeft(std::min(FTopLeft.X, maxTopLeft.X), std::min(FTopLeft.Y, maxTopLeft.Y));
    TScrollInfo horz{0, std::max(0, maxTopLeft.X - FFixedCols), VisibleColCount(),
                     FTopLeft.X - FFixedCols};
    TScrollInfo vert{0, std::max(0, maxTopLeft.Y - FFixedRows), VisibleRowCount(),
                     FTopLeft.Y - FFixedRows};
    SetScrollInfo(SB_HORZ, horz);
    SetScrollInfo(SB_VERT, vert);
}

void TCustomGrid::UpdateScrollPos()
{
    TScrollInfo horz = FScrollInfo[0], vert = FScrollInfo[1];
    horz.Pos = FTopLeft.X - FFixedCols;
    vert.Pos = FTopLeft.Y - FFixedRows;
    SetScrollInfo(SB_HORZ, horz);
    SetScrollInfo(SB_VERT, vert);
}

void TCustomGrid::ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos)
{
    const bool vertical = IsVertical(ScrollBar);
    const int fixed = vertical ? FFixedRows : FFixedCols;
    const int start = vertical ? FTopLeft.Y : FTopLeft.X;
    const int page = std::max(1, vertical ? VisibleRowCount() : VisibleColCount());
    int target = start;
    switch (ScrollCode) {
    case SB_LINEUP:
        target = start - 1;
        break;
    case SB_LINEDOWN:
        target = start + 1;
        break;
    case SB_PAGEUP:
        target = start - page;
        break;
    case SB_PAGEDOWN:
        target = start + page;
        break;
    case SB_THUMBTRACK:
        if (!FOptions.Contains(goThumbTracking))
            return;
        target = fixed + Pos;
        break;
    case SB_THUMBPOSITION:
        target = fixed + Pos;
        break;
    case SB_TOP:
        target = fixed;
        break;
    case SB_BOTTOM:
        target = vertical ? FRowCount - 1 : FColCount - 1;
        break;
    default:
        return;
    }
    if (vertical)
        MoveTopLeft(FTopLeft.X, target);
    else
        MoveTopLeft(target, FTopLeft.Y);
}
