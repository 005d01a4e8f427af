/*
 * Registers plain callbacks with a hook manager and checks which window messages reach them. The
 * two callbacks write into one shared list, which SetUp empties, and the list is then compared
 * with the expected calls. Sent messages and messages taken from the queue are covered, as is a
 * design-time registration.
 */
#include "components_fixture.h"

#include "components/thread_hooks.h"
#include "platform/winapi/message_queue.h"

namespace {

struct TCall {
    THookCallback Callback;
    int Code;
    HWND Wnd;
    friend bool operator==(const TCall&, const TCall&) = default;
};
// A callback is a plain function with no captures, so the record has to live outside the fixture.
std::vector<TCall> Calls;

void First(int Code, HWND Wnd, WPARAM, LPARAM)
{
    Calls.push_back({&First, Code, Wnd});
}
void Second(int Code, HWND Wnd, WPARAM, LPARAM)
{
    Calls.push_back({&Second, Code, Wnd});
}

class ThreadHooksTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Calls.clear();
        Form = MakeForm();
        Wnd = Form->Handle();
    }
    // Posts the messages and takes them from the queue, as a loop would.
    void PostAndTake(std::initializer_list<UINT> Messages)
    {
        for (UINT message : Messages)
            PostMessage(Wnd, message, 0, 0);
        MSG msg;
        // Taking a message off the queue is enough to run the hook; nothing is dispatched, so the
        // body stays empty.
        while (PeekMessage(&msg, Wnd, WM_MOUSEMOVE, WM_USER, PM_REMOVE)) {
        }
    }

    TThreadHookManager Hooks;
    FormPtr Form;
    HWND Wnd = nullptr;
};

TEST_F(ThreadHooksTest, CallbacksGetOnlyTheirCodesAndOfTheQueueOnlyMouseMoves)
{
    RegisterHookCallback(&First, {hecActivateApp}, false, Hooks);
    RegisterHookCallback(&Second, {hecMouseMove}, false, Hooks);
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    PostAndTake({WM_USER, WM_MOUSEMOVE, WM_LBUTTONDOWN});
    EXPECT_EQ(Calls,
              (std::vector<TCall>{{&First, hecActivateApp, Wnd}, {&Second, hecMouseMove, Wnd}}));
    UnregisterHookCallback(&First, Hooks);
    UnregisterHookCallback(&Second, Hooks);
    EXPECT_EQ(Hooks.HookCount(thCallWndProc) + Hooks.HookCount(thGetMessage), 0);
}

TEST_F(ThreadHooksTest, ADesignTimeRegistrationInstallsNoHook)
{
    // The third argument marks design time: the client is counted, but neither hook is installed.
    RegisterHookCallback(&First, {hecActivateApp, hecMouseMove}, true, Hooks);
    EXPECT_FALSE(Hooks.HookInstalled(thCallWndProc));
    EXPECT_FALSE(Hooks.HookInstalled(thGetMessage));
    EXPECT_EQ(Hooks.ClientCount(reinterpret_cast<const void*>(&First)), 1);
    UnregisterHookCallback(&First, Hooks);
    EXPECT_EQ(Hooks.ClientCount(reinterpret_cast<const void*>(&First)), 0);
}

} // namespace
