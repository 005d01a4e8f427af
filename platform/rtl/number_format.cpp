/*
 * Turns numbers into text and back, rounding on decimal digits rather than on the double. For
 * output, ExactDigits expands a double or a Currency into a DecimalNumber, Rounded shortens it,
 * and a text builder chosen by the format writes it with the separators of the settings.
 * FormatFloat instead parses the sections of its format, picks one by the sign and by whether the
 * value would show as zero, and lays the digits into it. For input, ParseFloat and ParseInteger
 * report failure as a bool, which the public routines pass on, turn into an exception or replace
 * with a fallback.
 */
#include "platform/rtl/number_format.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/message_texts.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Rounded tests for this value before adding decimals to an exponent, because INT_MAX plus a
// positive exponent would overflow.
constexpr int NoDecimalLimit = INT_MAX;
constexpr int MaxDoubleDigits = 17; // a double's digits beyond these are binary noise
constexpr int MaxPrecision = 19;    // every currency amount fits
constexpr int GeneralPrecision = 15;

// A value as decimal digits: 0.Digits x 10^Exponent. No digits means zero.
struct DecimalNumber {
    bool Negative = false;
    int Exponent = 0;
    std::string Digits;

    // Dependable only after Rounded, which strips trailing zeros: ExactDigits delivers a double's
    // zero as seventeen '0' digits.
    bool IsZero() const { return Digits.empty(); }
    // Positions outside the stored digits read as '0', so the text builders get leading and
    // trailing zeros without testing the bounds.
    char DigitAt(int i) const { return i >= 0 && i < int(Digits.size()) ? Digits[i] : '0'; }
};

// Keeps the first `keep` digits, rounding half up on the first dropped digit alone. The sign plays
// no part, so halves move away from zero.
void RoundDigits(DecimalNumber& number, int keep)
{
    if (keep >= int(number.Digits.size()))
        return;
    // keep may be 0 or negative when the last wanted place lies left of the digits. 0.7 without
    // decimals has keep 0, and its '7' rounds up to 1; 0.07 has keep -1 and becomes zero.
    const bool up = keep >= 0 && number.Digits[keep] >= '5';
    number.Digits.resize(std::max(keep, 0));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && number.Digits[i] == '9')
            number.Digits[i--] = '0';
        if (i >= 0) {
            ++number.Digits[i];
        } else {
            // The carry ran off the front, so a new leading digit moves the point by one. 9.99
            // kept to two digits turns "99" into "00", then "100" with exponent 2, which is 10.
            number.Digits.insert(number.Digits.begin(), '1');
            ++number.Exponent;
        }
    }
}

// All the digits a double carries (17 significant ones), unrounded.
DecimalNumber ExactDigits(double value)
{
    DecimalNumber number;
    number.Negative = std::signbit(value);
    // to_chars, unlike printf, never takes the decimal point from the C locale (which Qt sets
    // from the user's environment).
    char buffer[64];
    // The value must be finite: an infinity or NaN prints without the 'e' that the parsing below
    // searches for. The public routines filter those out first.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value),
                                      std::chars_format::scientific, MaxDoubleDigits - 1);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            number.Digits += text[i];
    // One is added because the printed form has one digit before the point and DecimalNumber has
    // none: 12.5 prints as 1.25...e+01 and gets exponent 2.
    number.Exponent = std::stoi(text.substr(e + 1)) + 1;
    return number;
}

// A currency amount is exact in decimal: its ten-thousandths with the point four places left.
DecimalNumber ExactDigits(Currency value)
{
    DecimalNumber number;
    number.Negative = value.Value < 0;
    // Negated as unsigned, since the smallest signed value has no positive counterpart.
    const quint64 magnitude = number.Negative ? 0 - quint64(value.Value) : quint64(value.Value);
    number.Digits = std::to_string(magnitude);
    // A stored 12345 gives exponent 1, that is 1.2345; a stored 5 gives exponent -3, that is
    // 0.0005.
    number.Exponent = int(number.Digits.size()) - 4;
    return number;
}

