/*
 * Both setters store their value and go through Restart, which replaces the window timer; its
 * WM_TIMER messages come back to the window's procedure, which runs the callback, and other
 * messages get the default handling.
 */
#include "platform/winapi/interval_timer.h"

#include "platform/winapi/handles.h"
#include "platform/winapi/timers.h"

namespace {

constexpr UINT_PTR TickTimer = 1;

} // namespace

TIntervalTimer::TIntervalTimer(std::function<void()> OnTick) : FOnTick(std::move(OnTick))
{
    FWindow = CreateWindowHandle(
        [this](HWND Wnd, TMessage& Message) {
            if (Message.Msg != WM_TIMER) {
                Message.Result = DefWindowProc(Wnd, Message.Msg, Message.WParam, Message.LParam);
                return;
            }
            // The tick may destroy this timer: it runs on a copy.
            const std::function<void()> tick = FOnTick;
            tick();
        },
        nullptr);
}

TIntervalTimer::~TIntervalTimer()
{
    DestroyWindow(FWindow);
}

void TIntervalTimer::SetEnabled(bool Value)
{
    FEnabled = Value;
    Restart();
}

void TIntervalTimer::SetInterval(UINT Value)
{
    FInterval = Value;
    Restart();
}

void TIntervalTimer::Restart()
{
    // The old timer goes first, so disabling or a zero interval leaves nothing ticking.
    KillTimer(FWindow, TickTimer);
    if (FEnabled && FInterval > 0)
        SetTimer(FWindow, TickTimer, FInterval, nullptr);
}
