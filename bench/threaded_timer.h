#pragma once
// TThreadedTimer: OnTimer every Interval milliseconds while Enabled, raised on the GUI thread.
// The first tick comes one full interval after enabling; disabling cancels a pending tick; a tick
// whose handler is still running (it may wait in Delay) holds the next one back, so ticks never
// overlap and never queue up: a late tick delays the next.
//
// The ticks are timed on the monotonic clock by the message loop rather than by a worker thread:
// the thread did nothing but wait and then hand the tick to the GUI thread, and a tick that runs
// on the loop follows a test's fake clock. ThreadPriority is kept for the forms that set it.
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/rtl/type_info.h"

#include <memory>

class TTimer;

namespace bench {

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
LT_REGISTER_ENUM(TThreadPriority, tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest,
                 tpTimeCritical);

class TThreadedTimer : public TComponent {
    LT_DECLARE_CLASS(TThreadedTimer)
public:
    explicit TThreadedTimer(TComponent* AOwner);
    ~TThreadedTimer() override;

    bool GetAllowZero() const { return FAllowZero; }
    // Only stored: whether an interval of 0 runs is decided when Enabled (or Interval) changes,
    // so an enabled timer keeps running or keeps still until then.
    void SetAllowZero(bool Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    uint32_t GetInterval() const { return FInterval; }
    // Restarts the count of an enabled timer with the new interval.
    void SetInterval(uint32_t Value);
    TThreadPriority GetThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority Value) { FThreadPriority = Value; }
    const TNotifyEvent& GetOnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value) { FOnTimer = std::move(Value); }

    // One tick: OnTimer when Enabled.
    void DoTimer();

private:
    // Starts a fresh full interval when the timer runs, stops it otherwise.
    void Restart();
    void Tick();

    std::unique_ptr<TTimer> FTimer;
    bool FAllowZero = false;
    bool FEnabled = false;
    // Enabled with a nonzero interval, or with an interval of 0 that was allowed at the time.
    bool FRunning = false;
    uint32_t FInterval = 1000;
    TThreadPriority FThreadPriority = tpNormal;
    bool FTicking = false;
    TNotifyEvent FOnTimer;
};

} // namespace bench