// Rounded to `precision` significant digits, then to `decimals` places after the point, halves
// away from zero on the decimal digits (so 2.675 shows as 2.68, as a reader expects).
DecimalNumber Rounded(DecimalNumber number, int precision, int decimals)
{
    // Precision has to come first, since it removes the binary noise. 2.675 is held as
    // 2.6749999999999998: cut to 15 digits it is 2.675 again and two decimals give 2.68, while
    // with 17 digits the 4 survives and gives 2.67.
    RoundDigits(number, precision);
    // Uses the exponent left by the first rounding, which a carry may have raised.
    if (decimals != NoDecimalLimit)
        RoundDigits(number, number.Exponent + decimals);
    while (!number.Digits.empty() && number.Digits.back() == '0')
        number.Digits.pop_back();
    // A value rounded away loses its sign, so -0.001 with two decimals shows as 0.00 and not as
    // -0.00.
    if (number.IsZero()) {
        number.Negative = false;
        number.Exponent = 0;
    }
    return number;
}

// minDigits pads but never cuts: 3 with a forced sign and two digits gives "+03", while 123 keeps
// its three digits.
QString ExponentText(int exponent, bool forceSign, int minDigits)
{
    QString digits = QString::number(std::abs(exponent)).rightJustified(minDigits, u'0');
    if (exponent < 0)
        return u'-' + digits;
    return forceSign ? u'+' + digits : digits;
}

