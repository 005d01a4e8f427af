// The frame of a docked bar: its size, the client area inside it, what the mouse hits there and
// how it is drawn (edge, ring, drag handle or docked caption, close button).
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"
#include "platform/winapi/window_dc.h"
#include "toolbars/detail/tb_item_painter.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_dockable_window.h"
#include "toolbars/tb_skin.h"

#include <array>

using tb_detail::FillWithColor;
using tb_detail::FrameWithColor;
using tb_detail::LookOf;
using tb_detail::TTBLook;

namespace {
// The cross of the docked close button, one byte per row.
constexpr std::array<uint8_t, 8> DockedCloseGlyph{0, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0, 0};

// Draws the 8 by 8 pattern shrunk or stretched into Rect in Color.
void DrawGlyphPattern(HDC DC, const std::array<uint8_t, 8>& Pattern, const TRect& Rect,
                      COLORREF Color)
{
    const int width = Rect.Width();
    const int height = Rect.Height();
    if (width <= 0 || height <= 0)
        return;
    // Each target pixel looks up the pattern cell it falls in, with the highest bit as the
    // leftmost column. For a 7 by 7 target, x * 8 / 7 gives 0 to 6, so the last column and row are
    // left out.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Pattern[size_t(y * 8 / height)] & (0x80 >> (x * 8 / width)))
                SetPixel(DC, Rect.left + x, Rect.top + y, Color);
}
} // namespace

bool TTBCustomDockableWindow::CanDragInDock() const
{
    // FDocked is tested first because FCurrentDock is dereferenced only for a docked bar.
    return FDocked && FCurrentDock->GetAllowDrag();
}

// A vertical dock shows the bar's text across its top when the skin asks for docked captions.
bool TTBCustomDockableWindow::HasDockedCaption() const
{
    return FDocked && HasDockedCaptionIn(FCurrentDock);
}

bool TTBCustomDockableWindow::HasDockedCaptionIn(const TTBDock* Dock) const
{
    return Dock->Vertical() && FSkin->GetSkinType() != tbsDisabled &&
           FSkin->GetOptions().Contains(tboDockedCaptions);
}

int TTBCustomDockableWindow::DragHandleSize() const
{
    return FDocked ? DragHandleSizeIn(FCurrentDock) : 0;
}

int TTBCustomDockableWindow::DragHandleSizeIn(const TTBDock* Dock) const
{
    // A docked caption or a close button takes precedence over the handle style: even a dhNone bar
    // gets 14 pixels when it has a close button.
    if (HasDockedCaptionIn(Dock) || FCloseButtonWhenDocked)
        return 14;
    switch (FDragHandleStyle) {
    case dhDouble:
        return 9;
    case dhNone:
        return 0;
    case dhSingle:
        break;
    }
    return 6;
}

TPoint TTBCustomDockableWindow::GetDockedNCArea() const
{
    return FDocked ? DockedNCAreaIn(FCurrentDock) : TPoint();
}

TPoint TTBCustomDockableWindow::DockedNCAreaIn(const TTBDock* Dock) const
{
    // The 4 is a frame of 2 pixels on both sides. The handle is added along one axis only: with
    // dhDouble, no caption and no close button, the result is 13 by 4 in a horizontal dock and 4
    // by 13 in a vertical one. WM_NCCALCSIZE takes the same amounts off the window, so the two
    // must be changed together.
    TPoint size(4, 4);
    if (Dock->GetAllowDrag()) {
        if (Dock->Vertical())
            size.y += DragHandleSizeIn(Dock);
        else
            size.x += DragHandleSizeIn(Dock);
    }
    return size;
}

void TTBCustomDockableWindow::RecalcNCArea()
{
    if (FDocked && HandleAllocated())
        FrameChanged();
}

void TTBCustomDockableWindow::RedrawDockedNCArea()
{
    if (FDocked && HandleAllocated())
        Invalidate();
}

