/*
 * Checks how TWorkProgress shows and removes its progress line, using a fake clock in place of
 * real waiting. Each test builds the object in an inner scope, calls Step and moves the clock
 * where timing matters. Leaving that scope, normally or through an exception, must remove the line
 * and restore the cursor, while a pending stop request must make Step throw EAbort.
 */
#include "platform/forms/application.h"
#include "platform/forms/screen.h"
#include "platform/forms/work_progress.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/winapi/stop_signal.h"
#include "testing/shown_progress.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

QString Counted(int Done)
{
    return QStringLiteral("Сделано: %1").arg(FormatCount(Done));
}

class WorkProgressTest : public ::testing::Test {
protected:
    // Stop requests are kept outside the fixture, so one left set here could abort the first Step
    // of a later test.
    void TearDown() override
    {
        Application->ResetTerminated();
        ForgetStopSignal();
    }
    ScopedFakeClock FClock;
};

TEST_F(WorkProgressTest, ShowsTheCountOnlyAfterASecondAndAFewTimesASecond)
{
    {
        TWorkProgress progress(Counted);
        EXPECT_EQ(Screen->GetCursor(), crHourGlass);
        progress.Step(1);
        // One millisecond short of the threshold even a large count shows nothing: elapsed time
        // decides, not progress.
        FClock.Advance(TWorkProgress::ShowAfterMs - 1);
        progress.Step(500);
        EXPECT_EQ(ShownProgress(), std::nullopt);

        FClock.Advance(1);
        progress.Step(12000);
        EXPECT_EQ(ShownProgress(), QStringLiteral("Сделано: 12\u00a0000"));

        // Between updates the window keeps its line: the work pays for no more paints.
        FClock.Advance(TWorkProgress::UpdateEveryMs - 1);
        progress.Step(12001);
        EXPECT_EQ(ShownProgress(), QStringLiteral("Сделано: 12\u00a0000"));
        FClock.Advance(1);
        progress.Step(12002);
        EXPECT_EQ(ShownProgress(), QStringLiteral("Сделано: 12\u00a0002"));
    }
    EXPECT_EQ(ShownProgress(), std::nullopt);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
}

TEST_F(WorkProgressTest, GoesAwayAfterAFailure)
{
    EXPECT_THROW(
        {
            TWorkProgress progress(Counted);
            FClock.Advance(TWorkProgress::ShowAfterMs);
            progress.Step(7);
            ASSERT_EQ(ShownProgress(), QStringLiteral("Сделано: 7"));
            throw std::runtime_error("the disk is full");
        },
        std::runtime_error);
    // Unwinding has destroyed the progress object before EXPECT_THROW catches the exception, so
    // its cleanup is already visible here.
    EXPECT_EQ(ShownProgress(), std::nullopt);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
}

TEST_F(WorkProgressTest, AStopRequestEndsTheWorkAtTheNextStep)
{
    // The signal's note (the loop has not run since) and the request the loop made of it.
    for (const auto& request : {NoteStopSignal, +[] { Application->SetStopRequested(); }}) {
        // The unary plus turns the lambda into a function pointer, giving both list entries one
        // type.
        TWorkProgress progress(Counted);
        progress.Step(1);
        request();
        EXPECT_THROW(progress.Step(2), EAbort);
        Application->ResetTerminated();
    }
}

} // namespace