// Expects only NaN or an infinity: whatever is not NaN is reported as infinite.
QString SpecialValueText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Integer digits with the thousand separator between groups when asked.
QString Grouped(const QString& digits, bool group, QChar separator)
{
    if (!group)
        return digits;
    QString result;
    for (int i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever the digits still to come form whole groups of three: in
        // 1234567 that is before the 2 and before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

// Takes Exponent digits, with zeros past the stored ones: "12" with exponent 5 gives 12000. A
// value below one has none and gives "0".
QString IntegerDigits(const DecimalNumber& number)
{
    QString digits;
    for (int i = 0; i < number.Exponent; ++i)
        digits += QChar::fromLatin1(number.DigitAt(i));
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

// Starts at the first digit after the point. For 0.05 the digits are "5" with exponent -1, so two
// places read index -1 as '0' and then the '5'.
QString FractionDigits(const DecimalNumber& number, int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar::fromLatin1(number.DigitAt(number.Exponent + i));
    return digits;
}

// The shortest form at the given precision, without trailing zeros. Here `digits` is the minimum
// width of the exponent and has no effect on the decimals.
QString GeneralText(const DecimalNumber& exact, int precision, int digits,
                    const TFormatSettings& settings)
{
    precision = std::clamp(precision, 1, MaxPrecision);
    const DecimalNumber number = Rounded(exact, precision, NoDecimalLimit);
    if (number.IsZero())
        return QStringLiteral("0");
    QString text = number.Negative ? QStringLiteral("-") : QString();
    const int length = int(number.Digits.size());
    // The bounds count digits before the point, one more than the printed exponent. At precision
    // 15, 1E14 is still written out and 1E15 is not; 0.00001 has exponent -4 and stays plain,
    // while 0.000001 becomes 1E-6.
    if (number.Exponent > precision || number.Exponent < -4) {
        text += QChar::fromLatin1(number.Digits[0]);
        if (length > 1)
            text += settings.DecimalSeparator + QString::fromLatin1(number.Digits.substr(1));
        return text + u'E' + ExponentText(number.Exponent - 1, false, std::clamp(digits, 0, 4));
    }
    text += IntegerDigits(number);
    // Significant digits right of the point: 12.5 has 3 - 2 = 1, and 0.05 has 1 + 1 = 2. Zero or
    // less means a whole number.
    const int decimals = length - number.Exponent;
    if (decimals > 0)
        text += settings.DecimalSeparator + FractionDigits(number, decimals);
    return text;
}

// Writes exactly `precision` mantissa digits, bringing back through DigitAt the trailing zeros
// that Rounded stripped: 1234.5 with precision 6 and digits 2 gives 1.23450E+03.
QString ExponentFormText(const DecimalNumber& exact, int precision, int digits,
                         const TFormatSettings& settings)
{
    precision = std::clamp(precision, 1, MaxPrecision);
    const DecimalNumber number = Rounded(exact, precision, NoDecimalLimit);
    QString text = number.Negative ? QStringLiteral("-") : QString();
    text += QChar::fromLatin1(number.DigitAt(0));
    if (precision > 1) {
        text += settings.DecimalSeparator;
        for (int i = 1; i < precision; ++i)
            text += QChar::fromLatin1(number.DigitAt(i));
    }
    // Zero carries exponent 0 after Rounded, and subtracting one would print it as E-1.
    const int exponent = number.IsZero() ? 0 : number.Exponent - 1;
    return text + u'E' + ExponentText(exponent, true, std::clamp(digits, 0, 4));
}

// In the layouts '$' stands for the currency string and '1' for the amount; other characters are
// copied. The amount must come without a sign, because the negative layouts bring their own minus
// or parentheses. The order of the entries is the meaning of the settings' numbers, and numbers
// out of range take the nearest entry.
QString CurrencyLayout(const QString& amount, bool negative, const TFormatSettings& settings)
{
    static const char* const Positive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const Negative[] = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                           "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                           "$ -1", "1- $", "($ 1)", "(1 $)"};
    const char* layout = negative ? Negative[std::clamp(settings.NegCurrFormat, 0, 15)]
                                  : Positive[std::clamp(settings.CurrencyFormat, 0, 3)];
    QString text;
    for (const char* c = layout; *c; ++c) {
        if (*c == '$')
            text += settings.CurrencyString;
        else if (*c == '1')
            text += amount;
        else
            text += QChar::fromLatin1(*c);
    }
    return text;
}

QString FixedFormText(const DecimalNumber& exact, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& settings)
{
    precision = std::clamp(precision, 1, MaxPrecision);
    digits = std::clamp(digits, 0, 18);
    const DecimalNumber number = Rounded(exact, precision, digits);
    // More integer digits than the precision covers would print made-up zeros, so the general form
    // takes over. It starts again from the exact digits to avoid rounding twice: 123456 at
    // precision 5 gives 1.2346E5.
    if (number.Exponent > precision)
        return GeneralText(exact, precision, 0, settings);
    QString amount = Grouped(IntegerDigits(number), format != ffFixed, settings.ThousandSeparator);
    if (digits > 0)
        amount += settings.DecimalSeparator + FractionDigits(number, digits);
    if (format == ffCurrency)
        return CurrencyLayout(amount, number.Negative, settings);
    return number.Negative ? u'-' + amount : amount;
}

QString DecimalToText(const DecimalNumber& exact, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& settings)
{
    switch (format) {
    case ffExponent:
        return ExponentFormText(exact, precision, digits, settings);
    case ffFixed:
    case ffNumber:
    case ffCurrency:
        return FixedFormText(exact, format, precision, digits, settings);
    case ffGeneral:
        break;
    }
    return GeneralText(exact, precision, digits, settings);
}

// One section of a FormatFloat format, read once before the digits are laid out.
struct FloatSection {
    QString Text;
    int IntegerPlaces = 0;    // '0' and '#' before the point
    int MinIntegerDigits = 0; // placeholders from the first '0' before the point
    int MaxDecimals = 0;      // '0' and '#' after the point
    int MinDecimals = 0;      // up to the last '0' after the point
    bool Grouping = false;    // a ',' anywhere among the placeholders
    bool Scientific = false;
    QChar ExponentChar;        // 'E' or 'e' as written
    bool ExponentSign = false; // "E+" rather than "E-"
    int ExponentDigits = 0;
    bool HasPlaceholders() const { return IntegerPlaces + MaxDecimals > 0; }
};

// An E counts only with a sign right behind it, so the one in "0 EUR" stays a literal.
bool IsExponentAt(const QString& text, int i)
{
    return i + 1 < text.size() && (text[i] == u'E' || text[i] == u'e') &&
           (text[i + 1] == u'+' || text[i + 1] == u'-');
}

// The index of the quote that closes the literal opened at i, or the end of the text.
int ClosingQuote(const QString& text, int i)
{
    const int end = text.indexOf(text[i], i + 1);
    return end < 0 ? text.size() : end;
}

// Only counts and flags are gathered here; LayOut walks the same text again and must recognise
// quotes and placeholders the same way. "#,##0.0#" gives four integer places, at least one integer
// digit, at most two decimals and at least one.
FloatSection ParseSection(const QString& text)
{
    FloatSection section;
    section.Text = text;
    bool afterPoint = false;
    bool sawZero = false;
    for (int i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            // For an unclosed quote this lands past the end, which simply ends the loop.
            i = ClosingQuote(text, i) + 1;
            continue;
        }
        if (!section.Scientific && IsExponentAt(text, i)) {
            section.Scientific = true;
            section.ExponentChar = text[i];
            section.ExponentSign = text[i + 1] == u'+';
            i += 2;
            while (i < text.size() && text[i] == u'0' && section.ExponentDigits < 4) {
                ++section.ExponentDigits;
                ++i;
            }
            continue;
        }
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            section.Grouping = true;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++section.MaxDecimals;
                if (c == u'0')
                    section.MinDecimals = section.MaxDecimals;
            } else {
                ++section.IntegerPlaces;
                sawZero = sawZero || c == u'0';
                if (sawZero)
                    ++section.MinIntegerDigits;
            }
        }
        ++i;
    }
    return section;
}

