// The floating frame's non-client area: its geometry, what the mouse hits there, the close
// button, keeping the activation on the bar's form, and drawing in the classic and skinned looks.
#include "platform/forms/screen.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"
#include "platform/winapi/window_dc.h"
#include "toolbars/detail/tb_item_painter.h"
#include "toolbars/tb_caption_font.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_dockable_window.h"
#include "toolbars/tb_floating_window_parent.h"
#include "toolbars/tb_skin.h"

#include <array>

namespace {
// The close cross, 8 by 7, two pixels thick, one byte per row.
constexpr std::array<uint8_t, 7> FloatingCloseGlyph{0xC3, 0x66, 0x3C, 0x18, 0x3C, 0x66, 0xC3};

void DrawFloatingCloseGlyph(HDC DC, TPoint Origin, COLORREF Color)
{
    // Set bits are painted from the highest bit at the left; clear bits leave the background
    // already drawn there.
    for (int y = 0; y < int(FloatingCloseGlyph.size()); ++y)
        for (int x = 0; x < 8; ++x)
            if (FloatingCloseGlyph[size_t(y)] & (0x80 >> x))
                SetPixel(DC, Origin.x + x, Origin.y + y, Color);
}

COLORREF FloatingSkinColor(TTBCustomDockableWindow* Bar, TTBColorRole Role)
{
    // Needs a bar with a skin, as the pointer is used unchecked; ColorToRGB turns the skin's
    // colour into one GDI can take.
    return ColorToRGB(Bar->GetSkin()->GetColors()->GetColor(Role));
}
} // namespace

TRect TTBFloatingFrameGeometry::CaptionRect(bool ExcludeCloseButton) const
{
    // With a border of 4, a caption height of 17 and a client width of 200, the classic caption
    // spans 4 to 204 across and 4 to 20 down. A skinned one lies one pixel further left and up.
    TRect rect(0, 0, ClientWidth, CaptionHeight - 1);
    const int offset = Skinned ? 0 : 1;
    OffsetRect(&rect, Border.x - 1 + offset, Border.y - 1 + offset);
    // The strip loses a square of its own height: in the classic example the right end goes from
    // 204 to 188.
    if (ExcludeCloseButton && CloseButton)
        rect.right -= rect.Height();
    return rect;
}

TRect TTBFloatingFrameGeometry::CloseButtonRect() const
{
    TRect rect = CaptionRect(false);
    // In the classic example the button runs from 204 - 17 + 1 = 188 to 204, just the part
    // CaptionRect(true) leaves off. A skinned button starts at 203 - 17 = 186.
    rect.left = rect.right - CaptionHeight + (Skinned ? 0 : 1);
    if (WindowsXPLook)
        --rect.right;
    return rect;
}

int TTBFloatingFrameGeometry::HitTest(TPoint Point) const
{
    // Tested before the sizing zones, so the caption wins where a skinned caption reaches into the
    // border.
    if (ShowCaption && CaptionRect(false).Contains(Point))
        return CloseButton && CloseButtonRect().Contains(Point) ? HT_TB_CLOSE : HT_TB_CAPTION;
    if (!Resizable)
        return 0;
    const int width = WindowSize.x;
    const int height = WindowSize.y;
    // With a caption height of 17 and a border of 4 this is 20. On an edge 200 long, positions 0
    // to 19 and 180 to 199 then give the corner codes.
    const int corner = CaptionHeight + Border.x - 1;
    // Along an edge, the corner codes take the stretch nearest each corner.
    const auto along = [this, corner](int Pos, int Length, LRESULT Low, LRESULT Middle,
                                      LRESULT High) {
        // Without corner sizing the whole edge answers with its plain side code.
        if (!Corners)
            return Middle;
        if (Pos < corner)
            return Low;
        if (Pos >= Length - corner)
            return High;
        return Middle;
    };
    // Top and bottom come before the sides, so they decide where the zones cross in a corner.
    if (Point.y >= 0 && Point.y < Border.y)
        return int(along(Point.x, width, HTTOPLEFT, HTTOP, HTTOPRIGHT));
    // One pixel deeper than the top zone: with a height of 100 and a border of 4 it covers 95 to
    // 99, against 0 to 3 at the top. The right zone is deeper than the left in the same way.
    if (Point.y >= height - Border.y - 1 && Point.y < height)
        return int(along(Point.x, width, HTBOTTOMLEFT, HTBOTTOM, HTBOTTOMRIGHT));
    if (Point.x >= 0 && Point.x < Border.x)
        return int(along(Point.y, height, HTTOPLEFT, HTLEFT, HTBOTTOMLEFT));
    if (Point.x >= width - Border.x - 1 && Point.x < width)
        return int(along(Point.y, height, HTTOPRIGHT, HTRIGHT, HTBOTTOMRIGHT));
    return 0;
}

