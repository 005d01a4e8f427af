// A data source's records moved into its template range by each of the three transfers, over the
// fake spreadsheet: the cells written, the template rows repeated and removed, the rows and calls
// it takes, and the named values of a source without a dataset.
#include "testing/qstring_print.h"

#include "report_fixture.h"

#include "memtable/memory_dataset.h"
#include "platform/db/field_kinds.h"
#include "sheetreport/data_source.h"
#include "testing/dataset_fields.h"

namespace {

const Tg2DataExportMode AllModes[] = {demCSV, demVariant, demDDE};

const char* ModeName(Tg2DataExportMode Mode)
{
    return Mode == demCSV ? "text" : Mode == demVariant ? "variant" : "table blocks";
}

// Sheet1 holds a header in row 4 and the range RangeTable in rows 5 to 7, columns A to D: two
// template rows (B5 name, C5 number, D5 a formula; B6 the number again, D6 a constant) and the
// options row; "after" stands in A9, below the range.
class DataTransfer : public ReportFixture, public DataSetFields {
protected:
    DataTransfer()
    {
        TFakeWorkbookData& book = AddTemplate(TemplatePath);
        book.AddName(QStringLiteral("RangeTable"), QStringLiteral("=Sheet1!R5C1:R7C4"));
        TFakeSheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
        Template = &sheet;
        sheet.SetCell(4, 2, QStringLiteral("Name")).SetCell(4, 3, QStringLiteral("Num"));
        sheet.SetCell(5, 2, QStringLiteral("=RxMD_Name"))
            .SetCell(5, 3, QStringLiteral("=rxmd_num"));
        sheet.SetCell(5, 4, QStringLiteral("=SUM(1,2)"));
        sheet.SetCell(6, 3, QStringLiteral("=RxMD_Num")).SetCell(6, 4, QStringLiteral("fixed"));
        sheet.SetCell(9, 1, QStringLiteral("after"));
        sheet.RowHeights[5] = 30;
        Data = new TRxMemoryData(&Owner);
        AddField<TStringField>(Data, QStringLiteral("NAME"), 400);
        AddField<TIntegerField>(Data, QStringLiteral("NUM"));
        Data->Open();
        Source = Report->GetDataSources()->Add();
        Source->SetDataSet(Data);
        Source->SetAlias(QStringLiteral("RxMD"));
        Source->SetRange(QStringLiteral("RangeTable"));
    }

    void AddRecords(int Count)
    {
        for (int i = 1; i <= Count; ++i)
            AppendRecord(Data, {Variant(QStringLiteral("m%1").arg(i)), Variant(i)});
    }

    IWorksheetPtr Sheet() { return LastWorkbook()->Worksheets()->Item(QStringLiteral("Sheet1")); }
    Variant Value(int Row, int Column) { return Sheet()->Cells(Row, Column)->Value(); }
    QString Formula(int Row, int Column) { return Sheet()->Cells(Row, Column)->Formula(); }
    QString RangeRef()
    {
        return LastWorkbook()->Names()->Item(QStringLiteral("RangeTable"))->RefersToR1C1();
    }

    TRxMemoryData* Data = nullptr;
    Tg2DataSource* Source = nullptr;
    TFakeSheet* Template = nullptr;
};

} // namespace

TEST_F(DataTransfer, RecordsFillTheTemplateRowsWithTheirFormulas)
{
    AddRecords(10);
    Data->First();
    Data->Next();
    for (Tg2DataExportMode mode : AllModes) {
        SCOPED_TRACE(ModeName(mode));
        Report->SetDataExportMode(mode);
        ASSERT_TRUE(Report->MakeReport(false));
        EXPECT_EQ(Data->FieldByName(QStringLiteral("NUM"))->GetAsInteger(), 2);
        // Ten records of two rows: rows 5 to 24; the template and the options row are gone.
        EXPECT_EQ(RangeRef(), "=Sheet1!R5C1:R24C4");
        for (int record = 0; record < 10; ++record) {
            SCOPED_TRACE(record);
            const int row = 5 + 2 * record;
            EXPECT_EQ(Value(row, 2), Variant(QStringLiteral("m%1").arg(record + 1)));
            EXPECT_EQ(Value(row, 3).AsInteger(), record + 1);
            EXPECT_EQ(Formula(row, 4), "=SUM(1,2)");
            EXPECT_EQ(Value(row + 1, 3).AsInteger(), record + 1);
            EXPECT_EQ(Formula(row + 1, 4), "fixed");
            // Every record row takes the height of the template's first row.
            EXPECT_EQ(Sheet()->Cells(row + 1, 1)->RowHeight(), 30);
        }
        EXPECT_EQ(Formula(26, 1), "after");
        EXPECT_EQ(Formula(4, 2), "Name");
    }
}

