#pragma once
// Lets components watch a few messages of the GUI thread without subclassing any window, over the
// platform's thread-hook manager: a component registers a callback for the events it wants, under
// the library's own codes.
#include "platform/winapi/thread_hook_manager.h"

// The events a callback can watch (its first argument).
enum THookEventCode {
    hecActivateApp = theActivateApp,           // a window procedure receives WM_ACTIVATEAPP
    hecWindowPosChanged = theWindowPosChanged, // a window procedure receives WM_WINDOWPOSCHANGED
    hecDestroyWindow = theDestroyWindow,       // a window is about to be destroyed
    hecMouseMove = theGetMessage // a WM_MOUSEMOVE leaves the thread's queue (its window and params)
};
using THookEventCodes = TSet<THookEventCode>;

using THookCallback = void (*)(int Code, HWND Wnd, WPARAM wParam, LPARAM lParam);

// A callback registered again only gains a count (its codes stay). Unless OnlyCount (at design
// time), the hooks of Codes are installed.
void RegisterHookCallback(THookCallback Callback, THookEventCodes Codes, bool OnlyCount,
                          TThreadHookManager& Hooks = TThreadHookManager::Instance());
// Undoes the callback's latest registration; unknown callbacks are ignored.
void UnregisterHookCallback(THookCallback Callback,
                            TThreadHookManager& Hooks = TThreadHookManager::Instance());

// True when the thread has an active window.
bool ApplicationHasActiveWindow();
