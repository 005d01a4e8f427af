/*
 * Turns day-count doubles into calendar fields and Qt dates, and back. DateTimeToQDate and
 * DateTimeToQTime both take a value apart with Split, and the decoding routines and DayOfWeek
 * build on those two, so they agree on rounding. Now brings the clock's reading into the same form
 * through Combine, the inverse of Split, and Date and Time are cut from it.
 */
#include "platform/rtl/date_time.h"

#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"

#include <cmath>

namespace {

const QDate& Epoch()
{
    static const QDate Day(1899, 12, 30);
    return Day;
}

// The calendar day (days from the epoch) and the milliseconds into it. A time that rounds up to
// midnight moves on to the next calendar day instead of showing as 24:00.
struct DayAndTime {
    qint64 Day;
    int MSecs;
};

// Truncation goes toward zero, so the day is the integer part for either sign, and the time is the
// size of the fraction: -1.25 gives day -1 and 21600000 ms. The time runs forward on negative days
// too, so the carry at midnight adds a day there as well.
DayAndTime Split(TDateTime value)
{
    const double day = std::trunc(value);
    qint64 msecs = std::llround(std::abs(value - day) * MSecsPerDay);
    qint64 calendarDay = qint64(day);
    if (msecs >= MSecsPerDay) {
        msecs -= MSecsPerDay;
        ++calendarDay;
    }
    return {calendarDay, int(msecs)};
}

// Before the epoch the time is subtracted, because Split reads the fraction by its size: day -1 at
// 06:00 is -1 - 0.25 = -1.25. Adding it would give -0.75, which is day 0 at 18:00.
TDateTime Combine(qint64 day, qint64 msecs)
{
    const double time = double(msecs) / MSecsPerDay;
    return day < 0 ? double(day) - time : double(day) + time;
}

} // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    // The year is limited here because QDate itself accepts years outside 1 to 9999. On failure
    // the result is left untouched.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    result = double(Epoch().daysTo(QDate(year, month, day)));
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        return false;
    // At most 86399999 ms, which fits an int and keeps the fraction below 1.
    result = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, msec, result))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

QDate DateTimeToQDate(TDateTime value)
{
    return Epoch().addDays(Split(value).Day);
}

QTime DateTimeToQTime(TDateTime value)
{
    return QTime::fromMSecsSinceStartOfDay(Split(value).MSecs);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    DateTimeToQDate(value).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    const QTime time = DateTimeToQTime(value);
    hour = time.hour();
    minute = time.minute();
    second = time.second();
    msec = time.msec();
}

int DayOfWeek(TDateTime value)
{
    // Qt counts Monday as 1 and Sunday as 7: Sunday gives 7 % 7 + 1 = 1, Saturday 6 % 7 + 1 = 7.
    return DateTimeToQDate(value).dayOfWeek() % 7 + 1;
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    return QDateTime(DateTimeToQDate(value), DateTimeToQTime(value), Qt::LocalTime);
}

TDateTime QDateTimeToDateTime(const QDateTime& value)
{
    if (!value.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return Combine(Epoch().daysTo(value.date()), value.time().msecsSinceStartOfDay());
}

TDateTime Now()
{
    return QDateTimeToDateTime(Clock::Current().Now());
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    // One clock reading serves both terms; the absolute value is needed for days before the epoch,
    // where the fraction is negative.
    const TDateTime now = Now();
    return std::abs(now - std::trunc(now));
}