// Where every record row of a column holds data, the template is pasted over the empty rows
// first and the data columns written into them after it, so that no cell is read and written
// back; a handler's text that is read as a plain text or number keeps the cell's number format and
// changes nothing here. A column with data in some record rows only, a merged cell or a value
// that would take a number format of its own (here a handler's text read as a Boolean) keep the
// data first, under a paste that skips blanks. Either way the records' cells and the template's
// formulas come out the same.
TEST_F(DataTransfer, TemplateGoesFirstWhereWholeDataColumnsTakeTheRecords)
{
    const struct {
        const char* Name;
        bool WholeColumns;
        bool Merged;
        QString (*Text)(const QString& Name); // a handler's text, or none
        bool TemplateFirst;
    } cases[] = {
        {"whole data columns", true, false, nullptr, true},
        {"a column with data in one row", false, false, nullptr, false},
        {"a merged cell", true, true, nullptr, false},
        {"a handler's text", true, false, [](const QString& name) { return name.toUpper(); }, true},
        {"a handler's number", true, false,
         [](const QString& name) { return name.mid(1) + QStringLiteral(".50"); }, true},
        {"a handler's text read as a Boolean", true, false,
         [](const QString& name) { return name == u"m2" ? QStringLiteral("true") : name; }, false},
    };
    AddRecords(3);
    TField* name = Data->FieldByName(QStringLiteral("NAME"));
    Report->SetDataExportMode(demVariant);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Template->SetCell(6, 2, c.WholeColumns ? QStringLiteral("=RxMD_Name") : QString());
        Template->Merges.clear();
        if (c.Merged)
            Template->Merge(QStringLiteral("D6:E6"));
        const auto handlerText = c.Text;
        name->SetOnGetText(handlerText
                               ? [handlerText](TField* field, QString& text,
                                               bool) { text = handlerText(field->GetAsString()); }
                               : TFieldGetTextEvent());
        Fake.ClearCallLog();
        ASSERT_TRUE(Report->MakeReport(false));
        const QStringList log = Fake.CallLog();
        const auto first = [&](const char* call) {
            return std::find_if(log.begin(), log.end(), [&](const QString& entry) {
                return entry.startsWith(QLatin1String(call));
            });
        };
        EXPECT_EQ(first("Range.PasteSpecial") < first("Range.SetFormulas"), c.TemplateFirst);
        for (int record = 0; record < 3; ++record) {
            const int row = 5 + 2 * record;
            const QString text = QStringLiteral("m%1").arg(record + 1);
            EXPECT_EQ(Formula(row, 2), c.Text ? c.Text(text) : text);
            EXPECT_EQ(Value(row + 1, 3).AsInteger(), record + 1);
            EXPECT_EQ(Formula(row, 4), "=SUM(1,2)");
            EXPECT_EQ(Formula(row + 1, 4), "fixed");
            EXPECT_EQ(Formula(row + 1, 2), c.WholeColumns ? Formula(row, 2) : "");
        }
        EXPECT_EQ(RangeRef(), "=Sheet1!R5C1:R10C4");
    }
}

TEST_F(DataTransfer, EveryTransferWritesTheSameCells)
{
    const QString long300 = QString(300, u'y');
    const std::vector<Variant> names{Variant::Null(), Variant("=x"), Variant("00123"),
                                     Variant(long300), Variant("a\r\n\"b\"")};
    for (const Variant& name : names)
        AppendRecord(Data, {name, Variant::Null()});
    for (Tg2DataExportMode mode : AllModes) {
        SCOPED_TRACE(ModeName(mode));
        Report->SetDataExportMode(mode);
        ASSERT_TRUE(Report->MakeReport(false));
        QStringList cells;
        for (int record = 0; record < int(names.size()); ++record)
            cells << VarToStr(Value(5 + 2 * record, 2)) << VarToStr(Value(5 + 2 * record, 3));
        // Table blocks cut texts at 255 characters and keep double quotes; arrays cut at 512
        // and the cells of the text mode keep what the arrays keep.
        const bool blocks = mode == demDDE;
        const QString cut = long300.left(blocks ? 255 : 512);
        const QString quoted = blocks ? QStringLiteral("a\n\"b\"") : QStringLiteral("a\n'b'");
        EXPECT_EQ(cells, QStringList({"", "", "=x", "", "00123", "", cut, "", quoted, ""}));
    }
}

