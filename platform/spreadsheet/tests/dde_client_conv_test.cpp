/*
 * Checks the client side of DDE: the reader that turns a table-format block into cells, and the
 * conversation that writes such a block to a sheet. Small helpers build the blocks byte by byte,
 * independently of the code under test. The conversation tests run against the in-memory fake,
 * installed through the process-wide factory, and need a link to a sheet of the active workbook
 * before data can be poked.
 */
#include "platform/spreadsheet/dde_client_conv.h"

#include "platform/spreadsheet/detail/xltable_reader.h"
#include "platform/spreadsheet/fake/fake_spreadsheet.h"
#include "testing/qstring_print.h"

#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Table-format records, built here by hand as a client writes them.
QByteArray Record(quint16 type, const QByteArray& data)
{
    // A record is a four-byte header, the type and then the length of the data, each a
    // little-endian 16-bit word, followed by the data itself.
    QByteArray record(4, 0);
    qToLittleEndian<quint16>(type, record.data());
    qToLittleEndian<quint16>(quint16(data.size()), record.data() + 2);
    return record + data;
}
QByteArray Words(std::initializer_list<quint16> words)
{
    QByteArray data;
    for (quint16 word : words) {
        char bytes[2];
        qToLittleEndian(word, bytes);
        data.append(bytes, 2);
    }
    return data;
}
QByteArray Table(quint16 rows, quint16 columns)
{
    return Record(0x10, Words({rows, columns}));
}
QByteArray Float(double value)
{
    QByteArray data(8, 0);
    // The bits are copied to an integer first, so that the byte order written is the same on every
    // host.
    quint64 bits = 0;
    std::memcpy(&bits, &value, 8);
    qToLittleEndian(bits, data.data());
    return Record(1, data);
}
QByteArray String(const QByteArray& ansi)
{
    // One length byte precedes the text, so a text here can have at most 255 bytes.
    return Record(2, char(ansi.size()) + ansi);
}
QByteArray Bool(bool value)
{
    return Record(3, Words({quint16(value)}));
}
QByteArray Blank(quint16 count = 1)
{
    return Record(5, Words({count}));
}
QByteArray Skip(quint16 count = 1)
{
    return Record(7, Words({count}));
}

TEST(XlTableReaderTest, ReadsEveryCellRecord)
{
    // Cells follow row by row: the number, the text and true fill row 0; the blank, the skip and
    // false fill row 1. A blank reads as an empty value but a skip as an omitted one, which is how
    // a write can later tell "clear" from "leave alone".
    const QByteArray block = Table(2, 3) + Float(1.5) + String("\xD2\xEE\xEA") + Bool(true) +
                             Blank() + Skip() + Bool(false);
    const auto read = ReadXlTable(block);
    ASSERT_TRUE(std::holds_alternative<TCellBlock>(read)) << std::get<QString>(read).toStdString();
    const TCellBlock& cells = std::get<TCellBlock>(read);
    ASSERT_EQ(cells.Rows, 2);
    ASSERT_EQ(cells.Columns, 3);
    EXPECT_EQ(cells.At(0, 0), Variant(1.5));
    EXPECT_EQ(cells.At(0, 1), Variant("Ток"));
    EXPECT_EQ(cells.At(0, 2), Variant(true));
    EXPECT_TRUE(VarIsClear(cells.At(1, 0)));
    EXPECT_TRUE(IsOmittedArgument(cells.At(1, 1)));
    EXPECT_EQ(cells.At(1, 2), Variant(false));

    // Blank and skip records carry a count: two blanks and two skips fill all four columns, so
    // column 3 comes from the second skip.
    const auto counted = ReadXlTable(Table(1, 4) + Blank(2) + Skip(2));
    ASSERT_TRUE(std::holds_alternative<TCellBlock>(counted));
    EXPECT_TRUE(IsOmittedArgument(std::get<TCellBlock>(counted).At(0, 3)));
}

TEST(XlTableReaderTest, RefusesMalformedBlocks)
{
    // The records must cover the table exactly, neither fewer nor more cells. The string case
    // claims 5 bytes and holds 2; its literal is split because "a" and "b" are hex digits and
    // would otherwise join the \x05 escape.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"no table first", Float(1) + Table(1, 1)},
        {"too few cells", Table(1, 2) + Float(1)},
        {"too many cells", Table(1, 1) + Float(1) + Blank()},
        {"blank over the end", Table(1, 1) + Blank(2)},
        {"cut record", (Table(1, 1) + Float(1)).chopped(1)},
        {"wrong string length", Table(1, 1) + Record(2, QByteArray("\x05"
                                                                   "ab"))},
        {"wrong float size", Table(1, 1) + Record(1, QByteArray(4, 0))},
        {"unknown record", Table(1, 1) + Record(9, Words({1}))},
    };
    for (const auto& [name, block] : cases)
        EXPECT_TRUE(std::holds_alternative<QString>(ReadXlTable(block))) << name;
}

