// Reading into a grid: the interchange format round trip by field type, malformed streams, the
// text reader's lines and cells, lookup and key-list texts, the per-cell error box, and the walk
// by selection kind over a memory dataset and the demo database.
#include "grid/tests/grid_fixture.h"
#include "interchange_bytes.h"

#include "grid/clipboard/db_grid_clipboard.h"
#include "grid/clipboard/db_grid_import_interchange.h"
#include "grid/clipboard/db_grid_import_text.h"
#include "grid/export/db_grid_export_interchange.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/rtl/ansi_text.h"
#include "platform/rtl/stream.h"
#include "testing/error_message_of.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray ExportInterchange(TCustomDBGridEh* Grid, bool WholeGrid)
{
    TMemoryStream stream;
    ExportDBGridEhToStream(NewDBGridEhExport<TDBGridEhExportAsVCLDBIF>, Grid, &stream, WholeGrid);
    return QByteArray(stream.Memory(), qsizetype(stream.Size()));
}

// Rewinds the stream after filling it, because an import reads from the current position on.
// WholeGrid false lets the grid's selection decide where the input goes.
void ImportBytes(TDBGridEhImportClass Class, TCustomDBGridEh* Grid, const QByteArray& Bytes,
                 bool WholeGrid = false)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Bytes.size());
    stream.SetPosition(0);
    ImportDBGridEhFromStream(Class, Grid, &stream, WholeGrid);
}

void ImportText(TCustomDBGridEh* Grid, const QByteArray& Text)
{
    ImportBytes(NewDBGridEhImport<TDBGridEhImportAsText>, Grid, Text);
}

} // namespace

// Data and Grid are null until a test or MakeTextGrid sets them, and a test may replace them for
// each of its cases. Rows() without an argument reads Data and so needs it set.
class GridImportTest : public GridTest {
protected:
    // A dataset of string columns A, B, C of Size characters and a grid showing them.
    TDBGridEh* MakeTextGrid(QList<QStringList> Rows, int Size = 20)
    {
        Data = new TRxMemoryData(&Owner);
        for (const char* name : {"A", "B", "C"})
            AddField<TStringField>(Data, QString::fromLatin1(name), Size);
        Data->Open();
        for (const QStringList& row : Rows)
            AppendRecord(Data,
                         {Variant(row.value(0)), Variant(row.value(1)), Variant(row.value(2))});
        Data->First();
        Grid = MakeGrid(MakeSource(Data));
        Grid->HandleNeeded();
        return Grid;
    }
    // Each record as "a|b|c" (null shown empty).
    QStringList Rows(TDataSet* DataSet = nullptr)
    {
        TDataSet* data = DataSet ? DataSet : Data;
        QStringList rows;
        // The record is kept over the walk so that reading the rows does not disturb a test; an
        // empty dataset has no bookmark to return to.
        const TBookmark keep = data->GetBookmark();
        for (data->First(); !data->GetEof(); data->Next()) {
            QStringList cells;
            // Only stored fields are listed, so a lookup field such as TYPENAME does not show up
            // in the row.
            for (int i = 0; i < data->GetFieldCount(); ++i)
                if (data->GetFields()->Fields(i)->GetFieldKind() == fkData)
                    cells << data->GetFields()->Fields(i)->GetAsString();
            rows << cells.join(QLatin1Char('|'));
        }
        if (!keep.isEmpty())
            data->GotoBookmark(keep);
        return rows;
    }

    void EmptyData()
    {
        while (!Data->IsEmpty())
            Data->Delete();
    }
    // Columns of FieldNames in order, an empty name a column without field.
    static void AddColumns(TCustomDBGridEh* Grid, std::initializer_list<const char*> FieldNames)
    {
        for (const char* name : FieldNames)
            Grid->GetColumns()->Add()->SetFieldName(QString::fromLatin1(name));
    }

    TRxMemoryData* Data = nullptr;
    TDBGridEh* Grid = nullptr;
};