TEST_F(DataTransfer, EmptyDataSetLeavesTheTemplate)
{
    for (Tg2DataExportMode mode : AllModes) {
        SCOPED_TRACE(ModeName(mode));
        Report->SetDataExportMode(mode);
        ASSERT_TRUE(Report->MakeReport(false));
        EXPECT_EQ(RangeRef(), "=Sheet1!R5C1:R7C4");
        EXPECT_EQ(Formula(5, 4), "=SUM(1,2)");
        EXPECT_EQ(Formula(6, 4), "fixed");
        EXPECT_EQ(Formula(9, 1), "after");
        EXPECT_EQ(Fake.CallCount(QStringLiteral("Range.Insert")), 0);
    }
}

TEST_F(DataTransfer, RowsAreInsertedPerBlockNotPerRecord)
{
    AddRecords(3000);
    for (Tg2DataExportMode mode : AllModes) {
        SCOPED_TRACE(ModeName(mode));
        Report->SetDataExportMode(mode);
        Fake.ClearCallLog();
        ASSERT_TRUE(Report->MakeReport(false));
        const int inserts = Fake.CallCount(QStringLiteral("Range.Insert"));
        // One insert for all rows, or the spare row and one per block of about 60 KB.
        if (mode == demDDE) {
            EXPECT_LT(inserts, 10);
        } else {
            EXPECT_EQ(inserts, 1);
            EXPECT_EQ(Fake.CallCount(QStringLiteral("Range.PasteText")), mode == demCSV);
            EXPECT_EQ(Fake.CallCount(QStringLiteral("Range.SetFormulas")), mode == demVariant);
        }
        // Formulas and formats go over at most 2048 rows a time, in one paste.
        EXPECT_EQ(Fake.CallCount(QStringLiteral("Range.PasteSpecial")), 3);
        EXPECT_EQ(Formula(5 + 2 * 2999, 4), "=SUM(1,2)");
        EXPECT_EQ(Value(5 + 2 * 2999, 2), Variant(QStringLiteral("m3000")));
    }
}

namespace {

// Records of Height template rows in the range RangeTable from row 2 (column B the record's
// number in its first row, column C a formula telling the row's place in the record, rows 20
// points high), then the
// options row; "after" two rows below the range.
class FormatChunks : public ReportFixture, public DataSetFields {
protected:
    void Build(int Height, int Records)
    {
        TFakeWorkbookData& book = AddTemplate(TemplatePath);
        book.AddName(QStringLiteral("RangeTable"),
                     QStringLiteral("=Sheet1!R2C1:R%1C3").arg(Height + 2));
        TFakeSheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
        sheet.SetCell(2, 2, QStringLiteral("=RxMD_NUM"));
        for (int row = 0; row < Height; ++row) {
            sheet.SetCell(2 + row, 3, QStringLiteral("=SUM(%1)").arg(row + 1));
            sheet.RowHeights[2 + row] = 20;
        }
        sheet.SetCell(Height + 4, 1, QStringLiteral("after"));
        auto* data = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(data, QStringLiteral("NUM"));
        data->Open();
        for (int i = 1; i <= Records; ++i)
            AppendRecord(data, {Variant(i)});
        Tg2DataSource* source = Report->GetDataSources()->Add();
        source->SetDataSet(data);
        source->SetAlias(QStringLiteral("RxMD"));
        source->SetRange(QStringLiteral("RangeTable"));
        Report->SetDataExportMode(demVariant);
        ASSERT_TRUE(Report->MakeReport(false));
    }
};

} // namespace

// Formulas and formats are pasted in chunks of whole records within 2048 rows; heights that do
// not divide 2048 leave a partial last chunk, down to a single row.
TEST_F(FormatChunks, EveryRecordRowGetsTheTemplateWhateverTheChunksLeaveOver)
{
    struct Case {
        int Height;
        int Records;
        int Pastes;
    };
    for (const Case c : {Case{3, 700, 2}, Case{1, 2049, 2}, Case{5, 410, 2}, Case{2, 1024, 1}}) {
        SCOPED_TRACE(testing::Message() << c.Height << " rows, " << c.Records << " records");
        Build(c.Height, c.Records);
        const int rows = c.Height * c.Records;
        const IWorksheetPtr sheet = LastWorkbook()->Worksheets()->Item(1);
        QStringList wrong;
        for (int row = 2; row <= rows + 1; ++row) {
            const int inRecord = (row - 2) % c.Height;
            const QString formula = sheet->Cells(row, 3)->Formula();
            if (formula != QStringLiteral("=SUM(%1)").arg(inRecord + 1) ||
                sheet->Cells(row, 1)->RowHeight() != 20)
                wrong << QStringLiteral("%1: %2").arg(row).arg(formula);
        }
        EXPECT_EQ(wrong.mid(0, 5), QStringList());
        EXPECT_EQ(sheet->Cells(rows + 1 - c.Height + 1, 2)->Value().AsInteger(), c.Records);
        EXPECT_EQ(sheet->Cells(rows + 3, 1)->Formula(), "after");
        EXPECT_EQ(Fake.CallCount(QStringLiteral("Range.PasteSpecial")), c.Pastes);
        Report->GetDataSources()->Clear();
        Fake.ClearCallLog();
        Fake.Application()->Workbooks()->Item(1)->Close(false);
    }
}

