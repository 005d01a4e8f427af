// The grid's scroll bars: drawn in its non-client area, ranges in scrollable cells, clicks turned
// into WM_HSCROLL/WM_VSCROLL that scroll by cells or pages, and a thumb the mouse drags.
#include "platform/forms/grids.h"

#include "platform/forms/detail/fill_color.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

namespace {

bool IsVertical(int Bar)
{
    return Bar == SB_VERT;
}

// A bar's arrow length (its thickness) and the track between the two arrows.
struct TBarParts {
    int Arrow = 0;
    int Track = 0;
};

TBarParts PartsOf(const TRect& Bar, bool Vertical)
{
    const int arrow = Vertical ? Bar.Width() : Bar.Height();
    return {arrow, (Vertical ? Bar.Height() : Bar.Width()) - 2 * arrow};
}

// The thumb's span along the track, drawn at the track position (where a dragged thumb is), or
// false when there is nothing to scroll.
bool ThumbSpan(const TCustomGrid::TScrollInfo& Info, int Track, int& Start, int& End)
{
    const int range = Info.Max - Info.Min;
    if (range <= 0 || Track <= 0)
        return false;
    const int size =
        std::clamp(int(qint64(Track) * std::max(Info.Page, 1) / (range + std::max(Info.Page, 1))),
                   std::min(8, Track), Track);
    Start = int(qint64(Track - size) * std::clamp(Info.TrackPos - Info.Min, 0, range) / range);
    End = Start + size;
    return true;
}

// The position of a thumb that starts Start pixels into the track: the smallest one drawn there,
// so that the thumb's bottom stop gives Max.
int PositionAt(const TCustomGrid::TScrollInfo& Info, int Track, int Size, int Start)
{
    const int free = Track - Size;
    if (free <= 0)
        return Info.Min;
    const qint64 range = Info.Max - Info.Min;
    return Info.Min + int((std::clamp(Start, 0, free) * range + free - 1) / free);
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
    const int border = BorderWidth(FBorderStyle, FCtl3D);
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
    CalcBorder(Message, WindowBorderStyle(), FCtl3D);
    TRect& client = TWMNCCalcSize(Message).CalcSize_Params()->rgrc[0];
    if (ScrollBarShown(SB_VERT))
        client.right = std::max(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL));
    if (ScrollBarShown(SB_HORZ))
        client.bottom = std::max(client.top, client.bottom - GetSystemMetrics(SM_CYHSCROLL));
}

void TCustomGrid::PaintNonClient(HDC DC)
{
    PaintBorder(DC, FWidth, FHeight, WindowBorderStyle(), FCtl3D);
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (!ScrollBarShown(bar))
            continue;
        const TRect r = ScrollBarRect(bar);
        const TScrollInfo& info = FScrollInfo[IsVertical(bar)];
        FillWith(DC, r, clScrollBar);
        const auto [arrow, track] = PartsOf(r, IsVertical(bar));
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
    const auto [arrow, track] = PartsOf(ScrollBarRect(bar), IsVertical(bar));
    const int along = OffsetAlongBar(bar, ScreenToClient(ScreenPos));
    int code = -1;
    int thumbStart = 0, thumbEnd = 0;
    if (along < arrow)
        code = SB_LINEUP;
    else if (along >= arrow + track)
        code = SB_LINEDOWN;
    else if (ThumbSpan(FScrollInfo[IsVertical(bar)], track, thumbStart, thumbEnd)) {
        if (along - arrow < thumbStart)
            code = SB_PAGEUP;
        else if (along - arrow >= thumbEnd)
            code = SB_PAGEDOWN;
        else
            return StartThumbTracking(bar, along - arrow - thumbStart);
    }
    if (code >= 0)
        Perform(IsVertical(bar) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), 0);
}

int TCustomGrid::OffsetAlongBar(int Bar, TPoint ClientPos) const
{
    const TRect r = ScrollBarRect(Bar);
    return IsVertical(Bar) ? ClientPos.y + FInsets.top - r.top
                           : ClientPos.x + FInsets.left - r.left;
}

void TCustomGrid::StartThumbTracking(int Bar, int Grab)
{
    FThumbBar = Bar;
    FThumbGrab = Grab;
    SetCapture(Handle());
}

void TCustomGrid::TrackThumb(TPoint ClientPos)
{
    const auto [arrow, track] = PartsOf(ScrollBarRect(FThumbBar), IsVertical(FThumbBar));
    TScrollInfo& info = FScrollInfo[IsVertical(FThumbBar)];
    int thumbStart = 0, thumbEnd = 0;
    if (!ThumbSpan(info, track, thumbStart, thumbEnd))
        return;
    const int size = thumbEnd - thumbStart;
    const int start = std::clamp(OffsetAlongBar(FThumbBar, ClientPos) - arrow - FThumbGrab, 0,
                                 std::max(0, track - size));
    // The thumb moves by whole pixels; within one the position stays.
    if (start == thumbStart)
        return;
    info.TrackPos = PositionAt(info, track, size, start);
    if (FHost)
        FHost->update();
    SendThumbMessage(SB_THUMBTRACK);
}

void TCustomGrid::ReleaseThumb()
{
    // The handler reads the whole position while the thumb still counts as dragged.
    try {
        SendThumbMessage(SB_THUMBPOSITION);
    } catch (...) {
        EndThumbTracking();
        throw;
    }
    EndThumbTracking();
}

void TCustomGrid::EndThumbTracking()
{
    if (FThumbBar < 0)
        return;
    TScrollInfo& info = FScrollInfo[IsVertical(FThumbBar)];
    FThumbBar = -1;
    info.TrackPos = info.Pos;
    if (FHost)
        FHost->update();
    if (GetCapture() == Handle())
        ReleaseCapture();
}

bool TCustomGrid::DispatchThumbTracking(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        if (FThumbBar < 0)
            return false;
        // From the message's screen point: a move redirected by the capture from another window
        // carries a point measured from the window's frame, not from its client area.
        TrackThumb(CursorClientPos());
        return true;
    case WM_LBUTTONUP:
        if (FThumbBar < 0)
            return false;
        ReleaseThumb();
        return true;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        EndThumbTracking();
        return false;
    default:
        return false;
    }
}

void TCustomGrid::SendThumbMessage(int ScrollCode)
{
    const int pos = FScrollInfo[IsVertical(FThumbBar)].TrackPos;
    Perform(IsVertical(FThumbBar) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(ScrollCode, pos & 0xFFFF),
            0);
}

int TCustomGrid::ThumbMessagePos(int ScrollBar, int MessagePos) const
{
    return ScrollBar == FThumbBar ? FScrollInfo[IsVertical(ScrollBar)].TrackPos : MessagePos;
}

void TCustomGrid::SetScrollInfo(int Bar, const TScrollInfo& Info)
{
    TScrollInfo& current = FScrollInfo[IsVertical(Bar)];
    TScrollInfo next = Info;
    next.TrackPos = Bar == FThumbBar ? current.TrackPos : Info.Pos;
    if (current == next)
        return;
    current = next;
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
        target = fixed + ThumbMessagePos(ScrollBar, Pos);
        break;
    case SB_THUMBPOSITION:
        target = fixed + ThumbMessagePos(ScrollBar, Pos);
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
