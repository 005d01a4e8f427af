/*
 * Splits a shown date into day, month and year text and overwrites one part at a time as digits
 * arrive. Digits gather in a buffer until the part is full or a separator ends it, and typing then
 * moves to the next part. Text and date are rebuilt from the three parts on request.
 */
#include "platform/forms/typed_date.h"

#include "platform/rtl/date_format.h"

#include <algorithm>

namespace {

constexpr int PartCount = 3;
constexpr std::array<int, PartCount> Widths = {2, 2, 4};
constexpr std::array<int, PartCount> Largest = {31, 12, 9999};
constexpr int YearPart = 2;
constexpr int ShortYearDigits = 2;
// The picker's first date (Qt's first Gregorian day); an earlier one would show as it.
QDate FirstShownDate()
{
    return QDate(1752, 9, 14);
}

} // namespace

TTypedDate::TTypedDate(const QString& Shown, int Part) : FPart(std::clamp(Part, 0, PartCount - 1))
{
    for (int i = 0; i < PartCount; ++i)
        FParts[size_t(i)] = Shown.mid(i * 3, Widths[size_t(i)]);
}

int TTypedDate::PartWidth() const
{
    return FPart < PartCount ? Widths[size_t(FPart)] : 0;
}

bool TTypedDate::TypeDigit(QChar Digit)
{
    if (FPart >= PartCount)
        return true;
    FDigits += Digit;
    if (FPart == YearPart)
        FYearDigits = int(FDigits.size());
    const int width = PartWidth();
    FParts[size_t(FPart)] = FDigits.rightJustified(width, u'0');
    // A first 4 in the day gives 40, over 31, so the day ends as 04; a 3 gives 30 and waits.
    if (FDigits.size() == width || FDigits.toInt() * 10 > Largest[size_t(FPart)])
        return CompletePart();
    return false;
}

bool TTypedDate::TypeSeparator()
{
    return FDigits.isEmpty() ? FPart >= PartCount : CompletePart();
}

bool TTypedDate::CompletePart()
{
    if (FPart == YearPart) {
        FParts[YearPart] = QString::number(Year()).rightJustified(PartWidth(), u'0');
        // Cleared only after Year() has used it: the stored year is now full and must not be
        // windowed again.
        FYearDigits = 0;
    }
    FDigits.clear();
    ++FPart;
    return FPart >= PartCount;
}

QString TTypedDate::Text() const
{
    return FParts[0] + u'.' + FParts[1] + u'.' + FParts[2];
}

int TTypedDate::Year() const
{
    const int year = FParts[YearPart].toInt();
    return FYearDigits > 0 && FYearDigits <= ShortYearDigits ? WindowedYear(year) : year;
}

QDate TTypedDate::Date() const
{
    const QDate date(Year(), FParts[1].toInt(), FParts[0].toInt());
    return date < FirstShownDate() ? QDate() : date;
}
