#pragma once
// TTimer: OnTimer every Interval milliseconds while Enabled, on an interval timer of its own, so
// it ticks only while a message loop runs (and, under a fake clock, as the clock moves).
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/winapi/interval_timer.h"

class TTimer : public TComponent {
    LT_DECLARE_CLASS(TTimer)
public:
    explicit TTimer(TComponent* AOwner);

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    UINT GetInterval() const { return FInterval; }
    void SetInterval(UINT Value);
    TNotifyEvent GetOnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);

    void Loaded() override;

private:
    // Starts or stops the interval timer to match Enabled, Interval and OnTimer.
    void UpdateTimer();
    void Tick();

    TIntervalTimer FTicker;
    bool FEnabled = true;
    UINT FInterval = 1000;
    TNotifyEvent FOnTimer;
};
