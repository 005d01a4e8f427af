// The three transfers of a data source with the real office, headless and private, on a template
// the test writes: the cells, formulas, formats and row heights of the filled rows and the named
// values of the header source, saved by the office and read back by openpyxl.
#include "../office_files.h"
#include "memtable/memory_dataset.h"
#include "office_report_test.h"
#include "platform/db/field_kinds.h"
#include "sheetreport/data_source.h"
#include "sheetreport/data_sources.h"
#include "testing/dataset_fields.h"

namespace {

// Sheet1: header texts in row 2 (the named values), column captions in row 4, the range
// RangeTable in A5:D7 with two template rows and the options row, "after" in A9, formulas in F1
// to F5 reading cells above, inside and below the range. Data cells are
// texts "=RxMD_Field" with number formats of their own; the names TNumber_* point at a placeholder
// holding an empty text.
QString WriteTransferTemplate(const QString& Path)
{
    return RunPython(QStringLiteral(R"(import sys, openpyxl
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'Sheet1'
def text(address, value, number_format='General'):
    cell = sheet[address]
    cell.value = value
    cell.data_type = 's'
    cell.number_format = number_format
sheet['H1'] = '=""'
for field, column in (('NUMPROTOKOL', 'B'), ('TIP', 'C'), ('OTHER', 'D')):
    sheet[column + '2'] = '=TNumber_' + field
    book.defined_names.append(DefinedName('TNumber_' + field, attr_text='Sheet1!$H$1'))
sheet['B4'], sheet['C4'], sheet['D4'] = 'Name', 'Num', 'Double'
text('B5', '=RxMD_Name')
text('C5', '=RxMD_Num', '0.00')
sheet['D5'] = '=C5*2'
sheet['D5'].font = Font(bold=True)
text('B6', '=RxMD_Flag')
text('C6', '=RxMD_When', 'DD.MM.YYYY')
sheet['D6'] = 'fixed'
sheet.row_dimensions[5].height = 30
sheet['A9'] = 'after'
for row, formula in enumerate(('=A9', '=A4', '=SUM(A4:A7)', '=SUM(A5:A7)', '=SUM(A6:A9)'), 1):
    sheet['F%d' % row] = formula
book.defined_names.append(DefinedName('RangeTable', attr_text='Sheet1!$A$5:$D$7'))
book.save(sys.argv[1])
)"),
                     {Path});
}

// Rows 2 to LastRow of Sheet1 as values (one line a row, cells joined by "|"), then the formula
// and bold flag of column D, the number formats of column C ("date" for any date format: an
// office whose locale writes its dates as "DD.MM.YYYY" saves that one as its short date) and the
// heights of the record rows, and the hidden sheet's row 4 with the names that point into it.
QString ReadTransferResult(const QString& Path, int LastRow)
{
    return RunPython(QStringLiteral(R"(import sys, openpyxl
from openpyxl.styles.numbers import is_date_format
path, last = sys.argv[1], int(sys.argv[2])
values = openpyxl.load_workbook(path, data_only=True)
formulas = openpyxl.load_workbook(path)
sheet, raw = values['Sheet1'], formulas['Sheet1']
def show(value):
    return '' if value is None else repr(value)
for row in range(2, last + 1):
    print('|'.join(show(sheet.cell(row, column).value) for column in range(1, 5)))
for row in range(5, last - 2):
    number_format = raw.cell(row, 3).number_format
    print(row, raw.cell(row, 4).value, raw.cell(row, 4).font.b,
          'date' if is_date_format(number_format) else number_format,
          raw.row_dimensions[row].height, sep='|')
temp = values['G2TempSheet']
print('|'.join(show(temp.cell(4, column).value) for column in range(1, 5)))
for name in sorted(formulas.defined_names.definedName, key=lambda name: name.name):
    if name.name.startswith('TNumber'):
        print(name.name, name.attr_text)
)"),
                     {Path, QString::number(LastRow)});
}

// The dataset outlives the report that refers to it.
class TransferOfficeTest : public DataSetFields, public OfficeReportTest {
protected:
    TransferOfficeTest() : OfficeReportTest(QStringLiteral("Transfer.xlsx"))
    {
        EXPECT_EQ(WriteTransferTemplate(TemplatePath), "");
        Tg2DataSource* header = Report->GetDataSources()->Add();
        header->FOnGetDataInfo = [](Tg2DataSource*, TStrings* fields, QString& name, int& count) {
            fields->SetText(QStringLiteral("NumProtokol\nTip\n"));
            name = QStringLiteral("TNumber");
            count = 1;
        };
        header->FOnGetFieldValue = [](Tg2DataSource*, int, const QString& field, int,
                                      Variant& value) {
            value = field == "NUMPROTOKOL" ? Variant("00012345") : Variant("=x");
        };
        Data = new TRxMemoryData(&Owner);
        AddField<TStringField>(Data, QStringLiteral("NAME"), 400);
        AddField<TIntegerField>(Data, QStringLiteral("NUM"));
        AddField<TBooleanField>(Data, QStringLiteral("FLAG"));
        AddField<TDateTimeField>(Data, QStringLiteral("WHEN"));
        Data->Open();
        Tg2DataSource* rows = Report->GetDataSources()->Add();
        rows->SetDataSet(Data);
        rows->SetAlias(QStringLiteral("RxMD"));
        rows->SetRange(QStringLiteral("RangeTable"));
    }

