// The project's protocol templates (built by tools/report_templates) filled by the report in the
// real office: a header answered by the handlers, two protocol rows, the workbook saved and read
// back by xlrd. Skipped when the build made no templates (no office at build time).
#include "../office_files.h"
#include "memtable/memory_dataset.h"
#include "office_report_test.h"
#include "platform/db/field_kinds.h"
#include "sheetreport/data_source.h"
#include "sheetreport/data_sources.h"
#include "testing/dataset_fields.h"

#include <QFileInfo>

namespace {

// The two filled record rows (21 and 22) of a saved protocol as "value/format" for the columns
// asked, the number of rows (the options row is gone) and every cell that holds an error.
QString ReadProtocolRows(const QString& Path, const QString& Columns)
{
    // Opened with formatting_info=True because xlrd gives a cell its format index only then. Row
    // indices count from 0, so (20, 21) are sheet rows 21 and 22, and a column letter becomes its
    // offset from A: "D" is 3. %r keeps text in quotes and numbers bare, so '1' and 1.0 stay
    // distinct in the comparison. The locale prefix [$-409] is cut so that a format reads the same
    // with or without it.
    return RunPython(QStringLiteral(R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_name('Протокол')
def show(row, column):
    cell = sheet.cell(row, column)
    form = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
    return '%r/%s' % (cell.value, form.replace('[$-409]', ''))
columns = [ord(letter) - ord('A') for letter in sys.argv[2]]
for row in (20, 21):
    print(*(show(row, column) for column in columns), sep='|')
print(sheet.nrows)
for row in range(sheet.nrows):
    for column in range(sheet.ncols):
        if sheet.cell_type(row, column) == xlrd.XL_CELL_ERROR:
            print('error in', xlrd.cellname(row, column))
)"),
                     {Path, Columns});
}

// The cells of a saved protocol's sheet at the addresses, as xlrd reads them (the results the
// file stores, nothing calculated), joined by "|".
QString SavedValues(const QString& Path, const QStringList& Addresses)
{
    // Each address becomes a zero-based pair, "H9" giving row 8 and column 7. With end='' no
    // newline follows the last value, so the result compares directly with what HeaderValues
    // joins.
    return RunPython(QStringLiteral(R"(import sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_name('Протокол')
def value(address):
    row, column = xlrd.xlsx.cell_name_to_rowx_colx(address)
    return str(sheet.cell_value(row, column))
print(*(value(address) for address in sys.argv[2:]), sep='|', end='')
)"),
                     QStringList{Path} + Addresses);
}

// The header cells of the report's workbook as the office shows them, joined by "|".
QString HeaderValues(const QStringList& Addresses)
{
    // Needs the workbook still open, so it is called after MakeReport and before the fixture's
    // destructor closes the books. Item counts from 1, so Count() is the index of the last
    // workbook.
    IWorkbooksPtr books = TxlEventsSink::Instance()->Application()->Workbooks();
    IWorksheetPtr sheet =
        books->Item(books->Count())->Worksheets()->Item(QStringLiteral("Протокол"));
    QStringList values;
    for (const QString& address : Addresses)
        values << sheet->Range(address)->Value().AsString();
    return values.join(u'|');
}

// FileName serves three times: as the built template to copy, as the name of the copy in Folder
// and, without its extension, as the name of the test.
struct TTemplateCase {
    const char* FileName;
    // Chooses the columns to read: 1 takes the ten columns of a single protocol, another value
    // takes fourteen, four more for the second and third places.
    int Places;
    QStringList MeterNumberCells; // a single protocol's NumCh, or the group's NumCh1 to NumCh3
    QString MeterNumbers;         // what they show
    // Compared with the whole output of ReadProtocolRows, which ends at the row count when no cell
    // holds an error; one error cell adds a line and fails the test.
    QString Expected;
};

// DataSetFields comes first among the bases, so it is destroyed last: the report is freed in
// ~OfficeReportTest while Owner, which Rows was created with, still exists.
class ProtocolTemplatesOfficeTest : public DataSetFields,
                                    public OfficeReportTest,
                                    public ::testing::WithParamInterface<TTemplateCase> {
protected:
    // GetParam() can be used this early because GoogleTest sets the parameter before it constructs
    // the test object.
    ProtocolTemplatesOfficeTest() : OfficeReportTest(QString::fromUtf8(GetParam().FileName))
    {
        Tg2DataSource* header = Report->GetDataSources()->Add();
        // Stands in for a dataset: one field name per line, the source's name and a single record.
        // Both NumCh and NumCh1 to NumCh3 are offered, so the same source serves the single and
        // the group templates.
        header->FOnGetDataInfo = [](Tg2DataSource*, TStrings* fields, QString& name, int& count) {
            fields->SetText(QStringLiteral("NumProtokol\nUnom\nNumCh\nNumCh1\nNumCh2\nNumCh3\n"));
            name = QStringLiteral("TNumber");
            count = 1;
        };
        header->FOnGetFieldValue = [](Tg2DataSource*, int, const QString&, int index,
                                      Variant& value) {
            // The order must follow the field list above, since index picks the value by position:
            // 1 is Unom, giving 57.7.
            const Variant values[] = {Variant("ПРОТОКОЛ  ПОВЕРКИ  № 12"),
                                      Variant(57.7),
                                      Variant("№0012"),
                                      Variant("№1"),
                                      Variant("№2"),
                                      Variant("№3")};
            value = values[index];
        };
        // The order in which the fields are added is the order of the values in AppendPoint: 8
        // integers, 7 floats, then 9 strings, 24 in all. A field added or moved here needs the
        // same change there.
        Rows = new TRxMemoryData(&Owner);
        for (const char* name : {"NumPoint", "CountMeasure", "U1", "U2", "U3", "I1", "I2", "I3"})
            AddField<TIntegerField>(Rows, QString::fromLatin1(name));
        for (const char* name :
             {"PersentU", "PersentI", "U", "I", "Angle", "MeasureMax", "MeasureMin"})
            AddField<TFloatField>(Rows, QString::fromLatin1(name));
        AddField<TStringField>(Rows, QStringLiteral("KM"), 10);
        AddField<TStringField>(Rows, QStringLiteral("TimeS"), 10);
        AddField<TStringField>(Rows, QStringLiteral("Mode"), 5);
        for (const char* name : {"MeasureAverage1", "MeasureAverage2", "MeasureAverage3",
                                 "MeasureSKO1", "MeasureSKO2", "MeasureSKO3"})
            AddField<TStringField>(Rows, QString::fromLatin1(name), 20);
        Rows->Open();
        // The two points differ in the kind of text they carry. Text that looks like a number,
        // such as "0.123" or the KM "1", is expected in a cell of format @, while "есть" and
        // "0.866 C" are expected under 0.000 and General.
        AppendPoint(1, 100, 0.05, "0.866 C", "п", "0.123");
        AppendPoint(2, 80, 0.0125, "1", "ч", "есть");
        Tg2DataSource* rows = Report->GetDataSources()->Add();
        rows->SetDataSet(Rows);
        rows->SetAlias(QStringLiteral("RxMD"));
        rows->SetRange(QStringLiteral("RangeTable"));
    }

    void AppendPoint(int Number, double PercentU, double Current, const char* KM, const char* Mode,
                     const char* Result)
    {
        // Positional: the last six values are the three means, then the three SKO. The third place
        // has an empty mean and SKO, which covers blank results in the group protocol.
        AppendRecord(Rows, {Variant(Number),
                            Variant(10),
                            Variant(1),
                            Variant(1),
                            Variant(0),
                            Variant(1),
                            Variant(0),
                            Variant(0),
                            Variant(PercentU),
                            Variant(100.0),
                            Variant(57.7),
                            Variant(Current),
                            Variant(-60.0),
                            Variant(1.5),
                            Variant(-1.5),
                            Variant(QString::fromUtf8(KM)),
                            Variant("10"),
                            Variant(QString::fromUtf8(Mode)),
                            Variant(QString::fromUtf8(Result)),
                            Variant("-0.5"),
                            Variant(""),
                            Variant("0.01"),
                            Variant("0.02"),
                            Variant("")});
    }

    TRxMemoryData* Rows = nullptr;
};

} // namespace

