#include "platform/rtl/exceptions.h"
#include "shared/text_conversions.h"
#include "testing/users_numeric_locale.h"

#include <gtest/gtest.h>

using shared::NumberToText;
using shared::ParseNumberText;
using shared::TableNameFromFile;

TEST(ParseNumberText, ReadsTheTextsOfTheInstallationAndTheOperator)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12,5", 12.5},
        {"  1 000 ", 1000},
        {"-0,25", -0.25},
        {"12.", 12},
        {".5", 0.5},
        {"1.2.3", 12.3}, // only the last point counts, the digits of all parts are joined
        {"05", 0.05},    // no point and no leading non-zero digit: all of it is fraction
        {"0100", 0.01},
        {"-05", -5},
        {"10", 10},
        {"-12", -12},
        {"5-.5", 5.5},  // a later minus sign is ignored when the text holds a point
        {"1.5-", 0.15}, // the fraction length counts every character after the point
        {"-1.5", -1.5},
        {"0", 0},
        {"0.000", 0},
        {"-", 0},
        {".", 0},
        {"", 0},
        {"-0", 0},
        {"1e5", 0},
        {"+5", 0},
        {"12a", 0},
        {"1\t2", 0}, // a tab is not a blank
        {"0,0000001", 1e-7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumberText(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ParseNumberText, LongTextsDoNotOverflow)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2147483648", 2147483648.0},     // one past the 32-bit range
        {"-99999999999", -99999999999.0}, // the integer conversion path
        {"12345678901234567890", 12345678901234567890.0},
        {"0.0000000001", 1e-10}, // ten characters after the point
        {"1.23456789012345", 1.23456789012345},
        {"-0.000000000025", -2.5e-11},
        {"00000000000001", 1e-14}, // all fraction, fourteen places
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumberText(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ParseNumberText, MisplacedMinusWithoutPointRaisesConversionError)
{
    const struct {
        const char* text;
        const char* shown; // the text as the conversion saw it, blanks dropped
    } cases[] = {{"5-", "5-"}, {"--5", "--5"}, {"1-2", "1-2"}, {"-5-", "-5-"}, {" - - 5", "--5"}};
    for (const auto& c : cases) {
        try {
            ParseNumberText(QString::fromUtf8(c.text));
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message().toStdString(),
                      std::string("«") + c.shown + "» не является целым числом");
        }
    }
}

TEST(TableNameFromFile, TakesTheFileNameWithoutItsLastExtension)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\data\\Tip.dbf", "Tip"},
        {"C:\\data\\Run.2003.dbf", "Run.2003"},
        {"C:Tip.db", "Tip"},
        {"D:\\out.dir\\Tip", "Tip"}, // a point in a directory is not an extension
        {"Tip", "Tip"},
        {"/home/operator/export/Run.dbf", "Run"},
        {"C:\\data\\", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableNameFromFile(QString::fromUtf8(c.path)), QString::fromUtf8(c.name))
            << c.path;
}

TEST(NumberToText, WritesTheShortestPlainDecimalOfFifteenDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.5, "2.5"},
        {100, "100"},
        {0.1, "0.1"},
        {0, "0"},
        {-0.0, "0"},
        {-1.25, "-1.25"},
        {1.6, "1.6"},
        {0.001, "0.001"},
        {0.00001, "0.00001"}, // never an exponent: the installation has no keys for one
        {1.5e-7, "0.00000015"},
        {6.12323399573677e-17, "0.0000000000000000612323399573677"},
        {1e20, "100000000000000000000"},
        {123456789012345678.0, "123456789012346000"}, // rounded to 15 significant digits
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {3600000.0 / 3600 / 1000, "1"},
        {9.9999999999999999, "10"},
        {999999999999999.9, "1000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberToText(c.value), QString::fromLatin1(c.text)) << c.text;
}

// The installation's keys and the archive's SQL take a point whatever the desktop's locale.
TEST(NumberToText, WritesAPointUnderTheUsersLocale)
{
    const UsersNumericLocale russian;
    if (!russian.Set())
        GTEST_SKIP() << "no Russian locale on this machine";
    const std::pair<double, const char*> cases[] = {
        {50, "50"}, {220, "220"}, {2.5, "2.5"}, {-0.25, "-0.25"}, {0.00001, "0.00001"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(NumberToText(value), QString::fromLatin1(text)) << text;
    EXPECT_EQ(ParseNumberText(QStringLiteral("2.5")), 2.5);
    EXPECT_EQ(ParseNumberText(QStringLiteral("-1,25")), -1.25);
}