namespace {

// A row of the hidden sheet (row 4 by default) from column 1, as many cells as asked, and the
// names that point into the hidden sheet with their references.
QStringList HiddenRow(const IWorkbookPtr& Book, int Columns, int Row = 4)
{
    IWorksheetPtr temp = Book->Worksheets()->Item(QStringLiteral("G2TempSheet"));
    QStringList cells;
    for (int column = 1; column <= Columns; ++column) {
        const Variant value = temp->Cells(Row, column)->Value();
        const QString kind = value.VarType() == varString ? QStringLiteral("text")
                             : value.IsEmpty()            ? QStringLiteral("empty")
                                                          : QStringLiteral("value");
        cells << kind + u':' + VarToStr(value);
    }
    return cells;
}

QStringList HiddenNames(const IWorkbookPtr& Book)
{
    QStringList names;
    IWorkbookNamesPtr all = Book->Names();
    for (int i = 1; i <= all->Count(); ++i)
        if (all->Item(i)->RefersToR1C1().contains(QStringLiteral("G2TempSheet")))
            names << all->Item(i)->Name() + u' ' + all->Item(i)->RefersToR1C1();
    names.sort();
    return names;
}

} // namespace

TEST_F(DataTransfer, HeaderValuesAreNamedTextsOnTheHiddenSheet)
{
    Source->SetEnabled(false);
    Tg2DataSource* header = Report->GetDataSources()->Add();
    header->FOnGetDataInfo = [](Tg2DataSource*, TStrings* fields, QString& name, int& count) {
        fields->SetText(QStringLiteral(
            "NumProtokol\nTip\nCount\nBad Name\nSilent\nPer/Cent\nBack\\Slash\nDash-Name\n"));
        name = QStringLiteral("TNumber");
        count = 1;
    };
    header->FOnGetFieldValue = [](Tg2DataSource*, int recNo, const QString& field, int,
                                  Variant& value) {
        EXPECT_EQ(recNo, -1);
        if (field == "NUMPROTOKOL")
            value = Variant("00012345");
        else if (field == "TIP")
            value = Variant("=x");
        else if (field == "COUNT")
            value = Variant(5);
        else if (field == "BAD NAME")
            value = Variant("b");
        else if (field == "PER/CENT")
            value = Variant("c");
        else if (field == "BACK\\SLASH")
            value = Variant("d");
        else if (field == "DASH-NAME")
            value = Variant("e");
    };
    ASSERT_TRUE(Report->MakeReport(false));
    // The source keeps its row for the sheets of a multi-sheet build.
    EXPECT_TRUE(header->OwnsTempRow());
    EXPECT_EQ(header->TempRow(), 4);
    EXPECT_EQ(HiddenRow(LastWorkbook(), 9),
              QStringList({"text:TNumber:", "text:00012345", "text:=x", "value:5", "text:b",
                           "empty:", "text:c", "text:d", "text:e"}));
    // A field whose name holds a blank, "/" or "\" has its cell but no workbook name; one the
    // application would change as a title is named by its reference.
    EXPECT_EQ(HiddenNames(LastWorkbook()),
              QStringList({"TNumber_COUNT =G2TempSheet!R4C4", "TNumber_DASH-NAME =G2TempSheet!R4C9",
                           "TNumber_NUMPROTOKOL =G2TempSheet!R4C2",
                           "TNumber_SILENT =G2TempSheet!R4C6", "TNumber_TIP =G2TempSheet!R4C3"}));
    EXPECT_EQ(HiddenRow(LastWorkbook(), 10, 5), QStringList(10, QStringLiteral("empty:")));
}