TRect TTBCustomDockableWindow::DockedCloseButtonRect() const
{
    // The rectangle is in window coordinates, and the bar must have a dock. A handle of 14 gives a
    // side of 11, so in a horizontal dock the button runs from (3, 2) to (14, 13).
    const int side = DragHandleSize() - 3;
    TRect rect = Bounds(3, 2, side, side);
    // Here the button sits at the right end of the handle. With a client width of 100 it runs from
    // 91 to 102, which is the client area's right edge once the 2 pixel frame is counted.
    if (FCurrentDock->Vertical())
        rect = Bounds(ClientWidth() - side + 2, 3, side, side);
    // With the docked caption option the button moves one pixel to the left and its top is set to
    // 4, whatever it was before.
    if (FSkin->GetSkinType() != tbsDisabled && FSkin->GetOptions().Contains(tboDockedCaptions))
        OffsetRect(&rect, -1, 4 - rect.top);
    return rect;
}

// The result tells whether the message was dealt with here. False leaves it to further handling,
// even where the hover state has just been updated.
bool TTBCustomDockableWindow::DispatchNonClient(TMessage& Message)
{
    if (!FDocked)
        return false;
    switch (Message.Msg) {
    case WM_NCCALCSIZE: {
        // The first rectangle comes in as the window's proposed bounds and must go out as its
        // client area. A 100 by 30 bar in a horizontal dock with a 9 pixel handle is left with 87
        // by 26.
        TRect& client = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0];
        InflateRect(&client, -2, -2);
        if (CanDragInDock()) {
            if (FCurrentDock->Vertical())
                client.top += DragHandleSize();
            else
                client.left += DragHandleSize();
        }
        Message.Result = 0;
        return true;
    }
    case WM_NCHITTEST: {
        // The inherited handler decides first and its client hits stand. Whatever else it reports
        // becomes the close button or the drag handle, so the thin border around the bar counts as
        // handle too.
        TCustomControl::Dispatch(Message);
        if (Message.Result == HTCLIENT)
            return true;
        const TPoint point = LParamToPoint(Message.LParam);
        TRect window;
        GetWindowRect(Handle(), &window);
        const bool onClose =
            FCloseButtonWhenDocked && CanDragInDock() &&
            DockedCloseButtonRect().Contains(TPoint(point.x - window.left, point.y - window.top));
        // The mouse point arrives in screen coordinates, while the button's rectangle is relative
        // to the window's corner, hence the subtraction above.
        Message.Result = onClose ? HT_TB_CLOSE : HT_TB_DRAGHANDLE;
        return true;
    }
    case WM_NCPAINT:
        DrawDockedNCArea(true, HDC(Message.WParam), nullptr);
        return true;
    case WM_NCLBUTTONDOWN:
        if (Message.WParam == WPARAM(HT_TB_DRAGHANDLE) && CanDragInDock()) {
            // The drag loop is started with a point relative to the client area, so a press on the
            // handle above or left of that area gives a negative coordinate.
            TPoint point = ScreenToClient(LParamToPoint(Message.LParam));
            BeginMoving(point.x, point.y);
            return true;
        }
        // A press on the handle in a dock that forbids dragging also ends up here and is passed
        // on.
        if (Message.WParam != WPARAM(HT_TB_CLOSE))
            return false;
        TrackDockedCloseButton();
        return true;
    case WM_NCLBUTTONDBLCLK:
        if (Message.WParam != WPARAM(HT_TB_DRAGHANDLE))
            return false;
        DoubleClick();
        return true;
    case WM_NCMOUSEMOVE:
        SetCloseButtonHover(Message.WParam == WPARAM(HT_TB_CLOSE));
        return false;
    // The close button lies outside the client area, so a mouse move inside that area means the
    // pointer has left the button.
    case WM_MOUSEMOVE:
    case CM_MOUSELEAVE:
        SetCloseButtonHover(false);
        return false;
    case WM_PRINT:
        EmulatePrint(Handle(), Message,
                     [this](HWND, HDC DC) { DrawDockedNCArea(true, DC, nullptr); });
        return true;
    case WM_PRINTCLIENT:
        PrintClientArea(this, Message);
        return true;
    default:
        return false;
    }
}