class DdeClientConvTest : public ::testing::Test {
protected:
    DdeClientConvTest()
    {
        // D3 holds a formula so that a test can see whether a skipped cell keeps it.
        auto& book = Fake.AddTemplate("/t/Report.xls");
        book.AddSheet("Лист1").SetCell(3, 4, "=B3*2");
        book.AddSheet("Other");
        Previous = SetSpreadsheetFactory(Fake.Factory());
        App = CreateSpreadsheetApplication();
        Book = App->Workbooks()->Add("/t/Report.xls");
    }
    // The factory is static and outlives the fixture, so the earlier one must be put back or later
    // tests would start from this fake.
    ~DdeClientConvTest() override { SetSpreadsheetFactory(Previous); }

    Variant At(const QString& cell) { return Book->Worksheets()->Item(1)->Range(cell)->Value(); }

    TFakeSpreadsheet Fake;
    TSpreadsheetFactory Previous;
    // The running application is remembered only by a weak pointer, so the fixture has to hold it
    // for the conversation to find it.
    ISpreadsheetApplicationPtr App;
    IWorkbookPtr Book;
    TDdeClientConv Conv{nullptr};
};

TEST_F(DdeClientConvTest, LinksOnlyToASheetOfTheActiveWorkbook)
{
    // The sheet is "Лист1"; the name matches without regard to case, as the service name does
    // below.
    EXPECT_TRUE(Conv.SetLink("EXCEL", "лист1"));
    EXPECT_TRUE(Conv.Conversing());
    EXPECT_FALSE(Conv.WaitStat());
    // A failed link also ends the conversation made before it, rather than leaving the old sheet
    // linked.
    EXPECT_FALSE(Conv.SetLink("EXCEL", "Missing"));
    EXPECT_FALSE(Conv.Conversing());
    EXPECT_FALSE(Conv.SetLink("WINWORD", "Лист1"));
    App->SetIgnoreRemoteRequests(true);
    EXPECT_FALSE(Conv.SetLink("EXCEL", "Лист1"));
    App->SetIgnoreRemoteRequests(false);
    App->Workbooks()->Add();
    EXPECT_FALSE(Conv.SetLink("EXCEL", "Other")) << "the new workbook is active";
    Book->Activate();
    EXPECT_TRUE(Conv.SetLink("excel", "Other"));
    Conv.CloseLink();
    EXPECT_FALSE(Conv.Conversing());
    EXPECT_FALSE(Conv.PokeData("R1C1", "XLTABLE", Table(1, 1) + Float(1)));
    App.reset();
    Book.reset();
    EXPECT_FALSE(Conv.SetLink("EXCEL", "Лист1")) << "no application runs";
}

TEST_F(DdeClientConvTest, PokedTableFillsItsAreaAndSkipsKeepCells)
{
    ASSERT_TRUE(Conv.SetLink("EXCEL", "Лист1"));
    // Poked to R3C3:R4C4, the text goes to C3, the skip falls on D3, 3 goes to C4 and true to D4.
    const QByteArray block = Table(2, 2) + String("\xC0") + Skip() + Float(3) + Bool(true);
    EXPECT_TRUE(Conv.PokeData("R3C3:R4C4", "XLTABLE", block)) << Conv.LastError().toStdString();
    EXPECT_EQ(At("C3"), Variant("А"));
    EXPECT_EQ(Book->Worksheets()->Item(1)->Range("D3")->Formula(), "=B3*2");
    EXPECT_EQ(At("C4"), Variant(3.0));
    EXPECT_EQ(At("D4"), Variant(true));
    EXPECT_EQ(Fake.CallCount("Range.SetValues"), 1) << "one write for the block";

    const std::pair<const char*, const char*> refused[] = {
        {"R3C3:R5C4", "XLTABLE"}, // taller than the table
        {"R3C3", "XLTABLE"},      // smaller
        {"C3:D4", "XLTABLE"},     // not R1C1
        {"Other!R3C3:R4C4", "XLTABLE"},
        {"R3C3:R4C4", "TEXT"},
    };
    for (const auto& [item, format] : refused) {
        EXPECT_FALSE(Conv.PokeData(item, format, block)) << item << format;
        EXPECT_FALSE(Conv.LastError().isEmpty());
    }
    // Two bytes less cut the data of the last record, so the block is refused although its area
    // fits.
    EXPECT_FALSE(Conv.PokeData("R3C3:R4C4", "XLTABLE", block.chopped(2)));
    // An error raised by the application does not leave PokeData; it returns false and keeps the
    // message for LastError.
    Fake.FailOn("Range.SetValues", "Refused.");
    EXPECT_FALSE(Conv.PokeData("R3C3:R4C4", "XLTABLE", block));
    EXPECT_EQ(Conv.LastError(), "Refused.");
}

} // namespace
