/*
 * Checks how the hook manager counts hooks, routes events and copes with failing or departing
 * clients, by sending and posting messages to a window and looking at what arrives. The fixture's
 * logging clients append to one call log, so a test can compare the order, the event and the
 * window of the calls in a single assertion. Counts and installed flags are read back as triples
 * in the order sent-message hook, CBT hook, get-message hook. Each test removes the clients it
 * registers, except the one about destroying a manager that still has some.
 */
#include "platform/winapi/thread_hook_manager.h"

#include "platform/rtl/exceptions.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The defaulted comparison compares Client as a pointer, not as text, so an entry matches only
// when it holds the same address as the expected one.
struct THookCall {
    const char* Client;
    TThreadHookEvent Event;
    HWND Wnd;
    friend bool operator==(const THookCall&, const THookCall&) = default;
};

class ThreadHookManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        Wnd = CreateWindowHandle([](HWND, TMessage&) {}, nullptr);
    }
    // Runs while Hooks is still alive, so a client left registered for theDestroyWindow would be
    // called here as well.
    void TearDown() override { DestroyWindow(Wnd); }

    // A client keyed by its name that logs its calls.
    void Install(const char* Name, TThreadHookEvents Events, bool Designing = false)
    {
        Hooks.Install(Name, Events, Logger(Name), Designing);
    }
    TThreadHookClient Logger(const char* Name)
    {
        // Keeps the fixture and the name by pointer, so the client must not be called once the
        // fixture is gone. The two message parameters are not logged.
        return [this, Name](TThreadHookEvent Event, HWND W, WPARAM, LPARAM) {
            Calls.push_back({Name, Event, W});
        };
    }
    // The order is that of TThreadHook: {1, 0, 1} means one count on thCallWndProc, none on thCbt
    // and one on thGetMessage.
    std::array<int, 3> Counts() const
    {
        return {Hooks.HookCount(thCallWndProc), Hooks.HookCount(thCbt),
                Hooks.HookCount(thGetMessage)};
    }
    std::array<bool, 3> Installed() const
    {
        return {Hooks.HookInstalled(thCallWndProc), Hooks.HookInstalled(thCbt),
                Hooks.HookInstalled(thGetMessage)};
    }

    TThreadHookManager Hooks;
    HWND Wnd = nullptr;
    std::vector<THookCall> Calls;
    static constexpr const char* First = "first";
    static constexpr const char* Second = "second";
};

using Counts3 = std::array<int, 3>;
using Flags3 = std::array<bool, 3>;

// The steps build on one another: each expectation is the total after that step, so they can't be
// reordered or run alone.
TEST_F(ThreadHookManagerTest, EachRemovalLowersExactlyWhatItsRegistrationRaised)
{
    struct Step {
        const char* What;
        std::function<void()> Do;
        Counts3 Expected;
        int Registrations;
    };
    const Step steps[] = {
        {"register for activation and messages",
         [&] {
             // theActivateApp is served by thCallWndProc and theGetMessage by its own hook, hence
             // {1, 0, 1}.
             Install(First, {theActivateApp, theGetMessage});
         },
         {1, 0, 1},
         1},
        // The second registration names other events: its own hooks are counted and remembered.
        {"register again for window destruction",
         [&] { Install(First, {theDestroyWindow}); },
         {1, 1, 1},
         2},
        // A designing registration raises nothing, so its removal must lower nothing.
        {"register at design time", [&] { Install(First, {theGetMessage}, true); }, {1, 1, 1}, 3},
        {"undo the design-time one", [&] { Hooks.Remove(First); }, {1, 1, 1}, 2},
        {"undo the second", [&] { Hooks.Remove(First); }, {1, 0, 1}, 1},
        {"undo the first", [&] { Hooks.Remove(First); }, {0, 0, 0}, 0},
        {"unknown client", [&] { Hooks.Remove(Second); }, {0, 0, 0}, 0},
        {"design time alone", [&] { Install(First, {theActivateApp}, true); }, {0, 0, 0}, 1},
        {"its removal never goes below zero", [&] { Hooks.Remove(First); }, {0, 0, 0}, 0},
    };
    for (const Step& step : steps) {
        step.Do();
        EXPECT_EQ(Counts(), step.Expected) << step.What;
        // Asks about First in each step, including the one that removes Second, which shows that
        // an unknown key leaves other clients alone.
        EXPECT_EQ(Hooks.ClientCount(First), step.Registrations) << step.What;
        const Counts3 counts = Counts();
        // A hook must be installed exactly when its count is above zero; {1, 0, 1} therefore
        // demands {true, false, true}.
        EXPECT_EQ(Installed(), (Flags3{counts[0] > 0, counts[1] > 0, counts[2] > 0})) << step.What;
    }
}

TEST_F(ThreadHookManagerTest, TwoClientsShareOneHookUntilTheLastLeaves)
{
    // Both events are served by thCallWndProc, and a registration counts a hook once however many
    // of its events need it. First adds 1 and Second adds 1, giving 2 and not 3.
    Install(First, {theActivateApp, theWindowPosChanged});
    Install(Second, {theActivateApp});
    EXPECT_EQ(Counts(), (Counts3{2, 0, 0}));
    Hooks.Remove(First);
    EXPECT_EQ(Installed(), (Flags3{true, false, false}));
    // The hook survives on Second's count alone, and First, though registered for the same event,
    // must no longer be called.
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(Calls, (std::vector<THookCall>{{Second, theActivateApp, Wnd}}));
    Hooks.Remove(Second);
    EXPECT_EQ(Installed(), (Flags3{false, false, false}));
}

