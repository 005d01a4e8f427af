/*
 * Checks how Screen maps cursor numbers to cursor handles and Qt shapes, falling back to the arrow
 * for an empty or stale slot, and that loading a missing cursor resource yields null.
 */
#include "platform/forms/screen.h"

#include "platform/winapi/resources.h"

#include <QCursor>
#include <gtest/gtest.h>

namespace {

TEST(ScreenCursors, TheProgramsOwnCursorsStandBesideTheStandardOnes)
{
    EXPECT_EQ(Screen->GetCursors(7), nullptr);
    EXPECT_EQ(Screen->QtCursor(crHourGlass).shape(), Qt::WaitCursor);
    EXPECT_EQ(Screen->QtCursor(7).shape(), Qt::ArrowCursor); // nothing kept: the default

    // A cursor that was never loaded (or is destroyed) shows as the arrow.
    auto* stale = reinterpret_cast<HCURSOR>(quintptr(0x7FFFFFFF));
    Screen->SetCursors(7, stale);
    EXPECT_EQ(Screen->GetCursors(7), stale);
    EXPECT_EQ(Screen->QtCursor(7).shape(), Qt::ArrowCursor);
    EXPECT_FALSE(DestroyCursor(stale));
    // Screen is shared by the whole process, so the slot is emptied again for whatever uses it
    // next.
    Screen->SetCursors(7, nullptr);
    EXPECT_EQ(Screen->GetCursors(7), nullptr);
}

TEST(ScreenCursors, AMissingCursorResourceLoadsAsNothing)
{
    EXPECT_EQ(LoadCursor(QStringLiteral("NOSUCHCURSOR")), nullptr);
    EXPECT_EQ(LoadCursor(QString()), nullptr);
    EXPECT_FALSE(ResourceExists(QStringLiteral("NOSUCHCURSOR")));
}

} // namespace
