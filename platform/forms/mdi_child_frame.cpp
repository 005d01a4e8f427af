// The frame of an MDI child: its layout from the window style, the classic look, the caption
// and edge hit tests, and the move, size and button loops that follow the mouse while it holds
// the capture.
#include "platform/forms/mdi_child_frame.h"

#include "platform/forms/detail/fill_color.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/form.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"

#include <algorithm>

namespace {

bool IsButton(LRESULT Hit)
{
    return Hit == HTCLOSE || Hit == HTMAXBUTTON || Hit == HTMINBUTTON;
}

// The eight sizing codes are consecutive, from HTLEFT (10) to HTBOTTOMRIGHT (17). HTBORDER (18)
// lies outside, so a press on a fixed border starts no sizing.
bool IsEdge(LRESULT Hit)
{
    return Hit >= HTLEFT && Hit <= HTBOTTOMRIGHT;
}

TPoint CursorScreenPos()
{
    const DWORD pos = GetMessagePos();
    // The casts to int16_t keep the sign: a packed 0xFFFF becomes -1, as happens on a screen left
    // of or above the primary one.
    return TPoint(int16_t(LOWORD(pos)), int16_t(HIWORD(pos)));
}

} // namespace

bool TMDIChildFrame::Shown() const
{
    return FForm->MDIFrame() && FForm->GetWindowState() != wsMaximized &&
           FForm->GetBorderStyle() != bsNone;
}

TRect TMDIChildFrame::Insets() const
{
    TCreateParams params;
    FForm->CreateParams(params);
    TRect frame(0, 0, 0, 0);
    // Growing an empty rectangle yields the frame's thickness, with left and top negative. A
    // result of (-4, -23, 4, 4) becomes insets of 4, 23, 4 and 4.
    AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
    return TRect(-frame.left, -frame.top, frame.right, frame.bottom);
}

TRect TMDIChildFrame::MinimizedBounds(const TRect& Area) const
{
    const TRect insets = Insets();
    // Top and bottom insets alone leave no height for a client area: 23 and 4 give a window 27
    // high.
    const int height = insets.top + insets.bottom;
    return TRect(Area.left, Area.bottom - height, Area.left + 160, Area.bottom);
}

void TMDIChildFrame::CalcClient(TRect& Client) const
{
    const TRect insets = Insets();
    Client.left += insets.left;
    Client.top += insets.top;
    // Clamped so that a window smaller than its frame gets an empty client rectangle and not an
    // inverted one.
    Client.right = std::max(Client.left, Client.right - insets.right);
    Client.bottom = std::max(Client.top, Client.bottom - insets.bottom);
}

TRect TMDIChildFrame::CaptionRect() const
{
    const TRect insets = Insets();
    // The top inset includes the caption, so the right inset serves as the border thickness on
    // three sides. With insets of 4 and 23 and a width of 200 the caption is (4, 4, 196, 22), one
    // row short of the client area. Without a caption the two insets are equal and the rectangle
    // is empty.
    return TRect(insets.right, insets.right, FForm->GetWidth() - insets.right,
                 insets.top - (insets.top > insets.right ? 1 : 0));
}

TRect TMDIChildFrame::ButtonRect(LRESULT Hit) const
{
    TCreateParams params;
    FForm->CreateParams(params);
    const TRect caption = CaptionRect();
    // For a caption of (4, 4, 196, 22) the buttons are 14 high and 16 wide: close spans 178 to
    // 194, maximize 160 to 176 and minimize 144 to 160.
    const int height = caption.Height() - 4;
    const int width = height + 2;
    const int top = caption.top + 2;
    int right = caption.right - 2;
    for (LRESULT button : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
        const bool shown = button == HTCLOSE       ? bool(params.Style & WS_SYSMENU)
                           : button == HTMAXBUTTON ? bool(params.Style & WS_MAXIMIZEBOX)
                                                   : bool(params.Style & WS_MINIMIZEBOX);
        // A button the style leaves out takes no room, so those after it move to the right.
        if (!shown)
            continue;
        if (button == Hit)
            return TRect(right - width, top, right, top + height);
        // A gap parts the close button from the others.
        right -= width + (button == HTCLOSE ? 2 : 0);
    }
    return TRect();
}