TTBFloatingFrameGeometry TTBFloatingWindowParent::Geometry() const
{
    // Built anew on each call, so a change of size, skin or desktop setting needs no cached copy
    // refreshed.
    TTBFloatingFrameGeometry g;
    g.WindowSize = TPoint(FWidth, FHeight);
    g.CaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
    g.ClientWidth = ClientWidth();
    // Without a bar, the remaining fields keep their defaults.
    if (!FDockableWindow)
        return g;
    const TTBSkins type = FDockableWindow->GetSkin()->GetSkinType();
    g.Border = FDockableWindow->GetFloatingBorderSize();
    g.ShowCaption = FDockableWindow->GetShowCaption();
    g.CloseButton = FDockableWindow->GetCloseButton();
    g.Resizable = FDockableWindow->GetResizable();
    g.Corners = FDockableWindow->ResizeByCorners();
    // True for the Windows XP skin type too; WindowsXPLook then tells it apart.
    g.Skinned = type != tbsDisabled;
    g.WindowsXPLook = type == tbsWindowsXP;
    return g;
}

bool TTBFloatingWindowParent::DispatchNonClient(TMessage& Message)
{
    // False passes the message on to TCustomForm in Dispatch. While designing, or without a bar,
    // the frame behaves as a plain form.
    if (!FDockableWindow || GetComponentState().Contains(csDesigning))
        return false;
    switch (Message.Msg) {
    case WM_NCCALCSIZE: {
        // The caption follows the desktop's settings as they are now.
        RebuildSmallCaptionFont();
        // On entry this holds the proposed window rectangle and on return the client rectangle.
        // The address also fits when the message carries a single rectangle, as rgrc is the
        // structure's first member.
        TRect& rect = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0];
        const TRect area = FDockableWindow->GetFloatingNCArea();
        rect = TRect(rect.left + area.left, rect.top + area.top, rect.right - area.right,
                     rect.bottom - area.bottom);
        Message.Result = 0;
        return true;
    }
    case WM_NCHITTEST: {
        TCustomForm::Dispatch(Message);
        // The form's answer stands for the client area; other answers are replaced by the frame's
        // own geometry below.
        if (Message.Result == HTCLIENT)
            return true;
        TRect window;
        GetWindowRect(Handle(), &window);
        const TPoint point = LParamToPoint(Message.LParam);
        // The message carries screen coordinates, while HitTest expects them relative to the
        // window's corner.
        Message.Result = Geometry().HitTest(TPoint(point.x - window.left, point.y - window.top));
        return true;
    }
    case WM_NCLBUTTONDOWN:
        NCLeftButtonDown(Message);
        return true;
    case WM_NCLBUTTONDBLCLK:
        // A double click elsewhere on the frame is swallowed, so the form's own handling does not
        // run for it.
        if (Message.WParam == WPARAM(HT_TB_CAPTION))
            FDockableWindow->DoubleClick();
        return true;
    case WM_RBUTTONUP:
        return NCRightButtonUp(Message);
    case WM_NCMOUSEMOVE:
        // The hot close button cools down when the pointer leaves the frame, for the bar or
        // for another window.
        RequestMouseTracking(Handle(), TME_LEAVE | TME_NONCLIENT);
        SetCloseButtonHot(Message.WParam == WPARAM(HT_TB_CLOSE));
        // The state is updated on the way; the form still handles the move itself.
        return false;
    case WM_NCMOUSELEAVE:
        SetCloseButtonHot(false);
        return true;
    case WM_NCPAINT:
        // The platform paints the frame inside its paint pass and hands over that DC.
        DrawNCArea(HDC(Message.WParam));
        return true;
    case WM_PRINT:
        EmulatePrint(Handle(), Message, [this](HWND, HDC DC) { DrawNCArea(DC); });
        return true;
    case WM_MOUSEACTIVATE:
        MouseActivate(Message);
        return true;
    case WM_ACTIVATE:
        TCustomForm::Dispatch(Message);
        Activated(Message);
        return true;
    case CM_DIALOGKEY:
        // Plain Escape hands the focus back to the bar's form. With Shift, Ctrl or Alt down, or
        // without a form, the key is left to the form's handling.
        if (Message.WParam == VK_ESCAPE && GetKeyState(VK_SHIFT) >= 0 &&
            GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && FParentForm) {
            FParentForm->SetFocus();
            Message.Result = 1;
            return true;
        }
        return false;
    case WM_MOVE:
        TCustomForm::Dispatch(Message);
        // Raised after the form has handled the move.
        if (FDockableWindow->FOnMove)
            FDockableWindow->FOnMove(FDockableWindow);
        return true;
    default:
        return false;
    }
}

