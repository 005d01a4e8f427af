#pragma once
// The toolbar library's watch on the GUI thread, over the platform's thread-hook manager: docks
// and the menu bar register a procedure for the events they want, under the library's own names.
#include "platform/winapi/thread_hook_manager.h"

// What a procedure is called for (its first argument).
enum TTBHookEvent {
    tbheActivateApp = theActivateApp, // WM_ACTIVATEAPP sent to a window of the thread
    tbheWindowPosChanged =
        theWindowPosChanged,              // WM_WINDOWPOSCHANGED sent to a window of the thread
    tbheDestroyWindow = theDestroyWindow, // a window is about to be destroyed (wParam, lParam 0)
    tbheGetMessage =
        theGetMessage // a message leaves the queue (no window; the remove flag, the MSG*)
};
using TTBHookEvents = TSet<TTBHookEvent>;

using TTBHookProc = void (*)(TTBHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam);

// A procedure registered again only gains a count; it keeps the events it was first given.
// Unless Designing, the hooks serving Events are installed for this thread.
void InstallHookClient(TTBHookProc Proc, TTBHookEvents Events, bool Designing,
                       TThreadHookManager& Hooks = TThreadHookManager::Instance());
// Undoes the procedure's latest registration; an unknown procedure changes nothing.
void RemoveHookClient(TTBHookProc Proc, TThreadHookManager& Hooks = TThreadHookManager::Instance());