TEST_F(GridImportTest, InterchangeRoundTripKeepsEachFieldTypeAndTheLookupKey)
{
    TRxMemoryData* types = MakeMeterTypes();
    // Source and target get the same fields in the same order, so they can be compared by index.
    const auto makeData = [&] {
        auto* data = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(data, QStringLiteral("NUM"));
        AddField<TFloatField>(data, QStringLiteral("AMOUNT"));
        AddField<TDateTimeField>(data, QStringLiteral("STAMP"));
        AddField<TBooleanField>(data, QStringLiteral("OK"));
        AddField<TMemoField>(data, QStringLiteral("NOTE"));
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        AddField<TIntegerField>(data, QStringLiteral("TYPEID"));
        AddTypeLookup(data, types);
        data->Open();
        return data;
    };
    TRxMemoryData* source = makeData();
    const Variant null = Variant::Null();
    // A negative number, a date with a time (.75 of a day is 18:00) and a memo with a line break
    // and a TAB, which tab-separated text could not carry.
    AppendRecord(source, {Variant(-7), Variant(1234.5), Variant(45352.75), Variant(true),
                          Variant(QStringLiteral("line 1\r\nline 2\tЁ")),
                          Variant(QStringLiteral("Иванов")), Variant(2)});
    AppendRecord(source, {null, null, null, null, null, null, null});
    AppendRecord(source, {Variant(600000000), Variant(-0.125), Variant(1.5), Variant(false),
                          Variant(QString()), Variant(QStringLiteral("€ Ω")), Variant(3)});
    // A column without field between the others carries no value and shifts nothing; the lookup
    // column carries its key.
    const auto columns = {"NUM", "AMOUNT", "", "STAMP", "OK", "NOTE", "NAME", "TYPENAME"};
    TDBGridEh* from = MakeGrid(MakeSource(source));
    AddColumns(from, columns);
    from->HandleNeeded();
    const QByteArray bytes = ExportInterchange(from, true);
    EXPECT_TRUE(bytes.startsWith(QByteArray("VCLDBIF\x01", 8)));
    EXPECT_TRUE(bytes.endsWith(EndTag));

    TRxMemoryData* target = makeData();
    TDBGridEh* to = MakeGrid(MakeSource(target));
    AddColumns(to, columns);
    // A memo takes text in the grid only where the grid shows memo texts.
    to->SetDrawMemoText(true);
    to->HandleNeeded();
    ImportBytes(NewDBGridEhImport<TDBGridEhImportAsVCLDBIF>, to, bytes);

    // Asserted because the loop below watches only the end of the source and would read past a
    // shorter target.
    ASSERT_EQ(target->GetRecordCount(), 3);
    for (source->First(), target->First(); !source->GetEof(); source->Next(), target->Next())
        for (int i = 0; i < source->GetFieldCount(); ++i) {
            // Covers the lookup field as well, whose text is right only if the key came across.
            TField* expected = source->GetFields()->Fields(i);
            TField* got = target->GetFields()->Fields(i);
            SCOPED_TRACE(expected->GetFieldName().toStdString() + " of record " +
                         std::to_string(source->GetRecNo()));
            // Compared apart from the text because a null also reads as an empty string.
            EXPECT_EQ(got->IsNull(), expected->IsNull());
            EXPECT_EQ(got->GetAsString(), expected->GetAsString());
        }
}

