/*
 * Turns date and time values into text by a format string and reads them back from text laid out
 * as the settings say. Writing goes through DateTimeFormatter, which walks the format from left to
 * right and calls itself for letters that stand for a format held in the settings. Reading goes
 * through DateTimeScanner, whose position moves along the text from one part to the next and is
 * not set back on failure. The Try functions report failure by their result, the StrTo ones by
 * EConvertError; overloads without settings use the global FormatSettings.
 */
#include "platform/rtl/date_format.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/message_texts.h"

#include <cmath>

namespace {

int CurrentYear()
{
    int year = 0, month = 0, day = 0;
    DecodeDate(::Date(), year, month, day);
    return year;
}

// Formats that name other formats (c, ddddd, t...) may not nest deeper than this; a settings
// format that names itself would otherwise never end.
constexpr int MaxFormatNesting = 2;

bool StartsWith(const QString& text, int i, QLatin1StringView token)
{
    return QStringView(text).mid(i).startsWith(token, Qt::CaseInsensitive);
}

int RunLength(const QString& text, int i)
{
    // Case is ignored, so Mm is a run of 2. i must be inside the text; the result is at least 1,
    // which keeps the format loop moving.
    int n = 1;
    while (i + n < text.size() && text[i + n].toLower() == text[i].toLower())
        ++n;
    return n;
}

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

class DateTimeFormatter {
public:
    DateTimeFormatter(TDateTime value, const TFormatSettings& settings)
        : FSettings(settings), FDate(DateTimeToQDate(value)), FTime(DateTimeToQTime(value))
    {
    }

    QString Format(const QString& format, int nesting) const
    {
        QString result;
        // The caller's format is level 0, so levels 1 and 2 are expanded and level 3 gives an
        // empty text.
        if (nesting > MaxFormatNesting)
            return result;
        // Looked up in the whole format beforehand, because the marker usually comes after the h
        // it affects. Each nested format decides for itself.
        const bool twelveHour = UsesTwelveHours(format);
        bool lastWasHour = false;
        for (int i = 0; i < format.size();) {
            const QChar c = format[i];
            const QChar lower = c.toLower();
            if (c == u'"' || c == u'\'') {
                // The other kind of quote is plain text inside: "it's" gives it's. Without a
                // closing quote the rest of the format is taken literally, and i ends past the
                // size, which stops the loop.
                int close = format.indexOf(c, i + 1);
                if (close < 0)
                    close = format.size();
                result += format.mid(i + 1, close - i - 1);
                i = close + 1;
                continue;
            }
            if (lower == u'a') {
                i += AmPm(format, i, result);
                continue;
            }
            const int run = RunLength(format, i);
            bool isHour = false;
            switch (lower.unicode()) {
            case 'c':
                result += Format(FSettings.ShortDateFormat, nesting + 1);
                // Midnight counts as a value without a time: only the date is written then.
                if (FTime.msecsSinceStartOfDay() != 0)
                    result += u' ' + Format(FSettings.LongTimeFormat, nesting + 1);
                i += 1;
                break;
            case 'd':
                // A run is cut at the longest known token and the rest is read as a new one: seven
                // d give the long date followed by the day number.
                result += Days(std::min(run, 6), nesting);
                i += std::min(run, 6);
                break;
            case 'm':
                // In hh:mm the m follows an hour and gives minutes; in mm/dd it gives the month.
                // Minutes clear the flag, so the next m is a month again.
                if (lastWasHour) {
                    result += Number(FTime.minute(), std::min(run, 2));
                    i += std::min(run, 2);
                } else {
                    result += Months(std::min(run, 4));
                    i += std::min(run, 4);
                }
                break;
            case 'y':
                // For 2005, y and yy give 05, while three or more give 2005. The whole run is used
                // up, however long.
                result += run <= 2 ? TwoDigits(FDate.year() % 100)
                                   : QString::number(FDate.year()).rightJustified(4, u'0');
                i += run;
                break;
            case 'h': {
                int hour = FTime.hour();
                // Hour 0 becomes 12, 12 stays and 13 becomes 1.
                if (twelveHour)
                    hour = hour % 12 == 0 ? 12 : hour % 12;
                result += Number(hour, std::min(run, 2));
                i += std::min(run, 2);
                isHour = true;
                break;
            }
            case 'n':
                result += Number(FTime.minute(), std::min(run, 2));
                i += std::min(run, 2);
                break;
            case 's':
                result += Number(FTime.second(), std::min(run, 2));
                i += std::min(run, 2);
                break;
            case 'z':
                result += run >= 3 ? QString::number(FTime.msec()).rightJustified(3, u'0')
                                   : QString::number(FTime.msec());
                i += run >= 3 ? 3 : 1;
                break;
            case 't':
                result += Format(run >= 2 ? FSettings.LongTimeFormat : FSettings.ShortTimeFormat,
                                 nesting + 1);
                i += std::min(run, 2);
                break;
            case '/':
                result += FSettings.DateSeparator;
                ++i;
                isHour = lastWasHour;
                break;
            case ':':
                result += FSettings.TimeSeparator;
                ++i;
                // The separator passes the hour flag on; otherwise the mm in h:mm would be read as
                // a month.
                isHour = lastWasHour;
                break;
            default:
                result += c;
                ++i;
                // Literal text between "h" and "m" keeps "m" meaning minutes.
                isHour = lastWasHour;
                break;
            }
            lastWasHour = isHour;
        }
        return result;
    }

private:
    static bool UsesTwelveHours(const QString& format)
    {
        return format.contains(QLatin1StringView("am/pm"), Qt::CaseInsensitive) ||
               format.contains(QLatin1StringView("a/p"), Qt::CaseInsensitive) ||
               format.contains(QLatin1StringView("ampm"), Qt::CaseInsensitive);
    }

