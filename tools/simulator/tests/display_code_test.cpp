#include "platform/rtl/exceptions.h"
#include "tools/simulator/display_code.h"
#include "tools/simulator/tests/host_side.h"

#include <gtest/gtest.h>

using namespace simulator;
using simulator::testing::DecodeDisplay;
using simulator::testing::DisplayTable;

TEST(DisplayCode, EveryShownCharacterComesBackThroughTheHostsTable)
{
    for (char code = '0'; code <= 'X'; ++code) {
        const QString shown{QChar(DisplayTable()[code - '0'])};
        const QByteArray encoded = EncodeDisplayText(shown);
        ASSERT_EQ(encoded.size(), 1) << shown.toStdString();
        EXPECT_EQ(DecodeDisplay(encoded), shown) << "code " << code;
    }
}

TEST(DisplayCode, PrefersTheCharacterItselfThenTheLowestCode)
{
    const struct {
        const char16_t* Text;
        const char* Bytes;
    } cases[] = {
        {u"0123456789", "0123456789"},
        {u"C", "C"}, // shown by "<" and "C"
        {u"L", "D"}, // shown by "D" and "H"
        {u"R", "J"}, // shown by "J" and "S"
        {u"=", "N"}, // shown by "N" and "Q"
        {u"-", "B"}, // shown by "B" and "V"
        {u"\u041FH\u0427", "KXW"},
        {u"\u0427C1", "WC1"},
        {u"C2 ERR12", "C2@>JJ12"},
        {u"E. 1.5", ">.@1.5"}, // the point is the host's decimal separator
        {u"Z[", "Z["},         // outside the code range: unchanged
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeDisplayText(QString::fromUtf16(c.Text)), QByteArray(c.Bytes))
            << QString::fromUtf16(c.Text).toStdString();
}

TEST(DisplayCode, RefusesWhatTheDisplayCannotShow)
{
    for (const char16_t* text : {u"G", u"Q", u":", u"\u0416", u"a\u0000"})
        EXPECT_THROW(EncodeDisplayText(QString::fromUtf16(text, text[0] == u'a' ? 2 : -1)),
                     EConvertError)
            << QString::fromUtf16(text).toStdString();
}
