/*
 * Checks that a scoped fake clock replaces the current clock for its lifetime, moves only through
 * Advance and calls its listeners on each step, and that an exception carries its text as UTF-8
 * bytes.
 */
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

TEST(FakeClock, StandsStillUntilAdvancedAndTellsListeners)
{
    ScopedFakeClock clock;
    const qint64 start = Clock::Current().MonotonicMs();
    const QDateTime startNow = Clock::Current().Now();
    EXPECT_EQ(Clock::Current().MonotonicMs(), start);

    int told = 0;
    int self = 0;
    self = clock.AddListener([&] {
        ++told;
        clock.RemoveListener(self); // removing itself while being told is allowed
    });
    int other = 0;
    clock.AddListener([&] { ++other; });

    clock.Advance(250);
    clock.Advance(250);
    EXPECT_EQ(Clock::Current().MonotonicMs(), start + 500);
    EXPECT_EQ(startNow.msecsTo(Clock::Current().Now()), 500);
    EXPECT_EQ(GetTickCount(), uint32_t(start + 500));
    // The first listener left during the first Advance and so heard one of the two; the other
    // heard both, so a removal in mid-round must not skip the listener after it.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(other, 2);
}

TEST(FakeClock, SystemClockIsBackAfterScope)
{
    {
        ScopedFakeClock clock;
        EXPECT_EQ(&Clock::Current(), &clock);
    }
    const qint64 a = Clock::Current().MonotonicMs();
    const qint64 b = Clock::Current().MonotonicMs();
    // Less or equal, since both reads may fall within the same millisecond.
    EXPECT_LE(a, b);
    EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::Current()), nullptr);
}

TEST(Exception, CarriesItsTextAsUtf8)
{
    try {
        throw EConvertError(QStringLiteral("'абв' is not a valid integer value"));
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "'абв' is not a valid integer value");
    }
    EXPECT_THROW(Abort(), EAbort);
}
