#include "components/thread_hooks.h"

#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

#include <algorithm>

TThreadHookManager::~TThreadHookManager()
{
    RemoveHooks(THookKinds{hkCallWndProc, hkCbt, hkGetMessage}, true);
}

TThreadHookManager& TThreadHookManager::Instance()
{
    // Never destroyed: the thread's hook chains end before static objects do, and the hooks end
    // with the thread anyway.
    static auto* manager = new TThreadHookManager;
    return *manager;
}

THookKinds TThreadHookManager::HooksForCodes(THookEventCodes Codes)
{
    THookKinds hooks;
    if (Codes.Contains(hecActivateApp) || Codes.Contains(hecWindowPosChanged))
        hooks.Include(hkCallWndProc);
    if (Codes.Contains(hecDestroyWindow))
        hooks.Include(hkCbt);
    if (Codes.Contains(hecMouseMove))
        hooks.Include(hkGetMessage);
    return hooks;
}

const TThreadHookManager::TEntry* TThreadHookManager::Find(THookCallback Callback) const
{
    auto it = std::find_if(FEntries.begin(), FEntries.end(),
                           [Callback](const TEntry& e) { return e.Callback == Callback; });
    return it == FEntries.end() ? nullptr : &*it;
}

int TThreadHookManager::RegistrationCount(THookCallback Callback) const
{
    const TEntry* entry = Find(Callback);
    return entry ? int(entry->Registrations.size()) : 0;
}

void TThreadHookManager::RegisterHookCallback(THookCallback Callback, THookEventCodes Codes,
                                              bool OnlyCount)
{
    const THookKinds hooks = OnlyCount ? THookKinds() : HooksForCodes(Codes);
    if (auto* entry = const_cast<TEntry*>(Find(Callback)))
        entry->Registrations.push_back(hooks);
    else
        FEntries.push_back(TEntry{Callback, Codes, {hooks}});
    InstallHooks(hooks);
}

void TThreadHookManager::UnregisterHookCallback(THookCallback Callback)
{
    auto it = std::find_if(FEntries.begin(), FEntries.end(),
                           [Callback](const TEntry& e) { return e.Callback == Callback; });
    if (it == FEntries.end())
        return;
    const THookKinds hooks = it->Registrations.back();
    it->Registrations.pop_back();
    if (it->Registrations.empty())
        FEntries.erase(it);
    RemoveHooks(hooks, false);
}

void TThreadHookManager::InstallHooks(THookKinds Hooks)
{
    static constexpr int ids[HookKindCount] = {WH_CALLWNDPROC, WH_CBT, WH_GETMESSAGE};
    using THookMethod = LRESULT (TThreadHookManager::*)(int, WPARAM, LPARAM);
    static constexpr THookMethod methods[HookKindCount] = {&TThreadHookManager::CallWndProcHook,
                                                           &TThreadHookManager::CbtHook,
                                                           &TThreadHookManager::GetMessageHook};
    for (int kind = 0; kind < HookKindCount; ++kind) {
        if (!Hooks.Contains(THookKind(kind)))
            continue;
        THook& hook = FHooks[kind];
        ++hook.UseCount;
        if (!hook.Handle)
            hook.Handle = SetWindowsHookEx(
                ids[kind],
                [this, method = methods[kind]](int Code, WPARAM w, LPARAM l) {
                    return (this->*method)(Code, w, l);
                },
                nullptr, GetCurrentThreadId());
    }
}

void TThreadHookManager::RemoveHooks(THookKinds Hooks, bool Force)
{
    for (int kind = 0; kind < HookKindCount; ++kind) {
        if (!Hooks.Contains(THookKind(kind)))
            continue;
        THook& hook = FHooks[kind];
        if (hook.UseCount > 0)
            --hook.UseCount;
        if ((Force || hook.UseCount == 0) && hook.Handle) {
            UnhookWindowsHookEx(hook.Handle);
            hook.Handle = nullptr;
        }
    }
}

void TThreadHookManager::Notify(THookEventCode Code, HWND Wnd, WPARAM wParam, LPARAM lParam)
{
    std::vector<THookCallback> snapshot;
    for (const TEntry& entry : FEntries)
        if (entry.Codes.Contains(Code))
            snapshot.push_back(entry.Callback);
    for (THookCallback callback : snapshot) {
        if (!Find(callback))
            continue;
        try {
            callback(Code, Wnd, wParam, lParam);
        } catch (...) {
            // A watcher's failure must not keep the others, or the thread's message, from going on.
        }
    }
}

LRESULT TThreadHookManager::CallWndProcHook(int Code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK self = FHooks[hkCallWndProc].Handle;
    if (Code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (call->message == WM_ACTIVATEAPP)
            Notify(hecActivateApp, call->hwnd, call->wParam, call->lParam);
        else if (call->message == WM_WINDOWPOSCHANGED)
            Notify(hecWindowPosChanged, call->hwnd, call->wParam, call->lParam);
    }
    return CallNextHookEx(self, Code, wParam, lParam);
}

LRESULT TThreadHookManager::CbtHook(int Code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK self = FHooks[hkCbt].Handle;
    if (Code == HCBT_DESTROYWND)
        Notify(hecDestroyWindow, reinterpret_cast<HWND>(wParam), 0, 0);
    return CallNextHookEx(self, Code, wParam, lParam);
}

LRESULT TThreadHookManager::GetMessageHook(int Code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK self = FHooks[hkGetMessage].Handle;
    if (Code == HC_ACTION) {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg->message == WM_MOUSEMOVE)
            Notify(hecMouseMove, msg->hwnd, msg->wParam, msg->lParam);
    }
    return CallNextHookEx(self, Code, wParam, lParam);
}

bool ApplicationHasActiveWindow()
{
    return GetActiveWindow() != nullptr;
}