void TTBFloatingWindowParent::NCLeftButtonDown(TMessage& Message)
{
    const int code = int(Message.WParam);
    // HTLEFT to HTBOTTOMRIGHT are consecutive, and the subtraction needs TTBSizeHandle in the same
    // order: HTTOP is 12, less 10 gives handle 2. A sizing code is swallowed even when the bar
    // cannot be resized.
    if (code >= HTLEFT && code <= HTBOTTOMRIGHT) {
        if (FDockableWindow->GetResizable())
            FDockableWindow->BeginSizing(TTBSizeHandle(code - HTLEFT));
        return;
    }
    if (code == HT_TB_CAPTION) {
        // Given in the bar's client coordinates; as the caption lies above the bar, y comes out
        // negative.
        const TPoint client = FDockableWindow->ScreenToClient(LParamToPoint(Message.LParam));
        FDockableWindow->BeginMoving(client.x, client.y);
        return;
    }
    if (code == HT_TB_CLOSE) {
        TrackCloseButton();
        return;
    }
    TCustomForm::Dispatch(Message);
}

// The bar fills the client area, so a right release that reaches the frame itself lies on its
// border or caption (the platform hands right releases over a frame to the window as client
// messages): it opens the bar's context menu there.
bool TTBFloatingWindowParent::NCRightButtonUp(TMessage& Message)
{
    const TPoint point = LParamToPoint(Message.LParam);
    // A release within the client area is left to the form.
    if (GetClientRect().Contains(point))
        return false;
    const TPoint screen = ClientToScreen(point);
    // WM_CONTEXTMENU carries screen coordinates, hence the conversion above.
    SendMessage(FDockableWindow->Handle(), WM_CONTEXTMENU, WPARAM(FDockableWindow->Handle()),
                PointToLParam(screen));
    Message.Result = 0;
    return true;
}

bool TTBFloatingWindowParent::CursorOnCloseButton() const
{
    // Reads the pointer's present position and reuses HitTest, so pushing and releasing agree with
    // the zone that started the press. The window must already exist.
    TPoint cursor;
    TRect window;
    GetCursorPos(&cursor);
    GetWindowRect(FHandle, &window);
    return Geometry().HitTest(TPoint(cursor.x - window.left, cursor.y - window.top)) == HT_TB_CLOSE;
}

// The button counts only when the left button is released over it.
void TTBFloatingWindowParent::TrackCloseButton()
{
    HWND wnd = Handle();
    SetCapture(wnd);
    FCloseButtonPushed = true;
    RedrawNCArea();
    bool counted = false;
    MSG msg;
    // Runs its own message loop for as long as the frame holds the capture. Losing it to another
    // window ends the loop with counted still false, so the bar stays open.
    while (GetCapture() == wnd) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The quit message was taken from the queue here, so it is posted again for the loops
            // outside.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            // The pushed look follows the pointer on and off the button, with a redraw just when
            // it changes.
            if (const bool over = CursorOnCloseButton(); over != FCloseButtonPushed) {
                FCloseButtonPushed = over;
                RedrawNCArea();
            }
        } else if (msg.message == WM_LBUTTONUP) {
            counted = CursorOnCloseButton();
            break;
        } else if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) {
            // A new press without a release in between gives up the click.
            break;
        } else if (!(msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) &&
                   !(msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)) {
            // Painting, timers and the like go on while the button is held; keyboard and remaining
            // mouse messages are dropped.
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The capture may already belong to another window, which must keep it.
    if (GetCapture() == wnd)
        ReleaseCapture();
    FCloseButtonPushed = false;
    RedrawNCArea();
    // Comes last, after the capture and the pushed look are reset, so nothing here uses the frame
    // once closing has begun.
    if (counted)
        FDockableWindow->Close();
}

