#include "platform/winapi/hooks.h"

#include "platform/winapi/message_queue.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct HookEntry {
    HHOOK Id;
    int Kind;
    HOOKPROC Proc;
    bool Installed = true;
};
using Snapshot = std::vector<std::shared_ptr<HookEntry>>;

quintptr LastHookId = 0;
// Set when this thread's hook list is destroyed. At the program's exit the main thread's own
// objects go before the static ones, and a static object that destroys a window then must find
// no hooks rather than the freed list.
thread_local bool HooksEnded = false;
struct THookList : std::vector<std::shared_ptr<HookEntry>> {
    ~THookList() { HooksEnded = true; }
};
// Per thread: the installed hooks, oldest first, and the chains being walked right now.
thread_local THookList Hooks;
thread_local std::vector<const Snapshot*> Walks;

bool NoHooks()
{
    return HooksEnded || Hooks.empty();
}

Snapshot ChainOf(int kind)
{
    Snapshot chain;
    for (auto it = Hooks.rbegin(); it != Hooks.rend(); ++it)
        if ((*it)->Kind == kind)
            chain.push_back(*it);
    return chain;
}

// Calls the first still installed hook from position `from` of the chain.
LRESULT CallFrom(const Snapshot& chain, size_t from, int code, WPARAM wParam, LPARAM lParam)
{
    for (size_t i = from; i < chain.size(); ++i)
        if (chain[i]->Installed)
            return chain[i]->Proc(code, wParam, lParam);
    return 0;
}

void RunChain(int kind, int code, WPARAM wParam, LPARAM lParam)
{
    if (NoHooks())
        return;
    Snapshot chain = ChainOf(kind);
    if (chain.empty())
        return;
    Walks.push_back(&chain);
    try {
        CallFrom(chain, 0, code, wParam, lParam);
    } catch (...) {
        HandleDispatchException();
    }
    Walks.pop_back();
}

} // namespace

HHOOK SetWindowsHookEx(int IdHook, HOOKPROC Proc, void* Module, DWORD ThreadId)
{
    (void)Module;
    if ((ThreadId && ThreadId != GetCurrentThreadId()) || !Proc)
        return nullptr;
    if ((IdHook != WH_GETMESSAGE && IdHook != WH_CALLWNDPROC && IdHook != WH_CBT) || HooksEnded)
        return nullptr;
    auto entry = std::make_shared<HookEntry>(
        HookEntry{reinterpret_cast<HHOOK>(++LastHookId), IdHook, std::move(Proc)});
    Hooks.push_back(entry);
    return entry->Id;
}

BOOL UnhookWindowsHookEx(HHOOK Hook)
{
    if (NoHooks())
        return FALSE;
    auto it = std::find_if(Hooks.begin(), Hooks.end(), [&](auto& e) { return e->Id == Hook; });
    if (it == Hooks.end())
        return FALSE;
    (*it)->Installed = false;
    Hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM wParam, LPARAM lParam)
{
    for (auto walk = Walks.rbegin(); walk != Walks.rend(); ++walk) {
        const Snapshot& chain = **walk;
        for (size_t i = 0; i < chain.size(); ++i)
            if (chain[i]->Id == Hook)
                return CallFrom(chain, i + 1, Code, wParam, lParam);
    }
    return 0;
}

namespace detail {

void CallCallWndProcHooks(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (NoHooks())
        return;
    CWPSTRUCT call{lParam, wParam, Msg, Wnd};
    RunChain(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&call));
}

void CallGetMessageHooks(bool Removed, MSG* Msg)
{
    RunChain(WH_GETMESSAGE, HC_ACTION, Removed ? PM_REMOVE : PM_NOREMOVE,
             reinterpret_cast<LPARAM>(Msg));
}

void CallCbtDestroyHooks(HWND Wnd)
{
    RunChain(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(Wnd), 0);
}

} // namespace detail
