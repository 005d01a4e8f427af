#include "shared/protocol_number.h"

#include <gtest/gtest.h>

TEST(ProtocolNumberDigits, KeepsTheDecimalDigitsInTheirOrderAndStripsTheRest)
{
    const struct {
        const char16_t* text;
        const char16_t* digits;
    } cases[] = {
        {u"0041", u"0041"},        // digits alone stay, leading zeros too
        {u"12a-3 4", u"1234"},     // letters, signs, blanks between digits
        {u" 7.\t", u"7"},          // around them
        {u"№ 15/2026", u"152026"}, // the numero sign and a slash
        {u"٣4", u"4"},             // a digit of another script is no decimal digit here
        {u"abc", u""},             // nothing left
        {u"", u""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(shared::ProtocolNumberDigits(text), QString::fromUtf16(c.digits))
            << text.toStdString();
    }
}

TEST(FilterProtocolNumberKey, LetsDigitsAndBackspaceThroughOnly)
{
    const struct {
        char16_t key;
        bool kept;
    } cases[] = {
        {u'0', true},  {u'5', true},  {u'9', true},  {u'\b', true}, {u'/', false},  {u':', false},
        {u'a', false}, {u'-', false}, {u' ', false}, {u'٣', false}, {u'\r', false},
    };
    for (const auto& c : cases) {
        QChar key(c.key);
        shared::FilterProtocolNumberKey(key);
        EXPECT_EQ(key, c.kept ? QChar(c.key) : QChar()) << int(c.key);
    }
}