// Two sources of named values, built twice: each keeps its row, the titles its names are made
// from go before the next source writes below, and the second build names the same cells.
TEST_F(DataTransfer, NamedValuesKeepTheirRowsAndNamesOverTwoBuilds)
{
    Source->SetEnabled(false);
    for (const QString& alias : {QStringLiteral("TNumber"), QStringLiteral("Extra")}) {
        Tg2DataSource* source = Report->GetDataSources()->Add();
        source->FOnGetDataInfo = [alias](Tg2DataSource*, TStrings* fields, QString& name,
                                         int& count) {
            fields->SetText(QStringLiteral("One\nTwo\n"));
            name = alias;
            count = 1;
        };
        source->FOnGetFieldValue = [alias](Tg2DataSource*, int, const QString& field, int,
                                           Variant& value) { value = Variant(alias + field); };
    }
    for (int build = 1; build <= 2; ++build) {
        SCOPED_TRACE(build);
        ASSERT_TRUE(Report->MakeReport(false));
        EXPECT_EQ(HiddenRow(LastWorkbook(), 3, 4),
                  QStringList({"text:TNumber:", "text:TNumberONE", "text:TNumberTWO"}));
        EXPECT_EQ(HiddenRow(LastWorkbook(), 3, 5),
                  QStringList({"text:Extra:", "text:ExtraONE", "text:ExtraTWO"}));
        EXPECT_EQ(HiddenRow(LastWorkbook(), 3, 6), QStringList(3, QStringLiteral("empty:")));
        EXPECT_EQ(HiddenNames(LastWorkbook()),
                  QStringList({"Extra_ONE =G2TempSheet!R5C2", "Extra_TWO =G2TempSheet!R5C3",
                               "TNumber_ONE =G2TempSheet!R4C2", "TNumber_TWO =G2TempSheet!R4C3"}));
    }
}

TEST_F(DataTransfer, DataSetWithoutRangeNamesItsCurrentRecordInEveryMode)
{
    Source->SetRange(QString());
    AppendRecord(Data, {Variant("00123"), Variant(7)});
    for (Tg2DataExportMode mode : AllModes) {
        SCOPED_TRACE(ModeName(mode));
        Report->SetDataExportMode(mode);
        ASSERT_TRUE(Report->MakeReport(false));
        EXPECT_EQ(HiddenRow(LastWorkbook(), 3),
                  QStringList({"text:RxMD:", "text:00123", "value:7"}));
        EXPECT_EQ(HiddenNames(LastWorkbook()),
                  QStringList({"RxMD_NAME =G2TempSheet!R4C2", "RxMD_NUM =G2TempSheet!R4C3"}));
    }
}

TEST_F(DataTransfer, BlockThatCannotBeWrittenFailsTheReport)
{
    AddRecords(3);
    Data->Last();
    Report->SetDataExportMode(demDDE);
    Fake.FailOn(QStringLiteral("Range.SetValues"), QStringLiteral("Refused."));
    Dialogs.Answer(mrCancel);
    EXPECT_FALSE(Report->MakeReport(false));
    EXPECT_EQ(Dialogs.Calls().value(0).Text,
              QStringLiteral("Блок данных не удалось записать в 'Sheet1!R5C2:R10C4'."));
    EXPECT_EQ(Data->FieldByName(QStringLiteral("NUM"))->GetAsInteger(), 3);
    EXPECT_FALSE(Data->ControlsDisabled());
}

// The text transfer's date texts are read back as dates, as the other transfers write them.
TEST_F(DataTransfer, DatesArriveAsDatesInEveryMode)
{
    Source->SetRange(QString());
    Data->Close();
    AddField<TDateTimeField>(Data, QStringLiteral("WHEN"));
    AddField<TDateField>(Data, QStringLiteral("DAY"));
    AddField<TTimeField>(Data, QStringLiteral("AT"));
    Data->Open();
    const TDateTime day = EncodeDate(2026, 12, 13);
    const TDateTime time = EncodeTime(9, 5, 7, 0);
    AppendRecord(Data, {Variant("x"), Variant(1), Variant::FromDateTime(day + time),
                        Variant::FromDateTime(day), Variant::FromDateTime(time)});
    for (Tg2DataExportMode mode : AllModes) {
        SCOPED_TRACE(ModeName(mode));
        Report->SetDataExportMode(mode);
        ASSERT_TRUE(Report->MakeReport(false));
        IWorksheetPtr temp = LastWorkbook()->Worksheets()->Item(QStringLiteral("G2TempSheet"));
        const TDateTime expected[] = {day + time, day, time};
        for (int i = 0; i < 3; ++i) {
            const Variant value = temp->Cells(4, 4 + i)->Value();
            ASSERT_NE(value.VarType(), varString) << VarToStr(value).toStdString();
            EXPECT_NEAR(value.AsDouble(), expected[i], 1e-9);
        }
    }
}
