#include "platform/winapi/timers.h"

#include "platform/rtl/clock.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct WindowTimer {
    HWND Wnd;
    UINT_PTR Id;
    qint64 Interval;
    qint64 Due;
    TIMERPROC Proc;
};

thread_local std::vector<WindowTimer> Timers;
thread_local UINT_PTR LastThreadTimerId = 0;
thread_local std::unique_ptr<QTimer> Waker;

// The fake clock whose listener wakes the queue; cleared when that clock goes away (its
// listener, and the watch inside it, are destroyed with it).
FakeClock* WatchedClock = nullptr;
struct ClockWatch {
    FakeClock* Watched;
    ~ClockWatch()
    {
        if (WatchedClock == Watched)
            WatchedClock = nullptr;
    }
};

qint64 Now()
{
    return Clock::Current().MonotonicMs();
}

// Makes sure somebody looks at the queue when the next timer falls due. The one waker serves every
// timer of the thread, so whatever changes the earliest due time (a timer set, taken or killed)
// arms it again: a timer killed after its wake-up came but before its tick was taken would
// otherwise leave the others without one, and a wait for them would sleep for good.
void ArmWakeUp()
{
    DWORD thread = GetCurrentThreadId();
    if (auto* fake = dynamic_cast<FakeClock*>(&Clock::Current())) {
        if (fake == WatchedClock)
            return;
        WatchedClock = fake;
        auto watch = std::make_shared<ClockWatch>(ClockWatch{fake});
        fake->AddListener([watch, thread] { detail::WakeQueue(thread); });
        return;
    }
    const std::optional<qint64> next = NextTimerDue();
    if (!next) {
        if (Waker)
            Waker->stop();
        return;
    }
    if (!Waker) {
        Waker = std::make_unique<QTimer>();
        Waker->setSingleShot(true);
        Waker->setTimerType(Qt::PreciseTimer);
        QObject::connect(Waker.get(), &QTimer::timeout, [thread] {
            // A Qt timer may fire a moment before the clock says the timer is due; a wake-up
            // then would find nothing and the loop would sleep for good.
            if (!detail::HasDueTimer())
                ArmWakeUp();
            detail::WakeQueue(thread);
        });
    }
    Waker->start(int(std::clamp<qint64>(*next - Now(), 0, 24 * 3600 * 1000)));
}

std::vector<WindowTimer>::iterator FindTimer(HWND wnd, UINT_PTR id)
{
    return std::find_if(Timers.begin(), Timers.end(),
                        [&](const WindowTimer& t) { return t.Wnd == wnd && t.Id == id; });
}

bool DueAndMatching(const WindowTimer& t, HWND filter, qint64 now)
{
    if (t.Due > now)
        return false;
    if (!filter)
        return true;
    return filter == reinterpret_cast<HWND>(-1) ? t.Wnd == nullptr : t.Wnd == filter;
}

} // namespace

UINT_PTR SetTimer(HWND Wnd, UINT_PTR IdEvent, UINT Elapse, TIMERPROC Proc)
{
    if (Wnd && !IsWindow(Wnd))
        return 0;
    qint64 interval = std::max(Elapse, USER_TIMER_MINIMUM);
    auto it = FindTimer(Wnd, IdEvent);
    if (it == Timers.end()) {
        if (!Wnd) {
            do
                IdEvent = ++LastThreadTimerId;
            while (FindTimer(nullptr, IdEvent) != Timers.end());
        }
        Timers.push_back(WindowTimer{Wnd, IdEvent, interval, Now() + interval, Proc});
    } else {
        *it = WindowTimer{Wnd, IdEvent, interval, Now() + interval, Proc};
    }
    ArmWakeUp();
    return Wnd ? (IdEvent ? IdEvent : 1) : IdEvent;
}

std::optional<qint64> NextTimerDue()
{
    if (Timers.empty())
        return std::nullopt;
    return std::min_element(Timers.begin(), Timers.end(),
                            [](auto& a, auto& b) { return a.Due < b.Due; })
        ->Due;
}

BOOL KillTimer(HWND Wnd, UINT_PTR IdEvent)
{
    auto it = FindTimer(Wnd, IdEvent);
    if (it == Timers.end())
        return FALSE;
    Timers.erase(it);
    ArmWakeUp();
    return TRUE;
}

namespace detail {

bool TakeDueTimer(HWND Filter, bool Remove, MSG& Out)
{
    qint64 now = Now();
    auto it = std::find_if(Timers.begin(), Timers.end(),
                           [&](const WindowTimer& t) { return DueAndMatching(t, Filter, now); });
    if (it == Timers.end())
        return false;
    Out = MSG();
    Out.hwnd = it->Wnd;
    Out.message = WM_TIMER;
    Out.wParam = it->Id;
    Out.lParam = reinterpret_cast<LPARAM>(it->Proc);
    Out.time = GetTickCount();
    if (Remove) {
        it->Due = now + it->Interval;
        // Later timers get their turn before this one comes round again.
        std::rotate(it, it + 1, Timers.end());
        ArmWakeUp();
    }
    return true;
}

bool HasDueTimer()
{
    qint64 now = Now();
    return std::any_of(Timers.begin(), Timers.end(),
                       [&](const WindowTimer& t) { return t.Due <= now; });
}

void KillWindowTimers(HWND Wnd)
{
    if (std::erase_if(Timers, [&](const WindowTimer& t) { return t.Wnd == Wnd; }) > 0)
        ArmWakeUp();
}

} // namespace detail
