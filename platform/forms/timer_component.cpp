#include "platform/forms/timer_component.h"

#include "platform/forms/application.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/timers.h"

LT_BEGIN_CLASS(TTimer, TComponent)
    LT_PROPERTY_DEFAULT(Enabled, GetEnabled, SetEnabled, true)
    LT_PROPERTY_DEFAULT(Interval, GetInterval, SetInterval, 1000)
    LT_PROPERTY(OnTimer, GetOnTimer, SetOnTimer)
LT_END_CLASS

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    FWindow = CreateWindowHandle(
        [this](HWND Wnd, TMessage& Message) {
            if (Message.Msg == WM_TIMER)
                Tick();
            else
                Message.Result = DefWindowProc(Wnd, Message.Msg, Message.WParam, Message.LParam);
        },
        nullptr);
}

TTimer::~TTimer()
{
    FEnabled = false;
    DestroyWindow(FWindow);
}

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
    KillTimer(FWindow, 1);
    if (FEnabled && FInterval > 0 && FOnTimer && !GetComponentState().Contains(csLoading))
        SetTimer(FWindow, 1, FInterval, nullptr);
}

void TTimer::Tick()
{
    // A handler may free the timer or change it; the event is copied first.
    TNotifyEvent event = FOnTimer;
    if (event)
        event(this);
}
