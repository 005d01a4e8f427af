/*
 * Checks the Windows clipboard calls against the application's own QClipboard, from both sides:
 * data set through the calls must show up in Qt, and text set through Qt must read back as the
 * bytes a Windows program expects. The QClipboard and the open state are shared by the whole
 * process, so the fixture clears the one before a test and closes the other after it. A copy runs
 * in the order open, empty, set, close; Qt sees the new data at the close.
 */
#include "platform/winapi/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

HWND Owner(int Id)
{
    return reinterpret_cast<HWND>(quintptr(Id));
}

// A missing format turns into a marker text, so that a comparison fails with readable bytes
// instead of reading an empty optional.
QByteArray Bytes(std::optional<QByteArray> Data)
{
    return Data.value_or(QByteArray("<none>"));
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    // Needed after a test that stops early or ends with the clipboard open, as the last one does;
    // otherwise the next OpenClipboard could meet another owner. The result is ignored, since
    // closing a closed clipboard just returns false.
    void TearDown() override { CloseClipboard(); }
};

TEST_F(ClipboardTest, RegisteredNamesGiveStableIdsAndMimeTypes)
{
    const UINT csv = RegisterClipboardFormat(QStringLiteral("Csv"));
    const UINT rtf = RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
    EXPECT_GE(csv, 0xC000u);
    EXPECT_NE(csv, rtf);
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("CSV")), csv);
    EXPECT_EQ(RegisterClipboardFormat(QString()), 0u);
    // Other programs read these two under their standard types.
    EXPECT_EQ(ClipboardFormatMimeType(csv), QStringLiteral("text/csv"));
    EXPECT_EQ(ClipboardFormatMimeType(rtf), QStringLiteral("text/rtf"));
    // A name with no standard type is percent-encoded into a private one: the space becomes %20.
    EXPECT_EQ(ClipboardFormatMimeType(RegisterClipboardFormat(QStringLiteral("Grid Data"))),
              QStringLiteral("application/x-lt5192-Grid%20Data"));
    EXPECT_EQ(ClipboardFormatMimeType(0xBFFF), QString());
}

// A copy sets several formats; other programs see all of them at once when the clipboard closes,
// and nothing before.
TEST_F(ClipboardTest, FormatsReachTheSystemTogetherAtClose)
{
    const UINT dbif = RegisterClipboardFormat(QStringLiteral("VCLDBIF"));
    ASSERT_TRUE(OpenClipboard(Owner(1)));
    EXPECT_TRUE(EmptyClipboard());
    // Text in code page 1251, one byte a letter, with the terminator added by hand because the
    // length 8 leaves out the literal's own.
    EXPECT_TRUE(SetClipboardData(CF_TEXT, QByteArray("\xcf\xf0\xe8\xe1\xee\xf0\t1", 8) + '\0'));
    EXPECT_TRUE(SetClipboardData(dbif, QByteArray("\x01\x00\x02", 3)));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(IsClipboardFormatAvailable(dbif)); // we see our own data while it is open
    ASSERT_TRUE(CloseClipboard());

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), QStringLiteral("Прибор\t1"));
    EXPECT_EQ(data->data(ClipboardFormatMimeType(dbif)), QByteArray("\x01\x00\x02", 3));
}

TEST_F(ClipboardTest, TextReadsBackInBothTextFormats)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Ток Ω"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Ω has no place in the single-byte code page.
    EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT)), QByteArray("\xd2\xee\xea ?\0", 6));
    // UTF-16, low byte first: five characters and a two-byte terminator make 12 bytes.
    EXPECT_EQ(Bytes(GetClipboardData(CF_UNICODETEXT)),
              QByteArray("\x22\x04\x3e\x04\x3a\x04\x20\x00\xa9\x03\x00\x00", 12));
    EXPECT_FALSE(GetClipboardData(RegisterClipboardFormat(QStringLiteral("Csv"))));
}

TEST_F(ClipboardTest, UnicodeTextStopsAtItsTerminator)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The terminator is a zero pair at an even offset, here bytes 4 and 5; the single zeros at 1
    // and 3 are the high bytes of A and B.
    SetClipboardData(CF_UNICODETEXT, QByteArray("A\0B\0\0\0junk", 10));
    CloseClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("AB"));
}

// The text set as it is is the text of both formats, as the UTF-16 bytes set it: up to a zero
// character, beside the formats set before.
TEST_F(ClipboardTest, TextSetDirectlyIsTheTextOfBothFormats)
{
    const UINT csv = RegisterClipboardFormat(QStringLiteral("Csv"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(csv, "a;b");
    EXPECT_TRUE(SetClipboardText(QStringLiteral("Ток\tΩ") + QChar(0) + QStringLiteral("junk")));
    EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT)), QByteArray("\xd2\xee\xea\t?\0", 6));
    EXPECT_EQ(Bytes(GetClipboardData(CF_UNICODETEXT)),
              QByteArray("\x22\x04\x3e\x04\x3a\x04\x09\x00\xa9\x03\x00\x00", 12));
    CloseClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ток\tΩ"));
    EXPECT_TRUE(IsClipboardFormatAvailable(csv));
}

TEST_F(ClipboardTest, SettingWithoutEmptyingKeepsTheOtherFormats)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const UINT csv = RegisterClipboardFormat(QStringLiteral("Csv"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Without EmptyClipboard before it, this joins the text Qt already holds instead of replacing
    // it.
    SetClipboardData(csv, "a;b");
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(csv));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(csv));
}

TEST_F(ClipboardTest, CallsOutOfTurnFail)
{
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(SetClipboardData(CF_TEXT, "x"));
    EXPECT_FALSE(SetClipboardText(QStringLiteral("x")));
    EXPECT_FALSE(GetClipboardData(CF_TEXT));
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(Owner(1)));
    // Opening again for the same owner is allowed but not counted: the one close below frees the
    // clipboard for owner 2.
    EXPECT_TRUE(OpenClipboard(Owner(1)));
    EXPECT_FALSE(OpenClipboard(Owner(2)));
    EXPECT_FALSE(SetClipboardData(2, "bitmap")); // a format nobody registered
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(Owner(2)));
}

} // namespace
