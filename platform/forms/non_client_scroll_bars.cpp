// The scroll bars drawn in a window's non-client area: arrows and track as frame controls, the
// thumb sized by the page, presses turned into scroll messages, and a thumb the mouse drags.
#include "platform/forms/non_client_scroll_bars.h"

#include "platform/forms/control_look.h"
#include "platform/forms/detail/fill_color.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/win_control.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"

#include <algorithm>

namespace {

// The bool also serves as the index into FInfo: 0 holds the horizontal bar's state, 1 the vertical
// one's. Any value other than SB_VERT counts as horizontal, including the -1 that FThumbBar holds
// when no thumb is dragged.
bool IsVertical(int Bar)
{
    return Bar == SB_VERT;
}

// A bar's arrow length (its thickness) and the track between the two arrows.
struct TBarParts {
    int Arrow = 0;
    int Track = 0;
};

// Track goes negative when the bar is shorter than its two arrows: a vertical bar 17 wide and 30
// high gives Arrow 17, Track -4. ThumbSpan rejects such a track.
TBarParts PartsOf(const TRect& Bar, bool Vertical)
{
    const int arrow = Vertical ? Bar.Width() : Bar.Height();
    return {arrow, (Vertical ? Bar.Height() : Bar.Width()) - 2 * arrow};
}

// The thumb's span along the track, drawn at the track position (where a dragged thumb is), or
// false when there is nothing to scroll.
bool ThumbSpan(const TScrollBarInfo& Info, int Track, int& Start, int& End)
{
    const int range = Info.Max - Info.Min;
    if (range <= 0 || Track <= 0)
        return false;
    // The page is weighed against range plus page because the position itself may reach Max. With
    // Min 0, Max 100, Page 25 and a track of 200, the thumb is 200 * 25 / 125 = 40 pixels. It
    // keeps at least 8 pixels, or the whole track if that is shorter.
    const int size =
        std::clamp(int(qint64(Track) * std::max(Info.Page, 1) / (range + std::max(Info.Page, 1))),
                   std::min(8, Track), Track);
    // The thumb can travel only Track - size pixels, so TrackPos 50 in the same example starts it
    // at 160 * 50 / 100 = 80. The 64-bit product keeps large ranges from overflowing.
    Start = int(qint64(Track - size) * std::clamp(Info.TrackPos - Info.Min, 0, range) / range);
    End = Start + size;
    return true;
}

// The position of a thumb that starts Start pixels into the track: the smallest one drawn there,
// so that the thumb's bottom stop gives Max.
int PositionAt(const TScrollBarInfo& Info, int Track, int Size, int Start)
{
    const int free = Track - Size;
    if (free <= 0)
        return Info.Min;
    const qint64 range = Info.Max - Info.Min;
    // This division rounds up, to offset the rounding down in ThumbSpan. With 160 free pixels and
    // a range of 100, start 81 gives (8100 + 159) / 160 = 51, which ThumbSpan draws at 81 again;
    // rounding down would give 50, drawn at 80.
    return Info.Min + int((std::clamp(Start, 0, free) * range + free - 1) / free);
}

void PaintBar(HDC DC, const TRect& Bar, bool Vertical, const TScrollBarInfo& Info)
{
    FillWith(DC, Bar, clScrollBar);
    const auto [arrow, track] = PartsOf(Bar, Vertical);
    int thumbStart = 0, thumbEnd = 0;
    const bool active = ThumbSpan(Info, track, thumbStart, thumbEnd);
    const UINT inactive = active ? 0u : UINT(DFCS_INACTIVE);
    TRect first = Vertical ? TRect(Bar.left, Bar.top, Bar.right, Bar.top + arrow)
                           : TRect(Bar.left, Bar.top, Bar.left + arrow, Bar.bottom);
    TRect last = Vertical ? TRect(Bar.left, Bar.bottom - arrow, Bar.right, Bar.bottom)
                          : TRect(Bar.right - arrow, Bar.top, Bar.right, Bar.bottom);
    DrawFrameControl(DC, &first, DFC_SCROLL,
                     (Vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive);
    DrawFrameControl(DC, &last, DFC_SCROLL,
                     (Vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive);
    if (!active)
        return;
    TRect thumb = Vertical ? TRect(Bar.left, Bar.top + arrow + thumbStart, Bar.right,
                                   Bar.top + arrow + thumbEnd)
                           : TRect(Bar.left + arrow + thumbStart, Bar.top,
                                   Bar.left + arrow + thumbEnd, Bar.bottom);
    FillWith(DC, thumb, clBtnFace);
    DrawEdge(DC, &thumb, EDGE_RAISED, BF_RECT);
}

TPoint CursorClientPosOf(const TWinControl* Window)
{
    const DWORD pos = GetMessagePos();
    // Each half of the packed position is a signed 16-bit number. Without the casts, a point left
    // of or above the primary screen, such as x = -10, would read as 65526.
    return Window->ScreenToClient(TPoint(int16_t(LOWORD(pos)), int16_t(HIWORD(pos))));
}

} // namespace

// Border is called again each time a shown bar's rectangle is computed, so a changed border width
// takes effect at once. It must hold a callable, since calling an empty std::function throws.
TNonClientScrollBars::TNonClientScrollBars(TWinControl* Window, std::function<int()> Border)
    : FWindow(Window), FBorder(std::move(Border))
{
}

bool TNonClientScrollBars::Shown(int Bar) const
{
    return IsVertical(Bar) ? FStyle == ssVertical || FStyle == ssBoth
                           : FStyle == ssHorizontal || FStyle == ssBoth;
}

// The rectangle is measured from the window's outer top-left corner, not from the client area.
// When both bars are shown, each stops short of the other, leaving a corner square that belongs to
// neither. A hidden bar gives a default TRect.
TRect TNonClientScrollBars::BarRect(int Bar) const
{
    if (!Shown(Bar))
        return TRect();
    const int border = FBorder();
    const int width = FWindow->GetWidth(), height = FWindow->GetHeight();
    const int vertical = GetSystemMetrics(SM_CXVSCROLL);
    const int horizontal = GetSystemMetrics(SM_CYHSCROLL);
    if (IsVertical(Bar))
        return TRect(width - border - vertical, border, width - border,
                     height - border - (Shown(SB_HORZ) ? horizontal : 0));
    return TRect(border, height - border - horizontal,
                 width - border - (Shown(SB_VERT) ? vertical : 0), height - border);
}

void TNonClientScrollBars::CalcClient(TRect& Client) const
{
    // Clamping to the opposite edge keeps the client rectangle from turning inside out in a window
    // narrower than the bar.
    if (Shown(SB_VERT))
        Client.right = std::max(Client.left, Client.right - GetSystemMetrics(SM_CXVSCROLL));
    if (Shown(SB_HORZ))
        Client.bottom = std::max(Client.top, Client.bottom - GetSystemMetrics(SM_CYHSCROLL));
}

void TNonClientScrollBars::Paint(HDC DC) const
{
    for (int bar : {SB_HORZ, SB_VERT})
        if (Shown(bar))
            PaintBar(DC, BarRect(bar), IsVertical(bar), Info(bar));
    if (Shown(SB_VERT) && Shown(SB_HORZ)) {
        const TRect v = BarRect(SB_VERT), h = BarRect(SB_HORZ);
        FillWith(DC, TRect(v.left, h.top, v.right, h.bottom), clBtnFace);
    }
}

LRESULT TNonClientScrollBars::HitTest(TPoint ScreenPos) const
{
    const TPoint client = FWindow->ScreenToClient(ScreenPos);
    const TRect insets = FWindow->ClientInsets();
    // Adding the insets moves the client point into the window coordinates BarRect uses.
    const TPoint p(client.x + insets.left, client.y + insets.top);
    if (BarRect(SB_VERT).Contains(p))
        return HTVSCROLL;
    if (BarRect(SB_HORZ).Contains(p))
        return HTHSCROLL;
    return HTNOWHERE;
}

void TNonClientScrollBars::ButtonDown(LRESULT Hit, TPoint ScreenPos)
{
    if (Hit != HTVSCROLL && Hit != HTHSCROLL)
        return;
    const int bar = Hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    const auto [arrow, track] = PartsOf(BarRect(bar), IsVertical(bar));
    const int along = OffsetAlongBar(bar, FWindow->ScreenToClient(ScreenPos));
    // SB_LINEUP is 0, so "no message" needs a negative value. It stays -1 for a press on the track
    // when there is nothing to scroll. The up and down codes serve the horizontal bar too, as
    // their left and right counterparts have the same values.
    int code = -1;
    int thumbStart = 0, thumbEnd = 0;
    if (along < arrow)
        code = SB_LINEUP;
    else if (along >= arrow + track)
        code = SB_LINEDOWN;
    else if (ThumbSpan(Info(bar), track, thumbStart, thumbEnd)) {
        if (along - arrow < thumbStart)
            code = SB_PAGEUP;
        else if (along - arrow >= thumbEnd)
            code = SB_PAGEDOWN;
        else
            return StartThumbTracking(bar, along - arrow - thumbStart);
    }
    if (code >= 0)
        FWindow->Perform(IsVertical(bar) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), 0);
}

int TNonClientScrollBars::OffsetAlongBar(int Bar, TPoint ClientPos) const
{
    const TRect r = BarRect(Bar);
    const TRect insets = FWindow->ClientInsets();
    return IsVertical(Bar) ? ClientPos.y + insets.top - r.top : ClientPos.x + insets.left - r.left;
}

void TNonClientScrollBars::StartThumbTracking(int Bar, int Grab)
{
    FThumbBar = Bar;
    // The distance from the thumb's start to the pressed pixel is kept so that the thumb doesn't
    // jump under the mouse on the first move.
    FThumbGrab = Grab;
    SetCapture(FWindow->Handle());
}

void TNonClientScrollBars::TrackThumb(TPoint ClientPos)
{
    const auto [arrow, track] = PartsOf(BarRect(FThumbBar), IsVertical(FThumbBar));
    TScrollBarInfo& info = FInfo[IsVertical(FThumbBar)];
    int thumbStart = 0, thumbEnd = 0;
    if (!ThumbSpan(info, track, thumbStart, thumbEnd))
        return;
    const int size = thumbEnd - thumbStart;
    // With an arrow of 17 and a grab of 10, a mouse 107 pixels along the bar puts the thumb's
    // start at 80. A mouse beyond either end holds the thumb at its stop.
    const int start = std::clamp(OffsetAlongBar(FThumbBar, ClientPos) - arrow - FThumbGrab, 0,
                                 std::max(0, track - size));
    // The thumb moves by whole pixels; within one the position stays.
    if (start == thumbStart)
        return;
    // Only TrackPos follows the mouse; Pos changes when SetInfo is called, so a window may ignore
    // the tracking messages and scroll on release.
    info.TrackPos = PositionAt(info, track, size, start);
    Repaint();
    SendThumbMessage(SB_THUMBTRACK);
}

void TNonClientScrollBars::ReleaseThumb()
{
    // The handler reads the whole position while the thumb still counts as dragged.
    try {
        SendThumbMessage(SB_THUMBPOSITION);
    } catch (...) {
        // Without this, an exception from the handler would leave the thumb dragged and the mouse
        // captured.
        EndThumbTracking();
        throw;
    }
    EndThumbTracking();
}

void TNonClientScrollBars::EndThumbTracking()
{
    if (FThumbBar < 0)
        return;
    TScrollBarInfo& info = FInfo[IsVertical(FThumbBar)];
    // Cleared before the capture is released, so that a WM_CAPTURECHANGED caused by the release
    // finds no drag and returns early.
    FThumbBar = -1;
    // The thumb goes back to the real position, which drops the dragged one unless the handler has
    // stored it through SetInfo.
    info.TrackPos = info.Pos;
    Repaint();
    // If the capture has already passed to another window, it is left there.
    if (FWindow->HandleAllocated() && GetCapture() == FWindow->Handle())
        ReleaseCapture();
}

bool TNonClientScrollBars::DispatchThumbTracking(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        if (FThumbBar < 0)
            return false;
        // From the message's screen point: a move redirected by the capture from another window
        // carries a point measured from the window's frame, not from its client area.
        TrackThumb(CursorClientPosOf(FWindow));
        return true;
    case WM_LBUTTONUP:
        if (FThumbBar < 0)
            return false;
        ReleaseThumb();
        return true;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // Returning false lets the window go on handling these messages itself.
        EndThumbTracking();
        return false;
    default:
        return false;
    }
}