TEST_F(ThreadHookManagerTest, ClientsGetTheirEventsInOrderAndARaisingOneIsSkipped)
{
    Hooks.Install(
        "raising", {theWindowPosChanged, theDestroyWindow},
        [&](TThreadHookEvent Event, HWND W, WPARAM, LPARAM) {
            // Logged before the throw, so the entry proves that the client was reached and that
            // its failure came afterwards.
            Calls.push_back({"raising", Event, W});
            throw Exception(QStringLiteral("client failed"));
        },
        false);
    Install(First, {theWindowPosChanged, theGetMessage});
    Install(Second, {theDestroyWindow});

    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, 0);
    SendMessage(Wnd, WM_SIZE, 0, 0); // watched by nobody
    // Posting only queues the message; the get-message hook runs when PeekMessage below takes it
    // out.
    PostMessage(Wnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, Wnd, WM_USER, WM_USER, PM_REMOVE));
    // A second window is destroyed so that the fixture's own stays usable, and so that the log
    // shows the handle comes from the hook's argument.
    HWND other = CreateWindowHandle([](HWND, TMessage&) {}, nullptr);
    DestroyWindow(other);

    // For each event the clients come in registration order, with "raising" first. theGetMessage
    // carries no window, hence the null handle even though the message was posted to Wnd.
    const std::vector<THookCall> expected = {
        {"raising", theWindowPosChanged, Wnd}, {First, theWindowPosChanged, Wnd},
        {First, theGetMessage, nullptr},       {"raising", theDestroyWindow, other},
        {Second, theDestroyWindow, other},
    };
    EXPECT_EQ(Calls, expected);
    for (const char* key : {"raising", First, Second})
        Hooks.Remove(key);
}

TEST_F(ThreadHookManagerTest, TheGetMessageClientSeesTheRemoveFlagAndTheMessage)
{
    UINT seen = 0;
    // 99 is neither PM_REMOVE nor PM_NOREMOVE, so the check below fails if the client is not
    // called.
    WPARAM removed = 99;
    Hooks.Install(
        First, {theGetMessage},
        [&](TThreadHookEvent, HWND, WPARAM wParam, LPARAM lParam) {
            removed = wParam;
            // The message structure is read during the call, and only its number is kept, because
            // the pointer belongs to the caller.
            seen = reinterpret_cast<const MSG*>(lParam)->message;
        },
        false);
    PostMessage(Wnd, WM_USER + 7, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, Wnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(seen, UINT(WM_USER + 7));
    EXPECT_EQ(removed, WPARAM(PM_REMOVE));
    Hooks.Remove(First);
}

TEST_F(ThreadHookManagerTest, AClientRemovedDuringTheWalkIsNotCalled)
{
    Hooks.Install(
        "leaving", {theActivateApp},
        [&](TThreadHookEvent Event, HWND W, WPARAM, LPARAM) {
            Calls.push_back({"leaving", Event, W});
            // Both clients match the event, so both are already in the list being walked when this
            // runs. Second is skipped because its key is looked up again just before its turn.
            Hooks.Remove(Second);
        },
        false);
    Install(Second, {theActivateApp});
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(Calls, (std::vector<THookCall>{{"leaving", theActivateApp, Wnd}}));
    // The removal takes effect at once, during the walk: the count falls from 2 to 1, and the hook
    // stays for "leaving".
    EXPECT_EQ(Counts(), (Counts3{1, 0, 0}));
    Hooks.Remove("leaving");
    EXPECT_FALSE(Hooks.HookInstalled(thCallWndProc));
}

TEST_F(ThreadHookManagerTest, TheChainGoesOnPastTheManagersHooks)
{
    int reached = 0;
    // Installed before the manager's hook and therefore behind it in the chain, since the newest
    // hook is called first. It is reached only if the manager passes the call on.
    HHOOK older = SetWindowsHookEx(
        WH_CALLWNDPROC,
        [&](int Code, WPARAM w, LPARAM l) {
            ++reached;
            return CallNextHookEx(nullptr, Code, w, l);
        },
        nullptr, 0);
    Hooks.Install(
        First, {theActivateApp},
        [](TThreadHookEvent, HWND, WPARAM, LPARAM) { throw Exception(QStringLiteral("failed")); },
        false);
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    // One call shows that the client's exception neither broke the chain nor made it run twice.
    EXPECT_EQ(reached, 1);
    Hooks.Remove(First);
    UnhookWindowsHookEx(older);
}

TEST_F(ThreadHookManagerTest, AManagerGoneWithClientsLeftLeavesNoHookBehind)
{
    auto local = std::make_unique<TThreadHookManager>();
    local->Install(First, {theActivateApp, theDestroyWindow, theGetMessage}, Logger(First), false);
    // The destructor has to unhook all three: the hook procedures point back at the manager, so
    // any left installed would run on a destroyed object in the lines below.
    local.reset();
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    PostMessage(Wnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, Wnd, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_TRUE(Calls.empty());
}

} // namespace
