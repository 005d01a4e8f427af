/*
 * Checks when the threaded timer ticks, on a fake clock. The fixture's handler records each tick
 * as milliseconds since the test began; Delay moves that clock on and lets due ticks run, so the
 * expected times are exact. Each test works the setters, waits, and looks at the recorded ticks.
 */
#include "bench/link/delay.h"
#include "bench/link/tests/link_fakes.h"
#include "bench/threaded_timer.h"

#include <gtest/gtest.h>

using namespace bench;
using namespace bench::test_support;

namespace {

class ThreadedTimerTest : public ::testing::Test {
protected:
    ThreadedTimerTest()
    {
        FTimer.SetOnTimer([this](TObject*) { FTicks.push_back(FClock.MonotonicMs() - FStart); });
    }

    // Must come before FStart, whose initialiser reads it: members are built in the order they are
    // declared.
    SteppingClock FClock;
    qint64 FStart = FClock.MonotonicMs();
    TThreadedTimer FTimer{nullptr};
    std::vector<qint64> FTicks;
};

TEST_F(ThreadedTimerTest, FirstTickComesOneFullIntervalAfterEnabling)
{
    FTimer.SetEnabled(true);
    Delay(3500);
    EXPECT_EQ(FTicks, (std::vector<qint64>{1000, 2000, 3000}));
}

TEST_F(ThreadedTimerTest, DisablingCancelsAPendingTickAndEnablingStartsAFreshInterval)
{
    FTimer.SetEnabled(true);
    Delay(900);
    FTimer.SetEnabled(false);
    Delay(500);
    EXPECT_TRUE(FTicks.empty());
    FTimer.SetEnabled(true);
    // Enabled again at 900 + 500 = 1400, so the tick comes at 2400 and the wait ends at 2500.
    Delay(1100);
    EXPECT_EQ(FTicks, (std::vector<qint64>{2400}));
}

TEST_F(ThreadedTimerTest, ChangingTheIntervalRestartsTheCount)
{
    FTimer.SetEnabled(true);
    Delay(700);
    FTimer.SetInterval(500);
    // The 700 ms already counted are lost: ticks come at 700 + 500 = 1200 and at 1700, and the
    // wait ends at 1800.
    Delay(1100);
    EXPECT_EQ(FTicks, (std::vector<qint64>{1200, 1700}));
    // A disabled timer stays still.
    FTimer.SetEnabled(false);
    FTimer.SetInterval(100);
    Delay(500);
    EXPECT_EQ(FTicks.size(), 2u);
}

TEST_F(ThreadedTimerTest, TicksNeverOverlapAndALateTickDelaysTheNext)
{
    int depth = 0;
    int deepest = 0;
    FTimer.SetOnTimer([&](TObject*) {
        FTicks.push_back(FClock.MonotonicMs() - FStart);
        deepest = std::max(deepest, ++depth);
        Delay(1500); // longer than the interval: the tick may not come again meanwhile
        --depth;
    });
    FTimer.SetEnabled(true);
    // The first handler runs from 1000 to 2500, so the second tick comes at 3500 and its handler
    // ends at 5000; a third would come at 6000, after the wait.
    Delay(5900);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(FTicks, (std::vector<qint64>{1000, 3500}));
}

TEST_F(ThreadedTimerTest, IntervalZeroRunsAsAllowedWhenEnabledLastChanged)
{
    struct Step {
        const char* What;
        std::function<void()> Action;
        bool Ticks; // within the next 200 ms
    };
    const std::vector<Step> steps = {
        {"enabled with 0 not allowed", [&] { FTimer.SetEnabled(true); }, false},
        {"allowed while enabled", [&] { FTimer.SetAllowZero(true); }, false},
        {"enabled again",
         [&] {
             FTimer.SetEnabled(false);
             FTimer.SetEnabled(true);
         },
         true},
        {"no longer allowed while running", [&] { FTimer.SetAllowZero(false); }, true},
        {"interval 50", [&] { FTimer.SetInterval(50); }, true},
        // A change of interval passes through Enabled: 0 is not allowed any more.
        {"interval 0 again", [&] { FTimer.SetInterval(0); }, false},
    };
    FTimer.SetInterval(0);
    for (const Step& step : steps) {
        step.Action();
        // Cleared after the action, so only ticks of the 200 ms that follow count.
        FTicks.clear();
        Delay(200);
        EXPECT_EQ(!FTicks.empty(), step.Ticks) << step.What;
    }
}

} // namespace
