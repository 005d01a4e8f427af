#include "components_fixture.h"

#include "components/thread_hooks.h"
#include "platform/winapi/message_queue.h"

namespace {

std::vector<std::pair<THookCallback, int>> Calls;
TThreadHookManager* Manager = nullptr;

void First(int Code, HWND, WPARAM, LPARAM)
{
    Calls.push_back({&First, Code});
}
void Second(int Code, HWND, WPARAM, LPARAM)
{
    Calls.push_back({&Second, Code});
}
void Throwing(int Code, HWND, WPARAM, LPARAM)
{
    Calls.push_back({&Throwing, Code});
    throw Exception("watcher failed");
}
// Leaves while the manager walks its callbacks; Second, registered after it, must not run.
void Leaving(int Code, HWND, WPARAM, LPARAM)
{
    Calls.push_back({&Leaving, Code});
    Manager->UnregisterHookCallback(&Second);
}

class ThreadHooksTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Calls.clear();
        Manager = &Hooks;
        Form = MakeForm();
        Wnd = Form->Handle();
    }
    void TearDown() override
    {
        Manager = nullptr;
        FormsTest::TearDown();
    }
    std::array<int, 3> Counts() const
    {
        return {Hooks.UseCount(hkCallWndProc), Hooks.UseCount(hkCbt), Hooks.UseCount(hkGetMessage)};
    }
    void MouseMove()
    {
        PostMessage(Wnd, WM_MOUSEMOVE, 0, 0);
        MSG msg;
        while (PeekMessage(&msg, Wnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        }
    }

    TThreadHookManager Hooks;
    FormPtr Form;
    HWND Wnd = nullptr;
};

TEST_F(ThreadHooksTest, CountsBalanceOverRepeatedAndDesignTimeRegistrations)
{
    using Counts3 = std::array<int, 3>;
    struct Step {
        const char* What;
        std::function<void()> Do;
        Counts3 Expected;
        int Registrations;
    };
    const Step steps[] = {
        {"register for activation and mouse",
         [&] {
             Hooks.RegisterHookCallback(&First, {hecActivateApp, hecMouseMove}, false);
         },
         {1, 0, 1},
         1},
        // The second registration names other codes: its own hooks are counted and remembered.
        {"register again for window destruction",
         [&] { Hooks.RegisterHookCallback(&First, {hecDestroyWindow}, false); },
         {1, 1, 1},
         2},
        {"register at design time",
         [&] { Hooks.RegisterHookCallback(&First, {hecMouseMove}, true); },
         {1, 1, 1},
         3},
        {"undo the design-time one", [&] { Hooks.UnregisterHookCallback(&First); }, {1, 1, 1}, 2},
        {"undo the second", [&] { Hooks.UnregisterHookCallback(&First); }, {1, 0, 1}, 1},
        {"undo the first", [&] { Hooks.UnregisterHookCallback(&First); }, {0, 0, 0}, 0},
        {"unknown callback", [&] { Hooks.UnregisterHookCallback(&Second); }, {0, 0, 0}, 0},
    };
    for (const Step& step : steps) {
        step.Do();
        EXPECT_EQ(Counts(), step.Expected) << step.What;
        EXPECT_EQ(Hooks.RegistrationCount(&First), step.Registrations) << step.What;
        for (THookKind kind : {hkCallWndProc, hkCbt, hkGetMessage})
            EXPECT_EQ(Hooks.Installed(kind), Hooks.UseCount(kind) > 0) << step.What;
    }
}

TEST_F(ThreadHooksTest, DesignTimeRegistrationInstallsNothingAndNeverGoesNegative)
{
    Hooks.RegisterHookCallback(&First, {hecActivateApp}, true);
    Hooks.UnregisterHookCallback(&First);
    Hooks.RemoveHooks(THookKinds{hkCallWndProc}, false);
    EXPECT_EQ(Counts(), (std::array<int, 3>{0, 0, 0}));
    EXPECT_FALSE(Hooks.Installed(hkCallWndProc));
}

TEST_F(ThreadHooksTest, CallbacksGetOnlyTheirEvents)
{
    Hooks.RegisterHookCallback(&First, {hecActivateApp}, false);
    Hooks.RegisterHookCallback(&Second, {hecMouseMove}, false);
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    MouseMove();
    using Call = std::pair<THookCallback, int>;
    EXPECT_EQ(Calls, (std::vector<Call>{{&First, hecActivateApp}, {&Second, hecMouseMove}}));
    Hooks.UnregisterHookCallback(&First);
    Hooks.UnregisterHookCallback(&Second);
}

TEST_F(ThreadHooksTest, AFailingCallbackDoesNotStopTheOthers)
{
    Hooks.RegisterHookCallback(&Throwing, {hecActivateApp}, false);
    Hooks.RegisterHookCallback(&First, {hecActivateApp}, false);
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[1].first, &First);
    Hooks.UnregisterHookCallback(&Throwing);
    Hooks.UnregisterHookCallback(&First);
}

TEST_F(ThreadHooksTest, ACallbackUnregisteredDuringTheWalkIsNotCalled)
{
    Hooks.RegisterHookCallback(&Leaving, {hecActivateApp}, false);
    Hooks.RegisterHookCallback(&Second, {hecActivateApp}, false);
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].first, &Leaving);
    EXPECT_EQ(Counts(), (std::array<int, 3>{1, 0, 0}));
    Hooks.UnregisterHookCallback(&Leaving);
    EXPECT_FALSE(Hooks.Installed(hkCallWndProc));
}

} // namespace
