#pragma once
// The window handle table. An HWND is an opaque id that is never reused: a stale id is refused
// safely (SendMessage to it returns 0, IsWindow is false). A handle carries the procedure that
// handles its messages and, for windowed controls, the host QWidget that shows it.
#include "platform/winapi/messages.h"

#include <QRegion>
#include <functional>

class QWidget;

// Handles one message sent or dispatched to a window; the answer goes into Message.Result.
using TWindowProcedure = std::function<void(HWND Wnd, TMessage& Message)>;

// Registers a window. Widget may be nullptr (a window without a host, as the timer windows);
// Parent is the window's parent handle, or nullptr for a top-level window.
HWND CreateWindowHandle(TWindowProcedure Procedure, QWidget* Widget, HWND Parent = nullptr);
// Tells the CBT hooks, sends WM_DESTROY, destroys the child windows, then forgets the handle:
// its timers stop, the capture and the focus leave it. FALSE for a stale handle.
BOOL DestroyWindow(HWND Wnd);
BOOL IsWindow(HWND Wnd);
// What a window does with a message its procedure leaves alone: WM_CANCELMODE releases the
// capture, WM_CLOSE destroys the window, WM_MOUSEWHEEL goes up to the parent, WM_NCHITTEST answers
// HTCLIENT inside the window, WM_PAINT validates; everything else answers 0.
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);

HWND GetParent(HWND Wnd);
HWND SetParent(HWND Wnd, HWND NewParent);
BOOL IsChild(HWND Parent, HWND Wnd);
// The windows whose parent is Wnd, in creation order.
std::vector<HWND> ChildWindows(HWND Wnd);

// The host widget of a window (nullptr when it has none or the handle is stale).
QWidget* WindowWidget(HWND Wnd);
// The window of a widget: the nearest one up the widget's parents that has a handle.
HWND WidgetWindow(const QWidget* Widget);
// The id of the thread that created the window (0 for a stale handle).
DWORD GetWindowThreadProcessId(HWND Wnd);

BOOL IsWindowVisible(HWND Wnd);
// Shows (SW_SHOW) or hides (SW_HIDE) a window's host; TRUE when it was visible before. A stale
// handle or a window without a host is left alone.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
BOOL ShowWindow(HWND Wnd, int CmdShow);
// Moves, sizes, stacks, shows or hides a top-level window as the SWP_ flags say. InsertAfter:
// HWND_TOPMOST keeps the window above the others, HWND_NOTOPMOST lets it go, a window puts this
// one just below that window. Showing with SWP_NOACTIVATE leaves the active window and the focus
// alone. FALSE for a stale handle or a window without a host.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));
BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags);
BOOL IsWindowEnabled(HWND Wnd);
BOOL EnableWindow(HWND Wnd, BOOL Enable);
// Window rectangle in screen coordinates; client rectangle from (0, 0).
BOOL GetWindowRect(HWND Wnd, TRect* Rect);
BOOL GetClientRect(HWND Wnd, TRect* Rect);
BOOL ScreenToClient(HWND Wnd, TPoint* Point);
BOOL ClientToScreen(HWND Wnd, TPoint* Point);

BOOL GetCursorPos(TPoint* Point);
BOOL SetCursorPos(int X, int Y);
// The window under a screen point (hidden and disabled windows included, as hit-testing needs);
// click-through windows (those that answer WM_NCHITTEST with HTTRANSPARENT) are looked through.
HWND WindowFromPoint(TPoint Point);

// Invalid regions: InvalidateRect (nullptr = the whole client area) marks a window for WM_PAINT,
// which the queue produces when nothing else is waiting; UpdateWindow sends it at once. The
// rectangles are in client coordinates: they start at the client origin (0, 0 until set).
void SetClientOrigin(HWND Wnd, TPoint Origin);
BOOL InvalidateRect(HWND Wnd, const TRect* Rect, BOOL Erase);
BOOL ValidateRect(HWND Wnd, const TRect* Rect);
BOOL UpdateWindow(HWND Wnd);
BOOL GetUpdateRect(HWND Wnd, TRect* Rect, BOOL Erase);
// The region the window's WM_PAINT now being handled answers (what was invalid when it was
// sent); empty outside a WM_PAINT.
QRegion PaintRegion(HWND Wnd);
// A window of the calling thread that needs painting, or nullptr.
HWND FirstWindowToPaint();

// The keyboard focus of the calling thread. SetFocus sends WM_KILLFOCUS (wParam: the window
// gaining the focus) and then WM_SETFOCUS (wParam: the window that lost it), both inside the call.
// When a handler of WM_KILLFOCUS moves the focus elsewhere, that move wins. Returns the window
// that had the focus.
HWND GetFocus();
HWND SetFocus(HWND Wnd);

// The active top-level window of the calling thread (the one that takes keyboard input).
HWND GetActiveWindow();
HWND SetActiveWindow(HWND Wnd);

namespace detail {
// Calls the window's procedure without hooks (SendMessage and DispatchMessage add them).
// Returns false for a stale handle.
bool CallWindowProcedure(HWND Wnd, TMessage& Message);
// Removes the handle from the focus and active-window state without messages.
void ForgetFocus(HWND Wnd);
} // namespace detail