void TNonClientScrollBars::SendThumbMessage(int ScrollCode)
{
    // Needs a drag in progress, as FThumbBar selects both the state and the message. The message
    // carries just the low 16 bits: position 70000 arrives as 4464, so handlers get the whole
    // value from ThumbMessagePos.
    const int pos = FInfo[IsVertical(FThumbBar)].TrackPos;
    FWindow->Perform(IsVertical(FThumbBar) ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(ScrollCode, pos & 0xFFFF), 0);
}

int TNonClientScrollBars::ThumbMessagePos(int Bar, int MessagePos) const
{
    return Bar == FThumbBar ? FInfo[IsVertical(Bar)].TrackPos : MessagePos;
}

void TNonClientScrollBars::SetInfo(int Bar, const TScrollBarInfo& Info)
{
    TScrollBarInfo& current = FInfo[IsVertical(Bar)];
    TScrollBarInfo next = Info;
    // During a drag the thumb stays under the mouse whatever position the window sets; otherwise
    // it follows Pos. Info's own TrackPos is ignored.
    next.TrackPos = Bar == FThumbBar ? current.TrackPos : Info.Pos;
    if (current == next)
        return;
    // A hidden bar's state is stored too, ready for when the bar is shown.
    current = next;
    if (Shown(Bar))
        Repaint();
}

void TNonClientScrollBars::Repaint() const
{
    if (FWindow->Host())
        FWindow->Host()->update();
}