// The common field classes are read once per cell; their subclasses through their accessors:
// the same values give the same cells either way.
TEST_F(GridImportTest, InterchangeCellsAreTaggedLittleEndianValues)
{
    // NUM and SMALL hold the same value, as do AMOUNT and PRICE, so each common class stands
    // beside one of its subclasses.
    auto* data = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(data, QStringLiteral("NUM"));
    AddField<TSmallintField>(data, QStringLiteral("SMALL"));
    AddField<TFloatField>(data, QStringLiteral("AMOUNT"));
    AddField<TCurrencyField>(data, QStringLiteral("PRICE"));
    AddField<TStringField>(data, QStringLiteral("NAME"), 20);
    data->Open();
    const Variant null = Variant::Null();
    AppendRecord(data, {Variant(-5), Variant(-5), Variant(0.25), Variant(0.25),
                        Variant(QStringLiteral("Ё"))});
    // The empty string in NAME goes out as a null tag, like the four nulls before it.
    AppendRecord(data, {null, null, null, null, Variant(QString())});
    TDBGridEh* grid = MakeGrid(MakeSource(data));
    AddColumns(grid, {"NUM", "SMALL", "AMOUNT", "PRICE", "NAME"});
    grid->HandleNeeded();

    // -5 is FB FF FF FF with the lowest byte first, after the tag 3.
    const QByteArray integer = "\x03" + Int32Bytes(-5);
    // 0.25 is 3FD0000000000000 as a double, so the bytes D0 3F come last. The length 9 is given
    // because the literal holds zeros.
    const QByteArray quarter("\x04\x00\x00\x00\x00\x00\x00\xd0\x3f", 9);
    // The length counts UTF-8 bytes and not characters: "Ё" is one character and two bytes, D0 81.
    const QByteArray text = "\x05" + Int32Bytes(2) + "\xd0\x81";
    // The first record gives the pairs of equal cells and the text, the second five null tags, and
    // one end tag closes the stream.
    EXPECT_EQ(ExportInterchange(grid, true),
              InterchangeStream(5, integer + integer + quarter + quarter + text +
                                       QByteArray(5, char(itNull)) + EndTag));
}

