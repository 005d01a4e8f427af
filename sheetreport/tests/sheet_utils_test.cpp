/*
 * Pins down the edge cases of small helpers that build A1 and R1C1 addresses, cut option texts
 * into tokens, filter characters, fill a clipboard block and hold objects in a list. The token and
 * character helpers change the caller's string in place, so the tests compare what is left as well
 * as what was taken. Most cases run on literals; the address test at the end starts its own fake
 * application.
 */
#include "sheetreport/object_list.h"
#include "sheetreport/sheet_utils.h"
#include "testing/qstring_print.h"

#include "platform/spreadsheet/fake/fake_spreadsheet.h"
#include "platform/winapi/clipboard.h"

#include <gtest/gtest.h>

TEST(SheetUtils, MakeA1AddressNamesColumnsAndRefusesNonPositive)
{
    struct Case {
        int column;
        int row;
        QString address;
    };
    // Column letters count in base 26 without a zero: 26 is Z, 27 is AA (1*26+1), 702 is ZZ
    // (26*26+26) and 703 needs a third letter. A column or row below 1 gives an empty address.
    const Case cases[] = {
        {1, 5, "A5"},   {26, 1, "Z1"},   {27, 1, "AA1"},   {52, 2, "AZ2"},
        {53, 3, "BA3"}, {702, 1, "ZZ1"}, {703, 1, "AAA1"}, {1, 0, ""},
        {0, 1, ""},     {-3, 4, ""},     {4, -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeA1Address("", c.column, "", c.row), c.address) << c.column << "," << c.row;
    // The two texts are prefixes, one for the column and one for the row, so "$" twice makes an
    // absolute address.
    EXPECT_EQ(MakeA1Address("$", 2, "$", 7), "$B$7");
}

TEST(SheetUtils, NextTokenTakesOneTokenAtATime)
{
    struct Case {
        QString text;
        QString token;
        QString rest;
    };
    // One delimiter is consumed per call and empty tokens are not skipped: "A;;B" gives "A" and
    // leaves ";B", whose next token would be empty.
    const Case cases[] = {
        {"AUTOSAFE;HIDE", "AUTOSAFE", "HIDE"},
        {"HIDE", "HIDE", ""},
        {"", "", ""},
        {";HIDE", "", "HIDE"},
        {"HIDE;", "HIDE", ""},
        {"A;;B", "A", ";B"},
    };
    for (const Case& c : cases) {
        // The token starts out as "stale" so that the cases expecting an empty one prove it is
        // overwritten.
        QString text = c.text, token = "stale";
        NextToken(u';', text, token);
        EXPECT_EQ(token, c.token) << c.text.toStdString();
        EXPECT_EQ(text, c.rest) << c.text.toStdString();
    }
}

TEST(SheetUtils, NextTokenStrSplitsAtAWholeDelimiter)
{
    QString text = "a;b::c", token;
    NextTokenStr("::", text, token);
    EXPECT_EQ(token, "a;b");
    EXPECT_EQ(text, "c");
    // With no delimiter left the whole rest becomes the token and the text ends up empty, which is
    // how a loop knows it is done.
    NextTokenStr("::", text, token);
    EXPECT_EQ(token, "c");
    EXPECT_EQ(text, "");
}

TEST(SheetUtils, OptionWordsAreTrimmedUpperCasedAndNeverEmpty)
{
    EXPECT_EQ(OptionWords(" autosafe ;  onlyValues"), (QStringList{"AUTOSAFE", "ONLYVALUES"}));
    EXPECT_EQ(OptionWords("HIDE;"), QStringList{"HIDE"});
    EXPECT_EQ(OptionWords(" ; ;;"), QStringList{});
    // OptionTokens splits and trims like OptionWords but keeps the letter case, which a file path
    // in an option needs.
    EXPECT_EQ(OptionTokens(" Target\\B=/tmp/Book.xls ;;x"),
              (QStringList{"Target\\B=/tmp/Book.xls", "x"}));
    EXPECT_EQ(OptionWords("TargetBook\\k=/tmp/Book.xls"),
              QStringList{"TARGETBOOK\\K=/TMP/BOOK.XLS"});
}

TEST(SheetUtils, RemoveAndReplaceReachEveryOccurrence)
{
    QString text = "\"a\"b\"";
    ReplaceChar(u'"', u'\'', text);
    EXPECT_EQ(text, "'a'b'");
    text = "\rline\r\n\r";
    RemoveChar(u'\r', text);
    EXPECT_EQ(text, "line\n");
}

TEST(SheetUtils, DigitStampKeepsDigitsAndTurnsBlanksIntoUnderscores)
{
    // Digits stay, a blank becomes an underscore and the rest is dropped. Nothing is padded, so
    // the hour 8 gives "80503".
    EXPECT_EQ(DigitStamp("13.12.2026 8:05:03"), "13122026_80503");
    EXPECT_EQ(DigitStamp("a-b/c"), "");
    EXPECT_EQ(DigitStamp(" 1 "), "_1_");
}

namespace {

QString ClipboardText()
{
    EXPECT_TRUE(OpenClipboard(nullptr));
    const auto data = GetClipboardData(CF_UNICODETEXT);
    CloseClipboard();
    if (!data)
        return "<none>";
    // The data is counted in bytes, hence the halving for UTF-16 units; section() cuts the text at
    // its terminating null.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(data->constData()),
                              data->size() / 2)
        .section(QChar(0), 0, 0);
}

} // namespace

