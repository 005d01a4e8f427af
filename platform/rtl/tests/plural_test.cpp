/*
 * Checks that NounForCount picks the Russian noun form from the last digits: 21 and 101 take the
 * first form, 1004 the second, 11 to 14 and 111 the third, with the sign ignored.
 */
#include "platform/rtl/plural.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(PluralTest, TheNounAgreesWithTheCount)
{
    const TNounForms rows{"строка", "строки", "строк"};
    const std::pair<long long, const char*> cases[] = {
        {0, "строк"},    {1, "строка"},  {2, "строки"},  {5, "строк"},     {11, "строк"},
        {12, "строк"},   {14, "строк"},  {21, "строка"}, {22, "строки"},   {25, "строк"},
        {101, "строка"}, {111, "строк"}, {112, "строк"}, {1004, "строки"}, {-21, "строка"},
    };
    for (const auto& [count, noun] : cases)
        EXPECT_EQ(std::string(NounForCount(count, rows)), noun) << count;
}

} // namespace
