#pragma once
// Lets the libraries watch a few messages of the GUI thread without subclassing any window: a
// client registers for the events it wants, and the thread hooks that deliver them are installed
// with their first user and removed with their last, so every library shares one hook of each
// kind. A client that raises is skipped; the hook chain always goes on.
#include "platform/rtl/set.h"
#include "platform/winapi/hooks.h"

#include <array>
#include <functional>
#include <vector>

// What a client is called for (its first argument).
enum TThreadHookEvent {
    theActivateApp,      // WM_ACTIVATEAPP sent to a window of the thread
    theWindowPosChanged, // WM_WINDOWPOSCHANGED sent to a window of the thread
    theDestroyWindow,    // a window is about to be destroyed (wParam, lParam 0)
    theGetMessage        // a message leaves the queue (no window; the remove flag, the MSG*)
};
using TThreadHookEvents = TSet<TThreadHookEvent>;

// The thread hooks behind the events.
enum TThreadHook { thCallWndProc, thCbt, thGetMessage };
constexpr int ThreadHookCount = 3;

using TThreadHookClient =
    std::function<void(TThreadHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam)>;

class TThreadHookManager {
public:
    TThreadHookManager() = default;
    TThreadHookManager(const TThreadHookManager&) = delete;
    TThreadHookManager& operator=(const TThreadHookManager&) = delete;
    // Removes the hooks still installed.
    ~TThreadHookManager();

    // The one manager of the thread.
    static TThreadHookManager& Instance();

    // Key names the client. A key registered again only gains a count; it keeps the events and
    // the procedure it was first given. Unless Designing, the hooks serving Events are counted
    // and installed for this thread.
    void Install(const void* Key, TThreadHookEvents Events, TThreadHookClient Client,
                 bool Designing);
    // Undoes the key's latest registration and releases exactly the hooks it counted, so a
    // designing registration or a second one with other events leaves no count behind. An
    // unknown key changes nothing.
    void Remove(const void* Key);

    int HookCount(TThreadHook Hook) const { return FHooks[Hook].Count; }
    bool HookInstalled(TThreadHook Hook) const { return FHooks[Hook].Handle != nullptr; }
    int ClientCount(const void* Key) const;

private:
    using TThreadHooks = TSet<TThreadHook>;
    struct TClient {
        const void* Key;
        TThreadHookEvents Events;
        TThreadHookClient Call;
        // The hooks each registration counted, the latest last.
        std::vector<TThreadHooks> Counted;
    };
    struct THookSlot {
        HHOOK Handle = nullptr;
        int Count = 0;
    };

    static TThreadHooks HooksServing(TThreadHookEvents Events);
    void Raise(TThreadHooks Hooks);
    void Lower(TThreadHooks Hooks);
    std::vector<TClient>::iterator FindClient(const void* Key);
    // Calls the clients of Event in registration order; one removed meanwhile is skipped.
    void CallClients(TThreadHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam);
    LRESULT CallWndProcHook(int Code, WPARAM wParam, LPARAM lParam);
    LRESULT CbtHook(int Code, WPARAM wParam, LPARAM lParam);
    LRESULT GetMessageHook(int Code, WPARAM wParam, LPARAM lParam);

    std::vector<TClient> FClients;
    std::array<THookSlot, ThreadHookCount> FHooks;
};
