/*
 * Pumps the thread's messages while the given window holds the capture and sorts them into keys,
 * mouse input and the rest. The capture is tested before each message is fetched, so losing it
 * while a message is dispatched ends the loop with false.
 */
#include "toolbars/tb_mouse_loop.h"

#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

namespace {

TPoint MouseLoopScreenPoint(const MSG& Msg)
{
    TPoint point = LParamToPoint(Msg.lParam);
    ClientToScreen(Msg.hwnd, &point);
    return point;
}

bool IsKeyMessage(UINT Message)
{
    return Message >= WM_KEYFIRST && Message <= WM_KEYLAST;
}

} // namespace

bool RunMouseLoop(HWND Capture, TPoint& Last, const TTBMouseLoopHandlers& Handlers)
{
    MSG msg;
    while (GetCapture() == Capture) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // GetMessage has already taken WM_QUIT off the queue; posting it again lets the outer
            // message loop end too.
            PostQuitMessage(int(msg.wParam));
            return false;
        }
        if (IsKeyMessage(msg.message)) {
            const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
            const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
            if (msg.wParam == VK_ESCAPE && down)
                return false;
            if (msg.wParam == VK_CONTROL && (down || up) && Handlers.Ctrl)
                Handlers.Ctrl(down);
            continue;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            // A release at a new position goes through Move first, so the caller has seen the
            // final point before true is returned.
            if (const TPoint point = MouseLoopScreenPoint(msg); point != Last) {
                Last = point;
                Handlers.Move(point);
            }
            if (msg.message == WM_LBUTTONUP)
                return true;
            continue;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return false;
        default:
            break;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return false;
}
