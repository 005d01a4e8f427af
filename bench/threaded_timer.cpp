/*
 * Wraps a TTimer so that its ticks cannot overlap. SetEnabled settles FRunning, SetInterval goes
 * through it, and Restart is the one place that arms FTimer. A tick goes through Tick, which stops
 * the timer, calls the handler and then arms it again through Restart.
 */
#include "bench/threaded_timer.h"

#include "platform/forms/timer_component.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/timers.h"

namespace bench {

LT_BEGIN_CLASS(TThreadedTimer, TComponent)
    LT_PROPERTY_DEFAULT(AllowZero, GetAllowZero, SetAllowZero, false)
    LT_PROPERTY_DEFAULT(Enabled, GetEnabled, SetEnabled, false)
    LT_PROPERTY_DEFAULT(Interval, GetInterval, SetInterval, 1000)
    LT_PROPERTY_DEFAULT(ThreadPriority, GetThreadPriority, SetThreadPriority, tpNormal)
    LT_PROPERTY(OnTimer, GetOnTimer, SetOnTimer)
LT_END_CLASS

TThreadedTimer::TThreadedTimer(TComponent* AOwner)
    : TComponent(AOwner), FTimer(std::make_unique<TTimer>(nullptr))
{
    FTimer->SetEnabled(false);
    FTimer->SetOnTimer([this](TObject*) { Tick(); });
}

// Defined here because the header only declares TTimer, and unique_ptr needs the full type to
// delete it.
TThreadedTimer::~TThreadedTimer() = default;

void TThreadedTimer::SetAllowZero(bool Value)
{
    FAllowZero = Value;
}

void TThreadedTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    FRunning = Value && (FInterval > 0 || FAllowZero);
    Restart();
}

void TThreadedTimer::SetInterval(uint32_t Value)
{
    if (Value == FInterval)
        return;
    // Kept because SetEnabled(false) clears FEnabled; turning it back on settles FRunning anew
    // from the new interval.
    const bool enabled = FEnabled;
    SetEnabled(false);
    FInterval = Value;
    SetEnabled(enabled);
}

void TThreadedTimer::DoTimer()
{
    if (FEnabled && FOnTimer)
        FOnTimer(this);
}

void TThreadedTimer::Restart()
{
    FTimer->SetEnabled(false);
    // An interval of 0 ticks as fast as the message loop lets a timer tick.
    FTimer->SetInterval(std::max<UINT>(FInterval, USER_TIMER_MINIMUM));
    if (FRunning && !FTicking)
        FTimer->SetEnabled(true);
}

void TThreadedTimer::Tick()
{
    // The count for the next tick starts when this one's handler has returned.
    FTimer->SetEnabled(false);
    // A handler that changes Enabled or Interval reaches Restart, which leaves the timer off while
    // this is set; the Restart below then acts on the newest settings.
    FTicking = true;
    DoTimer();
    FTicking = false;
    Restart();
}

} // namespace bench
