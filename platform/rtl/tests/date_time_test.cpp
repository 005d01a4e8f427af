/*
 * Checks how calendar dates and clock times travel to and from a double that counts days from 30
 * December 1899, and how such doubles are printed and parsed as text. One table of moments drives
 * both the field round trip and the QDateTime round trip. The fraction holds the time of day even
 * when the day count is negative, so both directions must treat days before the epoch specially.
 * Tests whose result depends on the current date hold a ScopedFakeClock for their whole body.
 */
#include "platform/rtl/clock.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

namespace {

struct Moment {
    int Year, Month, Day, Hour, Minute, Second, MSec;
    // The whole part is the day and the fraction is the time: 06:00 on 29 December 1899 is day -1
    // and a quarter, stored as -1.25 and not as -0.75.
    double Value;
};

// Includes days before the epoch, where the fraction still counts forward from midnight.
const Moment Moments[] = {
    {1899, 12, 30, 0, 0, 0, 0, 0.0},
    {1899, 12, 31, 12, 0, 0, 0, 1.5},
    {1899, 12, 29, 6, 0, 0, 0, -1.25},
    {1899, 12, 28, 18, 0, 0, 0, -2.75},
    {1800, 1, 1, 0, 0, 0, 0, -36522.0},
    {1, 1, 1, 0, 0, 0, 0, -693593.0},
    {2000, 2, 29, 23, 59, 59, 999, 36585.0 + 86399999.0 / 86400000.0},
    {2026, 1, 15, 10, 0, 0, 0, 46037.0 + 10.0 / 24},
    {9999, 12, 31, 0, 0, 0, 0, 2958465.0},
};

TEST(DateTime, EncodesAndDecodesAroundTheEpoch)
{
    for (const Moment& m : Moments) {
        const double date = EncodeDate(m.Year, m.Month, m.Day);
        const double time = EncodeTime(m.Hour, m.Minute, m.Second, m.MSec);
        // Adding would be wrong before the epoch: 28 December at 18:00 is -2 - 0.75 = -2.75, while
        // -2 + 0.75 = -1.25 is 06:00 on the next day.
        EXPECT_DOUBLE_EQ(date < 0 ? date - time : date + time, m.Value) << m.Year;
        int y, mo, d, h, mi, s, ms;
        DecodeDate(m.Value, y, mo, d);
        DecodeTime(m.Value, h, mi, s, ms);
        EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}),
                  (std::vector<int>{m.Year, m.Month, m.Day, m.Hour, m.Minute, m.Second, m.MSec}))
            << m.Value;
    }
}

TEST(DateTime, ConvertsToAndFromQDateTimeWithoutShifting)
{
    for (const Moment& m : Moments) {
        const QDateTime expected(QDate(m.Year, m.Month, m.Day),
                                 QTime(m.Hour, m.Minute, m.Second, m.MSec));
        const QDateTime converted = DateTimeToQDateTime(m.Value);
        EXPECT_EQ(converted.date(), expected.date()) << m.Value;
        EXPECT_EQ(converted.time(), expected.time()) << m.Value;
        EXPECT_EQ(converted.timeSpec(), Qt::LocalTime);
        // 1e-9 of a day is about 0.09 ms, so a result wrong by one millisecond still fails.
        EXPECT_NEAR(QDateTimeToDateTime(expected), m.Value, 1e-9) << m.Value;
    }
    // A UTC value keeps its own clock reading, 10:30, rather than being moved to the local zone on
    // the way.
    const QDateTime utc(QDate(2026, 3, 1), QTime(10, 30), Qt::UTC);
    EXPECT_EQ(DateTimeToQDateTime(QDateTimeToDateTime(utc)).time(), QTime(10, 30));
    EXPECT_THROW(QDateTimeToDateTime(QDateTime()), EConvertError);
}

TEST(DateTime, TimeJustBeforeMidnightRoundsIntoTheNextDay)
{
    int y, mo, d, h, mi, s, ms;
    // Short of midnight by 1e-10 of a day, about 0.009 ms, so the nearest millisecond is midnight.
    // Date and time must round together, or the pair would read 30 December 00:00, almost a day
    // early.
    const double almost = 1.0 - 1e-10;
    DecodeDate(almost, y, mo, d);
    DecodeTime(almost, h, mi, s, ms);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}),
              (std::vector<int>{1899, 12, 31, 0, 0, 0, 0}));
}

TEST(DateTime, EncodeRefusesImpossibleDatesAndTimes)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    try {
        EncodeDate(2023, 2, 29);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
}

TEST(DateTime, NowDateAndTimeComeFromTheClock)
{
    ScopedFakeClock clock;
    clock.SetNow(QDateTime(QDate(2026, 1, 15), QTime(18, 0), Qt::UTC));
    // 15 January 2026 is day 46037 and 18:00 is 18/24 = 0.75. Date gives the whole part of Now and
    // Time the fraction.
    EXPECT_DOUBLE_EQ(Now(), 46037.75);
    EXPECT_DOUBLE_EQ(Date(), 46037.0);
    EXPECT_DOUBLE_EQ(Time(), 0.75);
    // Days count from Sunday as 1, which makes Thursday 5.
    EXPECT_EQ(DayOfWeek(Now()), 5); // a Thursday
}