    static QString Number(int value, int width)
    {
        return width >= 2 ? TwoDigits(value) : QString::number(value);
    }

    // Writes an am/pm marker starting at i and returns how many characters it used.
    int AmPm(const QString& format, int i, QString& result) const
    {
        const bool pm = FTime.hour() >= 12;
        if (StartsWith(format, i, QLatin1StringView("am/pm"))) {
            // The marker is copied from the format to keep its case: at 15:00 AM/PM gives PM, from
            // offset 3, and am/pm gives pm.
            const QString marker = format.mid(i + (pm ? 3 : 0), 2);
            result += marker;
            return 5;
        }
        if (StartsWith(format, i, QLatin1StringView("a/p"))) {
            result += format[i + (pm ? 2 : 0)];
            return 3;
        }
        if (StartsWith(format, i, QLatin1StringView("ampm"))) {
            result += pm ? FSettings.TimePMString : FSettings.TimeAMString;
            return 4;
        }
        result += format[i];
        return 1;
    }

    QString Days(int count, int nesting) const
    {
        // Qt counts Monday as 1 to Sunday as 7; the remainder turns 7 into 0, the first entry of
        // the day names.
        const int weekday = FDate.dayOfWeek() % 7; // Sunday = 0
        switch (count) {
        case 1:
            return QString::number(FDate.day());
        case 2:
            return TwoDigits(FDate.day());
        case 3:
            return FSettings.ShortDayNames[weekday];
        case 4:
            return FSettings.LongDayNames[weekday];
        case 5:
            // The level goes up here too, so a ShortDateFormat that contains ddddd comes to an
            // end.
            return Format(FSettings.ShortDateFormat, nesting + 1);
        default:
            return Format(FSettings.LongDateFormat, nesting + 1);
        }
    }

    QString Months(int count) const
    {
        switch (count) {
        case 1:
            return QString::number(FDate.month());
        case 2:
            return TwoDigits(FDate.month());
        case 3:
            return FSettings.ShortMonthNames[FDate.month() - 1];
        default:
            return FSettings.LongMonthNames[FDate.month() - 1];
        }
    }

    const TFormatSettings& FSettings;
    QDate FDate;
    QTime FTime;
};

// Reads dates and times written the way the settings write them.
class DateTimeScanner {
public:
    // Keeps references only: text and settings must outlive the scanner.
    DateTimeScanner(const QString& text, const TFormatSettings& settings)
        : FText(text), FSettings(settings)
    {
    }

