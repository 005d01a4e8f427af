#pragma once
// TIntervalTimer: OnTick every Interval milliseconds while enabled, as a window timer of a window
// of its own, on the thread that made it. It ticks only while a message loop of that thread runs
// (and, under a fake clock, as the clock moves); an interval of 0 keeps it still. Each call of
// SetEnabled or SetInterval starts a fresh full interval. The timer may be changed or destroyed
// from inside its own tick.
#include "platform/winapi/messages.h"

#include <functional>

class TIntervalTimer {
public:
    // Made disabled, with an interval of 1000 ms.
    explicit TIntervalTimer(std::function<void()> OnTick);
    ~TIntervalTimer();
    TIntervalTimer(const TIntervalTimer&) = delete;
    TIntervalTimer& operator=(const TIntervalTimer&) = delete;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    UINT GetInterval() const { return FInterval; }
    void SetInterval(UINT Value);

private:
    void Restart();

    HWND FWindow = nullptr;
    bool FEnabled = false;
    UINT FInterval = 1000;
    std::function<void()> FOnTick;
};
