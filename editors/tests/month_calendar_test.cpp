/*
 * Drives the drop-down calendar by messages and watches the date it holds and the close-ups it
 * sends to its owner. The set-up fixes the date and creates the window handle, so that sizes and
 * hit tests are those of a real calendar. Points on date cells are searched for with the hit test
 * instead of being computed, which keeps the tests independent of the font.
 */
#include "editors/popup_month_calendar.h"
#include "editors_fixture.h"
#include "platform/forms/graphics.h"
#include "platform/winapi/gdi.h"

namespace {

// The owner of a drop-down calendar that records its close-ups.
class TCalendarOwner : public TComponent, public IPopupOwnerEh {
public:
    using TComponent::TComponent;
    void CloseUp(bool Accept) override { Closes.append(Accept); }
    QList<bool> Closes;
};

class MonthCalendarTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        Calendar = new TPopupMonthCalendarEh(&Owner);
        Calendar->SetDate(EncodeDate(2024, 3, 15));
        // Ten by ten is far too small for a month; the size test expects the calendar to have
        // grown to its own size once it has a handle.
        Calendar->SetBounds(50, 50, 10, 10);
        Calendar->SetVisible(true);
        Calendar->HandleNeeded();
        Pump();
    }
    // A client point on a date cell, found by the hit test.
    TPoint DatePoint()
    {
        // Goes up the middle column from the bottom edge and stops at the first date cell, the
        // lowest one there. Without any, the result is (-1, -1), which the first test rules out.
        for (int y = Calendar->ClientHeight() - 1; y > 0; --y)
            if (Calendar->HitTest(TPoint(Calendar->ClientWidth() / 2, y)) == MCHT_CALENDARDATE)
                return TPoint(Calendar->ClientWidth() / 2, y);
        return TPoint(-1, -1);
    }

    // Hides the Owner of the base fixture, so the calendar made in SetUp belongs to this recorder
    // and closes through it.
    TCalendarOwner Owner{nullptr};
    TPopupMonthCalendarEh* Calendar = nullptr;
};

TEST_F(MonthCalendarTest, OpensAtTheSizeOfAWholeMonthAndTellsItsParts)
{
    // Seven columns of days, and rows of the title, the day names and six weeks.
    TFontMeasuringDC dc(Calendar->GetFont());
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    SIZE day;
    GetTextExtentPoint32(dc, QStringLiteral("00"), &day);
    EXPECT_GT(Calendar->ClientWidth(), 7 * day.cx);
    EXPECT_GT(Calendar->ClientHeight(), 8 * metrics.tmHeight);
    // Hit codes of the title's parts share the title bits, hence the mask before comparing.
    EXPECT_EQ(Calendar->HitTest(TPoint(Calendar->ClientWidth() / 2, 3)) & MCHT_TITLE,
              int(MCHT_TITLE));
    EXPECT_NE(DatePoint().y, -1);
    EXPECT_EQ(Calendar->HitTest(TPoint(-5, -5)), int(MCHT_NOWHERE));
}

TEST_F(MonthCalendarTest, EnterAndADateTakeTheDateEscAndOutsideCancel)
{
    // Four of these messages close the calendar, in order: Enter with true, Esc with false, the
    // release on a date with true, and the press outside with false. The release over the title
    // adds nothing.
    Calendar->Perform(WM_KEYDOWN, VK_RETURN, 0);
    Calendar->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0);
    TPoint date = DatePoint();
    Calendar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(date.x, date.y));
    Calendar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(date.x, date.y));
    Calendar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(Calendar->ClientWidth() / 2, 3));
    // 0xFFF0 read as a signed 16-bit coordinate is -16, a point left of and above the client area.
    Calendar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0xFFF0, 0xFFF0));
    EXPECT_EQ(Owner.Closes, (QList<bool>{true, false, true, false}));
}

TEST_F(MonthCalendarTest, WheelMovesTheDateByADay)
{
    // A notch toward the user goes a day ahead, from the 15th to the 16th; the two notches back
    // then end at the 14th.
    Calendar->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_EQ(Calendar->GetDate(), EncodeDate(2024, 3, 16));
    Calendar->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    Calendar->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Calendar->GetDate(), EncodeDate(2024, 3, 14));
}

} // namespace