TEST(FormatDateTime, ExpandsSpecifiers)
{
    const TFormatSettings settings;
    const double value = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 45);
    // The am/pm marker also switches h to the 12-hour clock, so 14 prints as 2. Quoted text is
    // copied without its quotes, and an empty format gives the same result as "c".
    const std::pair<const char*, const char*> cases[] = {
        {"dd.mm.yyyy", "05.03.2026"},
        {"d/m/yy", "5.3.26"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"h:m", "14:7"},    // m after h is minutes
        {"hh mm", "14 07"}, // also across a literal
        {"mmm mmmm", "мар Март"},
        {"ddd dddd", "Чт четверг"},
        {"ddddd", "05.03.2026"},
        {"c", "05.03.2026 14:07:09"},
        {"t", "14:07"},
        {"h:nn am/pm", "2:07 pm"},
        {"h:nn A/P", "2:07 P"},
        {"h ampm", "2 PM"},
        {"'dd' \"yyyy\" dd", "dd yyyy 05"},
        {"", "05.03.2026 14:07:09"},
    };
    for (auto [format, expected] : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(format), value, settings),
                  QString::fromUtf8(expected))
            << format;
    // A value with no time part prints as the date alone, without 00:00:00.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 5), settings), "05.03.2026");
    EXPECT_EQ(DateToStr(-1.25, settings), "29.12.1899");
    EXPECT_EQ(TimeToStr(-1.25, settings), "6:00:00");
}

TEST(FormatDateTime, SelfNamingSettingsFormatEnds)
{
    TFormatSettings settings;
    // "ddddd" stands for ShortDateFormat, so this setting expands into itself. The expansion has
    // to stop, and it yields an empty text.
    settings.ShortDateFormat = QStringLiteral("ddddd");
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), 0, settings), QString());
}

TEST(StrToDate, ReadsTheShortDateFormatsOrder)
{
    // Supplies the year for "5.3" and the window for two-digit years, which starts 50 years back:
    // 76 becomes 1976, and 75 becomes 2075.
    ScopedFakeClock clock; // 2026-01-15
    TFormatSettings dmy;
    TFormatSettings mdy;
    mdy.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    mdy.DateSeparator = u'/';
    TFormatSettings ymd;
    ymd.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    ymd.DateSeparator = u'-';
    struct Case {
        const TFormatSettings* Settings;
        const char* Text;
        int Year, Month, Day; // Year 0: invalid
    };
    const Case cases[] = {
        {&dmy, "05.03.2026", 2026, 3, 5}, {&dmy, " 5.3.2026 ", 2026, 3, 5},
        {&dmy, "5.3", 2026, 3, 5},        {&dmy, "5.3.26", 2026, 3, 5},
        {&dmy, "5.3.76", 1976, 3, 5},     {&dmy, "5.3.75", 2075, 3, 5},
        {&dmy, "29.02.2023", 0, 0, 0},    {&dmy, "05/03/2026", 0, 0, 0},
        {&dmy, "5.3.2026 1", 0, 0, 0},    {&dmy, "", 0, 0, 0},
        {&dmy, "5..2026", 0, 0, 0},       {&mdy, "03/05/2026", 2026, 3, 5},
        {&ymd, "2026-03-05", 2026, 3, 5}, {&ymd, "1899-12-29", 1899, 12, 29},
    };
    for (const Case& c : cases) {
        double value = -1;
        const bool ok = TryStrToDate(QString::fromUtf8(c.Text), value, *c.Settings);
        EXPECT_EQ(ok, c.Year != 0) << c.Text;
        // The second condition matters when a bad text is accepted by mistake: EncodeDate throws
        // for year 0 and would hide which case failed.
        if (ok && c.Year != 0) {
            EXPECT_DOUBLE_EQ(value, EncodeDate(c.Year, c.Month, c.Day)) << c.Text;
        }
    }
    try {
        // Well formed but not a day of the calendar; the message quotes the input.
        StrToDate(QStringLiteral("31.02.2026"));
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "«31.02.2026» не является датой");
    }
}

TEST(StrToDateTime, ReadsDateTimeOrBoth)
{
    const TFormatSettings settings;
    // The digits after the seconds are a decimal fraction, so ".5" is 500 ms and not 5. A time
    // after a date before the epoch is subtracted, which gives -1.25.
    const std::pair<const char*, double> valid[] = {
        {"05.03.2026 14:07", EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 0, 0)},
        {"05.03.2026 14:07:09.5", EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 500)},
        {"05.03.2026", EncodeDate(2026, 3, 5)},
        {"14:07:09", EncodeTime(14, 7, 9, 0)},
        {"2:07 PM", EncodeTime(14, 7, 0, 0)},
        {"12:00 am", 0.0},
        {"29.12.1899 06:00", -1.25},
    };
    for (auto [text, expected] : valid) {
        double value = -99;
        EXPECT_TRUE(TryStrToDateTime(QString::fromUtf8(text), value, settings)) << text;
        EXPECT_NEAR(value, expected, 1e-9) << text;
    }
    // A lone number is neither a date nor a time, an hour above 12 does not go with PM, and text
    // left over after a valid date spoils the whole value.
    for (const char* bad : {"05.03.2026 25:00", "14", "14:07:", "13:00 PM", "x", "05.03.2026 x"}) {
        double value = 0;
        EXPECT_FALSE(TryStrToDateTime(QString::fromUtf8(bad), value, settings)) << bad;
    }
    try {
        StrToDateTime(QStringLiteral("14"));
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "«14» не является датой и временем");
    }
}

} // namespace