TEST_P(ProtocolTemplatesOfficeTest, FillTheHeaderAndTheRows)
{
#ifndef LT_PROTOCOL_TEMPLATES
    GTEST_SKIP() << "the protocol templates are not built";
#else
    // The macro must be a string literal, as it is joined to "/" at compile time.
    const QString built = QStringLiteral(LT_PROTOCOL_TEMPLATES "/") + GetParam().FileName;
    if (!QFileInfo::exists(built))
        GTEST_SKIP() << "the protocol templates are not built";
    // The report was given TemplatePath in the constructor, before the file existed, so the copy
    // has to be in place before MakeReport. Working on a copy also keeps the built template out of
    // the run.
    ASSERT_TRUE(QFile::copy(built, TemplatePath));
    Report->SetOptions(Report->GetOptions() | Tg2ReportOptionsSet{roAutoSave});
    Report->FOnBeforeWorkbookSave = [this](TxlReportG2*, QString& name, QString& path, bool) {
        name = QStringLiteral("Protocol.xls");
        path = Folder.path();
    };
    ASSERT_TRUE(MakeReport()) << Errors.join(u'|').toStdString();
    // Point number, mode, U %, I A, KM, count, the phases A and C, then each place's mean and SKO.
    const QString columns =
        GetParam().Places == 1 ? QStringLiteral("BCDGHMNPTU") : QStringLiteral("BCDGHMNPTUVWXY");
    // The title, Unom and the meter numbers.
    const QStringList header = QStringList{"B1", "H9"} + GetParam().MeterNumberCells;
    const QString expectedHeader = "ПРОТОКОЛ  ПОВЕРКИ  № 12|57.7|" + GetParam().MeterNumbers;
    EXPECT_EQ(HeaderValues(header), expectedHeader);
    // The same text is expected from the file as from the open workbook, so a value shown but not
    // stored fails here.
    EXPECT_EQ(SavedValues(Folder.filePath(QStringLiteral("Protocol.xls")), header), expectedHeader);
    EXPECT_EQ(ReadProtocolRows(Folder.filePath(QStringLiteral("Protocol.xls")), columns),
              GetParam().Expected);
    // With roAutoSave the closing message must name the file saved under the handler's name, not a
    // copy in the home folder.
    EXPECT_EQ(KeptAs, Folder.filePath(QStringLiteral("Protocol.xls")));
#endif
}

