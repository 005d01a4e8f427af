#include "platform/winapi/handles.h"
#include "platform/winapi/hooks.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A window destroyed by a static object's destructor: at the program's exit that runs after the
// thread's hook list is gone.
struct TWindowFreedAtExit {
    HWND Window = CreateWindowHandle([](HWND, TMessage&) {}, nullptr);
    ~TWindowFreedAtExit() { DestroyWindow(Window); }
};

TEST(HooksExitDeathTest, AWindowDestroyedAtTheExitAfterTheHooksAreGoneExitsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static TWindowFreedAtExit freedAtExit;
            SetWindowsHookEx(
                WH_CBT, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr, 0);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
