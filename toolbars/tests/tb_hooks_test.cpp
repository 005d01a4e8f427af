/*
 * Drives toolbar hook clients through a thread hook manager and checks which events reach which
 * client. Two plain functions append what they hear to one shared list, which SetUp empties, so a
 * test can read the calls of both in the order they came. A client is identified by its function
 * address: the same pointer installs, counts and removes it.
 */
#include "toolbars/tb_hooks.h"

#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

#include <gtest/gtest.h>

namespace {

struct THookCall {
    TTBHookProc Proc;
    TTBHookEvent Event;
    HWND Wnd;
    friend bool operator==(const THookCall&, const THookCall&) = default;
};
std::vector<THookCall> HookCalls;

void FirstClient(TTBHookEvent Event, HWND Wnd, WPARAM, LPARAM)
{
    HookCalls.push_back({&FirstClient, Event, Wnd});
}
void SecondClient(TTBHookEvent Event, HWND Wnd, WPARAM, LPARAM)
{
    HookCalls.push_back({&SecondClient, Event, Wnd});
}

class TBHooksTest : public testing::Test {
protected:
    void SetUp() override
    {
        HookCalls.clear();
        Wnd = CreateWindowHandle([](HWND, TMessage&) {}, nullptr);
    }
    void TearDown() override { DestroyWindow(Wnd); }

    TThreadHookManager Hooks;
    HWND Wnd = nullptr;
};

TEST_F(TBHooksTest, ClientsGetTheirEventsUnderTheToolbarNames)
{
    InstallHookClient(&FirstClient, {tbheActivateApp, tbheGetMessage}, false, Hooks);
    InstallHookClient(&SecondClient, {tbheDestroyWindow}, false, Hooks);
    // A second window, made to be destroyed here, because TearDown still has to destroy Wnd.
    HWND other = CreateWindowHandle([](HWND, TMessage&) {}, nullptr);
    DestroyWindow(other);
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    MSG msg;
    PostMessage(Wnd, WM_USER, 0, 0);
    // Taking the message off the queue raises the get-message event, which is recorded with a null
    // window although the message was for Wnd.
    ASSERT_TRUE(PeekMessage(&msg, Wnd, WM_USER, WM_USER, PM_REMOVE));

    EXPECT_EQ(HookCalls, (std::vector<THookCall>{{&SecondClient, tbheDestroyWindow, other},
                                                 {&FirstClient, tbheActivateApp, Wnd},
                                                 {&FirstClient, tbheGetMessage, nullptr}}));
    RemoveHookClient(&FirstClient, Hooks);
    RemoveHookClient(&SecondClient, Hooks);
    EXPECT_EQ(
        Hooks.HookCount(thCallWndProc) + Hooks.HookCount(thCbt) + Hooks.HookCount(thGetMessage), 0);
}

TEST_F(TBHooksTest, ADesigningClientInstallsNoHook)
{
    InstallHookClient(&FirstClient, {tbheGetMessage}, true, Hooks);
    // The flag given as true keeps the hook out, and the removal that follows must still leave no
    // client behind.
    EXPECT_FALSE(Hooks.HookInstalled(thGetMessage));
    RemoveHookClient(&FirstClient, Hooks);
    EXPECT_EQ(Hooks.ClientCount(reinterpret_cast<const void*>(&FirstClient)), 0);
}

} // namespace
