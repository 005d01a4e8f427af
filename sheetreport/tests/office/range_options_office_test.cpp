// Range options, pivot tables and multi-sheet reports with the real office: records of an
// in-memory dataset go through the report's own transfer into templates these tests write, and
// the office's workbook is read back through its own interface.
#include "../office_files.h"
#include "memtable/memory_dataset.h"
#include "office_report_test.h"
#include "platform/db/field_kinds.h"
#include "sheetreport/data_sources.h"
#include "sheetreport/g2_pivot_table.h"
#include "testing/office_tests.h"

namespace {

// A template of the sheets "Cover" and "Data": in "Data" the captions Name and Value in row 2,
// the record row 3 (service column A) and the options row 4 with the given texts (A4 the range
// options, B4 and C4 the columns'), the range named RangeTable; A2 of "Data" holds SheetOptions.
QString WriteRecordTemplate(const QString& Path, const QString& RangeOptions,
                            const QString& NameOptions, const QString& ValueOptions,
                            const QString& SheetOptions = QString())
{
    return RunPython(QStringLiteral(R"(import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
book = openpyxl.Workbook()
book.active.title = 'Cover'
book['Cover']['B2'] = 'Cover'
sheet = book.create_sheet('Data')
for column, field in zip('BC', ('Name', 'Value')):
    sheet[column + '2'] = field
    sheet[column + '3'] = '=RxMD_' + field
    sheet[column + '3'].data_type = 's'
    sheet[column + '3'].number_format = '0' if field == 'Value' else 'General'
for cell, text in zip(('A4', 'B4', 'C4', 'A2'), sys.argv[2:]):
    if text: sheet[cell] = text
book.defined_names.append(DefinedName('RangeTable', attr_text='Data!$A$3:$C$4'))
book.save(sys.argv[1])
)"),
                     {Path, RangeOptions, NameOptions, ValueOptions, SheetOptions});
}

// The report's own source; with BuildPivots it builds its pivot tables on the filled range before
// the range options take the options row out of the name.
class TPivotingSource : public Tg2DataSource {
public:
    using Tg2DataSource::Tg2DataSource;
    void ApplyRangeOptions() override
    {
        if (BuildPivots)
            PivotTables()->BuildAll();
        Tg2DataSource::ApplyRangeOptions();
    }
    bool BuildPivots = false;
};

class RangeOptionsOffice : public OfficeReportTest {
protected:
    RangeOptionsOffice() : OfficeReportTest(QStringLiteral("Records.xlsx"))
    {
        Data = new TRxMemoryData(&Owner);
        Data->SetName(QStringLiteral("RxMD"));
        auto* name = new TStringField(&Owner);
        name->SetFieldName(QStringLiteral("Name"));
        name->SetSize(20);
        name->SetDataSet(Data);
        auto* value = new TFloatField(&Owner);
        value->SetFieldName(QStringLiteral("Value"));
        value->SetDataSet(Data);
        Data->Open();
        Source = new TPivotingSource(Report->GetDataSources());
        Source->SetDataSet(Data);
        Source->SetAlias(QStringLiteral("RxMD"));
        Source->SetRange(QStringLiteral("RangeTable"));
    }

