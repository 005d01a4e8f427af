/*
 * Checks that Delay waits the stated time while window messages are still handled, and that it
 * ends early when the application closes. The fixture's tests combine a window that counts WM_APP
 * with a stepping clock, so their waits can be compared exactly; the last test nests two delays on
 * the real clock. Two tests replace the lent message pump and put the earlier one back when they
 * end.
 */
#include "bench/link/delay.h"
#include "bench/link/tests/link_fakes.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_pump.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace bench;
using namespace bench::test_support;

namespace {

class DelayTest : public ::testing::Test {
protected:
    // A window whose posted messages count.
    DelayTest()
        : FWindow(CreateWindowHandle(
              [this](HWND, TMessage& m) {
                  // FHandled is initialised after FWindow, so messages sent while the window is
                  // being created must not touch it; counting just WM_APP sees to that.
                  if (m.Msg == WM_APP)
                      ++FHandled;
              },
              nullptr))
    {
    }
    ~DelayTest() override { DestroyWindow(FWindow); }

    SteppingClock FClock;
    HWND FWindow;
    int FHandled = 0;
};

TEST_F(DelayTest, ZeroHandlesPendingMessagesOnceAndReturns)
{
    PostMessage(FWindow, WM_APP, 0, 0);
    const qint64 start = FClock.MonotonicMs();
    Delay(0);
    EXPECT_EQ(FHandled, 1);
    EXPECT_EQ(FClock.MonotonicMs(), start);
}

TEST_F(DelayTest, WaitsOnTheMonotonicClockAcrossTheWrapOfTheTickCount)
{
    // 25 days in: the 32-bit tick count turns negative as a signed number here.
    FClock.Advance(qint64(1) << 31);
    const qint64 start = FClock.MonotonicMs();
    FClock.At(start + 50, [this] { PostMessage(FWindow, WM_APP, 0, 0); });
    Delay(100);
    // The message handled at 50 ms must not cut the wait short.
    EXPECT_EQ(FClock.MonotonicMs() - start, 100);
    EXPECT_EQ(FHandled, 1);
}

TEST_F(DelayTest, ReturnsEarlyWhenTheApplicationIsClosing)
{
    const qint64 start = FClock.MonotonicMs();
    FClock.At(start + 200, [] { Application->Terminate(); });
    Delay(5000);
    EXPECT_EQ(FClock.MonotonicMs() - start, 200);
    EXPECT_TRUE(ApplicationClosing());
    // Clears the closing state, which would otherwise reach the tests that run later.
    Application->ResetTerminated();
}

// Lends a pump (an empty one: none) for one test, then gives the application's back.
class ScopedLending {
public:
    // Copies the pump lent so far before replacing it, because the destructor has to lend that one
    // again.
    explicit ScopedLending(TMessagePump Pump)
        : FPrevious(LentMessagePump() ? *LentMessagePump() : TMessagePump())
    {
        LendMessagePump(std::move(Pump));
    }
    ~ScopedLending() { LendMessagePump(FPrevious); }

private:
    TMessagePump FPrevious;
};

// Reads the queue as an application would, counting its turns; ends when told.
struct CountingPump {
    int Turns = 0;
    bool Ended = false;

    TMessagePump Lent()
    {
        // Both functions hold this, so the CountingPump must outlive the lending; the test
        // declares it before its ScopedLending for that reason.
        return {[this] {
                    ++Turns;
                    MSG m;
                    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                        DispatchMessage(&m);
                },
                [this] { return Ended; }};
    }
};

TEST_F(DelayTest, GoesThroughALentPumpAndEndsWhenItsApplicationDoes)
{
    CountingPump pump;
    ScopedLending lent(pump.Lent());
    PostMessage(FWindow, WM_APP, 0, 0);
    Delay(0);
    EXPECT_EQ(pump.Turns, 1);
    EXPECT_EQ(FHandled, 1);

    const qint64 start = FClock.MonotonicMs();
    FClock.At(start + 200, [&] { pump.Ended = true; });
    Delay(5000);
    EXPECT_EQ(FClock.MonotonicMs() - start, 200);
    EXPECT_TRUE(ApplicationClosing());
}

TEST_F(DelayTest, WithNoPumpLentReadsTheQueueItselfAndLeavesAQuitToTheLoopThatEndsOnIt)
{
    ScopedLending none({});
    PostMessage(FWindow, WM_APP, 0, 0);
    PostQuitMessage(0);
    Delay(0);
    EXPECT_EQ(FHandled, 1);
    EXPECT_FALSE(ApplicationClosing());
    // The quit must still be in the queue for the outer loop, so Delay may not swallow it.
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
}

} // namespace

TEST(DelayOnTheRealClockTest, NestedDelaysEnd)
{
    Application->ProcessMessages();
    Application->ResetTerminated();
    QElapsedTimer elapsed;
    elapsed.start();
    bool inner = false;
    const HWND window = CreateWindowHandle(
        [&](HWND, TMessage& m) {
            if (m.Msg == WM_APP) {
                // Runs inside the outer Delay(5) that dispatched the message, so that call cannot
                // return before these 300 ms are over.
                Delay(300);
                inner = true;
            }
        },
        nullptr);
    PostMessage(window, WM_APP, 0, 0);
    while (!inner && elapsed.elapsed() < 3000)
        Delay(5);
    DestroyWindow(window);
    EXPECT_TRUE(inner);
    EXPECT_LT(elapsed.elapsed(), 1000);
}