void TMDIChildFrame::Paint(HDC DC) const
{
    TRect frame(0, 0, FForm->GetWidth(), FForm->GetHeight());
    FillWith(DC, frame, clBtnFace);
    DrawEdge(DC, &frame, EDGE_RAISED, BF_RECT);
    const TRect caption = CaptionRect();
    const bool active = FForm->Active();
    FillWith(DC, caption, active ? clActiveCaption : clInactiveCaption);

    TRect text(caption.left + 4, caption.top,
               ButtonRect(HTMINBUTTON).IsEmpty() ? ButtonRect(HTCLOSE).left - 2
                                                 : ButtonRect(HTMINBUTTON).left - 2,
               caption.bottom);
    const NONCLIENTMETRICS metrics = [] {
        NONCLIENTMETRICS m;
        SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
        return m;
    }();
    HFONT font = CreateFontIndirect(&metrics.lfCaptionFont);
    HGDIOBJ old = SelectObject(DC, font);
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, ColorToRGB(active ? clCaptionText : clInactiveCaptionText));
    DrawText(DC, FForm->GetCaption(), &text,
             DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The old font goes back first, because a GDI font must not be deleted while it is selected
    // into a device context.
    SelectObject(DC, old);
    DeleteObject(font);

    const bool minimized = FForm->GetWindowState() == wsMinimized;
    for (LRESULT button : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
        TRect r = ButtonRect(button);
        if (r.IsEmpty())
            continue;
        // A minimized window shows restore in place of minimize, which matches the command
        // SystemCommand sends for HTMINBUTTON.
        UINT kind = button == HTCLOSE       ? DFCS_CAPTIONCLOSE
                    : button == HTMAXBUTTON ? DFCS_CAPTIONMAX
                    : minimized             ? DFCS_CAPTIONRESTORE
                                            : DFCS_CAPTIONMIN;
        if (button == FTracking && FButtonPushed)
            kind |= DFCS_PUSHED;
        DrawFrameControl(DC, &r, DFC_CAPTION, kind);
    }
}

TPoint TMDIChildFrame::WindowPos(TPoint ScreenPos) const
{
    const TPoint client = FForm->ScreenToClient(ScreenPos);
    const TRect insets = FForm->ClientInsets();
    // ScreenToClient measures from the client area's corner; adding the insets measures from the
    // window's corner, as the caption, button and edge rectangles do.
    return TPoint(client.x + insets.left, client.y + insets.top);
}

LRESULT TMDIChildFrame::SizingEdge(TPoint WindowPos) const
{
    TCreateParams params;
    FForm->CreateParams(params);
    // A window that cannot be sized now, by its style or because it is not in the normal state,
    // reports HTBORDER, which ButtonDown does not track.
    if (!(params.Style & WS_THICKFRAME) || FForm->GetWindowState() != wsNormal)
        return HTBORDER;
    const int frame = Insets().left;
    const int corner = GetSystemMetrics(SM_CXSIZE);
    const int width = FForm->GetWidth(), height = FForm->GetHeight();
    const bool left = WindowPos.x < frame, right = WindowPos.x >= width - frame;
    const bool top = WindowPos.y < frame, bottom = WindowPos.y >= height - frame;
    const bool nearLeft = WindowPos.x < corner, nearRight = WindowPos.x >= width - corner;
    const bool nearTop = WindowPos.y < corner, nearBottom = WindowPos.y >= height - corner;
    // A corner reaches along both of its edges, so it is easier to hit than the border is thick.
    // With a frame of 4, a corner of 18 and a width of 200, the point (10, 2) is HTTOPLEFT and
    // (30, 2) is HTTOP.
    if ((top && nearLeft) || (left && nearTop))
        return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop))
        return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom))
        return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom))
        return HTBOTTOMRIGHT;
    return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
}

LRESULT TMDIChildFrame::HitTest(TPoint ScreenPos) const
{
    const TPoint p = WindowPos(ScreenPos);
    const TRect insets = FForm->ClientInsets();
    const TRect client(insets.left, insets.top, FForm->GetWidth() - insets.right,
                       FForm->GetHeight() - insets.bottom);
    // The client area is ruled out first. When it is empty the test is skipped, and the point is
    // matched against the frame alone.
    if (client.Contains(p) && !client.IsEmpty())
        return HTNOWHERE;
    // The buttons lie inside the caption, so they must be tested before it.
    for (LRESULT button : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON})
        if (ButtonRect(button).Contains(p))
            return button;
    if (CaptionRect().Contains(p))
        return HTCAPTION;
    if (!TRect(0, 0, FForm->GetWidth(), FForm->GetHeight()).Contains(p))
        return HTNOWHERE;
    return SizingEdge(p);
}