namespace {

const QString SingleRows =
    "1.0/0|'п'/@|100.0/0.0##|0.05/0.0###|'0.866 C'/General|10.0/0|1.0/0|0.0/0|'0.123'/@|'0.01'/@\n"
    "2.0/0|'ч'/@|80.0/0.0##|0.0125/0.0###|'1'/@|10.0/0|1.0/0|0.0/0|'есть'/0.000|'0.01'/@\n";

// The group's columns T to Y alternate mean and SKO for each place, though the dataset keeps all
// means before all SKO: 0.123, 0.01, then -0.5, 0.02, then two blanks. The closing 22 is the row
// count, the second record being the last row.
INSTANTIATE_TEST_SUITE_P(
    EachTemplate, ProtocolTemplatesOfficeTest,
    ::testing::Values(TTemplateCase{"Report.xls", 1, {"H16"}, "№0012", SingleRows + "22\n"},
                      TTemplateCase{"ReportP.xls", 1, {"H16"}, "№0012", SingleRows + "22\n"},
                      TTemplateCase{
                          "GReport.xls",
                          3,
                          {"T19", "V19", "X19"},
                          "№1|№2|№3",
                          "1.0/0|'п'/@|100.0/0.0##|0.05/0.0###|'0.866 C'/General|10.0/0|1.0/0|"
                          "0.0/0|'0.123'/@|'0.01'/@|'-0.5'/@|'0.02'/@|''/0.000|''/0.000\n"
                          "2.0/0|'ч'/@|80.0/0.0##|0.0125/0.0###|'1'/@|10.0/0|1.0/0|0.0/0|"
                          "'есть'/0.000|'0.01'/@|'-0.5'/@|'0.02'/@|''/0.000|''/0.000\n"
                          "22\n"}),
    [](const ::testing::TestParamInfo<TTemplateCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so the extension
        // is dropped: "GReport.xls" becomes "GReport".
        return QFileInfo(QString::fromUtf8(info.param.FileName)).baseName().toStdString();
    });

} // namespace
