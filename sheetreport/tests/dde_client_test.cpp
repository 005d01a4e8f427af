// The table-format blocks of the row transfer, byte for byte, and their way into the sheet.
#include "memtable/memory_dataset.h"
#include "platform/db/field_kinds.h"
#include "platform/spreadsheet/fake/fake_spreadsheet.h"
#include "platform/spreadsheet/workbook.h"
#include "sheetreport/dde_client.h"
#include "sheetreport/report_error.h"
#include "testing/dataset_fields.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

namespace {

// Blanks are dropped before decoding, so expected bytes can be grouped as the records are: type
// word, size word, then data. Words are little-endian: "0100 0800" is type 1 with 8 bytes of data.
QByteArray Hex(const char* Text)
{
    return QByteArray::fromHex(QByteArray(Text).replace(' ', ""));
}

// Copies the block as built so far, so the result stays comparable after the client empties or
// restarts its stream.
QByteArray Written(const Tg2DDEClient& Client)
{
    return QByteArray(Client.Stream()->Memory(), int(Client.Stream()->Size()));
}

// A client that keeps what it pokes, besides poking it.
class TRecordingClient : public Tg2DDEClient {
public:
    // PokeXlTable is overridden to see what PokeRows finally sends, after the row count is filled
    // in. The base call still runs, so the same block also reaches the fake sheet.
    TRecordingClient() : Tg2DDEClient(nullptr) {}
    bool PokeXlTable(const QString& Item, const char* Data, int Size) override
    {
        // Recorded before the base call, so a block the sheet refuses is kept too. The bytes must
        // be copied, because the stream is empty once PokeRows returns.
        Items << Item;
        Blocks << QByteArray(Data, Size);
        return Tg2DDEClient::PokeXlTable(Item, Data, Size);
    }
    QStringList Items;
    QList<QByteArray> Blocks;
};

// Gives each test a client and a one-sheet workbook made from a fake template. The range A2:D8 has
// four columns, but the tests begin tables of three: column A is the service column, so data lands
// in B to D.
class DdeClient : public ::testing::Test, public DataSetFields {
protected:
    DdeClient()
    {
        TFakeWorkbookData& book = Fake.AddTemplate(QStringLiteral("/t/Report.xls"));
        book.AddSheet(QStringLiteral("Лист1")).SetCell(2, 3, QStringLiteral("=A2*2"));
        // The factory is process-wide, so the former one is kept and put back by the destructor;
        // otherwise later tests would create applications through a destroyed fake.
        Previous = SetSpreadsheetFactory(Fake.Factory());
        App = CreateSpreadsheetApplication();
        Sheet = App->Workbooks()->Add(QStringLiteral("/t/Report.xls"))->Worksheets()->Item(1);
        Range = Sheet->Range(QStringLiteral("A2:D8"));
    }
    ~DdeClient() override { SetSpreadsheetFactory(std::move(Previous)); }

    // Declared first and so destroyed last, after the application, sheet and range that were
    // obtained through it.
    TFakeSpreadsheet Fake;
    TSpreadsheetFactory Previous;
    ISpreadsheetApplicationPtr App;
    IWorksheetPtr Sheet;
    ISheetRangePtr Range;
    TRecordingClient Client;
};

} // namespace

