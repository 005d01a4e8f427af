#pragma once
// Lets components watch a few messages of the GUI thread without subclassing any window: a
// component registers a callback for the events it wants, and the needed thread hooks are
// installed with their first user and removed when the last one leaves.
#include "platform/rtl/set.h"
#include "platform/winapi/hooks.h"

#include <array>
#include <vector>

// The events a callback can watch (its first argument).
enum THookEventCode {
    hecActivateApp,      // a window procedure receives WM_ACTIVATEAPP
    hecWindowPosChanged, // a window procedure receives WM_WINDOWPOSCHANGED
    hecDestroyWindow,    // a window is about to be destroyed
    hecMouseMove         // a WM_MOUSEMOVE leaves the thread's queue
};
using THookEventCodes = TSet<THookEventCode>;

// The hooks that deliver them: call window procedure, CBT, get message.
enum THookKind { hkCallWndProc, hkCbt, hkGetMessage };
using THookKinds = TSet<THookKind>;
constexpr int HookKindCount = 3;

using THookCallback = void (*)(int Code, HWND Wnd, WPARAM wParam, LPARAM lParam);

class TThreadHookManager {
public:
    TThreadHookManager() = default;
    TThreadHookManager(const TThreadHookManager&) = delete;
    TThreadHookManager& operator=(const TThreadHookManager&) = delete;
    // Removes every hook.
    ~TThreadHookManager();

    // The one manager of the program.
    static TThreadHookManager& Instance();

    // A callback registered again only gains a count (its codes stay). Unless OnlyCount (at
    // design time), the hooks of Codes are installed, and the registration remembers them.
    void RegisterHookCallback(THookCallback Callback, THookEventCodes Codes, bool OnlyCount);
    // Undoes the callback's latest registration, releasing exactly the hooks it installed.
    // Unknown callbacks are ignored.
    void UnregisterHookCallback(THookCallback Callback);

    static THookKinds HooksForCodes(THookEventCodes Codes);
    void InstallHooks(THookKinds Hooks);
    void RemoveHooks(THookKinds Hooks, bool Force);

    int UseCount(THookKind Hook) const { return FHooks[Hook].UseCount; }
    bool Installed(THookKind Hook) const { return FHooks[Hook].Handle != nullptr; }
    int RegistrationCount(THookCallback Callback) const;

private:
    struct TEntry {
        THookCallback Callback;
        THookEventCodes Codes;
        // The hooks each registration installed, the latest last.
        std::vector<THookKinds> Registrations;
    };
    struct THook {
        HHOOK Handle = nullptr;
        int UseCount = 0;
    };

    LRESULT CallWndProcHook(int Code, WPARAM wParam, LPARAM lParam);
    LRESULT CbtHook(int Code, WPARAM wParam, LPARAM lParam);
    LRESULT GetMessageHook(int Code, WPARAM wParam, LPARAM lParam);
    // Calls the callbacks registered for Code, over a copy of the list; one unregistered meanwhile
    // is skipped, and an exception of one does not stop the others.
    void Notify(THookEventCode Code, HWND Wnd, WPARAM wParam, LPARAM lParam);
    const TEntry* Find(THookCallback Callback) const;

    std::vector<TEntry> FEntries;
    std::array<THook, HookKindCount> FHooks;
};

inline void RegisterHookCallback(THookCallback Callback, THookEventCodes Codes, bool OnlyCount)
{
    TThreadHookManager::Instance().RegisterHookCallback(Callback, Codes, OnlyCount);
}
inline void UnregisterHookCallback(THookCallback Callback)
{
    TThreadHookManager::Instance().UnregisterHookCallback(Callback);
}

// True when the thread has an active window.
bool ApplicationHasActiveWindow();