    void AddRecords(const QList<std::pair<QString, double>>& Records)
    {
        for (const auto& [name, value] : Records) {
            Data->Append();
            Data->GetFields()->Fields(0)->SetValue(Variant(name));
            Data->GetFields()->Fields(1)->SetValue(Variant(value));
            Data->Post();
        }
    }
    bool Build(const QString& RangeOptions, const QString& NameOptions, const QString& ValueOptions,
               const QString& SheetOptions = QString())
    {
        EXPECT_EQ(WriteRecordTemplate(TemplatePath, RangeOptions, NameOptions, ValueOptions,
                                      SheetOptions),
                  "");
        const bool built = MakeReport();
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
        return built;
    }
    IWorkbookPtr Book() { return TxlEventsSink::Instance()->Application()->Workbooks()->Item(1); }
    IWorksheetPtr Sheet(const QString& Name) { return Book()->Worksheets()->Item(Name); }
    QString SheetNames()
    {
        QStringList names;
        IWorksheetsPtr sheets = Book()->Worksheets();
        for (int i = 1; i <= sheets->Count(); ++i)
            names << sheets->Item(i)->Name();
        return names.join(u'|');
    }
    // Rows From to To of columns A to C of the sheet as "a,b,c" lines of their values.
    QString Rows(const QString& Name, int From, int To)
    {
        QStringList lines;
        const IWorksheetPtr sheet = Sheet(Name);
        for (int row = From; row <= To; ++row) {
            QStringList cells;
            for (int column = 1; column <= 3; ++column)
                cells << sheet->Cells(row, column)->Value().AsString();
            lines << cells.join(u',');
        }
        return lines.join(u'\n');
    }
    QString NamedArea() { return Book()->Names()->Item(QStringLiteral("RangeTable"))->RefersTo(); }

    TComponent Owner{nullptr};
    TRxMemoryData* Data = nullptr;
    TPivotingSource* Source = nullptr;
};

} // namespace

TEST_F(RangeOptionsOffice, SumWithoutGroupLeavesASubtotalFormulaBelowTheName)
{
    for (int i = 1; i <= 20; ++i)
        AddRecords({{QStringLiteral("N%1").arg(i % 3), double(i)}});
    ASSERT_TRUE(Build(QString(), QString(), QStringLiteral("SUM")));
    EXPECT_EQ(Sheet(QStringLiteral("Data"))->Cells(23, 3)->Formula(),
              QStringLiteral("=SUBTOTAL(9, C3:C22)"));
    EXPECT_EQ(Sheet(QStringLiteral("Data"))->Cells(23, 3)->Value().AsString(),
              QStringLiteral("210"));
    EXPECT_EQ(NamedArea(), QStringLiteral("=Data!$A$3:$C$22"));
}

TEST_F(RangeOptionsOffice, GroupSortsAndAddsTotalsAndCollapseShowsLevelTwo)
{
    AddRecords({{"B", 1}, {"A", 2}, {"B", 3}, {"A", 4}});
    Report->SetOptions(Report->GetOptions() | Tg2ReportOptionsSet{roAutoSave});
    Report->FOnBeforeWorkbookSave = [this](TxlReportG2*, QString& name, QString& path, bool) {
        name = QStringLiteral("Saved.xls");
        path = Folder.path();
    };
    ASSERT_TRUE(Build(QString(), QStringLiteral("GROUP;COLLAPSE"), QStringLiteral("SUM")));
    // Sorted by name, a total after each group and a grand total; the options row is gone, and
    // the outline shows the totals only.
    const QString rows = RunPython(QStringLiteral(R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_name('Data')
for r in range(2, sheet.nrows):
    hidden = r in sheet.rowinfo_map and sheet.rowinfo_map[r].hidden
    print(sheet.cell_value(r, 1), sheet.cell_value(r, 2), 'hidden' if hidden else '', sep='|')
)"),
                                   {Folder.filePath(QStringLiteral("Saved.xls"))});
    const QStringList lines = rows.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 7) << rows.toStdString();
    QStringList hidden;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].endsWith(QStringLiteral("|hidden")))
            hidden << QString::number(i + 3);
    EXPECT_EQ(hidden.join(u' '), QStringLiteral("3 4 6 7")) << "the records, not the totals";
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("A|2.0|")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("A|4.0|")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("|6.0|"))) << rows.toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("B|1.0|")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("B|3.0|")));
    EXPECT_TRUE(lines[5].contains(QStringLiteral("|4.0|"))) << rows.toStdString();
    EXPECT_TRUE(lines[6].contains(QStringLiteral("|10.0|"))) << rows.toStdString();
}

