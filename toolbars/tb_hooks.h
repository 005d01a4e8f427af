#pragma once
// The toolbar library's watch on the GUI thread: docks and the menu bar register a client for
// the events they want, and the thread hooks that deliver them are installed with their first
// user and removed with their last. A client that raises is skipped; the hook chain always goes on.
#include "platform/rtl/set.h"
#include "platform/winapi/hooks.h"

#include <array>
#include <vector>

// What a client is called for (its first argument).
enum TTBHookEvent {
    tbheActivateApp = 0,      // WM_ACTIVATEAPP sent to a window of the thread
    tbheWindowPosChanged = 1, // WM_WINDOWPOSCHANGED sent to a window of the thread
    tbheDestroyWindow = 2,    // a window is about to be destroyed (wParam, lParam 0)
    tbheGetMessage = 3        // a message leaves the queue (no window; the remove flag, the MSG*)
};
using TTBHookEvents = TSet<TTBHookEvent>;

// The thread hooks behind the events.
enum TTBThreadHook { tbthCallWndProc, tbthCbt, tbthGetMessage };
constexpr int TBThreadHookCount = 3;

using TTBHookProc = void (*)(TTBHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam);

class TTBHookManager {
public:
    TTBHookManager() = default;
    TTBHookManager(const TTBHookManager&) = delete;
    TTBHookManager& operator=(const TTBHookManager&) = delete;

    static TTBHookManager& Instance();

    // A procedure registered again only gains a count; it keeps the events it was first given.
    // Unless Designing, the hooks serving Events are counted and installed for this thread.
    void Install(TTBHookProc Proc, TTBHookEvents Events, bool Designing);
    // Undoes the procedure's latest registration and releases exactly the hooks it counted, so a
    // designing registration or a second one with other events leaves no count behind. An
    // unknown procedure changes nothing.
    void Remove(TTBHookProc Proc);

    int HookCount(TTBThreadHook Hook) const { return FHooks[Hook].Count; }
    bool HookInstalled(TTBThreadHook Hook) const { return FHooks[Hook].Handle != nullptr; }
    int ClientCount(TTBHookProc Proc) const;

private:
    using TThreadHooks = TSet<TTBThreadHook>;
    struct TClient {
        TTBHookProc Proc;
        TTBHookEvents Events;
        // The hooks each registration counted, the latest last.
        std::vector<TThreadHooks> Counted;
    };
    struct THookSlot {
        HHOOK Handle = nullptr;
        int Count = 0;
    };

    static TThreadHooks HooksServing(TTBHookEvents Events);
    void Raise(TThreadHooks Hooks);
    void Lower(TThreadHooks Hooks);
    std::vector<TClient>::iterator FindClient(TTBHookProc Proc);
    // Calls the clients of Event in registration order; one removed meanwhile is skipped.
    void CallClients(TTBHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam);
    LRESULT CallWndProcHook(int Code, WPARAM wParam, LPARAM lParam);
    LRESULT CbtHook(int Code, WPARAM wParam, LPARAM lParam);
    LRESULT GetMessageHook(int Code, WPARAM wParam, LPARAM lParam);

    std::vector<TClient> FClients;
    std::array<THookSlot, TBThreadHookCount> FHooks;
};

inline void InstallHookClient(TTBHookProc Proc, TTBHookEvents Events, bool Designing)
{
    TTBHookManager::Instance().Install(Proc, Events, Designing);
}
inline void RemoveHookClient(TTBHookProc Proc)
{
    TTBHookManager::Instance().Remove(Proc);
}
