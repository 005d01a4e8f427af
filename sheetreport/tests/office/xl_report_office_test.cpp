// The report's option cells and saving with the real office, headless and private, on templates
// these tests write. What the office saved is read back by xlrd and openpyxl and by the office's
// own conversion to CSV, each in a process of its own.
#include "../office_files.h"
#include "office_report_test.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/temp_files.h"
#include "sheetreport/xl_report.h"
#include "testing/office_conversion.h"
#include "testing/office_processes.h"
#include "testing/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A template whose sheets are given as "name|A1|A2"; each holds 42 in B2, a formula doubling it
// in B3 and a long text in the narrow column C.
QString WriteOptionTemplate(const QString& Path, const QStringList& Sheets)
{
    return RunPython(QStringLiteral(R"(import sys, openpyxl
book = openpyxl.Workbook()
book.remove(book.active)
for spec in sys.argv[2:]:
    name, a1, a2 = spec.split('|')
    sheet = book.create_sheet(name)
    if a1: sheet['A1'] = a1
    if a2: sheet['A2'] = a2
    sheet['B2'] = 42
    sheet['B3'] = '=B2*2'
    sheet['C4'] = 'a rather long text that does not fit'
    sheet.column_dimensions['C'].width = 4
book.save(sys.argv[1])
)"),
                     QStringList{Path} + Sheets);
}

// One line per sheet of a saved .xls as xlrd reads it: name, visibility (0 shown, 1 hidden), A1,
// A2, B3 and whether column C is wider than five characters.
QString ReadXlsSheets(const QString& Path)
{
    return RunPython(QStringLiteral(R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
def cell(sheet, r, c):
    return sheet.cell_value(r, c) if r < sheet.nrows and c < sheet.ncols else ''
for sheet in book.sheets():
    info = sheet.colinfo_map.get(2)
    wide = 'wide' if info is None or info.width > 5 * 256 else 'narrow'
    print(sheet.name, sheet.visibility, cell(sheet, 0, 0), cell(sheet, 1, 0), cell(sheet, 2, 1),
          wide, sep='|')
)"),
                     {Path});
}

// Path converted by a separate office process into Folder/converted; the new file's path. The
// conversions share one profile of their own, made by the first.
QString OfficeConvert(const QString& Path, const QString& Filter, const QString& Folder)
{
    static QTemporaryDir profile;
    // A failed conversion leaves no file, which the callers read as such.
    ConvertInOwnOffice(Path, Filter, Folder + QStringLiteral("/converted"), profile.path());
    const QString extension = Filter.section(u':', 0, 0);
    return Folder + QStringLiteral("/converted/") + QFileInfo(Path).completeBaseName() + u'.' +
           extension;
}

// The first sheet's values as the office's conversion to CSV (UTF-8) shows them.
QString OfficeCsv(const QString& Path, const QString& Folder)
{
    QFile csv(
        OfficeConvert(Path, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), Folder));
    return csv.open(QIODevice::ReadOnly) ? QString::fromUtf8(csv.readAll())
                                         : QStringLiteral("none");
}

// The workbook as the office converts it to the newer format and openpyxl reads it: one line per
// sheet (name, state, B3 as a formula or a value, sheet protection). This reads a workbook
// protected with a password too, which the office stores encrypted.
QString ReadProtectionAndFormulas(const QString& Path, const QString& Folder)
{
    return RunPython(QStringLiteral(R"(import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print(sheet.title, sheet.sheet_state, sheet['B3'].value, sheet.protection.sheet, sep='|')
)"),
                     {OfficeConvert(Path, QStringLiteral("xlsx"), Folder)});
}

class ReportOfficeTest : public OfficeReportTest {
protected:
    ReportOfficeTest() : OfficeReportTest(QStringLiteral("Report.xlsx")) {}

    // Builds the report over a template of the given sheets and saves it as Saved().
    bool BuildAndSave(const QStringList& Sheets)
    {
        EXPECT_EQ(WriteOptionTemplate(TemplatePath, Sheets), "");
        Report->SetOptions(Report->GetOptions() | Tg2ReportOptionsSet{roAutoSave});
        Report->FOnBeforeWorkbookSave = [this](TxlReportG2*, QString& name, QString& path, bool) {
            name = QStringLiteral("Saved.xls");
            path = Folder.path();
        };
        return Run();
    }
    bool Run() { return MakeReport(); }
    QString Saved() const { return Folder.filePath(QStringLiteral("Saved.xls")); }
    // The office's own reading of the saved workbook's structure protection.
    bool SavedStructureProtected() const
    {
        IWorkbookPtr book = TxlEventsSink::Instance()->Application()->Workbooks()->Open(Saved());
        const bool result = book->ProtectStructure();
        book->Close(false);
        return result;
    }
};

} // namespace

