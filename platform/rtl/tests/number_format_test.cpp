/*
 * Runs tables of values through the number formatting and parsing functions and compares the exact
 * text or value. Separators come from a TFormatSettings argument, so many rows are checked twice,
 * once with a point and once with a comma as the decimal separator, and one test confirms that the
 * C locale has no say. The parsing tables preset the output to -99 and look at it only when
 * success is expected, so they leave open what a failed call writes there.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/number_format.h"
#include "testing/users_numeric_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Changes the two separators and leaves the other settings at their defaults, so differences from
// the default output come from the separators alone.
TFormatSettings CommaSettings()
{
    TFormatSettings settings;
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u' ';
    return settings;
}

struct FormatCase {
    const char* Format;
    double Value;
    const char* Dot;   // with '.' and ',' as separators
    const char* Comma; // with ',' and ' '
};

// Sections are separated by semicolons for positive, negative and zero values. The choice depends
// on the rounded result: -0.01 under 0.0 becomes zero and therefore uses the third section.
// Rounding also comes before grouping, so 999.5 under #,##0 carries into a new group and gives
// 1,000.
TEST(FormatFloat, LaysOutPlaceholdersSectionsAndLiterals)
{
    const FormatCase cases[] = {
        {"0.00", 1234.5, "1234.50", "1234,50"},
        {"#,##0.00", 1234.5, "1,234.50", "1 234,50"},
        {"#,##0.00", -1234567.891, "-1,234,567.89", "-1 234 567,89"},
        {"#,##0", 999.5, "1,000", "1 000"},
        {"0.###", 2.5, "2.5", "2,5"},
        {"0.###", 2.0, "2", "2"},
        {"#.##", 0.5, ".5", ",5"},
        {"000", 7, "007", "007"},
        {"00", 12345, "12345", "12345"},
        {"0.00", 2.675, "2.68", "2,68"},  // decimal halves go up, not the binary value's way
        {"0.00", -0.001, "0.00", "0,00"}, // a value that shows as zero carries no sign
        {"0", 0.5, "1", "1"},
        {"0.0;(0.0);'zero'", 5, "5.0", "5,0"},
        {"0.0;(0.0);'zero'", -5, "(5.0)", "(5,0)"},
        {"0.0;(0.0);'zero'", 0, "zero", "zero"},
        {"0.0;(0.0);'zero'", -0.01, "zero", "zero"},
        {"0.0;;", -3, "-3.0", "-3,0"}, // an empty negative section falls back to the first
        {"0.00 \"кВт\"", 1.5, "1.50 кВт", "1,50 кВт"},
        {"'#'0", 3, "#3", "#3"},
        {"00-00", 1234, "12-34", "12-34"},
        {"0.00E+00", 1234.5, "1.23E+03", "1,23E+03"},
        {"0.0E-0", 0.00012, "1.2E-4", "1,2E-4"},
        {"0.0E-0", 12000, "1.2E4", "1,2E4"},
        {"00.0e+00", 0, "00.0e+00", "00,0e+00"},
        {"", 1.25, "1.25", "1,25"},
    };
    const TFormatSettings dot;
    const TFormatSettings comma = CommaSettings();
    for (const FormatCase& c : cases) {
        // The formats and expected texts contain Cyrillic, so they must be decoded as UTF-8.
        const QString format = QString::fromUtf8(c.Format);
        EXPECT_EQ(FormatFloat(format, c.Value, dot), QString::fromUtf8(c.Dot))
            << c.Format << " " << c.Value;
        EXPECT_EQ(FormatFloat(format, c.Value, comma), QString::fromUtf8(c.Comma))
            << c.Format << " " << c.Value;
    }
}

// Qt takes the C locale from the user's environment; a Russian one has a comma for its point.
TEST(FormatFloat, IgnoresTheCLocalesDecimalPoint)
{
    // Must stay in scope until the last check, as the calls below are meant to run under the
    // changed locale.
    const UsersNumericLocale russian;
    if (!russian.Set())
        GTEST_SKIP() << "no Russian locale on this machine";
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 1234.5), "1234.50");
    EXPECT_EQ(FloatToStr(-2.5), "-2.5");
    double parsed = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("2.25"), parsed));
    EXPECT_EQ(parsed, 2.25);
}

// Precision counts significant digits. Digits means decimals for the fixed, number and currency
// forms, but the least number of exponent digits for ffExponent: 1234.5 with precision 4 and
// digits 2 gives 1.235E+03.
TEST(FloatToStrF, FollowsEachFormatsRules)
{
    struct Case {
        double Value;
        TFloatFormat Format;
        int Precision;
        int Digits;
        const char* Expected;
    };
    // In the general form 0.1 + 0.2 loses its binary tail at 15 digits and shows 0.3. 1e15 needs
    // 16 digits and so switches to an exponent, while the 15-digit 123456789012345 stays plain. On
    // the small side the switch falls between 0.00001 and 0.000001.
    const Case cases[] = {
        {1234.5, ffGeneral, 15, 0, "1234.5"},
        {0.1 + 0.2, ffGeneral, 15, 0, "0.3"},
        {1e15, ffGeneral, 15, 0, "1E15"},
        {123456789012345.0, ffGeneral, 15, 0, "123456789012345"},
        {0.00001, ffGeneral, 15, 0, "0.00001"},
        {0.000001, ffGeneral, 15, 0, "1E-6"},
        {-2.5e-10, ffGeneral, 15, 2, "-2.5E-10"},
        {1234.5678, ffGeneral, 3, 0, "1.23E3"},
        {0, ffGeneral, 15, 0, "0"},
        {1234.5, ffExponent, 4, 2, "1.235E+03"},
        {-0.00012, ffExponent, 3, 0, "-1.20E-4"},
        {0, ffExponent, 3, 2, "0.00E+00"},
        {1234.5, ffFixed, 15, 2, "1234.50"},
        {-0.125, ffFixed, 15, 2, "-0.13"},
        {0.004, ffFixed, 15, 2, "0.00"},
        {1e20, ffFixed, 15, 2, "1E20"}, // too many digits for the precision: general form
        {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
        {-999.999, ffNumber, 15, 2, "-1,000.00"},
        {1234.5, ffCurrency, 15, 2, "1,234.50р."},
        {-1234.5, ffCurrency, 15, 2, "-1,234.50р."},
        {std::numeric_limits<double>::quiet_NaN(), ffFixed, 15, 2, "NAN"},
        {-std::numeric_limits<double>::infinity(), ffGeneral, 15, 0, "-INF"},
    };
    const TFormatSettings settings;
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits, settings), c.Expected)
            << c.Value << " format " << c.Format;
    const TFormatSettings comma = CommaSettings();
    EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2, comma), "1 234 567,89");
    EXPECT_EQ(FloatToStr(-0.5, comma), "-0,5");
}

TEST(FloatToStrF, CurrencyLayoutsFollowTheSettings)
{
    TFormatSettings settings;
    settings.CurrencyString = QStringLiteral("$");
    // The positive and negative layouts are chosen by separate settings: the last two rows share
    // positive layout 3 but show a negative amount with a minus or in parentheses.
    const struct {
        int Positive, Negative;
        const char *Plus, *Minus;
    } cases[] = {{0, 0, "$1.00", "($1.00)"},
                 {1, 5, "1.00$", "-1.00$"},
                 {2, 12, "$ 1.00", "$ -1.00"},
                 {3, 8, "1.00 $", "-1.00 $"},
                 {3, 15, "1.00 $", "(1.00 $)"}};
    for (const auto& c : cases) {
        settings.CurrencyFormat = c.Positive;
        settings.NegCurrFormat = c.Negative;
        // Currency holds an integer count of ten-thousandths, so 10000 is 1.00 and 123456789 is
        // 12345.6789.
        EXPECT_EQ(CurrToStrF(Currency{10000}, ffCurrency, 2, settings), c.Plus);
        EXPECT_EQ(CurrToStrF(Currency{-10000}, ffCurrency, 2, settings), c.Minus);
    }
    EXPECT_EQ(CurrToStr(Currency{123456789}), "12345.6789");
}

TEST(StrToFloat, ReadsOnlyTheSettingsDecimalSeparator)
{
    struct Case {
        const char* Text;
        bool DotOk;
        double DotValue;
        bool CommaOk;
        double CommaValue;
    };
    // Spaces around the number are accepted, but thousand separators are not, so 1,234.5 fails
    // under both settings. An exponent beyond the range of double, as in 1e999, is a failure and
    // not infinity.
    const Case cases[] = {
        {"12", true, 12, true, 12},
        {" -1.5 ", true, -1.5, false, 0},
        {"1,5", false, 0, true, 1.5},
        {"+.5", true, 0.5, false, 0},
        {"5.", true, 5, false, 0},
        {"1e3", true, 1000, true, 1000},
        {"2.5E-2", true, 0.025, false, 0},
        {"", false, 0, false, 0},
        {".", false, 0, false, 0},
        {"1e", false, 0, false, 0},
        {"1 000", false, 0, false, 0},
        {"1,234.5", false, 0, false, 0},
        {"0x10", false, 0, false, 0},
        {"1e999", false, 0, false, 0},
        {"inf", false, 0, false, 0},
        {"١٢", false, 0, false, 0}, // digits of another script are not ours
    };
    const TFormatSettings dot;
    const TFormatSettings comma = CommaSettings();
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        // Reset before each call, so a value left by the previous call cannot pass for a fresh
        // result.
        double value = -99;
        EXPECT_EQ(TryStrToFloat(text, value, dot), c.DotOk) << c.Text;
        if (c.DotOk) {
            EXPECT_DOUBLE_EQ(value, c.DotValue) << c.Text;
        }
        value = -99;
        EXPECT_EQ(TryStrToFloat(text, value, comma), c.CommaOk) << c.Text;
        if (c.CommaOk) {
            EXPECT_DOUBLE_EQ(value, c.CommaValue) << c.Text;
        }
    }
    EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);
}

TEST(StrToFloat, RaisesWithTheTextInTheMessage)
{
    try {
        StrToFloat(QStringLiteral("12,5"));
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12,5' is not a valid floating point value");
    }
}

TEST(StrToInt, AcceptsDecimalAndHexadecimalWithinRange)
{
    struct Case {
        const char* Text;
        bool Ok;
        int Value;
    };
    // Hexadecimal is read as a 32-bit pattern: $FFFFFFFF is -1, and with a minus it becomes 1.
    // Negating $80000000 wraps to the same pattern, the smallest int. $100000000 needs a 33rd bit
    // and is refused. Unlike the float parser, a leading space is allowed but a trailing one is
    // not.
    const Case cases[] = {
        {"42", true, 42},
        {"-42", true, -42},
        {" 7", true, 7},
        {"+7", true, 7},
        {"$1F", true, 31},
        {"0x1f", true, 31},
        {"$FFFFFFFF", true, -1},
        {"-$80000000", true, std::numeric_limits<int>::min()},
        {"-$FFFFFFFF", true, 1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"-$100000000", false, 0},
        {"7 ", false, 0},
        {"1.0", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"--1", false, 0},
        {"$", false, 0},
        {"12a", false, 0},
    };
    for (const Case& c : cases) {
        int value = -99;
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.Text), value), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
    EXPECT_EQ(StrToIntDef("x", 3), 3);
    EXPECT_EQ(IntToStr(-1234567890123LL), "-1234567890123");
    try {
        StrToInt(QStringLiteral("abc"));
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "«abc» не является целым числом");
    }
    // One more than the largest 64-bit value.
    EXPECT_THROW(StrToInt64(QStringLiteral("9223372036854775808")), EConvertError);
}

// The ends of the 64-bit range are read without overflowing on the way; one beyond them fails.
// Hexadecimal is a 64-bit pattern, and a minus sign negates the pattern.
TEST(StrToInt64, AcceptsTheWholeRangeAndRefusesOneBeyond)
{
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    struct Case {
        const char* Text;
        bool Ok;
        qint64 Value;
    };
    // The smallest value has no positive counterpart, so the digits 9223372036854775808 are valid
    // only after a minus. 18446744073709551616 is 2 to the 64th, which would wrap to 0 in an
    // unchecked 64-bit sum, so it shows that overflow is detected. The 17-digit hexadecimal rows
    // do the same for patterns wider than 64 bits.
    const Case cases[] = {
        {"9223372036854775807", true, Max},
        {"-9223372036854775808", true, Min},
        {"-0", true, 0},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"18446744073709551616", false, 0},
        {"-18446744073709551616", false, 0},
        {"$7FFFFFFFFFFFFFFF", true, Max},
        {"$8000000000000000", true, Min},
        {"-$8000000000000000", true, Min},
        {"-$7FFFFFFFFFFFFFFF", true, -Max},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"-$FFFFFFFFFFFFFFFF", true, 1},
        {"-0x8000000000000000", true, Min},
        {"$10000000000000000", false, 0},
        {"-$10000000000000000", false, 0},
    };
    // Each text goes through both the Try form and the throwing form, which must agree on what is
    // valid and on the value.
    for (const Case& c : cases) {
        qint64 value = -99;
        EXPECT_EQ(TryStrToInt64(QString::fromUtf8(c.Text), value), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(value, c.Value) << c.Text;
            EXPECT_EQ(StrToInt64(QString::fromUtf8(c.Text)), c.Value) << c.Text;
        } else {
            EXPECT_THROW(StrToInt64(QString::fromUtf8(c.Text)), EConvertError) << c.Text;
        }
    }
}

} // namespace