TEST_F(DdeClient, CellWritersMakeOneRecordEach)
{
    // Size words count everything after them. A string's data is a length byte plus one byte per
    // character in code page 1251, so the seven characters of the Cyrillic case give size 8 and
    // length 7. With 254 "x", a carriage return and "y", the cut to 255 drops the "y" and removing
    // the return leaves 254: length FE, size FF.
    const std::vector<std::tuple<const char*, std::function<void()>, QByteArray>> cases{
        {"float 1.5", [&] { Client.WriteFloat(1.5); }, Hex("0100 0800 000000000000F83F")},
        {"Cyrillic string", [&] { Client.WriteString(QStringLiteral("Счёт №1")); },
         Hex("0200 0800 07 D1F7B8F220B931")},
        // A character the code page lacks is a question mark.
        {"outside the code page", [&] { Client.WriteString(QStringLiteral("中€")); },
         Hex("0200 0300 02 3F88")},
        {"true", [&] { Client.WriteBool(true); }, Hex("0300 0200 0100")},
        {"false", [&] { Client.WriteBool(false); }, Hex("0300 0200 0000")},
        {"blank", [&] { Client.WriteBlank(); }, Hex("0500 0200 0100")},
        {"skip", [&] { Client.WriteSkip(); }, Hex("0700 0200 0100")},
        // Carriage returns go, line feeds stay; nothing left makes a blank.
        {"CR LF", [&] { Client.WriteString(QStringLiteral("a\r\nb")); },
         Hex("0200 0400 03 610A62")},
        {"only CRs", [&] { Client.WriteString(QStringLiteral("\r\r")); }, Hex("0500 0200 0100")},
        {"empty", [&] { Client.WriteString(QString()); }, Hex("0500 0200 0100")},
        // Cut to 255 first, then the carriage returns removed.
        {"long with CR", [&] { Client.WriteString(QString(254, u'x') + QStringLiteral("\ry")); },
         Hex("0200 FF00 FE") + QByteArray(254, 'x')},
        {"300 characters", [&] { Client.WriteString(QString(300, u'z')); },
         Hex("0200 0001 FF") + QByteArray(255, 'z')},
    };
    for (const auto& [name, write, record] : cases) {
        SCOPED_TRACE(name);
        // BeginTable starts a new stream each time, so the previous case's record, never poked,
        // does not show up in this one.
        Client.BeginTable(Sheet, Range, 1, 3);
        write();
        // The expected prefix is the table header: type 10 hex, 4 bytes of data, then 1 row and 3
        // columns. Comparing as spaced hex text makes a mismatch readable.
        EXPECT_EQ(Written(Client).toHex(' '), (Hex("1000 0400 0100 0300") + record).toHex(' '));
    }
}

TEST_F(DdeClient, FieldsBecomeCellsByTheirType)
{
    // Fields are added in the order the expected records list them, since the loop below writes
    // them by index.
    auto* data = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(data, QStringLiteral("I"));
    AddField<TFloatField>(data, QStringLiteral("F"));
    AddField<TStringField>(data, QStringLiteral("S"), 20);
    AddField<TBooleanField>(data, QStringLiteral("B"));
    AddField<TDateTimeField>(data, QStringLiteral("D"));
    AddField<TBlobField>(data, QStringLiteral("G"));
    AddField<TIntegerField>(data, QStringLiteral("H"))
        ->SetOnGetText([](TField*, QString& Text, bool) { Text = QStringLiteral("Ю"); });
    data->Open();
    AppendRecord(data, {7, 1.5, QStringLiteral("Да"), true, Variant::FromDateTime(2.25),
                        QByteArray("xy"), 3});
    AppendRecord(data, {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                        Variant::Null(), Variant::Null(), Variant::Null()});
    const QByteArray record1 = Hex("0100 0800 0000000000001C40" // 7
                                   "0100 0800 000000000000F83F" // 1.5
                                   "0200 0300 02 C4E0"          // "Да"
                                   "0300 0200 0100"             // True
                                   "0100 0800 0000000000000240" // 2.25 days
                                   "0500 0200 0100"             // a blob: blank
                                   "0200 0200 01 DE");          // the handler's text
    // A null is a blank, not a zero or an empty string; the handler is not asked.
    QByteArray record2;
    for (int i = 0; i < 7; ++i)
        record2 += Hex("0500 0200 0100");
    int recNo = 0;
    for (const QByteArray& expected : {record1, record2}) {
        SCOPED_TRACE(recNo);
        // Record numbers start at 1, so the counter is raised before use; the trace above shows
        // the number from 0.
        data->SetRecNo(++recNo);
        Client.BeginTable(Sheet, Range, 1, 7);
        for (int i = 0; i < data->GetFieldCount(); ++i)
            Client.WriteField(data->GetFields()->Fields(i));
        // Skips the 8 header bytes, 4 for type and size and 4 for the row and column counts,
        // leaving only the cells.
        EXPECT_EQ(Written(Client).mid(8).toHex(' '), expected.toHex(' '));
    }
}

TEST_F(DdeClient, BlockIsFullWhenFreshOrPast61440Bytes)
{
    // A client without a table counts as full, so a loop that begins a table whenever the block is
    // full needs no special case for its first row.
    EXPECT_TRUE(Client.IsBlockFull());
    Client.BeginTable(Sheet, Range, 1, 3);
    EXPECT_FALSE(Client.IsBlockFull());
    // 8 + 5100 x 12 + 5 + 227 = 61440 bytes: full only past them.
    for (int i = 0; i < 5100; ++i)
        Client.WriteFloat(i);
    // Takes 4 bytes of type and size, 1 length byte and 227 characters, 232 in all, which brings
    // 61208 up to 61440.
    Client.WriteString(QString(227, u'w'));
    // The limit must be hit exactly, or the two checks around the skip would not test the
    // boundary.
    ASSERT_EQ(Client.Stream()->Size(), 61440);
    EXPECT_FALSE(Client.IsBlockFull());
    Client.WriteSkip();
    EXPECT_TRUE(Client.IsBlockFull());
}

