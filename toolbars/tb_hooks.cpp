/*
 * Registers toolbar procedures with the thread-hook manager, using the procedure's address as the
 * key by which RemoveHookClient later finds the registration that InstallHookClient made.
 */
#include "toolbars/tb_hooks.h"

void InstallHookClient(TTBHookProc Proc, TTBHookEvents Events, bool Designing,
                       TThreadHookManager& Hooks)
{
    Hooks.Install(
        reinterpret_cast<const void*>(Proc), TThreadHookEvents::FromMask(Events.Mask()),
        [Proc](TThreadHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam) {
            Proc(TTBHookEvent(Event), Wnd, wParam, lParam);
        },
        Designing);
}

void RemoveHookClient(TTBHookProc Proc, TThreadHookManager& Hooks)
{
    Hooks.Remove(reinterpret_cast<const void*>(Proc));
}