TEST_F(ReportOfficeTest, ReportWordsProtectTheStructureAndEverySheetAndLeaveValues)
{
    ASSERT_TRUE(BuildAndSave({"Sheet1|autosafe; onlyvalues|", "Sheet2|Title|"}))
        << Errors.join(" | ").toStdString();
    EXPECT_EQ(ReadProtectionAndFormulas(Saved(), Folder.path()), "Sheet1|visible|84|True\n"
                                                                 "Sheet2|visible|84|True\n"
                                                                 "G2TempSheet|hidden|None|True\n");
    EXPECT_TRUE(SavedStructureProtected());
    EXPECT_EQ(OfficeCsv(Saved(), Folder.path()),
              ",,\n,42,\n,84,\n,,\"a rather long text that does not fit\"\n");
}

TEST_F(ReportOfficeTest, SheetWordsFitHideAndProtectTheirOwnSheet)
{
    ASSERT_TRUE(
        BuildAndSave({"Sheet1||ROWSFIT;COLSFIT", "Sheet2||hide; autosafe", "Sheet3||Plain text"}))
        << Errors.join(" | ").toStdString();
    EXPECT_EQ(ReadXlsSheets(Saved()), "Sheet1|0|||84.0|wide\n"
                                      "Sheet2|1|||84.0|narrow\n"
                                      "Sheet3|0||Plain text|84.0|narrow\n"
                                      "G2TempSheet|1||||wide\n");
    EXPECT_EQ(ReadProtectionAndFormulas(Saved(), Folder.path()), "Sheet1|visible|=B2*2|False\n"
                                                                 "Sheet2|hidden|=B2*2|True\n"
                                                                 "Sheet3|visible|=B2*2|False\n"
                                                                 "G2TempSheet|hidden|None|False\n");
    EXPECT_FALSE(SavedStructureProtected());
}

TEST_F(ReportOfficeTest, HideLeavesTheOnlySheetShown)
{
    ASSERT_TRUE(BuildAndSave({"Sheet1||HIDE"})) << Errors.join(" | ").toStdString();
    EXPECT_EQ(KeptAs, Saved()) << "the report saved by its options is named where it is";
    EXPECT_EQ(ReadXlsSheets(Saved()), "Sheet1|0|||84.0|narrow\n"
                                      "G2TempSheet|1||||wide\n");
}

TEST_F(ReportOfficeTest, TargetBookReceivesTheSheetAsValuesAndIsClosed)
{
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("Mixed")));
    const QString target = Folder.filePath(QStringLiteral("Mixed/Target.xlsx"));
    ASSERT_EQ(RunPython(QStringLiteral(R"(import sys, openpyxl
book = openpyxl.Workbook()
book.active.title = 'Archive'
book.active['A1'] = 'old'
book.save(sys.argv[1])
)"),
                        {target}),
              "");
    ASSERT_TRUE(BuildAndSave({"Sheet1||TargetBook\\Book=" + target}))
        << Errors.join(" | ").toStdString();

    EXPECT_EQ(RunPython(QStringLiteral(R"(import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print(sheet.title, sheet['A1'].value, sheet['A2'].value, sheet['B3'].value, sep='|')
)"),
                        {target}),
              "Archive|old|None|None\nSheet1|None|None|84\n");
    EXPECT_EQ(ReadXlsSheets(Saved()), "Sheet1|0|||84.0|narrow\n"
                                      "G2TempSheet|1||||wide\n");
    EXPECT_EQ(TxlEventsSink::Instance()->Application()->Workbooks()->Count(), 1);
}

TEST_F(ReportOfficeTest, TemporaryWorkbookIsSavedThenRemovedByTheCleanUp)
{
    const QString temp = Folder.filePath(QStringLiteral("temp")) + u'/';
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("temp")));
    QFile(temp + QStringLiteral("Kept.xls")).open(QIODevice::WriteOnly);
    ASSERT_EQ(WriteOptionTemplate(TemplatePath, {"Sheet1||"}), "");
    Report->SetTempPath(temp);
    Report->SetOptions(Report->GetOptions() | Tg2ReportOptionsSet{roUseTemp});
    ASSERT_TRUE(Run()) << Errors.join(" | ").toStdString();

    const QStringList saved =
        QDir(temp).entryList({QStringLiteral("*") + TempWorkbookMarker + QStringLiteral(".xls")});
    ASSERT_EQ(saved.size(), 1);
    // The office numbers the workbooks of a template through the process.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Report\\d+ {10}\\d+ \\d+ xlrtmp\\.xls$"))
                    .match(saved[0])
                    .hasMatch())
        << saved[0].toStdString();
    EXPECT_EQ(ReadXlsSheets(temp + saved[0]), "Sheet1|0|||84.0|narrow\n"
                                              "G2TempSheet|1||||wide\n");
    EXPECT_EQ(KeptAs, temp + saved[0]);

    Report->SetTempPath(Folder.filePath(QStringLiteral("elsewhere")) + u'/');
    EXPECT_FALSE(QFile::exists(temp + saved[0]));
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("Kept.xls")));
}
