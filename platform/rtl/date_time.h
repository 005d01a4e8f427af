#pragma once
// Dates and times as the component libraries keep them: a double counting days since
// 1899-12-30, the fraction being the time of day. Negative values keep the integer part as the
// day and the absolute value of the fraction as the time, so -1.25 is 1899-12-29 06:00.
#include <QDateTime>

using TDateTime = double;

// Milliseconds in a day.
constexpr qint64 MSecsPerDay = 24 * 60 * 60 * 1000;

// Raise EConvertError "Invalid argument to date encode" / "... time encode" on a bad argument.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// Today, the time of day, and both, read from Clock::Current() (a test can fix them).
TDateTime Date();
TDateTime Time();
TDateTime Now();

// Local wall-clock values both ways: the fields are carried over as they stand, no time-zone
// shifting (a UTC QDateTime of 10:00 becomes 10:00).
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);
QDate DateTimeToQDate(TDateTime value);
QTime DateTimeToQTime(TDateTime value);
