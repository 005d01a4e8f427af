#include "platform/forms/busy_cursor.h"
#include "platform/forms/screen.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

// The cursor the whole program shows: Qt's override, or none.
std::optional<Qt::CursorShape> ShownCursor()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

TEST(BusyCursor, ShowsTheHourGlassAtOnceAndGivesBackTheCursorBeforeIt)
{
    ASSERT_EQ(Screen->GetCursor(), crDefault);
    {
        TBusyCursor busy;
        EXPECT_EQ(Screen->GetCursor(), crHourGlass);
        EXPECT_EQ(ShownCursor(), Qt::WaitCursor);
        {
            TBusyCursor nested;
            EXPECT_EQ(ShownCursor(), Qt::WaitCursor);
        }
        // The inner lock ending leaves the outer work busy.
        EXPECT_EQ(ShownCursor(), Qt::WaitCursor);
    }
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_EQ(ShownCursor(), std::nullopt);

    // A cursor the program had set before comes back, also after a failure.
    Screen->SetCursor(crSizeWE);
    EXPECT_THROW(
        {
            TBusyCursor busy;
            throw std::runtime_error("the work failed");
        },
        std::runtime_error);
    EXPECT_EQ(Screen->GetCursor(), crSizeWE);
    EXPECT_EQ(ShownCursor(), Qt::SizeHorCursor);
    Screen->SetCursor(crDefault);
}

} // namespace
