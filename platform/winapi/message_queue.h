#pragma once
// The per-thread message queue.
//
// Two queues: posted messages (PostMessage, and the WM_CHAR that TranslateMessage makes) are read
// before input messages (what the hosts turn Qt input into), so a character typed before an arrow
// key is inserted before the caret moves. When both are empty, WM_QUIT (PostQuitMessage), then
// WM_PAINT for a window with an invalid region, then WM_TIMER for a timer that fell due are made
// up on the spot.
//
// Our loops (GetMessage, WaitMessage, PeekMessage without PM_NOYIELD) let Qt run while they read,
// so Qt input reaches the queue. When none of our loops is reading (a Qt dialog's own loop is
// running, or nothing runs at all), a Qt-side pump dispatches the queue instead, so controls stay
// alive under a nested Qt loop.
#include "platform/winapi/messages.h"

#include <functional>

DWORD GetCurrentThreadId();

// Appends to the posted queue of the window's thread. FALSE for a stale window. A null window
// posts a thread message to the calling thread.
BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD ThreadId, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int ExitCode);
// Appends to the input queue of the calling thread. Mouse messages are hit-tested here (the
// hosts pass the window under the cursor); capture is applied when they are removed.
void PostInputMessage(MSG Message);

// Filters: Wnd nullptr = any message of the thread; Wnd HWND(-1) = thread messages only; a
// window = that window's messages. FilterMin = FilterMax = 0: any message; WM_QUIT is returned
// whatever the range. Flags: PM_REMOVE / PM_NOREMOVE, plus PM_NOYIELD to look without letting
// Qt run (no paints or input arrive in the middle of a handler).
BOOL PeekMessage(MSG* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveFlags);
// Waits for a message; FALSE when it is WM_QUIT.
BOOL GetMessage(MSG* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax);
// Returns when the queue holds something (letting Qt run meanwhile), or after the idle wait hook
// ran. The outermost wait also runs Qt's deferred deletes.
BOOL WaitMessage();

// Calls the window's procedure at once, after the call-window-procedure hooks. 0 for a stale
// window. From another thread it waits for the window's thread to handle it.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The same with the full message record, so the handler sees the queued message (and its Qt
// event) it came from.
LRESULT SendMessageRecord(HWND Wnd, TMessage& Message);
// Sends a queued message to its window (a WM_TIMER with a timer procedure calls that instead).
LRESULT DispatchMessage(const MSG* Msg);
// Posts WM_CHAR (WM_SYSCHAR) messages for a key-down: one per UTF-16 unit of the key's text.
// TRUE when it made any.
BOOL TranslateMessage(const MSG* Msg);
// The message most recently retrieved from the queue.
DWORD GetMessagePos();
DWORD GetMessageTime();

// The routine the Qt-side pump runs for each message it reads; TApplication installs its own
// (shortcuts, dialog keys, hints). The default translates and dispatches.
using TQueueMessageHandler = std::function<void(MSG& Message)>;
void SetQueueMessageHandler(TQueueMessageHandler Handler);

// Called by WaitMessage when the queue is empty, before it would block. Tests install a script
// here that feeds the next message or fails when it runs out, so a modal loop never hangs.
using TIdleWaitHook = std::function<void()>;
void SetIdleWaitHook(TIdleWaitHook Hook);

// Where an exception that reached the dispatch boundary goes. TApplication installs its
// HandleException; the default writes it to the Qt log.
using TExceptionHandler = std::function<void(const std::exception& Error)>;
void SetDispatchExceptionHandler(TExceptionHandler Handler);
// Runs the handler for the exception being handled (call from inside a catch block).
void HandleDispatchException();

namespace detail {
// Wakes the thread's queue (a timer was set, a window was invalidated) so a waiting loop looks
// again and the Qt-side pump is armed.
void WakeQueue(DWORD ThreadId);
} // namespace detail