// Semicolons inside quotes do not split, and the quotes are kept because the sections are parsed
// again later. The result has at least one entry, even for an empty format, and FormatFloat relies
// on that when it reads sections[0].
QStringList SplitSections(const QString& format)
{
    QStringList sections;
    QString current;
    for (int i = 0; i < format.size();) {
        if (format[i] == u'"' || format[i] == u'\'') {
            const int end = ClosingQuote(format, i) + 1;
            current += format.mid(i, end - i);
            i = end;
        } else if (format[i] == u';') {
            sections.append(current);
            current.clear();
            ++i;
        } else {
            current += format[i++];
        }
    }
    sections.append(current);
    return sections;
}

// The digits that one section shows for a number, before the format's literals are laid in.
struct LaidDigits {
    QString Integer;  // all integer digits, padded to the minimum
    QString Fraction; // trimmed to what the placeholders show
    QString Exponent; // "E+03" or empty
};

// The sign is not part of the result; callers deal with it.
LaidDigits DigitsFor(const FloatSection& section, double value)
{
    LaidDigits laid;
    DecimalNumber number;
    if (section.Scientific) {
        const int significant = std::max(section.IntegerPlaces + section.MaxDecimals, 1);
        number =
            Rounded(ExactDigits(value), std::min(significant, GeneralPrecision), NoDecimalLimit);
        // The exponent is shifted so that the mantissa fills the integer placeholders. 12345 in
        // "0.00E+00" keeps three digits, 123, with exponent 5; one integer place leaves 5 - 1 = 4,
        // hence 1.23E+04.
        const int exponent = number.IsZero() ? 0 : number.Exponent - section.IntegerPlaces;
        number.Exponent = section.IntegerPlaces;
        laid.Exponent = section.ExponentChar +
                        ExponentText(exponent, section.ExponentSign, section.ExponentDigits);
    } else {
        number = Rounded(ExactDigits(value), GeneralPrecision, section.MaxDecimals);
    }
    // Below one the integer part is empty rather than "0", so "#.##" shows 0.5 as .5; only a '0'
    // placeholder brings the zero back.
    laid.Integer = number.Exponent > 0 ? IntegerDigits(number) : QString();
    if (laid.Integer.size() < section.MinIntegerDigits)
        laid.Integer = laid.Integer.rightJustified(section.MinIntegerDigits, u'0');
    laid.Fraction = FractionDigits(number, section.MaxDecimals);
    while (laid.Fraction.size() > section.MinDecimals && laid.Fraction.endsWith(u'0'))
        laid.Fraction.chop(1);
    return laid;
}