    bool Date(TDateTime& value)
    {
        SkipBlanks();
        int n[3] = {0, 0, 0};
        int digits[3] = {0, 0, 0};
        int count = 0;
        do {
            // Each separator taken demands another number, so with / as separator 1/2/ fails.
            // After the third number a further separator is left unread for AtEnd to reject.
            if (!Number(n[count], digits[count]))
                return false;
            ++count;
        } while (count < 3 && Char(FSettings.DateSeparator));
        // A lone number is no date. With / between date parts, this is what makes TryStrToDateTime
        // go on to read 12:30 as a time.
        if (count < 2)
            return false;
        int year = 0;
        int month = 0;
        int day = 0;
        int yearDigits = 0;
        const QChar order = DateOrder();
        if (count == 2) {
            year = CurrentYear();
            yearDigits = 4;
            // Without a year, 5/3 is the fifth of March in day-first order and the third of May in
            // the other two.
            month = order == u'd' ? n[1] : n[0];
            day = order == u'd' ? n[0] : n[1];
        } else if (order == u'y') {
            year = n[0], month = n[1], day = n[2], yearDigits = digits[0];
        } else if (order == u'm') {
            month = n[0], day = n[1], year = n[2], yearDigits = digits[2];
        } else {
            day = n[0], month = n[1], year = n[2], yearDigits = digits[2];
        }
        // The digits written decide, not the value: 24 is moved into a century, 0024 stays year
        // 24.
        if (yearDigits <= 2)
            year = ::WindowedYear(year, FSettings);
        return TryEncodeDate(year, month, day, value);
    }

    bool Time(TDateTime& value)
    {
        SkipBlanks();
        int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
        if (!Number(hour, digits))
            return false;
        const bool hasMinutes = Char(FSettings.TimeSeparator);
        if (hasMinutes && !Number(minute, digits))
            return false;
        if (hasMinutes && Char(FSettings.TimeSeparator)) {
            if (!Number(second, digits))
                return false;
            if ((Char(u'.') || Char(FSettings.DecimalSeparator)) && !Milliseconds(msec))
                return false;
        }
        SkipBlanks();
        const int marker = AmPmMarker();
        // An hour alone needs a marker: 9 pm is accepted, 9 is not.
        if (marker < 0 && !hasMinutes)
            return false;
        if (marker >= 0) {
            if (hour < 1 || hour > 12)
                return false;
            // 12 am gives 0, 12 pm gives 12 and 9 pm gives 21.
            hour = hour % 12 + marker * 12;
        }
        return TryEncodeTime(hour, minute, second, msec, value);
    }

    bool AtEnd()
    {
        SkipBlanks();
        return FPos == FText.size();
    }

private:
    QChar DateOrder() const
    {
        // The first d, m or y in the short format settles the whole order: yyyy-mm-dd starts with
        // y, which Date takes as year, month, day.
        for (QChar c : FSettings.ShortDateFormat) {
            const QChar lower = c.toLower();
            if (lower == u'd' || lower == u'm' || lower == u'y')
                return lower;
        }
        return u'd';
    }

    // 0 for the morning marker, 1 for the afternoon one, -1 when there is none.
    int AmPmMarker()
    {
        const QString candidates[4] = {FSettings.TimeAMString, FSettings.TimePMString,
                                       QStringLiteral("AM"), QStringLiteral("PM")};
        for (int k = 0; k < 4; ++k) {
            const QString& marker = candidates[k];
            // An empty setting would match any text without using up a character, and the AM and
            // PM tried after it would never be reached.
            if (!marker.isEmpty() &&
                QStringView(FText).mid(FPos).startsWith(marker, Qt::CaseInsensitive)) {
                FPos += marker.size();
                // Morning markers stand at even places in the list, afternoon ones at odd places.
                return k % 2;
            }
        }
        return -1;
    }

    bool Milliseconds(int& msec)
    {
        int digits = 0;
        if (!Number(msec, digits) || digits > 3)
            return false;
        // The digits are a decimal fraction: .5 becomes 500 and .05 becomes 50. This is why Number
        // reports the digit count, leading zeros included.
        for (; digits < 3; ++digits)
            msec *= 10;
        return true;
    }

    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    bool Char(QChar c)
    {
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }

    bool Number(int& value, int& digits)
    {
        value = 0;
        digits = 0;
        while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
            // Nine digits, at most 999999999, fit in an int; a tenth fails before it can overflow.
            if (digits == 9)
                return false;
            value = value * 10 + (FText[FPos].unicode() - '0');
            ++digits;
            ++FPos;
        }
        return digits > 0;
    }

    const QString& FText;
    const TFormatSettings& FSettings;
    int FPos = 0;
};

