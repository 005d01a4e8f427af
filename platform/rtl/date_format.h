#pragma once
// Dates and times to text and back with the format settings' formats and separators. Each
// routine has an overload taking explicit settings; the other uses the global FormatSettings.
#include "platform/rtl/date_time.h"
#include "platform/rtl/format_settings.h"

#include <QString>

// Specifiers (case does not matter): c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn
// s ss z zzz t tt am/pm a/p ampm / : and quoted literals; m right after h is minutes.
QString FormatDateTime(const QString& format, TDateTime value);
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings);
// Short date and long time; the time is left out at midnight.
QString DateTimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value, const TFormatSettings& settings);
QString DateToStr(TDateTime value);
QString DateToStr(TDateTime value, const TFormatSettings& settings);
QString TimeToStr(TDateTime value);
QString TimeToStr(TDateTime value, const TFormatSettings& settings);

// A year written with one or two digits, put in the settings' century window: the hundred years
// that end TwoDigitYearCenturyWindow years after the current one (with a window of 0, the current
// century).
int WindowedYear(int ShortYear);
int WindowedYear(int ShortYear, const TFormatSettings& settings);

// Day, month and year in the order of the short date format, separated by the date separator;
// a missing year is the current one, a two-digit year falls in the century window. Raise
// EConvertError with SNotADate, SNotADateTime or SNotATime (message_texts.h).
TDateTime StrToDate(const QString& text);
TDateTime StrToDate(const QString& text, const TFormatSettings& settings);
bool TryStrToDate(const QString& text, TDateTime& value);
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToTime(const QString& text);
TDateTime StrToTime(const QString& text, const TFormatSettings& settings);
bool TryStrToTime(const QString& text, TDateTime& value);
bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings);
// A date, a time, or a date followed by a time.
TDateTime StrToDateTime(const QString& text);
TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings);
bool TryStrToDateTime(const QString& text, TDateTime& value);
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings);