// Walks the section: literals stay where they stand, the integer digits fill the integer
// placeholders from the right (surplus digits go out at the first one), the fraction fills the
// placeholders after the point.
QString LayOut(const FloatSection& section, const LaidDigits& laid, const TFormatSettings& settings)
{
    const QString& text = section.Text;
    QString result;
    int integerPlace = 0;
    int fractionPlace = 0;
    bool afterPoint = false;
    // Negative when there are more placeholders than digits: the leftmost ones then get negative
    // indexes and write nothing. For "#,##0", 12 gives -2, and 1234567 gives 3 digits to write
    // ahead of the first placeholder's own.
    const int surplus = laid.Integer.size() - section.IntegerPlaces;
    auto emitIntegerDigit = [&](int index) {
        if (index < 0)
            return;
        result += laid.Integer[index];
        // Grouping depends on the digits still to come, not on where the ',' stands in the format.
        const int left = laid.Integer.size() - 1 - index;
        if (section.Grouping && left > 0 && left % 3 == 0)
            result += settings.ThousandSeparator;
    };
    for (int i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            const int close = ClosingQuote(text, i);
            result += text.mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (section.Scientific && IsExponentAt(text, i)) {
            result += laid.Exponent;
            i += 2;
            while (i < text.size() && text[i] == u'0')
                ++i;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (afterPoint) {
                if (fractionPlace < laid.Fraction.size())
                    result += laid.Fraction[fractionPlace];
                ++fractionPlace;
            } else {
                if (integerPlace == 0)
                    for (int k = 0; k < surplus; ++k)
                        emitIntegerDigit(k);
                emitIntegerDigit(surplus + integerPlace);
                ++integerPlace;
            }
        } else if (c == u'.') {
            // Nothing after the point means no separator either: 3 in "0.##" shows as 3.
            if (!afterPoint && !laid.Fraction.isEmpty())
                result += settings.DecimalSeparator;
            afterPoint = true;
        } else if (c != u',') {
            result += c;
        }
        ++i;
    }
    return result;
}

// Judges the digits as they would be displayed, not the value: 0.004 is zero for "0.00" but not
// for "0.000". An empty part counts as zero.
bool ShowsZero(const FloatSection& section, double value)
{
    const LaidDigits laid = DigitsFor(section, value);
    auto allZero = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'0'; });
    };
    return allZero(laid.Integer) && allZero(laid.Fraction);
}

QString FormatSection(const FloatSection& section, double value, bool withSign,
                      const TFormatSettings& settings)
{
    // Values this large drop the section with its literals and use the general form, which takes
    // the minus from the value and not from withSign.
    if (!section.Scientific && std::abs(value) >= 1e18)
        return GeneralText(ExactDigits(value), GeneralPrecision, 0, settings);
    // The section gets the magnitude, and the minus goes before everything, literals included: -5
    // in "$0" gives -$5.
    const QString text = LayOut(section, DigitsFor(section, std::abs(value)), settings);
    return withSign ? u'-' + text : text;
}