// Reads the whole text as one part of a date and time: DateTimeScanner::Date or ::Time.
bool ScanWhole(const QString& text, TDateTime& value, const TFormatSettings& settings,
               bool (DateTimeScanner::*part)(TDateTime&))
{
    DateTimeScanner scanner(text, settings);
    // Read into a local, so the caller's value is unchanged on failure. Blanks may follow the
    // part, other text may not.
    TDateTime read = 0;
    if (!(scanner.*part)(read) || !scanner.AtEnd())
        return false;
    value = read;
    return true;
}

using TryConvertFn = bool (*)(const QString&, TDateTime&, const TFormatSettings&);

// What tryConvert reads from text, or EConvertError with the message saying what the text
// should have been.
TDateTime Converted(TryConvertFn tryConvert, const char* message, const QString& text,
                    const TFormatSettings& settings)
{
    TDateTime value = 0;
    if (!tryConvert(text, value, settings))
        throw EConvertError(QString::fromUtf8(message).arg(text));
    return value;
}

TDateTime Combined(TDateTime date, TDateTime time)
{
    // Before day zero the time is still stored away from zero: day -2 at 6:00 is -2.25, not -1.75.
    return date < 0 ? date - time : date + time;
}

} // namespace

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings)
{
    // An empty format means c: the short date and, unless it is midnight, the long time.
    return DateTimeFormatter(value, settings)
        .Format(format.isEmpty() ? QStringLiteral("c") : format, 0);
}

QString FormatDateTime(const QString& format, TDateTime value)
{
    return FormatDateTime(format, value, FormatSettings);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

QString DateTimeToStr(TDateTime value)
{
    return DateTimeToStr(value, FormatSettings);
}

QString DateToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("ddddd"), value, settings);
}

int WindowedYear(int ShortYear)
{
    return WindowedYear(ShortYear, FormatSettings);
}

int WindowedYear(int ShortYear, const TFormatSettings& settings)
{
    const int window = settings.TwoDigitYearCenturyWindow;
    // With window 50 in 2024 the earliest year is 1974 and its century 1900: 80 gives 1980, while
    // 30 gives 1930, which is too early and becomes 2030. With window 0 nothing is shifted: 30
    // gives 2030 and 80 gives 2080.
    const int earliest = CurrentYear() - window;
    int year = ShortYear + earliest / 100 * 100;
    if (window > 0 && year < earliest)
        year += 100;
    return year;
}

QString DateToStr(TDateTime value)
{
    return DateToStr(value, FormatSettings);
}

QString TimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("tt"), value, settings);
}

QString TimeToStr(TDateTime value)
{
    return TimeToStr(value, FormatSettings);
}

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings)
{
    return ScanWhole(text, value, settings, &DateTimeScanner::Date);
}

bool TryStrToDate(const QString& text, TDateTime& value)
{
    return TryStrToDate(text, value, FormatSettings);
}

TDateTime StrToDate(const QString& text, const TFormatSettings& settings)
{
    return Converted(TryStrToDate, SNotADate, text, settings);
}

TDateTime StrToDate(const QString& text)
{
    return StrToDate(text, FormatSettings);
}

bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& settings)
{
    return ScanWhole(text, value, settings, &DateTimeScanner::Time);
}

bool TryStrToTime(const QString& text, TDateTime& value)
{
    return TryStrToTime(text, value, FormatSettings);
}

TDateTime StrToTime(const QString& text, const TFormatSettings& settings)
{
    return Converted(TryStrToTime, SNotATime, text, settings);
}

TDateTime StrToTime(const QString& text)
{
    return StrToTime(text, FormatSettings);
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings)
{
    DateTimeScanner dated(text, settings);
    TDateTime date = 0;
    TDateTime time = 0;
    // A date may stand alone, which leaves the time at 0, or be followed by a time that ends the
    // text.
    if (dated.Date(date) && (dated.AtEnd() || (dated.Time(time) && dated.AtEnd()))) {
        value = Combined(date, time);
        return true;
    }
    // Starts again from the beginning with a new scanner, as the failed attempt has moved this
    // one. A time alone gives a value on day 0.
    return TryStrToTime(text, value, settings);
}

bool TryStrToDateTime(const QString& text, TDateTime& value)
{
    return TryStrToDateTime(text, value, FormatSettings);
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings)
{
    return Converted(TryStrToDateTime, SNotADateTime, text, settings);
}

TDateTime StrToDateTime(const QString& text)
{
    return StrToDateTime(text, FormatSettings);
}