TEST(SheetUtils, UnicodeBlockGrowsAndReachesTheClipboardClosed)
{
    QByteArray block;
    qsizetype size = 99; // a new block starts at 0 whatever the caller left here
    AppendUnicodeBlock("Ток\t", block, size);
    AppendUnicodeBlock("", block, size);
    AppendUnicodeBlock("1,5\n", block, size);
    // Sizes are in bytes: 4 + 0 + 4 characters at 2 bytes each make 16, with no terminator yet.
    EXPECT_EQ(size, 16);
    ASSERT_EQ(block.size(), 16);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(block.constData()), 8),
              "Ток\t1,5\n");

    PutUnicodeBlock(block, size);
    // Closing the block adds a two-byte null, 16 + 2 = 18, and the caller's array is given up.
    EXPECT_EQ(size, 18);
    EXPECT_TRUE(block.isNull());
    EXPECT_EQ(ClipboardText(), "Ток\t1,5\n");
}

namespace {

class Counted : public TObject {
public:
    explicit Counted(int& alive) : FAlive(alive) { ++FAlive; }
    ~Counted() override { --FAlive; }

private:
    int& FAlive;
};

} // namespace

TEST(SheetUtils, ObjectListFreesWhatItOwnsOnly)
{
    int alive = 0;
    {
        Tg2ObjectList owning(true);
        owning.Add(new Counted(alive));
        auto* second = new Counted(alive);
        owning.Add(second);
        auto* kept = new Counted(alive);
        // Three objects are alive here. Delete(0) destroys the first, leaving 2; Extract hands the
        // third back alive, so the test must delete it; the second goes with the list.
        owning.Add(kept);
        owning.Delete(0);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(owning.Extract(kept), kept);
        EXPECT_EQ(owning.Items(0), second);
        delete kept;
    }
    EXPECT_EQ(alive, 0);

    // This object lives on the stack, so a list that freed it would destroy it twice.
    Counted stays(alive);
    {
        Tg2ObjectList borrowing(false);
        borrowing.Add(&stays);
        borrowing.Clear();
    }
    EXPECT_EQ(alive, 1);
}

TEST(SheetUtils, R1C1AddressesUseTheApplicationsLetters)
{
    TFakeSpreadsheet fake;
    fake.AddTemplate("/t/Book.xls").AddSheet("Sheet1");
    auto app = fake.Factory()();
    app->SetIgnoreRemoteRequests(true);
    InitR1C1Letters(*app);
    EXPECT_FALSE(app->IgnoreRemoteRequests());

    auto sheet = app->Workbooks()->Add("/t/Book.xls")->Worksheets()->Item(1);
    EXPECT_EQ(R1C1AreaAddress(*sheet->Range("B2:D5")), "R2C2:R5C4");
    EXPECT_EQ(R1C1AreaAddress(*sheet->Range("C7")), "R7C3:R7C3");

    EXPECT_EQ(ToR1C1Address(nullptr, "Sheet1!A1"), "");
    EXPECT_EQ(ToR1C1Address(app.get(), "  "), "");
    // The log is cleared so that the count below covers just the next call: an address already in
    // R1C1 form is trimmed and returned without asking the application.
    fake.ClearCallLog();
    EXPECT_EQ(ToR1C1Address(app.get(), " Sheet1!R1C1:R2C2 "), "Sheet1!R1C1:R2C2");
    EXPECT_EQ(fake.CallCount("Application.ConvertFormula"), 0);
    EXPECT_EQ(ToR1C1Address(app.get(), "Sheet1!$B$2:$C$3"), "Sheet1!R2C2:R3C3");
    EXPECT_EQ(ToR1C1Address(app.get(), "B2"), "R2C2");
}