TEST_F(DdeClient, PokeRowsSetsTheRowCountAndLandsBelowTheServiceColumn)
{
    // The header is begun with one row although five follow; PokeRows writes the real count into
    // it, as the 0500 below shows.
    Client.BeginTable(Sheet, Range, 1, 3);
    for (int row = 1; row <= 5; ++row) {
        Client.WriteFloat(row);
        Client.WriteSkip();
        Client.WriteString(QStringLiteral("r%1").arg(row));
    }
    // The second argument is the number of rows already sent, the third the rows in this block.
    // From row 2 with none sent, five rows make R2 to R6, and three columns after A make C2 to C4.
    Client.PokeRows(Range, 0, 5);
    ASSERT_EQ(Client.Blocks.size(), 1);
    EXPECT_EQ(Client.Blocks[0].left(8).toHex(' '), Hex("1000 0400 0500 0300").toHex(' '));
    EXPECT_EQ(Client.Items, QStringList{QStringLiteral("R2C2:R6C4")});
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(Sheet->Cells(row + 1, 2)->Value(), Variant(double(row)));
        EXPECT_EQ(Sheet->Cells(row + 1, 4)->Value(), Variant(QStringLiteral("r%1").arg(row)));
    }
    // The skip kept the template formula.
    EXPECT_EQ(Sheet->Cells(2, 3)->Formula(), QStringLiteral("=A2*2"));
    // The range goes on to row 8, but nothing is written past the block's own five rows.
    EXPECT_TRUE(Sheet->Cells(7, 2)->Value().IsEmpty());
    // The block is gone, the conversation closed, the target let go.
    EXPECT_EQ(Client.Stream()->Size(), 0);
    EXPECT_FALSE(Client.Conversing());
    EXPECT_EQ(Client.Sheet(), nullptr);
    EXPECT_EQ(Client.Range(), nullptr);
    EXPECT_TRUE(Client.IsBlockFull());

    // Later blocks go below the rows already sent.
    Client.BeginTable(Sheet, Range, 1, 3);
    for (int i = 0; i < 3; ++i)
        Client.WriteBool(true);
    // With five rows sent, the block starts at 2 + 5 = 7 and its single row ends there too.
    Client.PokeRows(Range, 5, 1);
    EXPECT_EQ(Client.Items.value(1), QStringLiteral("R7C2:R7C4"));
    EXPECT_EQ(Sheet->Cells(7, 3)->Value(), Variant(true));
}

TEST_F(DdeClient, FailuresRaiseAndStillEndTheBlock)
{
    struct Case {
        const char* Name;
        std::function<void()> Break;
        int Id;
        const char* Message;
    };
    // The case without a spreadsheet stays last: it lets the application go, and nothing obtains
    // it again for a further case.
    const Case cases[] = {
        {"block refused", [&] { Fake.FailOn(QStringLiteral("Range.SetValues"), "Refused."); },
         sg2DdeBlock, "Блок данных не удалось записать в 'Лист1!R2C2:R2C4'."},
        {"no spreadsheet", [&] { App.reset(); }, sg2DdeServer, "Excel DDE Server not available."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Client.BeginTable(Sheet, Range, 1, 3);
        for (int i = 0; i < 3; ++i)
            Client.WriteFloat(i);
        // Breaks things only after the cells are written, so the error has to come from PokeRows
        // and there is a filled block to clean up.
        c.Break();
        try {
            Client.PokeRows(Range, 0, 1);
            ADD_FAILURE() << "no error";
        } catch (const Eg2ReportError& error) {
            EXPECT_EQ(error.Id(), c.Id);
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.Message));
        }
        // Checked after the error too: a block left behind would otherwise be mixed into the next
        // one, and the client would hold on to its range.
        EXPECT_EQ(Client.Stream()->Size(), 0);
        EXPECT_FALSE(Client.Conversing());
        EXPECT_EQ(Client.Range(), nullptr);
    }
}