TEST_F(RangeOptionsOffice, PivotBuildAllMakesATableOnANewSheetBeforeTheSource)
{
    AddRecords({{"A", 1}, {"B", 2}, {"A", 3}});
    Source->BuildPivots = true;
    struct Case {
        const char* Options;
        QString Rows; // the table's first rows: captions, items and the grand total
    };
    // The filter button's and the grand total's captions are the office's own words.
    const bool russian = OfficeSpeaksRussian();
    const QString filter = russian ? QStringLiteral("Фильтр") : QStringLiteral("Filter");
    const QString total =
        russian ? QStringLiteral("Итог Результат") : QStringLiteral("Total Result");
    const Case cases[] = {
        {"PIVOT\\NAME=Summary\\ROWGRAND\\COLUMNGRAND",
         filter + ",,\n,,\nName,Value ,\nA,4,\nB,2,\n" + total + ",6,"},
        {"PIVOT\\NAME=Summary", filter + ",,\n,,\nName,Value ,\nA,4,\nB,2,\n,,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Options);
        ASSERT_TRUE(Build(QString::fromLatin1(c.Options), QStringLiteral("ROW"),
                          QStringLiteral("DATA;SUM")));
        EXPECT_EQ(SheetNames(), QStringLiteral("Cover|SUMMARY|Data|G2TempSheet"));
        const IPivotTablesPtr tables = Sheet(QStringLiteral("SUMMARY"))->PivotTables();
        ASSERT_EQ(tables->Count(), 1);
        EXPECT_EQ(tables->Item(1)->RowGrand(), QByteArray(c.Options).contains("ROWGRAND"));
        // The table starts at B4 (no page fields), where the office puts its filter button
        // and a blank row above the captions.
        QStringList lines;
        const IWorksheetPtr sheet = Sheet(QStringLiteral("SUMMARY"));
        for (int row = 4; row <= 9; ++row) {
            QStringList cells;
            for (int column = 2; column <= 4; ++column)
                cells << sheet->Cells(row, column)->Value().AsString();
            lines << cells.join(u',');
        }
        EXPECT_EQ(lines.join(u'\n'), c.Rows);
        Book()->Close(false);
    }
}

TEST_F(RangeOptionsOffice, MultisheetNamesItsSheetsAfterTheMasterRecords)
{
    auto* master = new TRxMemoryData(&Owner);
    master->SetName(QStringLiteral("Master"));
    auto* name = new TStringField(&Owner);
    name->SetFieldName(QStringLiteral("Title"));
    name->SetSize(20);
    name->SetDataSet(master);
    master->Open();
    Tg2DataSource* masterSource = Report->GetDataSources()->Add();
    masterSource->SetDataSet(master);
    AddRecords({{"A", 1}, {"B", 2}});
    for (const char* title : {"Text", "Text"}) {
        master->Append();
        name->SetValue(Variant(QString::fromLatin1(title)));
        master->Post();
    }
    ASSERT_TRUE(Build(QString(), QString(), QString(),
                      QStringLiteral("MULTISHEET\\Alias=Master\\Field=Title")));
    EXPECT_EQ(SheetNames(), QStringLiteral("Cover|Text|Text (2)|G2TempSheet"));
    EXPECT_EQ(Rows(QStringLiteral("Text (2)"), 3, 4), QStringLiteral(",A,1\n,B,2"));
    EXPECT_EQ(Book()->ActiveSheet()->Name(), QStringLiteral("Cover"));

    // No master records: the template sheet goes, nothing is filled.
    Book()->Close(false);
    master->First();
    while (!master->IsEmpty())
        master->Delete();
    ASSERT_TRUE(Build(QString(), QString(), QString(),
                      QStringLiteral("MULTISHEET\\Alias=Master\\Field=Title")));
    EXPECT_EQ(SheetNames(), QStringLiteral("Cover|G2TempSheet"));
}
