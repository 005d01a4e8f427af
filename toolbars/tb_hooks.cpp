#include "toolbars/tb_hooks.h"

#include "platform/winapi/message_queue.h"

#include <algorithm>

TTBHookManager& TTBHookManager::Instance()
{
    // Never destroyed: the platform's hook chains may be gone before static objects are, and the
    // hooks end with the thread anyway.
    static auto* manager = new TTBHookManager;
    return *manager;
}

TTBHookManager::TThreadHooks TTBHookManager::HooksServing(TTBHookEvents Events)
{
    TThreadHooks hooks;
    if (Events.Contains(tbheActivateApp) || Events.Contains(tbheWindowPosChanged))
        hooks.Include(tbthCallWndProc);
    if (Events.Contains(tbheDestroyWindow))
        hooks.Include(tbthCbt);
    if (Events.Contains(tbheGetMessage))
        hooks.Include(tbthGetMessage);
    return hooks;
}

std::vector<TTBHookManager::TClient>::iterator TTBHookManager::FindClient(TTBHookProc Proc)
{
    return std::find_if(FClients.begin(), FClients.end(),
                        [Proc](const TClient& client) { return client.Proc == Proc; });
}

int TTBHookManager::ClientCount(TTBHookProc Proc) const
{
    for (const TClient& client : FClients)
        if (client.Proc == Proc)
            return int(client.Counted.size());
    return 0;
}

void TTBHookManager::Install(TTBHookProc Proc, TTBHookEvents Events, bool Designing)
{
    const TThreadHooks hooks = Designing ? TThreadHooks() : HooksServing(Events);
    auto client = FindClient(Proc);
    if (client == FClients.end())
        FClients.push_back(TClient{Proc, Events, {hooks}});
    else
        client->Counted.push_back(hooks);
    Raise(hooks);
}

void TTBHookManager::Remove(TTBHookProc Proc)
{
    auto client = FindClient(Proc);
    if (client == FClients.end())
        return;
    const TThreadHooks hooks = client->Counted.back();
    client->Counted.pop_back();
    if (client->Counted.empty())
        FClients.erase(client);
    Lower(hooks);
}

void TTBHookManager::Raise(TThreadHooks Hooks)
{
    using THookMethod = LRESULT (TTBHookManager::*)(int, WPARAM, LPARAM);
    struct TServe {
        int Id;
        THookMethod Method;
    };
    static constexpr TServe serve[TBThreadHookCount] = {
        {WH_CALLWNDPROC, &TTBHookManager::CallWndProcHook},
        {WH_CBT, &TTBHookManager::CbtHook},
        {WH_GETMESSAGE, &TTBHookManager::GetMessageHook}};
    for (int hook = 0; hook < TBThreadHookCount; ++hook) {
        if (!Hooks.Contains(TTBThreadHook(hook)))
            continue;
        THookSlot& slot = FHooks[hook];
        ++slot.Count;
        if (!slot.Handle)
            slot.Handle = SetWindowsHookEx(
                serve[hook].Id,
                [this, method = serve[hook].Method](int Code, WPARAM w, LPARAM l) {
                    return (this->*method)(Code, w, l);
                },
                nullptr, GetCurrentThreadId());
    }
}

void TTBHookManager::Lower(TThreadHooks Hooks)
{
    for (int hook = 0; hook < TBThreadHookCount; ++hook) {
        THookSlot& slot = FHooks[hook];
        if (!Hooks.Contains(TTBThreadHook(hook)) || slot.Count == 0)
            continue;
        if (--slot.Count == 0 && slot.Handle) {
            UnhookWindowsHookEx(slot.Handle);
            slot.Handle = nullptr;
        }
    }
}

void TTBHookManager::CallClients(TTBHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam)
{
    std::vector<TTBHookProc> called;
    for (const TClient& client : FClients)
        if (client.Events.Contains(Event))
            called.push_back(client.Proc);
    for (TTBHookProc proc : called) {
        if (FindClient(proc) == FClients.end())
            continue;
        try {
            proc(Event, Wnd, wParam, lParam);
        } catch (...) {
            // One watcher's failure must keep neither the others nor the thread's message from
            // going on.
        }
    }
}

LRESULT TTBHookManager::CallWndProcHook(int Code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK self = FHooks[tbthCallWndProc].Handle;
    if (Code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent->message == WM_ACTIVATEAPP)
            CallClients(tbheActivateApp, sent->hwnd, sent->wParam, sent->lParam);
        else if (sent->message == WM_WINDOWPOSCHANGED)
            CallClients(tbheWindowPosChanged, sent->hwnd, sent->wParam, sent->lParam);
    }
    return CallNextHookEx(self, Code, wParam, lParam);
}

LRESULT TTBHookManager::CbtHook(int Code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK self = FHooks[tbthCbt].Handle;
    if (Code == HCBT_DESTROYWND)
        CallClients(tbheDestroyWindow, reinterpret_cast<HWND>(wParam), 0, 0);
    return CallNextHookEx(self, Code, wParam, lParam);
}

LRESULT TTBHookManager::GetMessageHook(int Code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK self = FHooks[tbthGetMessage].Handle;
    if (Code == HC_ACTION)
        CallClients(tbheGetMessage, nullptr, wParam, lParam);
    return CallNextHookEx(self, Code, wParam, lParam);
}
