/*
 * Keeps the delays of submenus as timers of one hidden window, with a table that leads from a
 * timer back to its view. An identifier is the slot number plus 1, so 0 can mean that no delay is
 * set. The window and the table are created together on first use. Whoever starts a delay must
 * stop it before its view goes away, because the table holds plain pointers.
 */
#include "toolbars/tb_menu_delay_timers.h"

#include "platform/winapi/handles.h"
#include "platform/winapi/timers.h"
#include "toolbars/tb_modal_capture.h"

#include <utility>
#include <vector>

namespace {

void DelayTimerWindowProc(HWND Wnd, TMessage& Message);

// The window is made with the registry, so the handle table it lives in is complete before the
// registry is and outlives it at the program's exit.
struct TDelayTimerRegistry {
    std::vector<TTBView*> Slots;
    HWND Window = CreateWindowHandle(DelayTimerWindowProc, nullptr);

    ~TDelayTimerRegistry() { DestroyWindow(Window); }
};

TDelayTimerRegistry& DelayTimers()
{
    static TDelayTimerRegistry registry;
    return registry;
}

void DelayTimerWindowProc(HWND Wnd, TMessage& Message)
{
    Message.Result = DefWindowProc(Wnd, Message.Msg, Message.WParam, Message.LParam);
}

} // namespace

unsigned StartDelayTimer(TTBView* View, int Milliseconds)
{
    TDelayTimerRegistry& timers = DelayTimers();
    size_t slot = 0;
    // Takes the first free slot before growing the table, so identifiers are reused.
    while (slot < timers.Slots.size() && timers.Slots[slot])
        ++slot;
    if (slot == timers.Slots.size())
        timers.Slots.push_back(View);
    else
        timers.Slots[slot] = View;
    const unsigned identifier = unsigned(slot + 1);
    if (ModalCaptureWindow())
        SetTimer(timers.Window, identifier, UINT(Milliseconds), nullptr);
    return identifier;
}

void StopDelayTimer(unsigned& Identifier)
{
    // Zeroed before the range check, so stopping twice, or stopping a delay that was not started,
    // does no harm.
    const unsigned identifier = std::exchange(Identifier, 0u);
    TDelayTimerRegistry& timers = DelayTimers();
    if (identifier < 1 || identifier > timers.Slots.size())
        return;
    timers.Slots[identifier - 1] = nullptr;
    KillTimer(timers.Window, identifier);
    // Trims empty slots at the end only, as moving others would change their identifiers. With
    // views A, B, C, stopping 2 leaves A, empty, C; stopping 3 then leaves just A.
    while (!timers.Slots.empty() && !timers.Slots.back())
        timers.Slots.pop_back();
}

HWND DelayTimerWindow()
{
    return DelayTimers().Window;
}

TTBView* DelayTimerView(unsigned Identifier)
{
    const std::vector<TTBView*>& views = DelayTimers().Slots;
    return Identifier >= 1 && Identifier <= views.size() ? views[Identifier - 1] : nullptr;
}
