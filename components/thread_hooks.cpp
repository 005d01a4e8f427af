/*
 * Passes thread-hook events on to plain callback functions, wrapping each callback in a lambda
 * that narrows the messages leaving the queue down to mouse moves.
 */
#include "components/thread_hooks.h"

#include "platform/winapi/handles.h"

namespace {

// Hands the callback its event; of the messages leaving the queue, only mouse moves, as if the
// window had received them.
void CallWithCode(THookCallback Callback, TThreadHookEvent Event, HWND Wnd, WPARAM wParam,
                  LPARAM lParam)
{
    if (Event != theGetMessage) {
        Callback(Event, Wnd, wParam, lParam);
        return;
    }
    // For this event lParam points to the queued MSG, so the callback gets the message's own
    // window and parameters, not the hook's.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg->message == WM_MOUSEMOVE)
        Callback(hecMouseMove, msg->hwnd, msg->wParam, msg->lParam);
}

} // namespace

void RegisterHookCallback(THookCallback Callback, THookEventCodes Codes, bool OnlyCount,
                          TThreadHookManager& Hooks)
{
    // The function's address is the key, so Remove must get the same pointer.
    Hooks.Install(
        reinterpret_cast<const void*>(Callback), TThreadHookEvents::FromMask(Codes.Mask()),
        [Callback](TThreadHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam) {
            CallWithCode(Callback, Event, Wnd, wParam, lParam);
        },
        OnlyCount);
}

void UnregisterHookCallback(THookCallback Callback, TThreadHookManager& Hooks)
{
    Hooks.Remove(reinterpret_cast<const void*>(Callback));
}

bool ApplicationHasActiveWindow()
{
    return GetActiveWindow() != nullptr;
}
