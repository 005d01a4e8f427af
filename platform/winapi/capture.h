#pragma once
// Mouse capture: while a window holds it, every mouse message of the thread goes to that window
// (redirected when it leaves the queue, its point rebuilt in the window's client coordinates).
// A window losing the capture gets WM_CAPTURECHANGED (lParam: the new holder, or nullptr).
// WM_CANCELMODE asks the holder to end whatever mouse mode it is in; its default handling
// releases the capture.
#include "platform/winapi/messages.h"

HWND GetCapture();
// Returns the previous holder. A stale handle releases the capture.
HWND SetCapture(HWND Wnd);
BOOL ReleaseCapture();
// Sends WM_CANCELMODE to the capture holder (a modal window is about to open, the application is
// deactivated); does nothing when nobody holds the capture.
void CancelMode();

namespace detail {
// The window is going away: the capture leaves it without messages.
void ForgetCapture(HWND Wnd);
} // namespace detail