void TMDIChildFrame::ButtonDown(LRESULT Hit, TPoint ScreenPos)
{
    // Runs for whatever was hit, including a fixed border that starts no tracking.
    FForm->Show();
    if (Hit != HTCAPTION && !IsButton(Hit) && !IsEdge(Hit))
        return;
    FTracking = Hit;
    FPressPos = ScreenPos;
    // Track works from these bounds and the press position, not from the last move, so limits
    // applied on the way do not add up to a drift.
    FPressBounds = FForm->BoundsRect();
    FButtonPushed = IsButton(Hit);
    SetCapture(FForm->Handle());
    Repaint();
}

void TMDIChildFrame::DoubleClick(LRESULT Hit)
{
    if (Hit != HTCAPTION)
        return;
    // A normal window is maximized; a minimized one returns to normal.
    FForm->SetWindowState(FForm->GetWindowState() == wsNormal ? wsMaximized : wsNormal);
}

bool TMDIChildFrame::DispatchTracking(TMessage& Message)
{
    if (FTracking == HTNOWHERE)
        return false;
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        Track(CursorScreenPos());
        return true;
    case WM_LBUTTONUP: {
        // Read before EndTracking resets both fields. Caption and edge drags never set
        // FButtonPushed, so their release, like one outside the button, gives HTNOWHERE and sends
        // no command.
        const LRESULT button = FButtonPushed ? FTracking : HTNOWHERE;
        // Tracking and capture end before the command runs, because the command may close the form
        // or change its state.
        EndTracking();
        SystemCommand(button);
        return true;
    }
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        EndTracking();
        // Tracking stops, but the message is reported as not consumed so that its usual handling
        // goes on.
        return false;
    default:
        return false;
    }
}

void TMDIChildFrame::Track(TPoint ScreenPos)
{
    // While a button is held, moves only switch its pushed look; the window stays where it is.
    if (IsButton(FTracking)) {
        const bool over = ButtonRect(FTracking).Contains(WindowPos(ScreenPos));
        if (over != FButtonPushed) {
            FButtonPushed = over;
            Repaint();
        }
        return;
    }
    const int dx = ScreenPos.x - FPressPos.x, dy = ScreenPos.y - FPressPos.y;
    TRect r = FPressBounds;
    if (FTracking == HTCAPTION) {
        // The caption stays below the area's top edge, where the mouse can take it again.
        const int top = std::max(0, r.top + dy);
        FForm->SetBounds(r.left + dx, top, r.Width(), r.Height());
        return;
    }
    const int minWidth = GetSystemMetrics(SM_CXMINTRACK);
    const int minHeight = GetSystemMetrics(SM_CYMINTRACK);
    if (FTracking == HTLEFT || FTracking == HTTOPLEFT || FTracking == HTBOTTOMLEFT)
        r.left = std::min(r.left + dx, r.right - minWidth);
    if (FTracking == HTRIGHT || FTracking == HTTOPRIGHT || FTracking == HTBOTTOMRIGHT)
        r.right = std::max(r.right + dx, r.left + minWidth);
    if (FTracking == HTTOP || FTracking == HTTOPLEFT || FTracking == HTTOPRIGHT)
        r.top = std::max(0, std::min(r.top + dy, r.bottom - minHeight));
    if (FTracking == HTBOTTOM || FTracking == HTBOTTOMLEFT || FTracking == HTBOTTOMRIGHT)
        r.bottom = std::max(r.bottom + dy, r.top + minHeight);
    FForm->SetBoundsRect(r);
}

void TMDIChildFrame::EndTracking()
{
    if (FTracking == HTNOWHERE)
        return;
    // Cleared before the capture is released, so a WM_CAPTURECHANGED that results finds nothing
    // tracked and does not end it twice.
    FTracking = HTNOWHERE;
    FButtonPushed = false;
    Repaint();
    // By now another window may hold the capture, and it must not be taken from that one.
    if (FForm->HandleAllocated() && GetCapture() == FForm->Handle())
        ReleaseCapture();
}

void TMDIChildFrame::SystemCommand(LRESULT Button) const
{
    const bool minimized = FForm->GetWindowState() == wsMinimized;
    WPARAM command = 0;
    if (Button == HTCLOSE)
        command = SC_CLOSE;
    else if (Button == HTMAXBUTTON)
        command = SC_MAXIMIZE;
    else if (Button == HTMINBUTTON)
        command = minimized ? SC_RESTORE : SC_MINIMIZE;
    // HTNOWHERE leaves the command at 0, and nothing is sent.
    if (command)
        FForm->Perform(WM_SYSCOMMAND, command, 0);
}

void TMDIChildFrame::Repaint() const
{
    // A form without a host widget has nothing to repaint.
    if (FForm->Host())
        FForm->Host()->update();
}
