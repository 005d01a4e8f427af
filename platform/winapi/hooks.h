#pragma once
// Thread hooks: procedures that watch the messages of the calling thread without subclassing any
// window. WH_CALLWNDPROC runs before a window procedure gets a sent message, WH_GETMESSAGE when a
// message leaves the queue (it may change the message), WH_CBT when a window is about to be
// destroyed. The newest hook runs first and passes on with CallNextHookEx. A chain is walked over
// a snapshot, so a hook may unhook itself (or another) while it runs; an unhooked procedure is not
// called again.
#include "platform/winapi/messages.h"

#include <functional>

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = std::function<LRESULT(int Code, WPARAM wParam, LPARAM lParam)>;

constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_CBT = 5;
constexpr int HC_ACTION = 0;
constexpr int HCBT_DESTROYWND = 4;

// What a WH_CALLWNDPROC hook receives in lParam (wParam is non-zero: sent by this thread).
struct CWPSTRUCT {
    LPARAM lParam = 0;
    WPARAM wParam = 0;
    UINT message = 0;
    HWND hwnd = nullptr;
};

// Installs a hook for the calling thread (ThreadId 0 or the calling thread's id; another thread
// is refused with nullptr). Module is ignored.
HHOOK SetWindowsHookEx(int IdHook, HOOKPROC Proc, void* Module, DWORD ThreadId);
BOOL UnhookWindowsHookEx(HHOOK Hook);
// Calls the next hook after Hook in the chain being walked; 0 when there is none.
LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM wParam, LPARAM lParam);

namespace detail {
// Run by the queue and the handle table at the points where the hooks apply. An exception from a
// hook procedure goes to the dispatch exception handler; the message goes on.
void CallCallWndProcHooks(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void CallGetMessageHooks(bool Removed, MSG* Msg);
void CallCbtDestroyHooks(HWND Wnd);
} // namespace detail