void TTBFloatingWindowParent::SetCloseButtonHot(bool Value)
{
    // Mouse moves arrive in a stream; without this test each one would repaint the frame.
    if (Value == FCloseButtonHot)
        return;
    FCloseButtonHot = Value;
    RedrawNCArea();
}

void TTBFloatingWindowParent::RedrawNCArea()
{
    // SWP_FRAMECHANGED without a move or resize makes Windows recompute and repaint the frame, so
    // the WM_NCCALCSIZE case runs again as well.
    if (HandleAllocated() && IsWindowVisible(FHandle))
        SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// A press on the frame leaves the activation on the bar's form.
void TTBFloatingWindowParent::MouseActivate(TMessage& Message)
{
    // Refuses the activation but still lets the press through. As the window then does not come
    // forward by itself, it is raised by hand on the next line.
    Message.Result = MA_NOACTIVATE;
    SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TCustomForm* shower = FDockableWindow->ShowingForm();
    // The showing form is activated just in the fmOnTopOfParentForm mode, when the bar asks for it
    // and the frame is not itself the active window.
    if (FDockableWindow->GetFloatingMode() != fmOnTopOfParentForm ||
        !FDockableWindow->GetActivateParent() || !shower || !shower->HandleAllocated() ||
        GetActiveWindow() == FHandle)
        return;
    SetActiveWindow(shower->Handle());
    // The bar's own form is brought forward too when another form does the showing, but it is not
    // activated.
    if (FParentForm && FParentForm != shower && FParentForm->HandleAllocated())
        SetWindowPos(FParentForm->Handle(), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TTBFloatingWindowParent::Activated(TMessage& Message)
{
    const bool active = LOWORD(Message.WParam) != WA_INACTIVE;
    TCustomForm* shower = FDockableWindow->ShowingForm();
    // Makes the showing form's caption look active or inactive along with the frame.
    if (shower && shower->HandleAllocated())
        SendMessage(shower->Handle(), WM_NCACTIVATE, active, 0);
    if (!active || !shower || !shower->HandleAllocated())
        return;
    // A hidden frame must not keep the activation; it goes to the first visible, enabled form in
    // the screen's list that has a window.
    if (!IsWindowVisible(FHandle)) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* form = Screen->Forms(i);
            if (form != this && form->HandleAllocated() && IsWindowVisible(form->Handle()) &&
                form->GetEnabled()) {
                SetActiveWindow(form->Handle());
                break;
            }
        }
    } else if (HWND(Message.LParam) != shower->Handle()) {
        // LParam names the window losing the activation. If that was the showing form, the frame
        // keeps the activation, so the two do not hand it back and forth; coming from elsewhere,
        // it goes on to the showing form.
        SetActiveWindow(shower->Handle());
    }
}

void TTBFloatingWindowParent::DrawNCArea(HDC DC)
{
    const TTBFloatingFrameGeometry g = Geometry();
    // The Windows XP skin is drawn by DrawClassicFrame, which has its own branch for it.
    if (g.Skinned && FDockableWindow->GetSkin()->GetSkinType() == tbsOfficeXP)
        DrawSkinnedFrame(DC, g);
    else
        DrawClassicFrame(DC, g);
}

void TTBFloatingWindowParent::DrawClassicFrame(HDC DC, const TTBFloatingFrameGeometry& G)
{
    TRect window(0, 0, FWidth, FHeight);
    const TRect area = FDockableWindow->GetFloatingNCArea();
    const TRect client(area.left, area.top, FWidth - area.right, FHeight - area.bottom);
    SaveDC(DC);
    // The fills below cover the whole window rectangle; excluding the client area keeps them off
    // the bar.
    ExcludeClipRect(DC, client.left, client.top, client.right, client.bottom);
    TRect edge = window;
    DrawEdge(DC, &edge, EDGE_RAISED, BF_RECT);
    // Steps inside the raised edge, which is two pixels thick on each side.
    InflateRect(&window, -2, -2);
    tb_detail::FillWithColor(DC, window, GetSysColor(COLOR_BTNFACE));
    if (G.ShowCaption) {
        if (G.WindowsXPLook) {
            TRect caption = G.CaptionRect(false);
            // Lets the toolbar colour show for two pixels to the right of the framed caption drawn
            // next.
            caption.right += 2;
            tb_detail::FillWithColor(DC, caption, FloatingSkinColor(FDockableWindow, tcToolbar));
            tb_detail::FillAndFrame(DC, G.CaptionRect(false),
                                    FloatingSkinColor(FDockableWindow, tcSelBar),
                                    FloatingSkinColor(FDockableWindow, tcSelBarBorder));
        } else {
            const bool inactive = FDockableWindow->CaptionInactive();
            tb_detail::FillWithColor(
                DC, G.CaptionRect(true),
                GetSysColor(inactive ? COLOR_INACTIVECAPTION : COLOR_ACTIVECAPTION));
        }
        DrawCaptionText(DC, G.CaptionRect(!G.WindowsXPLook),
                        G.WindowsXPLook ? FloatingSkinColor(FDockableWindow, tcCaptionText)
                                        : GetSysColor(FDockableWindow->CaptionInactive()
                                                          ? COLOR_INACTIVECAPTIONTEXT
                                                          : COLOR_CAPTIONTEXT));
        // The caption rectangle is one pixel shorter than the caption height; this fills the row
        // left below it, 20 in the classic example.
        TRect line = G.CaptionRect(false);
        line.top = line.bottom;
        line.bottom = line.top + 1;
        tb_detail::FillWithColor(DC, line, GetSysColor(COLOR_BTNFACE));
        // Drawn after the caption and its text because it paints over its own part of the strip.
        if (G.CloseButton)
            DrawCloseButton(DC, G);
    }
    // Undoes the clipping, so the caller gets the DC back as it was.
    RestoreDC(DC, -1);
}

void TTBFloatingWindowParent::DrawSkinnedFrame(HDC DC, const TTBFloatingFrameGeometry& G)
{
    TRect window(0, 0, FWidth, FHeight);
    const TRect area = FDockableWindow->GetFloatingNCArea();
    SaveDC(DC);
    // Protects the bar from the fills that follow, as in the classic frame.
    ExcludeClipRect(DC, area.left, area.top, FWidth - area.right, FHeight - area.bottom);
    tb_detail::FrameWithColor(DC, window, FloatingSkinColor(FDockableWindow, tcDockBorderOut));
    // Two borders of one pixel lie inside each other, and the face colour fills what remains
    // within them.
    InflateRect(&window, -1, -1);
    tb_detail::FrameWithColor(DC, window, FloatingSkinColor(FDockableWindow, tcDockBorderIn));
    InflateRect(&window, -1, -1);
    tb_detail::FillWithColor(DC, window, FloatingSkinColor(FDockableWindow, tcFace));
    if (G.ShowCaption) {
        TRect caption = G.CaptionRect(false);
        // With a border of 4 and a client width of 200 the caption spans 3 to 203. Two more pixels
        // take it to 205, which in a window 208 wide leaves 3 on the right as on the left.
        caption.right += 2;
        tb_detail::FillWithColor(DC, caption,
                                 FloatingSkinColor(FDockableWindow, tcDockBorderTitle));
        DrawCaptionText(DC, G.CaptionRect(G.CloseButton),
                        FloatingSkinColor(FDockableWindow, tcCaptionText));
        TRect line = G.CaptionRect(false);
        line.top = line.bottom;
        line.bottom = line.top + 2;
        tb_detail::FillWithColor(DC, line, FloatingSkinColor(FDockableWindow, tcFace));
        if (G.CloseButton)
            DrawCloseButton(DC, G);
    }
    RestoreDC(DC, -1);
}

// The bar's caption within Caption (a little in from its ends), aligned as the bar asks, in
// Color: in the skin's own caption font when it has one, else in the desktop's small caption font.
void TTBFloatingWindowParent::DrawCaptionText(HDC DC, TRect Caption, COLORREF Color)
{
    Caption.left += 2;
    Caption.right -= 1;
    const TTBBaseSkin* skin = FDockableWindow->GetSkin();
    // The skin's font counts just when a skin is in use and does not take its parent's font.
    TFont* font = skin->GetSkinType() != tbsDisabled && !skin->GetParentFont()
                      ? skin->GetCaptionFont()
                      : TBSmallCaptionFont();
    HGDIOBJ oldFont = SelectObject(DC, font->GetHandle());
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, Color);
    // Indexed by the bar's text alignment, so the order left, right, centre must match that enum.
    static constexpr UINT alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    // Text too long for the strip ends in an ellipsis, and an ampersand is drawn as it stands
    // instead of underlining the next letter.
    DrawText(DC, GetCaption(), &Caption,
             alignments[FDockableWindow->GetDockTextAlign()] | DT_SINGLELINE | DT_VCENTER |
                 DT_END_ELLIPSIS | DT_NOPREFIX);
    // The earlier font goes back, so the caption font does not stay selected in the DC.
    SelectObject(DC, oldFont);
}

