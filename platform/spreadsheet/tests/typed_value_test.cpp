/*
 * Holds TypedValue to one reference, QLocale's C locale, instead of a list of expected results.
 * Each test only produces texts: chosen spellings, numbers written from random bits, and
 * characters of the 16-bit range set beside digits. All of them go through
 * ExpectNumberAsTheLocaleReadsIt, which compares first whether the text is a number and then the
 * value's bits.
 */
#include "platform/spreadsheet/detail/pasted_text.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// A typed text is a number exactly when the C locale reads its trimmed text as one, with that
// value: the quick look that skips the reading must never turn a number into a text.
void ExpectNumberAsTheLocaleReadsIt(const QString& text)
{
    bool number = false;
    const double expected = QLocale::c().toDouble(text.trimmed(), &number);
    const Variant typed = TypedValue(text);
    // A failed ASSERT leaves only this helper, so no value is taken from a Variant of the wrong
    // kind, and the caller's loop goes on with the next text.
    ASSERT_EQ(typed.VarType() == varDouble, number) << text.toStdString();
    if (number) {
        const double value = typed.AsDouble();
        // Bits are compared because == takes -0 for 0 and would miss a lost sign in "-0". NaN is
        // matched apart, since it equals nothing and its bits may differ.
        EXPECT_TRUE(std::memcmp(&value, &expected, sizeof value) == 0 ||
                    (std::isnan(value) && std::isnan(expected)))
            << text.toStdString();
    }
}

TEST(TypedValue, ReadsANumberExactlyAsTheCLocaleDoes)
{
    for (const char* text : {"",
                             " ",
                             "0",
                             " 1",
                             "1 ",
                             "\t1\n",
                             "1 000",
                             "1e5",
                             "1E+5",
                             "1e-5",
                             "1e",
                             "e5",
                             "1,5",
                             "1,000",
                             "1,000.5",
                             "-0",
                             "+1",
                             "+-1",
                             "--1",
                             ".5",
                             "5.",
                             ".",
                             "-",
                             "+",
                             "1.2.3",
                             "inf",
                             "-inf",
                             "+INF",
                             "Inf",
                             "infinity",
                             "-Infinity",
                             "nan",
                             "NaN",
                             "-nan",
                             "0x10",
                             "1f",
                             "1d",
                             "12abc",
                             "abc",
                             "TRUE",
                             "false",
                             "13.12.2026",
                             "9:05:07",
                             "13.12.2026 9:05:07",
                             "1.7976931348623157e308",
                             "1e309",
                             "4.9e-324",
                             "1e-400",
                             "0.1",
                             "00012",
                             "-00.500",
                             "1.0e0",
                             "1e-0",
                             "-1.5E-7",
                             "2.2250738585072011e-308",
                             "123456789012345678901234567890",
                             "1234567890123456789012345678901234567890123456789012345678901234567",
                             "1'000"})
        ExpectNumberAsTheLocaleReadsIt(QString::fromUtf8(text));
    for (const char16_t* text : {u"١٢", u"۱۲", u"１２", u"\u22121", u"\u00A01\u00A0", u"1\u2009000",
                                 u"1\u00A0000", u"\u2212inf", u"1е5", u"инф", u"число"})
        ExpectNumberAsTheLocaleReadsIt(QString::fromUtf16(text));
}

// Numbers as the program and the office write them, each read bit for bit as the locale reads
// it: the shortest text of random doubles, fixed and exponent forms, and mantissas longer than a
// double holds, where a reading that rounds twice would be one unit off.
TEST(TypedValue, WrittenNumbersReadToTheLocalesValue)
{
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(20261215);
    std::array<char, 128> text{};
    const auto expect = [&](const char* end) {
        // to_chars writes no terminating zero and the buffer still holds earlier texts, so the
        // length must come from the end pointer.
        ExpectNumberAsTheLocaleReadsIt(QString::fromLatin1(text.data(), end - text.data()));
    };
    for (int i = 0; i < 20000; ++i) {
        // Random bits, unlike random values, spread over all exponents, very small numbers
        // included; patterns that are infinite or NaN are skipped.
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        expect(std::to_chars(text.begin(), text.end(), value).ptr);
        // Twenty places after the point make 21 significant digits, more than the 17 that identify
        // a double.
        expect(
            std::to_chars(text.begin(), text.end(), value, std::chars_format::scientific, 20).ptr);
        // Lies between -1000 and 999.999: a remainder of 1234567 gives about 234.567, written
        // "235" with precision 0 and "234.567" with 3.
        const double small = double(bits % 2000000) / 1000 - 1000;
        for (const int precision : {0, 1, 3, 6, 17})
            expect(
                std::to_chars(text.begin(), text.end(), small, std::chars_format::fixed, precision)
                    .ptr);
        std::string digits = std::to_string(random()) + std::to_string(random());
        // The position runs from 1 to the length, so a digit always precedes the point: "1234" can
        // become "1.234" or, at the end, "1234.".
        digits.insert(bits % digits.size() + 1, ".");
        expect(std::copy(digits.begin(), digits.end(), text.begin()));
    }
}

TEST(TypedValue, EveryCharacterAloneAndBesideDigitsReadsAsTheCLocaleReadsIt)
{
    // The counter is wider than 16 bits because a char16_t would wrap after 0xFFFF and the loop
    // would not end.
    for (char32_t code = 1; code <= 0xFFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const QString c = QChar(char16_t(code));
        // For "e" the texts are "e", "1e", "e1", "1e5" and "1ee": alone, after, before and between
        // digits, and as an exponent.
        for (const QString& text :
             {c, u'1' + c, c + u'1', u'1' + c + u'5', QStringLiteral("1e") + c})
            ExpectNumberAsTheLocaleReadsIt(text);
    }
}

} // namespace
