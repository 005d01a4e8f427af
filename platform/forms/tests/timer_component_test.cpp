/*
 * Drives a timer by the test clock instead of real waiting: each step moves the clock, then pumps
 * the events that deliver the tick.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/timer_component.h"

namespace {

using TimerTest = FormsTest;

TEST_F(TimerTest, TicksEveryIntervalWhileEnabledAndMayBeFreedInItsOwnHandler)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* timer = new TTimer(owner.get());
    timer->SetInterval(100);
    int ticks = 0;
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    for (int step = 0; step < 3; ++step) {
        Clock.Advance(100);
        Pump();
    }
    EXPECT_EQ(ticks, 3);

    timer->SetEnabled(false);
    Clock.Advance(500);
    Pump();
    EXPECT_EQ(ticks, 3);

    // A new interval starts counting afresh.
    timer->SetInterval(250);
    timer->SetEnabled(true);
    // 200 is short of the new interval of 250; the next 50 completes it.
    Clock.Advance(200);
    Pump();
    EXPECT_EQ(ticks, 3);
    Clock.Advance(50);
    Pump();
    EXPECT_EQ(ticks, 4);

    timer->SetOnTimer([&](TObject*) {
        // Counting comes before the delete, which may take this handler and its captures with it.
        ++ticks;
        delete timer;
    });
    Clock.Advance(250);
    Pump();
    Clock.Advance(250);
    Pump();
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(owner->GetComponentCount(), 0);
}

} // namespace
