// The error limits the query builder accepts.
#include "archive/records/query_statement.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

using namespace archive;

namespace {

// Comma and point both serve as the decimal mark, and digits may be missing on one side of it but
// not on both. An exponent, a plus sign or a second mark leaves no limit at all.
TEST(QueryErrorLimits, OnlyAPlainDecimalIsALimit)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"0,5", 0.5},
        {".5", 0.5},
        {"05", 5},
        {"-1.25", -1.25},
        {"5.", 5},
        {" 2 ", 2},
        {"1-2", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1..2", std::nullopt},
        {"", std::nullopt},
        {"1e3", std::nullopt},
        {"+1", std::nullopt},
        {"--5", std::nullopt},
        {"0,5,", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseErrorLimit(QString::fromUtf8(text)), value) << text;
    // Up to a double's largest a limit is a number; beyond, none.
    const QString largest = QStringLiteral("1") + QString(308, u'0');
    // A 1 with 308 zeros still fits, as a double reaches about 1.8e308; 309 nines come to nearly
    // 1e309 and must give no value.
    EXPECT_EQ(ParseErrorLimit(largest), 1e308);
    for (const QString& beyond : {QString(309, u'9'), QStringLiteral("-") + QString(400, u'9')})
        EXPECT_EQ(ParseErrorLimit(beyond), std::nullopt) << beyond.size() << " digits";
}

} // namespace
