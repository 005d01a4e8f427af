/*
 * Pins down two families of string functions. The Ansi ones order and fold Cyrillic as well as
 * Latin letters, with AnsiCompareText blind to case and AnsiCompareStr not; CompareText, UpperCase
 * and LowerCase fold ASCII letters alone.
 */
#include "platform/rtl/collation.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

namespace {

TEST(AnsiCompareText, IgnoresCaseOfCyrillicAndLatin)
{
    const std::pair<const char*, const char*> same[] = {
        {"Ёлка", "ёЛКА"}, {"ПРОТОКОЛ", "протокол"}, {"Apple", "aPPLE"}};
    for (auto [a, b] : same) {
        EXPECT_EQ(AnsiCompareText(QString::fromUtf8(a), QString::fromUtf8(b)), 0) << a;
        EXPECT_TRUE(AnsiSameText(QString::fromUtf8(a), QString::fromUtf8(b))) << a;
        EXPECT_NE(AnsiCompareStr(QString::fromUtf8(a), QString::fromUtf8(b)), 0) << a;
    }
    EXPECT_EQ(AnsiCompareText(QString(), QString()), 0);
    // Ignoring case does not make ё and е the same letter, although they sort together.
    EXPECT_FALSE(AnsiSameText(QString::fromUtf8("ёлка"), QString::fromUtf8("елка")));
    // The third letters decide, в before г, whatever the case of the rest.
    EXPECT_LT(AnsiCompareText(QString::fromUtf8("абв"), QString::fromUtf8("АБГ")), 0);
    EXPECT_GT(AnsiCompareText(QString::fromUtf8("Я"), QString::fromUtf8("а")), 0);
    // Code-unit order would put every capital first.
    EXPECT_LT(AnsiCompareStr(QString::fromUtf8("а"), QString::fromUtf8("Б")), 0);
}

TEST(AnsiCompareText, SortsMixedWordsAlphabetically)
{
    QStringList words = {QString::fromUtf8("яблоко"), QString::fromUtf8("Ель"), "apple",
                         QString::fromUtf8("Апрель"), QString::fromUtf8("ёлка")};
    std::sort(words.begin(), words.end(),
              [](const QString& a, const QString& b) { return AnsiCompareText(a, b) < 0; });
    // ёлка precedes Ель because ё sorts beside е, л is equal and к comes before ь. The Latin word
    // goes after all the Cyrillic ones.
    const QStringList expected = {QString::fromUtf8("Апрель"), QString::fromUtf8("ёлка"),
                                  QString::fromUtf8("Ель"), QString::fromUtf8("яблоко"), "apple"};
    EXPECT_EQ(words, expected);
}

TEST(CompareText, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(CompareText("ABC", "abc"), 0);
    EXPECT_TRUE(SameText("Field1", "FIELD1"));
    EXPECT_NE(CompareText(QString::fromUtf8("Я"), QString::fromUtf8("я")), 0);
    // Folded, a precedes b; by bare code units B (66) would precede a (97).
    EXPECT_LT(CompareText("a", "B"), 0);
    EXPECT_LT(CompareStr("B", "a"), 0); // code units: capitals first
    EXPECT_EQ(UpperCase(QString::fromUtf8("abcя")), QString::fromUtf8("ABCя"));
    EXPECT_EQ(LowerCase(QString::fromUtf8("ABCЯ")), QString::fromUtf8("abcЯ"));
    EXPECT_EQ(AnsiUpperCase(QString::fromUtf8("ёлка tree")), QString::fromUtf8("ЁЛКА TREE"));
    EXPECT_EQ(AnsiLowerCase(QString::fromUtf8("ЁЛКА TREE")), QString::fromUtf8("ёлка tree"));
}

} // namespace