// Copies the accepted characters into an ASCII string with '.' as the point, so from_chars can
// read it whatever separator the settings have. value changes only on success.
bool ParseFloat(const QString& text, double& value, const TFormatSettings& settings)
{
    const QString trimmed = text.trimmed();
    std::string ascii;
    int i = 0;
    auto digitsHere = [&] {
        const int start = i;
        // isDigit also accepts digits of other scripts, hence the ASCII limit.
        while (i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 128)
            ascii += char(trimmed[i++].unicode());
        return i > start;
    };
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        ascii += char(trimmed[i++].unicode());
    bool mantissa = digitsHere();
    if (i < trimmed.size() && trimmed[i] == settings.DecimalSeparator) {
        ascii += '.';
        ++i;
        // digitsHere must stand first: behind a true mantissa it would be short-circuited, and the
        // decimals would stay unread.
        mantissa = digitsHere() || mantissa;
    }
    // Digits on one side of the point are enough, so ".5" and "5." pass and "." does not. From
    // here on ascii is not empty, which the look at ascii[0] depends on.
    if (!mantissa)
        return false;
    if (i < trimmed.size() && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            ascii += char(trimmed[i++].unicode());
        if (!digitsHere())
            return false;
    }
    // Leftover characters refuse the whole text, such as the blank in "1 234".
    if (i != trimmed.size())
        return false;
    // from_chars rejects a leading '+' and never consults the C locale.
    const char* begin = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    double parsed = 0;
    const auto [end, error] = std::from_chars(begin, ascii.data() + ascii.size(), parsed);
    // Also refuses numbers outside the range of a double, such as 1e999.
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return false;
    value = parsed;
    return true;
}

// Decimal numbers are held to min..max, where min has to be -max - 1, as both callers pass it.
// Hexadecimal ones are limited by hexMax alone, which also sets the width of the bit pattern.
bool ParseInteger(const QString& text, qint64 min, qint64 max, quint64 hexMax, qint64& value)
{
    int i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int base = 10;
    // mid() returns a shorter or empty string at the end of the text, so no length check is needed
    // here.
    if (text.mid(i, 1) == u"$") {
        base = 16;
        i += 1;
    } else if (text.mid(i, 2).compare(u"0x", Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    }
    const QString digits = text.mid(i);
    const auto isDigit = [base](QChar c) {
        return (c >= u'0' && c <= u'9') ||
               (base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
    };
    // Checked by hand because toULongLong ignores blanks around the number, and "12 " has to fail.
    // A lone sign or prefix leaves no digits and fails too.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return false;
    bool ok = false;
    const quint64 magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return false;
    if (base == 16) {
        // Hexadecimal is a bit pattern: $FFFFFFFF is -1 as an int. A minus sign negates the
        // pattern in its own width, in unsigned arithmetic: "-$8000000000000000" is the smallest
        // Int64, where a signed negation would overflow.
        if (magnitude > hexMax)
            return false;
        const quint64 bits = negative ? (0 - magnitude) & hexMax : magnitude;
        value =
            hexMax == std::numeric_limits<quint32>::max() ? qint32(quint32(bits)) : qint64(bits);
        return true;
    }
    // Limiting the magnitude first keeps the conversion below from wrapping. A negative number may
    // reach max + 1: 9223372036854775808 with a minus is the smallest Int64.
    if (negative ? magnitude > quint64(max) + 1 : magnitude > quint64(max))
        return false;
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return value >= min && value <= max;
}

[[noreturn]] void InvalidInteger(const QString& text)
{
    throw EConvertError(QString::fromUtf8(SNotAnInteger).arg(text));
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings)
{
    if (!std::isfinite(value))
        return SpecialValueText(value);
    // A double is capped at 17 digits, while currency amounts, exact in decimal, may use all of
    // MaxPrecision.
    return DecimalToText(ExactDigits(value), format, std::min(precision, MaxDoubleDigits), digits,
                         settings);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings);
}

QString FloatToStr(double value, const TFormatSettings& settings)
{
    return FloatToStrF(value, ffGeneral, GeneralPrecision, 0, settings);
}

QString FloatToStr(double value)
{
    return FloatToStr(value, FormatSettings);
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& settings)
{
    return DecimalToText(ExactDigits(value), format, MaxPrecision, digits, settings);
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits)
{
    return CurrToStrF(value, format, digits, FormatSettings);
}

// Fractions stay out of exponent form: the smallest step, 0.0001, has exponent -3, which is inside
// GeneralText's lower bound.
QString CurrToStr(Currency value, const TFormatSettings& settings)
{
    return CurrToStrF(value, ffGeneral, 0, settings);
}

QString CurrToStr(Currency value)
{
    return CurrToStr(value, FormatSettings);
}

QString FormatFloat(const QString& format, double value, const TFormatSettings& settings)
{
    if (!std::isfinite(value))
        return SpecialValueText(value);
    const QStringList texts = SplitSections(format);
    std::vector<FloatSection> sections;
    for (const QString& text : texts)
        sections.push_back(ParseSection(text));
    // An empty first section selects the general text for every finite value, whatever sections
    // follow it.
    if (!sections[0].HasPlaceholders() && sections[0].Text.isEmpty())
        return FloatToStr(value, settings);

    const bool negative = value < 0;
    // A negative section replaces the minus sign, so "0;(0)" shows -5 as (5). If it is missing or
    // empty, the positive section is used with a minus in front.
    const bool ownNegative = negative && sections.size() > 1 && !sections[1].Text.isEmpty();
    const FloatSection& chosen = ownNegative ? sections[1] : sections[0];
    // A value that shows as zero takes the zero section, or the positive one without a sign.
    if (ShowsZero(chosen, value)) {
        // Passes 0.0 and not the value, since another section may show more decimals. With
        // "0.000;(0.00)", -0.004 is zero in its own section and must appear as 0.000, not as
        // 0.004.
        if (sections.size() > 2 && !sections[2].Text.isEmpty())
            return FormatSection(sections[2], 0.0, false, settings);
        return FormatSection(sections[0], 0.0, false, settings);
    }
    return FormatSection(chosen, value, negative && !ownNegative, settings);
}

QString FormatFloat(const QString& format, double value)
{
    return FormatFloat(format, value, FormatSettings);
}

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings)
{
    return ParseFloat(text, value, settings);
}