void TTBCustomDockableWindow::DrawDockedNCArea(bool DrawToDC, HDC DC, HRGN Region)
{
    if (!FDocked || !HandleAllocated())
        return;
    HDC dc = DC;
    // With DrawToDC set, the caller's DC is used as it is and Region is ignored. Otherwise a
    // window DC is fetched, since a client DC could not reach the frame, and it is released at the
    // end.
    if (!DrawToDC) {
        dc = GetWindowDC(Handle());
        ClipToNonClientRegion(Handle(), dc, Region);
    }
    // The order matters because the parts overlap: the frame goes first, then the caption or
    // handle fills its strip, and the close button is drawn over that.
    PaintDockedFrame(dc);
    if (CanDragInDock() || HasDockedCaption()) {
        if (HasDockedCaption())
            PaintDockedCaption(dc);
        else
            PaintDragHandle(dc);
        if (FCloseButtonWhenDocked)
            PaintDockedCloseButton(dc);
    }
    if (!DrawToDC)
        ReleaseDC(Handle(), dc);
}

COLORREF TTBCustomDockableWindow::SkinRole(int Role) const
{
    return ColorToRGB(FSkin->GetColors()->GetColor(TTBColorRole(Role)));
}

// The colour behind the handle and the ring: a menu bar may ask for the toolbar colour.
COLORREF TTBCustomDockableWindow::HandleBackground() const
{
    // In the classic look the bar's own colour is used. The skin's roles apply to the other looks,
    // where the toolbar role is taken only for a menu bar with tboMenuTBColor.
    if (LookOf(FSkin) == TTBLook::Classic)
        return ColorToRGB(FColor);
    const bool menuBar = FControlStyle.Contains(csMenuEvents);
    return SkinRole(menuBar && FSkin->GetOptions().Contains(tboMenuTBColor) ? tcToolbar : tcFace);
}

void TTBCustomDockableWindow::PaintDockedFrame(HDC DC)
{
    const TTBLook look = LookOf(FSkin);
    TRect rect(0, 0, FWidth, FHeight);
    if (FBorderStyle == bsNone || look == TTBLook::OfficeXP)
        FrameWithColor(DC, rect, ColorToRGB(FColor));
    else
        DrawEdge(DC, &rect, BDR_RAISEDINNER, BF_RECT);
    // DrawEdge does not shrink the rectangle without BF_ADJUST, so the step inwards from the outer
    // edge to the ring is made here.
    InflateRect(&rect, -1, -1);
    // The ring is left out when the dock's background also covers its toolbars, as it would paint
    // over that background.
    if (FCurrentDock->UsingBackground() && FCurrentDock->GetBackgroundOnToolbars())
        return;
    if (look != TTBLook::OfficeXP) {
        FrameWithColor(DC, rect, ColorToRGB(FColor));
        return;
    }
    const bool menuBar = FControlStyle.Contains(csMenuEvents);
    const bool toolbarRing = !menuBar || FSkin->GetOptions().Contains(tboMenuTBColor);
    FrameWithColor(DC, rect, SkinRole(toolbarRing ? tcToolbar : tcFace));
    const COLORREF face = SkinRole(tcFace);
    // The four corner pixels of the ring are set back to the face colour. Right and bottom are
    // exclusive, hence the - 1.
    for (const TPoint corner :
         {TPoint(rect.left, rect.top), TPoint(rect.right - 1, rect.top),
          TPoint(rect.left, rect.bottom - 1), TPoint(rect.right - 1, rect.bottom - 1)})
        SetPixel(DC, corner.x, corner.y, face);
}

