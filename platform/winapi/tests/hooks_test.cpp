/*
 * Installs message and window hooks on the current thread and checks when they run, in what order,
 * and what they can change. The fixture's window records each message that reaches it, so a test
 * can compare what the hooks saw with what was delivered. Hook procedures capture locals by
 * reference, so they have to be gone before anything triggers them after the test body; TearDown
 * sees to that for the ones it tracks.
 */
#include "platform/winapi/hooks.h"

#include "platform/rtl/exceptions.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

#include <gtest/gtest.h>

namespace {

class HooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Wnd = CreateWindowHandle([this](HWND, TMessage& m) { Got.push_back(m.Msg); }, nullptr);
    }
    void TearDown() override
    {
        // Hooks go before the window does: destroying it would otherwise call a WH_CBT hook whose
        // captured locals ended with the test body.
        for (HHOOK hook : Installed)
            UnhookWindowsHookEx(hook);
        DestroyWindow(Wnd);
        MSG m;
        // Empties the thread's queue, which outlives the fixture, so that leftover messages do not
        // reach the next test.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD))
            ;
    }
    HHOOK Install(int kind, HOOKPROC proc)
    {
        HHOOK hook = SetWindowsHookEx(kind, std::move(proc), nullptr, GetCurrentThreadId());
        Installed.push_back(hook);
        return hook;
    }

    HWND Wnd = nullptr;
    std::vector<UINT> Got;
    std::vector<HHOOK> Installed;
};

TEST_F(HooksTest, CallWndProcSeesSentMessagesOnlyNewestHookFirst)
{
    std::vector<std::string> calls;
    HHOOK older = Install(WH_CALLWNDPROC, [&](int code, WPARAM w, LPARAM l) {
        calls.push_back("older " + std::to_string(reinterpret_cast<CWPSTRUCT*>(l)->message));
        return CallNextHookEx(nullptr, code, w, l);
    });
    HHOOK newer = nullptr;
    // The variable is declared beforehand because the procedure reads its own handle through the
    // reference, at a time when the installation has already assigned it.
    newer = Install(WH_CALLWNDPROC, [&](int code, WPARAM w, LPARAM l) {
        auto* call = reinterpret_cast<CWPSTRUCT*>(l);
        EXPECT_EQ(call->hwnd, Wnd);
        calls.push_back("newer " + std::to_string(call->message));
        return CallNextHookEx(newer, code, w, l);
    });
    (void)older;
    SendMessage(Wnd, WM_ACTIVATEAPP, 1, 0);
    PostMessage(Wnd, WM_USER, 0, 0);
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD);
    DispatchMessage(&m);
    // Number 28 is WM_ACTIVATEAPP, the sent message. The posted WM_USER reaches the window through
    // DispatchMessage without passing these hooks.
    EXPECT_EQ(calls, (std::vector<std::string>{"newer 28", "older 28"}));
    EXPECT_EQ(Got, (std::vector<UINT>{WM_ACTIVATEAPP, WM_USER}));
}

TEST_F(HooksTest, GetMessageHookCountsAndMayFilterWhatLeavesTheQueue)
{
    int looked = 0, removed = 0;
    Install(WH_GETMESSAGE, [&](int code, WPARAM w, LPARAM l) {
        auto* msg = reinterpret_cast<MSG*>(l);
        (w == PM_REMOVE ? removed : looked)++;
        // The hook works on the message about to be handed to the caller, so the rewritten number
        // is what gets dispatched.
        if (msg->message == WM_MOUSEMOVE)
            msg->message = WM_NULL;
        return CallNextHookEx(nullptr, code, w, l);
    });
    PostMessage(Wnd, WM_MOUSEMOVE, 0, 0);
    PostMessage(Wnd, WM_USER, 0, 0);
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD))
        DispatchMessage(&m);
    // The peek without removal counts once and the two removals once each. The last peek finds the
    // queue empty and calls no hook.
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(Got, (std::vector<UINT>{WM_NULL, WM_USER}));
}

TEST_F(HooksTest, AHookMayUnhookItselfAndTheOthersStillRun)
{
    int selfCalls = 0, otherCalls = 0;
    Install(WH_GETMESSAGE, [&](int code, WPARAM w, LPARAM l) {
        ++otherCalls;
        return CallNextHookEx(nullptr, code, w, l);
    });
    HHOOK self = nullptr;
    // Not recorded in Installed, since it removes itself on its first call. Being the newest, it
    // runs before the other hook and must still be able to pass the call on through its removed
    // handle.
    self = SetWindowsHookEx(
        WH_GETMESSAGE,
        [&](int code, WPARAM w, LPARAM l) {
            ++selfCalls;
            UnhookWindowsHookEx(self);
            return CallNextHookEx(self, code, w, l);
        },
        nullptr, 0);
    for (int i = 0; i < 3; ++i) {
        PostMessage(Wnd, WM_USER, 0, 0);
        MSG m;
        PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD);
    }
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 3);
    EXPECT_FALSE(UnhookWindowsHookEx(self));
}

TEST_F(HooksTest, CbtHookHearsOfAWindowBeforeItIsDestroyedAndARaisingHookIsContained)
{
    std::vector<QString> errors;
    SetDispatchExceptionHandler([&](const std::exception& e) { errors.push_back(e.what()); });
    HWND doomed = CreateWindowHandle([](HWND, TMessage&) {}, nullptr);
    std::vector<HWND> destroyed;
    Install(WH_CBT, [&](int code, WPARAM w, LPARAM) -> LRESULT {
        if (code == HCBT_DESTROYWND) {
            EXPECT_TRUE(IsWindow(HWND(w)));
            destroyed.push_back(HWND(w));
        }
        // The exception ends up in the dispatch handler and does not leave DestroyWindow, so the
        // window is still destroyed.
        throw Exception(QStringLiteral("hook failed"));
    });
    EXPECT_TRUE(DestroyWindow(doomed));
    // The handler refers to a local vector, so it is cleared before the test returns.
    SetDispatchExceptionHandler(nullptr);
    EXPECT_EQ(destroyed, std::vector<HWND>{doomed});
    EXPECT_EQ(errors, std::vector<QString>{"hook failed"});
    EXPECT_FALSE(IsWindow(doomed));
}

TEST_F(HooksTest, HooksForAnotherThreadAreRefused)
{
    EXPECT_EQ(SetWindowsHookEx(
                  WH_CBT, [](int, WPARAM, LPARAM) { return LRESULT(0); }, nullptr,
                  GetCurrentThreadId() + 1000),
              nullptr);
}

} // namespace
