#include "toolbars/tb_hooks.h"

#include "platform/rtl/exceptions.h"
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
void RaisingClient(TTBHookEvent Event, HWND Wnd, WPARAM, LPARAM)
{
    HookCalls.push_back({&RaisingClient, Event, Wnd});
    throw Exception(QStringLiteral("client failed"));
}

class TBHooksTest : public testing::Test {
protected:
    void SetUp() override
    {
        HookCalls.clear();
        Wnd = CreateWindowHandle([](HWND, TMessage&) {}, nullptr);
    }
    void TearDown() override { DestroyWindow(Wnd); }

    std::array<int, 3> Counts() const
    {
        return {Hooks.HookCount(tbthCallWndProc), Hooks.HookCount(tbthCbt),
                Hooks.HookCount(tbthGetMessage)};
    }
    std::array<bool, 3> Installed() const
    {
        return {Hooks.HookInstalled(tbthCallWndProc), Hooks.HookInstalled(tbthCbt),
                Hooks.HookInstalled(tbthGetMessage)};
    }

    TTBHookManager Hooks;
    HWND Wnd = nullptr;
};

using Events = TTBHookEvents;
using Counts3 = std::array<int, 3>;
using Flags3 = std::array<bool, 3>;

TEST_F(TBHooksTest, RegistrationsCountTheHooksOfTheirEvents)
{
    Hooks.Install(&FirstClient, {tbheActivateApp, tbheWindowPosChanged, tbheDestroyWindow}, false);
    Hooks.Install(&FirstClient, {tbheActivateApp, tbheWindowPosChanged, tbheDestroyWindow}, false);
    EXPECT_EQ(Counts(), (Counts3{2, 2, 0}));
    EXPECT_EQ(Hooks.ClientCount(&FirstClient), 2);

    // Two registrations, one removal: the client and its hooks stay.
    Hooks.Remove(&FirstClient);
    EXPECT_EQ(Counts(), (Counts3{1, 1, 0}));
    EXPECT_EQ(Installed(), (Flags3{true, true, false}));
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(HookCalls, (std::vector<THookCall>{{&FirstClient, tbheActivateApp, Wnd}}));

    Hooks.Remove(&FirstClient);
    EXPECT_EQ(Counts(), (Counts3{0, 0, 0}));
    EXPECT_EQ(Installed(), (Flags3{false, false, false}));
    EXPECT_EQ(Hooks.ClientCount(&FirstClient), 0);
    Hooks.Remove(&FirstClient); // not registered: nothing changes
    EXPECT_EQ(Counts(), (Counts3{0, 0, 0}));
}

TEST_F(TBHooksTest, RemovalLowersExactlyWhatItsRegistrationRaised)
{
    // A designing registration raises nothing, so its removal must not lower another's count.
    Hooks.Install(&SecondClient, {tbheGetMessage}, false);
    Hooks.Install(&FirstClient, {tbheGetMessage}, true);
    EXPECT_EQ(Counts(), (Counts3{0, 0, 1}));
    Hooks.Remove(&FirstClient);
    EXPECT_EQ(Counts(), (Counts3{0, 0, 1}));
    EXPECT_TRUE(Hooks.HookInstalled(tbthGetMessage));

    // A second registration with other events raises their hooks; its removal lowers them again.
    Hooks.Install(&SecondClient, {tbheDestroyWindow}, false);
    EXPECT_EQ(Counts(), (Counts3{0, 1, 1}));
    Hooks.Remove(&SecondClient);
    Hooks.Remove(&SecondClient);
    EXPECT_EQ(Counts(), (Counts3{0, 0, 0}));
    EXPECT_EQ(Installed(), (Flags3{false, false, false}));
}

TEST_F(TBHooksTest, ClientsGetTheirEventsInOrderAndARaisingOneIsSkipped)
{
    Hooks.Install(&RaisingClient, {tbheWindowPosChanged, tbheDestroyWindow}, false);
    Hooks.Install(&FirstClient, {tbheWindowPosChanged, tbheGetMessage}, false);
    Hooks.Install(&SecondClient, {tbheDestroyWindow}, false);

    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, 0);
    SendMessage(Wnd, WM_SIZE, 0, 0); // watched by nobody
    PostMessage(Wnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, Wnd, WM_USER, WM_USER, PM_REMOVE));
    HWND other = CreateWindowHandle([](HWND, TMessage&) {}, nullptr);
    DestroyWindow(other);

    const std::vector<THookCall> expected = {
        {&RaisingClient, tbheWindowPosChanged, Wnd}, {&FirstClient, tbheWindowPosChanged, Wnd},
        {&FirstClient, tbheGetMessage, nullptr},     {&RaisingClient, tbheDestroyWindow, other},
        {&SecondClient, tbheDestroyWindow, other},
    };
    EXPECT_EQ(HookCalls, expected);
    Hooks.Remove(&RaisingClient);
    Hooks.Remove(&FirstClient);
    Hooks.Remove(&SecondClient);
}

TEST_F(TBHooksTest, TheChainGoesOnPastTheManagersHooks)
{
    int reached = 0;
    HHOOK older = SetWindowsHookEx(
        WH_CALLWNDPROC,
        [&](int Code, WPARAM w, LPARAM l) {
            ++reached;
            return CallNextHookEx(nullptr, Code, w, l);
        },
        nullptr, 0);
    Hooks.Install(&RaisingClient, {tbheActivateApp}, false);
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(reached, 1);
    Hooks.Remove(&RaisingClient);
    UnhookWindowsHookEx(older);
}

} // namespace