void TTBCustomDockableWindow::PaintDockedCaption(HDC DC)
{
    const int height = GetSystemMetrics(SM_CYSMCAPTION) - 2;
    // The strip lies in window coordinates. The 2 added to the client width is the left frame, so
    // it ends level with the client area.
    TRect strip(2, 2, ClientWidth() + 2, 2 + height);
    FillWithColor(DC, strip, SkinRole(tcDockBorderTitle));
    TRect text = strip;
    text.left += 2;
    // The text ends where the close button begins, so a long caption gets its ellipsis before the
    // button and does not run under it.
    if (FCloseButtonWhenDocked)
        text.right = DockedCloseButtonRect().left;
    HGDIOBJ oldFont = SelectObject(DC, FSkin->GetCaptionFont()->GetHandle());
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, RGB(255, 255, 255));
    static constexpr UINT alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    // The table is indexed by FDockTextAlign, so its order has to follow the values of that type.
    DrawText(DC, GetCaption(), &text,
             alignments[FDockTextAlign] | DT_SINGLELINE | DT_TOP | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The DC may belong to the caller, so the skin's font must not stay selected in it.
    SelectObject(DC, oldFont);
}

void TTBCustomDockableWindow::PaintDragHandle(HDC DC)
{
    const bool vertical = FCurrentDock->Vertical();
    const int handle = DragHandleSize();
    // The handle area in window coordinates, along the dock from the frame's edge.
    TRect area =
        vertical ? TRect(2, 2, FWidth - 2, 2 + handle) : TRect(2, 2, 2 + handle, FHeight - 2);
    FillWithColor(DC, area, HandleBackground());
    // The area is filled before this test because a dhNone bar with a close button still has a
    // strip to cover.
    if (FDragHandleStyle == dhNone)
        return;
    const int strips = FDragHandleStyle == dhDouble ? 2 : 1;
    // This is the distance from the window edge to the first strip. Without a close button a
    // double handle covers 4 to 10 within an area from 2 to 11, and a single one covers 3 to 6
    // within 2 to 8.
    int along = FDragHandleStyle == dhDouble ? 4 : 3;
    if (FCloseButtonWhenDocked)
        along = FDragHandleStyle == dhDouble ? 5 : 7;
    const int thickness = vertical ? ClientWidth() : ClientHeight();
    int acrossStart = 2;
    // In a horizontal dock the close button is at the top of the handle, so the strips begin 2
    // pixels below it: a bottom of 13 gives 15. In a vertical dock it is at the far end and the
    // start stays at 2.
    if (FCloseButtonWhenDocked)
        acrossStart = (vertical ? 0 : DockedCloseButtonRect().bottom) + 2;
    int acrossEnd = thickness + 2;
    if (FDragHandleStyle == dhSingle) {
        // A single handle is one pixel shorter at both ends than a double one.
        ++acrossStart;
        --acrossEnd;
    }
    const TTBLook look = LookOf(FSkin);
    for (int i = 0; i < strips; ++i) {
        const int start = along + 3 * i;
        TRect strip = vertical ? TRect(acrossStart, start, acrossEnd, start + 3)
                               : TRect(start, acrossStart, start + 3, acrossEnd);
        if (look == TTBLook::Classic) {
            DrawEdge(DC, &strip, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
            const TPoint pastEnd =
                vertical ? TPoint(strip.right, strip.top) : TPoint(strip.left, strip.bottom);
            SetPixel(DC, pastEnd.x, pastEnd.y, GetSysColor(COLOR_BTNHIGHLIGHT));
            continue;
        }
        // Each strip is 3 pixels thick, and the dots run along its middle line, which is why 1 is
        // added to its edge below. They are 2 pixels apart in Office XP and 4 in the other skinned
        // looks.
        const int step = look == TTBLook::OfficeXP ? 2 : 4;
        const COLORREF dot = SkinRole(tcDragHandle);
        for (int across = vertical ? strip.left : strip.top;
             across < (vertical ? strip.right : strip.bottom); across += step)
            SetPixel(DC, vertical ? across : strip.left + 1, vertical ? strip.top + 1 : across,
                     dot);
    }
}

void TTBCustomDockableWindow::PaintDockedCloseButton(HDC DC)
{
    const TRect button = DockedCloseButtonRect();
    const bool skinned = LookOf(FSkin) != TTBLook::Classic;
    // Only the classic look has a sunken edge. A pushed button in a skinned look goes on to the
    // hover branch and otherwise shows the push by its shifted cross alone.
    if (FCloseButtonDown && !skinned) {
        TRect edge = button;
        DrawEdge(DC, &edge, EDGE_SUNKEN, BF_RECT);
    } else if (FCloseButtonHover) {
        if (skinned) {
            tb_detail::FillAndFrame(DC, button, SkinRole(tcSelBar), SkinRole(tcSelBarBorder));
        } else {
            TRect edge = button;
            DrawEdge(DC, &edge, BDR_RAISEDINNER, BF_RECT);
        }
    }
    TRect glyph = button;
    // A button of 11 pixels leaves 7 for the cross.
    InflateRect(&glyph, -2, -2);
    if (FCloseButtonDown)
        OffsetRect(&glyph, 1, 1);
    // The cross is white on a docked caption, like the caption's text, and takes the system's
    // button text colour elsewhere.
    DrawGlyphPattern(DC, DockedCloseGlyph, glyph,
                     HasDockedCaption() ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNTEXT));
}

