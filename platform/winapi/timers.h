#pragma once
// Window timers. A timer falls due on Clock::Current(): with a FakeClock it runs only when the
// test moves the clock. WM_TIMER is made up when the queue has nothing else to give, once per due
// period (missed periods do not pile up). Killing a timer inside its own tick is safe.
#include "platform/winapi/messages.h"

#include <optional>

using TIMERPROC = void (*)(HWND Wnd, UINT Msg, UINT_PTR IdEvent, DWORD Time);

// Shortest interval, as the classic system clamps it.
constexpr UINT USER_TIMER_MINIMUM = 10;

// Sets or resets the timer (Wnd, IdEvent). With no window, a new timer id is returned unless
// IdEvent names an existing thread timer. 0 for a stale window. With Proc, WM_TIMER calls Proc
// instead of the window procedure when dispatched.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IdEvent, UINT Elapse, TIMERPROC Proc);
BOOL KillTimer(HWND Wnd, UINT_PTR IdEvent);
// The monotonic time at which the earliest timer of this thread falls due; none without timers.
// A test clock jumps there instead of creeping up on it.
std::optional<qint64> NextTimerDue();

namespace detail {
// A due timer's WM_TIMER, matching the window filter (as PeekMessage reads it); removing it starts
// the timer's next period.
bool TakeDueTimer(HWND Filter, bool Remove, MSG& Out);
bool HasDueTimer();
void KillWindowTimers(HWND Wnd);
} // namespace detail