TEST_F(GridImportTest, MalformedInterchangeStreamsAreRefusedBeforeAnythingChanges)
{
    // A header is eight signature bytes and a four-byte column count, so eleven bytes fall one
    // short. 0x7fffffff is the largest signed 32-bit count or length and far more than the bytes
    // that follow; a reader that believed it would reserve memory or read past the end.
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"eleven bytes", QByteArray("VCLDBIF\x01\x01\x00\x00", 11)},
        {"another signature", QByteArray("VCLDBIX\x01", 8) + Int32Bytes(1) + "\x01\x00" + EndTag},
        {"no columns", InterchangeStream(0, TextCell("x") + EndTag)},
        {"a negative column count", InterchangeStream(-1, EndTag)},
        {"more columns than the stream holds",
         QByteArray("VCLDBIF\x01", 8) + Int32Bytes(0x7fffffff) + "\x01\x00" + EndTag},
        {"a name without its zero byte", QByteArray("VCLDBIF\x01", 8) + Int32Bytes(1) +
                                             "\x01"
                                             "ab"},
        {"a tag above 6", InterchangeStream(1, TextCell("x") + "\x07" + TextCell("y") + EndTag)},
        {"a negative length",
         InterchangeStream(1, QByteArray(1, char(itText)) + Int32Bytes(-5) + EndTag)},
        {"a huge length", InterchangeStream(1, QByteArray(1, char(itText)) +
                                                   Int32Bytes(0x7fffffff) + "abc" + EndTag)},
        {"an integer cut short", InterchangeStream(1, QByteArray("\x03\x01\x02", 3))},
        {"a float cut short", InterchangeStream(1, QByteArray("\x04\x01\x02\x03", 4))},
        {"no end tag", InterchangeStream(1, TextCell("x") + TextCell("y"))},
        // The first records are good: nothing of them may be written either.
        {"bad at the end", InterchangeStream(1, TextCell("x") + TextCell("y") + "\x09")},
    };
    MakeTextGrid({{"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
    const QStringList before = Rows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // In insert state a reader that began to write before its check would post or drop the
        // record being entered.
        for (bool inserting : {false, true}) {
            if (inserting)
                Data->Insert();
            EXPECT_EQ(
                DatabaseErrorOf([&] {
                    ImportBytes(NewDBGridEhImport<TDBGridEhImportAsVCLDBIF>, Grid, c.Bytes);
                }),
                QStringLiteral("TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format"));
            // The refusal leaves the state as it found it: the new record is neither posted nor
            // cancelled.
            EXPECT_EQ(Data->GetState(), inserting ? dsInsert : dsBrowse);
            // Takes the inserted record back before the rows are compared; in browse state there
            // is nothing to cancel.
            Data->Cancel();
            EXPECT_EQ(Rows(), before);
        }
    }
}

TEST_F(GridImportTest, InterchangeCellsGoToTheTargetColumnsByPositionAndExtraCellsAreDropped)
{
    MakeTextGrid({{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}});
    // Without appending, the third input record has nowhere to go after records 2 and 3.
    Grid->SetAllowedOperations(AllDBGridEhOperations - TDBGridEhAllowedOperations{alopAppendEh});
    Data->SetRecNo(2);
    Grid->SetCurrentDataColumn(1);
    // Three cells a record into the two columns from B on; a null clears, no value keeps.
    const QByteArray cells = TextCell("x") + TextCell("y") + TextCell("z") +
                             QByteArray(1, char(itNull)) + QByteArray(1, char(itNoValue)) +
                             TextCell("w") + TextCell("p") + TextCell("q") + TextCell("r") + EndTag;
    ImportBytes(NewDBGridEhImport<TDBGridEhImportAsVCLDBIF>, Grid, InterchangeStream(3, cells));
    // Record 2 takes x and y into B and C and z is dropped. In record 3 the null clears B, the
    // cell without value keeps c3 and w is dropped. The cells p, q and r meet no record.
    EXPECT_EQ(Rows(), QStringList({"a1|b1|c1", "a2|x|y", "a3||c3"}));
}

TEST_F(GridImportTest, TextReaderSplitsLinesAndCellsAsOtherProgramsWriteThem)
{
    // Each text goes over the records a1|b1|c1 to a3|b3|c3, so a cell that still shows its old
    // value was not written. A Windows-1251 "Сё" is the bytes D1 B8, a valid UTF-8 pair; the "Ё"
    // before it, A8, is not valid, and that turns the whole input to the code page.
    const struct {
        const char* Name;
        QByteArray Text;
        QStringList Rows;
    } cases[] = {
        {"CR LF", "1\t2\t3\r\n4\t5\t6", {"1|2|3", "4|5|6", "a3|b3|c3"}},
        {"LF", "1\t2\t3\n4\t5\t6\n", {"1|2|3", "4|5|6", "a3|b3|c3"}},
        {"CR", "1\t2\t3\r4\t5\t6\r", {"1|2|3", "4|5|6", "a3|b3|c3"}},
        {"mixed, ending in a lone CR", "1\r\n2\n3\r", {"1|b1|c1", "2|b2|c2", "3|b3|c3"}},
        {"a trailing TAB delivers no cell", "1\t\r\n4\t5", {"1|b1|c1", "4|5|c2", "a3|b3|c3"}},
        {"TABs in a row deliver empty cells", "\t\t3\r\n", {"||3", "a2|b2|c2", "a3|b3|c3"}},
        {"fewer cells leave the rest", "1\r\n4\t5", {"1|b1|c1", "4|5|c2", "a3|b3|c3"}},
        {"more cells are dropped", "1\t2\t3\t4\t5\r\n6", {"1|2|3", "6|b2|c2", "a3|b3|c3"}},
        {"an empty line changes nothing", "1\r\n\r\n3", {"1|b1|c1", "a2|b2|c2", "3|b3|c3"}},
        {"UTF-8", "Ёлка\t€ Ω", {"Ёлка|€ Ω|c1", "a2|b2|c2", "a3|b3|c3"}},
        // The whole input decides: "Сё" alone in the code page would pass for UTF-8.
        {"Windows-1251 when not UTF-8",
         TextToAnsi(QStringLiteral("Ёлка\tСё\r\nЯ")),
         {"Ёлка|Сё|c1", "Я|b2|c2", "a3|b3|c3"}},
        {"input beyond the records is appended",
         "1\r\n2\r\n3\r\n4\t5",
         {"1|b1|c1", "2|b2|c2", "3|b3|c3", "4|5|"}},
        {"empty input", "", {"a1|b1|c1", "a2|b2|c2", "a3|b3|c3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeTextGrid({{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}});
        ImportText(Grid, c.Text);
        EXPECT_EQ(Data->GetState(), dsBrowse);
        // In the case with four lines the last finds no record and is appended, and its C stays
        // null: "4|5|".
        EXPECT_EQ(Rows(), c.Rows);
    }
}

TEST_F(GridImportTest, ALargeTextIsReadInOnePass)
{
    // No records, so each line is appended; 40 characters is just the length of the full cells.
    MakeTextGrid({}, 40);
    QByteArray text;
    // A line is 82 bytes: two cells of 40, the TAB and the LF.
    const QByteArray line = QByteArray(40, 'x') + '\t' + QByteArray(40, 'y') + "\n";
    // 50 MiB of such lines are 639376 records, enough to make a reader whose cost per line grows
    // with the input far too slow.
    while (text.size() < 50 * 1024 * 1024)
        text += line;
    // Exact, as the text holds only whole lines here; it has to be taken before the long cell is
    // added.
    const int lines = int(text.size() / line.size());
    // One cell of the whole text has no line end at all: read whole, it is too long for its field,
    // which the user hears of instead of finding it cut.
    text += QByteArray(1024 * 1024, 'z');
    TDialogScript script;
    script.Answer(mrYes);
    ImportText(Grid, text);
    // The refused cell still has its own record, appended and then left with an empty A.
    EXPECT_EQ(Data->GetRecordCount(), lines + 1);
    ASSERT_EQ(script.Calls().size(), 1);
    EXPECT_TRUE(script.Calls()[0].Text.contains(QStringLiteral("Текст из 1048576 символов")))
        << script.Calls()[0].Text.toStdString();
    Data->First();
    EXPECT_EQ(Data->FieldByName(QStringLiteral("B"))->GetAsString(), QString(40, u'y'));
    Data->Last();
    EXPECT_TRUE(Data->FieldByName(QStringLiteral("A"))->IsNull());
}

TEST_F(GridImportTest, LookupAndKeyListTextsTakeTheirKeys)
{
    auto* types = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(types, QStringLiteral("ID"));
    AddField<TStringField>(types, QStringLiteral("TITLE"), 20);
    types->Open();
    // As this record stands before "10", a search for a leading match alone would stop here and
    // give the key 1.
    AppendRecord(types, {Variant(1), Variant(QStringLiteral("100"))});
    AppendRecord(types, {Variant(2), Variant(QStringLiteral("10"))});
    AppendRecord(types, {Variant(3), Variant(QStringLiteral("Меркурий"))});
    Data = new TRxMemoryData(&Owner);
    AddField<TIntegerField>(Data, QStringLiteral("TYPEID"));
    AddField<TStringField>(Data, QStringLiteral("KIND"), 5);
    AddTypeLookup(Data, types);
    Data->Open();
    Grid = MakeGrid(MakeSource(Data));
    Grid->GetColumns()->Add()->SetFieldName(QStringLiteral("TYPENAME"));
    TColumnEh* kind = Grid->GetColumns()->Add();
    kind->SetFieldName(QStringLiteral("KIND"));
    kind->GetKeyList()->Add(QStringLiteral("1"));
    kind->GetKeyList()->Add(QStringLiteral("2"));
    kind->GetPickList()->Add(QStringLiteral("Первый"));
    kind->GetPickList()->Add(QStringLiteral("Второй"));
    Grid->HandleNeeded();
    // The record starts as key 1 and kind 9, so these values show a cell left alone. In "мерк" the
    // TAB ends the line and delivers no second cell, hence the 9. A lookup text without a match
    // changes nothing and raises no box, while an unknown pick-list text asks.
    const struct {
        const char* Name;
        QByteArray Text;
        QString TypeId;
        QString Kind;
        int Boxes;
    } cases[] = {
        {"an equal text wins over a leading match that comes first", "10\tвторой", "2", "2", 0},
        {"case ignored", "меркурий\tПЕРВЫЙ", "3", "1", 0},
        {"a leading match when none is equal", "мерк\t", "3", "9", 0},
        {"no match keeps the key", "нет", "1", "9", 0},
        // The key list's field keeps its value; the user hears of it.
        {"a text not in the pick list", "100\tТретий", "1", "9", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EmptyData();
        AppendRecord(Data, {Variant(1), Variant(QStringLiteral("9"))});
        Data->First();
        TDialogScript script;
        for (int i = 0; i < c.Boxes; ++i)
            script.Answer(mrYes);
        ImportText(Grid, c.Text);
        EXPECT_EQ(script.Calls().size(), c.Boxes);
        EXPECT_EQ(Rows(), QStringList({c.TypeId + QLatin1Char('|') + c.Kind}));
    }
}

TEST_F(GridImportTest, ErrorBoxYesGoesOnAllStopsAskingAndNoCancelsTheRecordAndStops)
{
    Data = new TRxMemoryData(&Owner);
    AddField<TStringField>(Data, QStringLiteral("NAME"), 20);
    AddField<TIntegerField>(Data, QStringLiteral("NUM"));
    Data->Open();
    Grid = MakeGrid(MakeSource(Data));
    Grid->HandleNeeded();
    const QByteArray text = "a\tx\r\nb\t2\r\nc\ty\r\nd\tz";
    const struct {
        const char* Name;
        QList<TModalResult> Answers;
        QStringList Rows;
    } cases[] = {
        {"Yes each time", {mrYes, mrYes, mrYes}, {"a|1", "b|2", "c|3", "d|4"}},
        {"All", {mrAll}, {"a|1", "b|2", "c|3", "d|4"}},
        // The name written before the refused number goes with the cancelled record.
        {"No", {mrYes, mrNo}, {"a|1", "b|2", "o3|3", "o4|4"}},
        {"No at once", {mrNo}, {"o1|1", "o2|2", "o3|3", "o4|4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EmptyData();
        for (int i = 1; i <= 4; ++i)
            AppendRecord(Data, {Variant(QStringLiteral("o%1").arg(i)), Variant(i)});
        Data->First();
        TDialogScript script;
        for (TModalResult answer : c.Answers)
            script.Answer(answer);
        // No leaves silently, as the grid's paste ends on it.
        bool aborted = false;
        try {
            ImportText(Grid, text);
        } catch (const EAbort&) {
            aborted = true;
        }
        EXPECT_EQ(aborted, c.Answers.contains(mrNo));
        // Asserted since the first box is read below; too many boxes would mean All had been
        // forgotten.
        ASSERT_EQ(script.Calls().size(), c.Answers.size());
        EXPECT_TRUE(
            script.Calls()[0].Text.startsWith(QStringLiteral("Error during insert value:\n")));
        EXPECT_TRUE(script.Calls()[0].Text.endsWith(QStringLiteral("\n\nIgnore error?")));
        EXPECT_EQ(script.Calls()[0].Buttons, (QList<TModalResult>{mrYes, mrNo, mrAll}));
        // Holds after No too: the record being written is cancelled and not left in edit state.
        EXPECT_EQ(Data->GetState(), dsBrowse);
        EXPECT_EQ(Rows(), c.Rows);
    }
}

// The walk by selection kind, over the places of the demo database and a memory dataset of the
// same fields. Each store starts with six records "p1|1" .. "p6|6" (PNumber, PPositionCh).
enum class ImportStore { Memory, Sqlite };

class GridImportWalkTest : public GridImportTest,
                           public ::testing::WithParamInterface<ImportStore> {
protected:
    // Makes a new store for each call, so every case starts from the same six records whatever the
    // one before changed.
    void Bind()
    {
        if (GetParam() == ImportStore::Memory) {
            auto* data = new TRxMemoryData(&Owner);
            AddField<TIntegerField>(data, QStringLiteral("PIndex"));
            AddField<TStringField>(data, QStringLiteral("PNumber"), 15);
            AddField<TIntegerField>(data, QStringLiteral("PPositionCh"));
            data->Open();
            for (int i = 1; i <= 6; ++i)
                AppendRecord(data, {Variant(i)});
            Places = data;
        } else {
            // The counter gives each call its own directory, so a changed database is not opened
            // again.
            const QString directory = QDir(Dir.path()).filePath(QString::number(++Databases));
            auto* places = new TADODataSet(&Owner);
            places->SetConnection(ConnectDemoDatabase(directory, &Owner));
            places->SetCommandText(QStringLiteral("select * from TPositionCH"));
            places->Open();
            // The demo table may hold more places than six; cutting from the end leaves the first
            // six.
            while (places->GetRecordCount() > 6) {
                places->Last();
                places->Delete();
            }
            Places = places;
        }
        int i = 0;
        for (Places->First(); !Places->GetEof(); Places->Next()) {
            ++i;
            Places->Edit();
            Places->FieldByName(QStringLiteral("PNumber"))
                ->SetAsString(QStringLiteral("p%1").arg(i));
            Places->FieldByName(QStringLiteral("PPositionCh"))->SetAsInteger(i);
            Places->Post();
        }
        Places->First();
        Grid = MakeGrid(MakeSource(Places));
        Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgMultiSelect});
        Grid->GetColumns()->Add()->SetFieldName(QStringLiteral("PNumber"));
        Grid->GetColumns()->Add()->SetFieldName(QStringLiteral("PPositionCh"));
        Grid->HandleNeeded();
    }
    void GoTo(int RecNo) { Places->SetRecNo(RecNo); }
    TBookmark BookmarkOf(int RecNo)
    {
        GoTo(RecNo);
        return Places->GetBookmark();
    }
    QStringList PlaceRows()
    {
        QStringList rows;
        // Does not return to the current record, unlike Rows() of the base.
        for (Places->First(); !Places->GetEof(); Places->Next())
            rows << Places->FieldByName(QStringLiteral("PNumber"))->GetAsString() +
                        QLatin1Char('|') +
                        Places->FieldByName(QStringLiteral("PPositionCh"))->GetAsString();
        return rows;
    }

    // The base's Data stays null in these tests, so their rows are read by PlaceRows() and not by
    // Rows().
    TDataSet* Places = nullptr;
    QTemporaryDir Dir;
    int Databases = 0;
};

TEST_P(GridImportWalkTest, EachSelectionKindReceivesTheInputWhereItSays)
{
    const struct {
        const char* Name;
        std::function<void()> Select;
        QByteArray Text;
        QStringList Rows;
    } cases[] = {
        {"nothing selected: overwrite from the current record, then append",
         [this] { GoTo(5); },
         "n1\t11\r\nn2\t12\r\nn3\t13",
         {"p1|1", "p2|2", "p3|3", "p4|4", "n1|11", "n2|12", "n3|13"}},
        {"nothing selected, appending not allowed",
         [this] {
             // Records 5 and 6 take the first two lines; the third has no record and is not added.
             GoTo(5);
             Grid->SetAllowedOperations(AllDBGridEhOperations -
                                        TDBGridEhAllowedOperations{alopAppendEh});
         },
         "n1\t11\r\nn2\t12\r\nn3\t13",
         {"p1|1", "p2|2", "p3|3", "p4|4", "n1|11", "n2|12"}},
        {"nothing selected, from the current column",
         [this] {
             // Starts in the second column, so 21 and 22 go there and the next cell lies beyond
             // the last column.
             GoTo(2);
             Grid->SetCurrentDataColumn(1);
         },
         "21\tdropped\r\n22",
         {"p1|1", "p2|21", "p3|22", "p4|4", "p5|5", "p6|6"}},
        {"bookmarks",
         [this] {
             // Selected as 5 and then 2, yet b1 goes to record 2: the input follows the order of
             // the records, not of the selecting. The third line is left over.
             for (int recNo : {5, 2}) {
                 GoTo(recNo);
                 Grid->SelectedRows()->SetCurrentRowSelected(true);
             }
         },
         "b1\t21\r\nb2\t22\r\nb3\t23",
         {"p1|1", "b1|21", "p3|3", "p4|4", "b2|22", "p6|6"}},
        {"rectangle",
         [this] {
             // Drawn upwards from record 4 to 3 in the first column only. The input still starts
             // at record 3, 99 falls outside the rectangle and r3 finds no record.
             Grid->Selection()->Rectangle()->MoveCorner(0, BookmarkOf(4), false);
             Grid->Selection()->Rectangle()->MoveCorner(0, BookmarkOf(3), true);
         },
         "r1\t99\r\nr2\r\nr3",
         {"p1|1", "p2|2", "r1|3", "r2|4", "p5|5", "p6|6"}},
        {"columns",
         [this] { Grid->Selection()->Columns()->SelectColumn(Grid->GetColumns()->Items(1), true); },
         "31\r\n32",
         {"p1|31", "p2|32", "p3|3", "p4|4", "p5|5", "p6|6"}},
        {"everything",
         [this] { Grid->Selection()->SelectAll(); },
         "a\t41\r\nb\t42",
         {"a|41", "b|42", "p3|3", "p4|4", "p5|5", "p6|6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Bind();
        c.Select();
        ImportText(Grid, c.Text);
        EXPECT_EQ(Places->GetState(), dsBrowse);
        EXPECT_EQ(PlaceRows(), c.Rows);
    }
}

TEST_P(GridImportWalkTest, InInsertStateTheInputBecomesNewRecordsBeforeTheCurrentOneInOrder)
{
    Bind();
    GoTo(3);
    // The new record stands before p3 and takes the first line; the next lines become records
    // after it, still before p3. The line end after i3 adds no empty record.
    Places->Insert();
    ImportText(Grid, "i1\t21\r\ni2\t22\r\ni3\t23\r\n");
    EXPECT_EQ(Places->GetState(), dsBrowse);
    EXPECT_EQ(PlaceRows(), QStringList({"p1|1", "p2|2", "i1|21", "i2|22", "i3|23", "p3|3", "p4|4",
                                        "p5|5", "p6|6"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, GridImportWalkTest,
                         ::testing::Values(ImportStore::Memory, ImportStore::Sqlite),
                         [](const ::testing::TestParamInfo<ImportStore>& Info) {
                             // The test names end in /Memory or /Sqlite instead of an index, which
                             // shows the failing store.
                             return Info.param == ImportStore::Memory ? "Memory" : "Sqlite";
                         });

TEST_F(GridImportTest, AFileIsReadLikeAStreamAndAMissingOneChangesNothing)
{
    MakeTextGrid({{"a1", "b1", "c1"}});
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("rows.txt"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x\ty\r\nz");
    // Closing writes out what is still buffered, before the reader opens the file.
    file.close();
    TDBGridEhImportAsText reader;
    reader.SetGrid(Grid);
    EXPECT_FALSE(ErrorMessageOf<EStreamError>([&] {
                     reader.ImportGridFromFile(dir.filePath(QStringLiteral("missing.txt")), false);
                 }).isEmpty());
    EXPECT_EQ(Rows(), QStringList({"a1|b1|c1"}));
    reader.ImportGridFromFile(name, false);
    // x and y replace A and B of the record, c1 stays, and the second line is appended with only A
    // filled.
    EXPECT_EQ(Rows(), QStringList({"x|y|c1", "z||"}));
}

// Deleting the selected records deletes only those: a record deleted elsewhere since it was
// selected leaves the cursor off its bookmark, and no other record may go in its place.
TEST_P(GridImportWalkTest, DeletingSelectedRecordsDeletesOnlyThose)
{
    Bind();
    Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgConfirmDelete});
    for (int recNo : {1, 2, 4}) {
        GoTo(recNo);
        Grid->SelectedRows()->SetCurrentRowSelected(true);
    }
    // Deletes p2 past the grid, so its bookmark in the selection now leads to no record. Deleting
    // whatever is current after a failed return to it could take a neighbour such as p3 instead.
    GoTo(2);
    Places->Delete();
    DeleteDBGridEhSelection(Grid, false);
    EXPECT_EQ(PlaceRows(), QStringList({"p3|3", "p5|5", "p6|6"}));
    EXPECT_EQ(Grid->Selection()->GetKind(), gstNon);
}