bool TTBCustomDockableWindow::CursorOnDockedCloseButton()
{
    TPoint cursor;
    TRect window;
    GetCursorPos(&cursor);
    GetWindowRect(Handle(), &window);
    return DockedCloseButtonRect().Contains(TPoint(cursor.x - window.left, cursor.y - window.top));
}

void TTBCustomDockableWindow::SetCloseButtonHover(bool Value)
{
    // This is called on every mouse move over the bar, so an unchanged state must not cause a
    // repaint.
    if (Value == FCloseButtonHover)
        return;
    FCloseButtonHover = Value;
    RedrawDockedNCArea();
}

void TTBCustomDockableWindow::SetCloseButtonDown(bool Value)
{
    if (Value == FCloseButtonDown)
        return;
    FCloseButtonDown = Value;
    RedrawDockedNCArea();
}

// The close button acts as a push button: it shows pushed while the held mouse is over it and
// closes the bar when the left button is released there. Keys and other buttons are swallowed
// meanwhile.
void TTBCustomDockableWindow::TrackDockedCloseButton()
{
    HWND wnd = Handle();
    SetCapture(wnd);
    SetCloseButtonDown(true);
    bool released = false;
    MSG msg;
    // Losing the capture to another window also ends the loop. Released then stays false, and the
    // bar is not closed.
    while (!released && GetCapture() == wnd) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // GetMessage returns zero for WM_QUIT and has taken it off the queue. It is posted
            // again with its exit code so that the outer message loop ends as well.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            // Capture brings mouse moves here from outside the window too, so the button pops up
            // when the pointer leaves it and goes down again on return.
            SetCloseButtonDown(CursorOnDockedCloseButton());
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_LBUTTONDOWN ||
                   msg.message == WM_LBUTTONDBLCLK) {
            // A fresh left press ends the loop as well, since it means the release was not seen,
            // but it does not count as a click.
            released = true;
        } else if (!(msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) &&
                   !(msg.message >= WM_RBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK)) {
            TranslateMessage(&msg);
            // Other messages are still dispatched, so painting and timers go on while the button
            // is held.
            DispatchMessage(&msg);
        }
    }
    // Released is tested first because after the other exits msg does not hold the mouse message
    // that ended the press.
    const bool counted = released && msg.message == WM_LBUTTONUP && CursorOnDockedCloseButton();
    if (GetCapture() == wnd)
        ReleaseCapture();
    SetCloseButtonDown(false);
    // Close comes last, when the capture and the pushed look have already been undone.
    if (counted)
        Close();
}
