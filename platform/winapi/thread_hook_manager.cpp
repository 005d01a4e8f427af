/*
 * Shares one thread hook of each kind among many clients by counting its users. Install records
 * which hooks a registration needs and Raise counts and sets them; Remove takes the latest record
 * back and Lower releases the same hooks. When a hook fires, its procedure turns the raw arguments
 * into an event, CallClients runs the clients watching it, and the call then goes on down the hook
 * chain.
 */
#include "platform/winapi/thread_hook_manager.h"

#include "platform/winapi/message_queue.h"

#include <algorithm>

TThreadHookManager::~TThreadHookManager()
{
    // The installed procedures capture this manager, so none may outlive it. Clients still
    // registered don't prevent the unhooking.
    for (THookSlot& slot : FHooks)
        if (slot.Handle)
            UnhookWindowsHookEx(slot.Handle);
}

TThreadHookManager& TThreadHookManager::Instance()
{
    // Never destroyed: the platform's hook chains may be gone before static objects are, and the
    // hooks end with the thread anyway.
    static auto* manager = new TThreadHookManager;
    return *manager;
}

TThreadHookManager::TThreadHooks TThreadHookManager::HooksServing(TThreadHookEvents Events)
{
    TThreadHooks hooks;
    // Two events share this hook. The result is a set, so a client wanting both still counts it
    // once.
    if (Events.Contains(theActivateApp) || Events.Contains(theWindowPosChanged))
        hooks.Include(thCallWndProc);
    if (Events.Contains(theDestroyWindow))
        hooks.Include(thCbt);
    if (Events.Contains(theGetMessage))
        hooks.Include(thGetMessage);
    return hooks;
}

std::vector<TThreadHookManager::TClient>::iterator TThreadHookManager::FindClient(const void* Key)
{
    // Keys are compared by address; two equal strings at different addresses are different
    // clients.
    return std::find_if(FClients.begin(), FClients.end(),
                        [Key](const TClient& client) { return client.Key == Key; });
}

int TThreadHookManager::ClientCount(const void* Key) const
{
    for (const TClient& client : FClients)
        if (client.Key == Key)
            return int(client.Counted.size());
    return 0;
}

void TThreadHookManager::Install(const void* Key, TThreadHookEvents Events,
                                 TThreadHookClient Client, bool Designing)
{
    // A designing registration records an empty set instead of nothing, so its Remove has an entry
    // to take back and lowers no hook.
    const TThreadHooks hooks = Designing ? TThreadHooks() : HooksServing(Events);
    auto client = FindClient(Key);
    if (client == FClients.end())
        FClients.push_back(TClient{Key, Events, std::move(Client), {hooks}});
    else
        client->Counted.push_back(hooks);
    Raise(hooks);
}

void TThreadHookManager::Remove(const void* Key)
{
    auto client = FindClient(Key);
    if (client == FClients.end())
        return;
    // Copied out before the erase below, which would destroy the record. back() is valid because
    // an entry starts with one record and is erased as soon as its last is popped.
    const TThreadHooks hooks = client->Counted.back();
    client->Counted.pop_back();
    if (client->Counted.empty())
        FClients.erase(client);
    Lower(hooks);
}

void TThreadHookManager::Raise(TThreadHooks Hooks)
{
    using THookMethod = LRESULT (TThreadHookManager::*)(int, WPARAM, LPARAM);
    struct TServe {
        int Id;
        THookMethod Method;
    };
    // Indexed by TThreadHook, so the rows must stay in the order of that enum.
    static constexpr TServe serve[ThreadHookCount] = {
        {WH_CALLWNDPROC, &TThreadHookManager::CallWndProcHook},
        {WH_CBT, &TThreadHookManager::CbtHook},
        {WH_GETMESSAGE, &TThreadHookManager::GetMessageHook}};
    for (int hook = 0; hook < ThreadHookCount; ++hook) {
        if (!Hooks.Contains(TThreadHook(hook)))
            continue;
        THookSlot& slot = FHooks[hook];
        ++slot.Count;
        // Tests the handle and not the count, so an installation that failed is tried again at the
        // next registration.
        if (!slot.Handle)
            slot.Handle = SetWindowsHookEx(
                serve[hook].Id,
                [this, method = serve[hook].Method](int Code, WPARAM w, LPARAM l) {
                    return (this->*method)(Code, w, l);
                },
                nullptr, GetCurrentThreadId());
    }
}

void TThreadHookManager::Lower(TThreadHooks Hooks)
{
    for (int hook = 0; hook < ThreadHookCount; ++hook) {
        THookSlot& slot = FHooks[hook];
        if (!Hooks.Contains(TThreadHook(hook)) || slot.Count == 0)
            continue;
        // Only the last user unhooks: with a count of 2 the first call leaves 1 and the hook
        // stays. Clearing the handle lets a later Raise install it anew.
        if (--slot.Count == 0 && slot.Handle) {
            UnhookWindowsHookEx(slot.Handle);
            slot.Handle = nullptr;
        }
    }
}

void TThreadHookManager::CallClients(TThreadHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam)
{
    // Copies: a client may remove itself or another while it runs.
    std::vector<std::pair<const void*, TThreadHookClient>> called;
    // A client registered while the walk runs is not in this list and first hears of the next
    // event.
    for (const TClient& client : FClients)
        if (client.Events.Contains(Event))
            called.emplace_back(client.Key, client.Call);
    for (const auto& [key, call] : called) {
        if (FindClient(key) == FClients.end())
            continue;
        try {
            call(Event, Wnd, wParam, lParam);
        } catch (...) {
            // One watcher's failure must keep neither the others nor the thread's message from
            // going on.
        }
    }
}

LRESULT TThreadHookManager::CallWndProcHook(int Code, WPARAM wParam, LPARAM lParam)
{
    // Read before the clients run: one of them may remove the hook's last user, which clears the
    // slot, and the chain call below still needs the handle.
    const HHOOK self = FHooks[thCallWndProc].Handle;
    if (Code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent->message == WM_ACTIVATEAPP)
            CallClients(theActivateApp, sent->hwnd, sent->wParam, sent->lParam);
        else if (sent->message == WM_WINDOWPOSCHANGED)
            CallClients(theWindowPosChanged, sent->hwnd, sent->wParam, sent->lParam);
    }
    return CallNextHookEx(self, Code, wParam, lParam);
}

LRESULT TThreadHookManager::CbtHook(int Code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK self = FHooks[thCbt].Handle;
    // For this code wParam is the handle of the window being destroyed. The chain's answer is
    // returned unchanged, so the clients have no say in whether the destruction proceeds.
    if (Code == HCBT_DESTROYWND)
        CallClients(theDestroyWindow, reinterpret_cast<HWND>(wParam), 0, 0);
    return CallNextHookEx(self, Code, wParam, lParam);
}

LRESULT TThreadHookManager::GetMessageHook(int Code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK self = FHooks[thGetMessage].Handle;
    // Both parameters pass through as they are, so a client reads the message itself from lParam.
    if (Code == HC_ACTION)
        CallClients(theGetMessage, nullptr, wParam, lParam);
    return CallNextHookEx(self, Code, wParam, lParam);
}