bool TryStrToFloat(const QString& text, double& value)
{
    return TryStrToFloat(text, value, FormatSettings);
}

double StrToFloat(const QString& text, const TFormatSettings& settings)
{
    double value = 0;
    if (!TryStrToFloat(text, value, settings))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

double StrToFloat(const QString& text)
{
    return StrToFloat(text, FormatSettings);
}

// The fallback covers every refusal by ParseFloat, including empty text and numbers out of range.
double StrToFloatDef(const QString& text, double fallback, const TFormatSettings& settings)
{
    double value = 0;
    return TryStrToFloat(text, value, settings) ? value : fallback;
}

double StrToFloatDef(const QString& text, double fallback)
{
    return StrToFloatDef(text, fallback, FormatSettings);
}

QString TypedDecimalSeparators()
{
    return QStringLiteral(".,") + FormatSettings.DecimalSeparator;
}

double TypedTextToFloat(const QString& text)
{
    QString number = text;
    // Replaces every occurrence, so "1,234.5" ends up with two separators and is refused instead
    // of being read as a grouped number. The exception quotes the text as typed, not this altered
    // copy.
    for (QChar separator : TypedDecimalSeparators())
        number.replace(separator, FormatSettings.DecimalSeparator);
    double value = 0;
    if (!TryStrToFloat(number, value))
        throw EConvertError(QString::fromUtf8(STypedTextNotANumber).arg(text));
    return value;
}

bool TryStrToInt64(const QString& text, qint64& value)
{
    return ParseInteger(text, std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max(), std::numeric_limits<quint64>::max(),
                        value);
}

// The 32-bit hexMax makes "$FFFFFFFF" come out as -1 here, whereas TryStrToInt64 reads it as
// 4294967295. value is left alone on failure.
bool TryStrToInt(const QString& text, int& value)
{
    qint64 wide = 0;
    if (!ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                      std::numeric_limits<quint32>::max(), wide))
        return false;
    value = int(wide);
    return true;
}

int StrToInt(const QString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        InvalidInteger(text);
    return value;
}

int StrToIntDef(const QString& text, int fallback)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

qint64 StrToInt64(const QString& text)
{
    qint64 value = 0;
    if (!TryStrToInt64(text, value))
        InvalidInteger(text);
    return value;
}

// Plain digits with no grouping; the format settings have no effect.
QString IntToStr(qint64 value)
{
    return QString::number(value);
}
