/*
 * Keeps an interval ticker in step with the timer's properties: each setter stores its value, then
 * UpdateTimer works out the ticker's state afresh.
 */
#include "platform/forms/timer_component.h"

#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TTimer, TComponent)
    LT_PROPERTY_DEFAULT(Enabled, GetEnabled, SetEnabled, true)
    LT_PROPERTY_DEFAULT(Interval, GetInterval, SetInterval, 1000)
    LT_PROPERTY(OnTimer, GetOnTimer, SetOnTimer)
LT_END_CLASS

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTicker([this] { Tick(); }) {}

void TTimer::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(UINT Value)
{
    FInterval = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value)
{
    FOnTimer = std::move(Value);
    UpdateTimer();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    FTicker.SetInterval(FInterval);
    // All three conditions must hold, so a timer without a handler stays stopped, and one still
    // loading waits for Loaded to come back here.
    FTicker.SetEnabled(FEnabled && FOnTimer && !GetComponentState().Contains(csLoading));
}

void TTimer::Tick()
{
    // A handler may free the timer or change it; the event is copied first.
    TNotifyEvent event = FOnTimer;
    if (event)
        event(this);
}
