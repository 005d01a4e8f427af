/*
 * Checks when TIntervalTimer ticks, on a fake clock that a test moves by hand. Tests set an
 * interval, enable the timer, let time pass with Run and look at what the callback did. A tick
 * reaches the callback only while the thread that made the timer reads its message queue, so
 * advancing the clock without Pump changes nothing.
 */
#include "platform/winapi/interval_timer.h"

#include "platform/rtl/clock.h"
#include "platform/winapi/message_queue.h"

#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// Reads the calling thread's queue dry, as a message loop would, without letting Qt run.
void Pump()
{
    MSG m;
    // A WM_QUIT is taken and dropped, so a quit left waiting cannot reach the next test.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD))
        if (m.message != WM_QUIT)
            DispatchMessage(&m);
}

class IntervalTimerTest : public ::testing::Test {
protected:
    void SetUp() override { Pump(); }
    void TearDown() override { Pump(); }

    // Moves the clock by Ms and lets the loop run.
    void Run(qint64 Ms)
    {
        FClock.Advance(Ms);
        Pump();
    }

    // Declared before FTimer, so the timer is destroyed first, while the fake clock is still in
    // place.
    ScopedFakeClock FClock;
    int FTicks = 0;
    std::unique_ptr<TIntervalTimer> FTimer = std::make_unique<TIntervalTimer>([this] { ++FTicks; });
};

TEST_F(IntervalTimerTest, TicksOnlyWhenItsThreadReadsTheQueueOnceEnabled)
{
    FTimer->SetInterval(100);
    Run(500);
    EXPECT_EQ(FTicks, 0) << "made disabled";

    FTimer->SetEnabled(true);
    FClock.Advance(100);
    EXPECT_EQ(FTicks, 0) << "a tick waits for the loop";
    Pump();
    EXPECT_EQ(FTicks, 1);
    Run(99);
    EXPECT_EQ(FTicks, 1);
    Run(1);
    EXPECT_EQ(FTicks, 2);
}

TEST_F(IntervalTimerTest, TicksOnTheThreadThatMadeIt)
{
    std::promise<void> made;
    std::promise<void> moved;
    std::thread::id tickedOn;
    std::thread other([&] {
        TIntervalTimer timer([&] { tickedOn = std::this_thread::get_id(); });
        timer.SetInterval(100);
        timer.SetEnabled(true);
        made.set_value();
        // Holds the thread, and with it the timer, until the test's own thread has advanced the
        // clock and pumped.
        moved.get_future().wait();
        Pump();
    });
    made.get_future().wait();
    Run(100);
    EXPECT_EQ(tickedOn, std::thread::id()) << "this thread's loop runs no other thread's timer";
    moved.set_value();
    // Read before join: a joined thread's id is the empty one, which an unset tickedOn would
    // match.
    const std::thread::id otherId = other.get_id();
    other.join();
    EXPECT_EQ(tickedOn, otherId);
}

TEST_F(IntervalTimerTest, StopsWhenDisabledGivenNoIntervalOrDestroyed)
{
    const struct {
        const char* What;
        std::function<void()> Stop;
    } cases[] = {
        {"disabled", [&] { FTimer->SetEnabled(false); }},
        {"interval 0", [&] { FTimer->SetInterval(0); }},
        {"destroyed", [&] { FTimer.reset(); }},
    };
    for (const auto& c : cases) {
        FTimer = std::make_unique<TIntervalTimer>([this] { ++FTicks; });
        FTimer->SetInterval(100);
        FTimer->SetEnabled(true);
        FTicks = 0;
        // Stops 60 ms into the 100, so the 1000 ms that follow would bring a tick if the timer
        // still ran.
        Run(60);
        c.Stop();
        Run(1000);
        EXPECT_EQ(FTicks, 0) << c.What;
    }
}

TEST_F(IntervalTimerTest, ANewIntervalOrEnablingAgainStartsAFreshCount)
{
    FTimer->SetInterval(100);
    FTimer->SetEnabled(true);
    Run(70);
    FTimer->SetInterval(50);
    // 70 + 49 = 119 ms is past the old 100, so a count carried over would have ticked by now.
    Run(49);
    EXPECT_EQ(FTicks, 0) << "the old count is gone";
    Run(1);
    EXPECT_EQ(FTicks, 1);

    Run(30);
    FTimer->SetEnabled(true);
    // 30 + 49 = 79 ms since the last tick is past 50, but only 49 have gone since enabling.
    Run(49);
    EXPECT_EQ(FTicks, 1) << "enabling an enabled timer starts it again";
    Run(1);
    EXPECT_EQ(FTicks, 2);
}

TEST_F(IntervalTimerTest, ATickMayChangeOrDestroyItsOwnTimer)
{
    FTimer = std::make_unique<TIntervalTimer>([this] {
        // The first tick lengthens the interval to 300 ms; the second destroys the timer while its
        // callback is still running.
        if (++FTicks == 1)
            FTimer->SetInterval(300);
        else
            FTimer.reset();
    });
    FTimer->SetInterval(100);
    FTimer->SetEnabled(true);
    Run(100);
    Run(299);
    EXPECT_EQ(FTicks, 1);
    Run(1);
    EXPECT_EQ(FTicks, 2);
    EXPECT_EQ(FTimer, nullptr);
    Run(1000);
    EXPECT_EQ(FTicks, 2);
}

} // namespace
