#include "platform/winapi/capture.h"

#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

namespace {
thread_local HWND Capture = nullptr;
} // namespace

HWND GetCapture()
{
    return Capture;
}

HWND SetCapture(HWND Wnd)
{
    HWND old = Capture;
    if (Wnd == old)
        return old;
    Capture = IsWindow(Wnd) ? Wnd : nullptr;
    if (old)
        SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(Capture));
    return old;
}

BOOL ReleaseCapture()
{
    SetCapture(nullptr);
    return TRUE;
}

void CancelMode()
{
    if (Capture)
        SendMessage(Capture, WM_CANCELMODE, 0, 0);
}

namespace detail {

void ForgetCapture(HWND Wnd)
{
    if (Capture == Wnd)
        Capture = nullptr;
}

} // namespace detail