    // Builds the report in Mode and saves the workbook; the path saved to.
    QString BuildAndSave(Tg2DataExportMode Mode)
    {
        Report->SetDataExportMode(Mode);
        EXPECT_TRUE(MakeReport()) << Errors.join(u'|').toStdString();
        IWorkbooksPtr books = TxlEventsSink::Instance()->Application()->Workbooks();
        const QString path = Folder.filePath(QStringLiteral("mode%1.xlsx").arg(int(Mode)));
        books->Item(books->Count())->SaveAs(path);
        return path;
    }

    TRxMemoryData* Data = nullptr;
};

const Tg2DataExportMode AllModes[] = {demCSV, demVariant, demDDE};

} // namespace

TEST_F(TransferOfficeTest, EveryTransferWritesTheSameCells)
{
    const QString long300 = QString(300, u'y');
    const TDateTime when = EncodeDate(2026, 12, 13);
    AppendRecord(Data, {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
    AppendRecord(Data, {Variant("=x"), Variant(2), Variant(true), Variant::FromDateTime(when)});
    AppendRecord(Data, {Variant("00123"), Variant(3), Variant(false), Variant::Null()});
    AppendRecord(Data, {Variant(long300), Variant(4), Variant::Null(), Variant::Null()});
    AppendRecord(Data, {Variant("a\r\nb"), Variant(5), Variant::Null(), Variant::Null()});
    for (Tg2DataExportMode mode : AllModes) {
        SCOPED_TRACE(int(mode));
        // The text mode types each cell: a Boolean's text reads as a Boolean (saved as 1 or 0),
        // the program's date text as a date; table blocks cut texts at 255 characters.
        const QString flag = QStringLiteral("1");
        const QString unflag = QStringLiteral("0");
        const QString date = QStringLiteral("datetime.datetime(2026, 12, 13, 0, 0)");
        const QString text = long300.left(mode == demDDE ? 255 : 300);
        QStringList expected{"|'00012345'|'=x'|",
                             "|||",
                             "|'Name'|'Num'|'Double'",
                             "|||0",
                             "|||'fixed'",
                             "|'=x'|2|4",
                             "|" + flag + u'|' + date + "|'fixed'",
                             "|'00123'|3|6",
                             "|" + unflag + "||'fixed'",
                             "|'" + text + "'|4|8",
                             "|||'fixed'",
                             "|'a\\nb'|5|10",
                             "|||'fixed'",
                             "|||",
                             "'after'|||",
                             "|||"};
        // Each record's rows take the template's formula, fonts, number formats and height.
        for (int row = 5; row <= 14; row += 2)
            expected << QStringLiteral("%1|=C%1*2|True|0.00|30.0").arg(row)
                     << QStringLiteral("%1|fixed|False|date|30.0").arg(row + 1);
        // The header's texts stay texts; a field the program does not answer shows empty.
        expected << "'TNumber:'|'00012345'|'=x'|"
                 << "TNumber_NUMPROTOKOL G2TempSheet!$B$4"
                 << "TNumber_OTHER Sheet1!$H$1"
                 << "TNumber_TIP G2TempSheet!$C$4";
        EXPECT_EQ(ReadTransferResult(BuildAndSave(mode), 17), expected.join(u'\n') + u'\n');
    }
}

TEST_F(TransferOfficeTest, EmptyDataSetLeavesTheTemplateRows)
{
    for (Tg2DataExportMode mode : AllModes) {
        SCOPED_TRACE(int(mode));
        const QString result = ReadTransferResult(BuildAndSave(mode), 9);
        // Rows 5 to 7 are the template's, its data cells cleared; "after" stays in row 9.
        EXPECT_TRUE(
            result.startsWith(QStringLiteral("|'00012345'|'=x'|\n|||\n|'Name'|'Num'|'Double'\n"
                                             "|||0\n|||'fixed'\n")))
            << result.toStdString();
        EXPECT_TRUE(result.contains(QStringLiteral("\n'after'|||\n"))) << result.toStdString();
    }
}

// The rows inserted for the records move and grow the references of other cells as rows inserted
// by hand would, and the template rows taken away shrink them again.
TEST_F(TransferOfficeTest, ReferencesAroundTheRangeFollowItsRows)
{
    for (int i = 1; i <= 5; ++i)
        AppendRecord(Data, {Variant(QStringLiteral("n%1").arg(i)), Variant(i), Variant::Null(),
                            Variant::Null()});
    for (Tg2DataExportMode mode : AllModes) {
        SCOPED_TRACE(int(mode));
        EXPECT_EQ(RunPython(QStringLiteral(R"(import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1])['Sheet1']
print(' '.join(sheet.cell(row, 6).value for row in range(1, 6)))
)"),
                            {BuildAndSave(mode)}),
                  "=A16 =A4 =SUM(A4:A14) =SUM(#REF!) =SUM(A15:A16)\n");
    }
}

// A Boolean arrives as 1 or 0 under the template's number format, not the office's Boolean one;
// texts stay texts, also those that read as a Boolean or a date (which of them does depends on
// the office's locale, and so does the text format that keeps them).
TEST_F(TransferOfficeTest, ValuesTakeTheTemplatesNumberFormats)
{
    AppendRecord(Data, {Variant("13.12.2026"), Variant(1), Variant(true), Variant::Null()});
    AppendRecord(Data, {Variant("TRUE"), Variant(2), Variant(false), Variant::Null()});
    for (Tg2DataExportMode mode : {demCSV, demVariant}) {
        SCOPED_TRACE(int(mode));
        EXPECT_EQ(RunPython(QStringLiteral(R"(import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1])['Sheet1']
for row in range(5, 9):
    cell = sheet.cell(row, 2)
    print(repr(cell.value), '' if isinstance(cell.value, str) else cell.number_format)
)"),
                            {BuildAndSave(mode)}),
                  "'13.12.2026' \n1 General\n'TRUE' \n0 General\n");
    }
}
