#pragma once
// Mouse capture and leave tracking. Capture: while a window holds it, every mouse message of the
// thread goes to that window (redirected when it leaves the queue, its point rebuilt in the
// window's client coordinates). A window losing the capture gets WM_CAPTURECHANGED (lParam: the new
// holder, or nullptr). WM_CANCELMODE asks the holder to end whatever mouse mode it is in; its
// default handling releases the capture.
#include "platform/winapi/messages.h"

HWND GetCapture();
// Returns the previous holder. A stale handle releases the capture.
HWND SetCapture(HWND Wnd);
BOOL ReleaseCapture();
// Sends WM_CANCELMODE to the capture holder (a modal window is about to open, the application is
// deactivated); does nothing when nobody holds the capture.
void CancelMode();

// Leave tracking: one window per thread is told once, by a posted WM_MOUSELEAVE, that the pointer
// left its client area (the queue hands a mouse message to another window or to a frame, or the
// pointer leaves the window's widget); then tracking stops. With TME_NONCLIENT, one window per
// thread is told likewise, by WM_NCMOUSELEAVE, that the pointer left its frame (the queue hands a
// mouse message to a client area or to another window's frame, or the pointer leaves the widget).
struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};
enum : DWORD { TME_LEAVE = 0x00000002, TME_NONCLIENT = 0x00000010, TME_CANCEL = 0x80000000 };
// TME_LEAVE (with TME_NONCLIENT: its frame) tracks a window of the calling thread (a window tracked
// before is told it was left); TME_CANCEL added stops tracking the window without a message.
// FALSE for other flags or a stale window.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* EventTrack);

namespace detail {
// The window is going away: the capture leaves it without messages.
void ForgetCapture(HWND Wnd);
// The queue hands out a mouse message for the client area of Wnd, or for its frame when
// NonClient: a tracked window the pointer is no longer over is left.
void MouseMessageFor(HWND Wnd, bool NonClient);
} // namespace detail