void TTBFloatingWindowParent::DrawCloseButton(HDC DC, const TTBFloatingFrameGeometry& G)
{
    TRect button = G.CloseButtonRect();
    if (!G.Skinned) {
        const COLORREF caption = GetSysColor(
            FDockableWindow->CaptionInactive() ? COLOR_INACTIVECAPTION : COLOR_ACTIVECAPTION);
        tb_detail::FillWithColor(DC, button, caption);
        // Inset from the caption-coloured square: a button at 188, 4 to 204, 20 gives a control at
        // 188, 6 to 202, 18.
        TRect control(button.left, button.top + 2, button.right - 2, button.bottom - 2);
        DrawFrameControl(DC, &control, DFC_CAPTION,
                         DFCS_CAPTIONCLOSE | (FCloseButtonPushed ? UINT(DFCS_PUSHED) : 0u));
        return;
    }
    // Past the classic return above, a skin type other than Windows XP takes the Office XP look
    // here.
    const bool officeXP = !G.WindowsXPLook;
    if (officeXP)
        tb_detail::FillWithColor(DC, button, FloatingSkinColor(FDockableWindow, tcDockBorderTitle));
    else
        button = TRect(button.left, button.top + 1, button.right - 1, button.bottom - 1);
    if (FCloseButtonPushed)
        tb_detail::FillAndFrame(DC, button, FloatingSkinColor(FDockableWindow, tcSelPushed),
                                FloatingSkinColor(FDockableWindow, tcSelItemBorder));
    else
        tb_detail::FillWithColor(
            DC, button,
            FloatingSkinColor(FDockableWindow, officeXP ? tcDockBorderTitle : tcSelBar));
    // A button from 186, 3 to 203, 19 gives a box from 190, 7 to 201, 17 after the inset and
    // shift. The 8 by 7 cross then starts at 191, 8.
    TRect glyph = button;
    InflateRect(&glyph, -3, -3);
    OffsetRect(&glyph, 1, 1);
    // The highlight box is drawn before the cross, which would otherwise be covered. A pushed
    // button has its own fill, so it gets no highlight.
    if (officeXP && FCloseButtonHot && !FCloseButtonPushed)
        tb_detail::FillAndFrame(DC, glyph, FloatingSkinColor(FDockableWindow, tcSelBar),
                                FloatingSkinColor(FDockableWindow, tcSelBarBorder));
    const TPoint origin(glyph.left + (glyph.Width() - 8) / 2, glyph.top + (glyph.Height() - 7) / 2);
    // The glyph takes the caption text colour, or shows inverted while pushed (the other way
    // round in the Windows XP look).
    const bool inverted = FCloseButtonPushed != G.WindowsXPLook;
    DrawFloatingCloseGlyph(DC, origin,
                           inverted ? RGB(255, 255, 255)
                                    : FloatingSkinColor(FDockableWindow, tcCaptionText));
}
