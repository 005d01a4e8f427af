// "Экспорт" into workbooks in the program's real private office, each workbook read back by xlrd
// and by an office of the test's own converting it to CSV.
#include "archive/archive_window.h"
#include "archive/query_builder_dialog.h"
#include "archive/query_window.h"
#include "archive/test_program_window.h"
#include "archive/tests/export_readers.h"
#include "archive/tests/table_export_fixture.h"
#include "archive/type_window.h"
#include "grid/db_grid.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/fake/dialog_script.h"
#include "testing/office_conversion.h"
#include "testing/office_processes.h"
#include "testing/python_runner.h"
#include "testing/qstring_print.h"
#include "testing/refusing_files.h"
#include "testing/shown_progress.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

// Declared by hand because their definitions stand in a unit that includes the spreadsheet's
// header, whose names cannot meet the forms' printer names in this one.
void QuitSpreadsheetForTests();
void SetOfficeMissingForTests(bool Missing);

namespace archive::test_support {
namespace {

// Each test sets the current grid and FTableName, the name for the sheet, then exports through
// FExpert into the fixture's output folder. Results are judged from the files themselves, from the
// messages recorded by a TDialogScript, and from FShownTables, which gathers the sheet lists the
// export showed when it asked for a name.
class WorkbookExportOfficeTest : public TableExportFixture {
protected:
    static void TearDownTestSuite()
    {
        // The office outlives the single tests, so it is ended here first; the check after it then
        // finds any office process left behind.
        QuitSpreadsheetForTests();
        EXPECT_EQ(OfficeProcesses(), QString());
    }
    void SetUp() override
    {
        // Skipping returns before the fixture is set up, so a machine without the office builds no
        // database copy or windows for these tests.
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            GTEST_SKIP() << "no office here";
        TableExportFixture::SetUp();
    }
    // The types grid exported to a new workbook "book.xls": its bytes.
    QByteArray ExportTypesToBook()
    {
        FExpert->SetCurrentGrid(FTip->DBTip);
        FTableName = QStringLiteral("Типы");
        FExpert->ExportCurrentTable(Out(QStringLiteral("book.xls")), 8);
        return BookBytes();
    }
    QByteArray BookBytes() const
    {
        // An unreadable or absent file gives an empty array. Tests that compare the bytes before
        // and after therefore assert first that the earlier ones are not empty; otherwise two
        // missing files would pass as equal.
        QFile book(Out(QStringLiteral("book.xls")));
        return book.open(QIODevice::ReadOnly) ? book.readAll() : QByteArray();
    }
    QString CompareSheet(const QString& Path, const QString& Sheet, const QString& Statement,
                         const QString& Kinds)
    {
        // Kinds has one entry for each column of Statement, in the same order, such as
        // "date,t,t,bool" for four columns. The tests read the answer as "same " followed by a row
        // count; trimming drops the newline Python prints.
        return RunPython(
                   QString::fromUtf8(CompareSheetScript),
                   {Path, Sheet, FDir.filePath(QStringLiteral("LT5192MDB.mdb")), Statement, Kinds})
            .trimmed();
    }
};

// Three exports go into one workbook: the first creates it, the second adds a sheet, the third
// names it without the extension. After each, the last entry of FShownTables tells which sheets
// the export found there: none, then "Типы;", then "Типы;Query;".
TEST_F(WorkbookExportOfficeTest, SheetsOfANewAndAnExistingWorkbookReadBackEqualToTheRows)
{
    // No answer is queued, as no dialog is expected; the checks of Calls() below would show any
    // message that came up.
    TDialogScript noMessages;
    FExpert->SetCurrentGrid(FTip->DBTip);
    FTableName = QStringLiteral("Типы");
    FExpert->ExportCurrentTable(Out(QStringLiteral("book.xls")), 8);
    EXPECT_EQ(FShownTables, QStringList{QString()});
    // Just the first five characters are compared, so the row count after "same " is left open.
    EXPECT_EQ(CompareSheet(Out(QStringLiteral("book.xls")), FTableName,
                           QStringLiteral("Select PTip,PIdentificator,PMaker,PClassT,PReductRate,"
                                          "PUnom,PInom,PPhase,PEnergy,PImax,PCenaDel from TTip"),
                           QStringLiteral("t,t,t,n,n,n,n,n,n,n,n"))
                  .left(5),
              QStringLiteral("same "));

    // The query is set in its two parts, which the check below joins into the statement it runs on
    // the database. The sheet and the expected rows thus come from one text.
    FSQLShape->SelectPart = QStringLiteral(
        " Select TMeasure.PDate, TTip.PTip, TTest.PNameTable, TTest.PSensitivityCB ");
    FSQLShape->FromWherePart =
        QStringLiteral(" From TMeasure, TTip, TTest where TMeasure.PPointerTip = TTip.PIndex and "
                       "TMeasure.PPointerTest = TTest.PIndex");
    FExpert->SetCurrentGrid(FSQL->DBSQL);
    FTableName = QStringLiteral("Query");
    FExpert->ExportCurrentTable(Out(QStringLiteral("book.xls")), 8);
    EXPECT_EQ(FShownTables.back(), QStringLiteral("Типы;")) << "the sheets of the workbook";
    const QString query = CompareSheet(Out(QStringLiteral("book.xls")), FTableName,
                                       FSQLShape->SelectPart + FSQLShape->FromWherePart,
                                       QStringLiteral("date,t,t,bool"));
    // "same 0" is ruled out because an empty sheet would agree with a query that returned nothing.
    EXPECT_TRUE(query.startsWith(QLatin1String("same ")) && query != QLatin1String("same 0"))
        << query.toStdString();
    // The folder holds the workbook alone, so the export left no temporary or lock file beside it.
    EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("book.xls")});
    EXPECT_TRUE(noMessages.Calls().isEmpty());

    // The office's own reading of the new sheet.
    QTemporaryDir profile;
    const QString converted = Out(QStringLiteral("csv"));
    // The codes 44 and 34 are the comma and the double quote, and the closing 2 picks the
    // workbook's second sheet. With a sheet picked this way the office adds its name to the output
    // file's, hence book-Query.csv below.
    ASSERT_EQ(
        ConvertInOwnOffice(Out(QStringLiteral("book.xls")),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,"
                                          "true,false,false,false,2"),
                           converted, profile.path()),
        QString());
    QFile csv(converted + QStringLiteral("/book-Query.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readLine().startsWith("PDate,PTip,PNameTable,PSensitivityCB"));

    // Named without its extension, the workbook is the same one.
    FExpert->SetCurrentGrid(FTest->DBTest);
    FTableName = QStringLiteral("Программы");
    FExpert->ExportCurrentTable(Out(QStringLiteral("book")), 8);
    EXPECT_EQ(FShownTables.back(), QStringLiteral("Типы;Query;"));
    // Had the bare name been taken literally, a second file "book" would stand here.
    EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("book.xls")});
    EXPECT_TRUE(noMessages.Calls().isEmpty());
}

// The runs grid's dates carry the time of the run: the sheet shows it in the date column.
TEST_F(WorkbookExportOfficeTest, TheRunsGridsSheetShowsEachRunsDateWithItsTime)
{
    TDialogScript noMessages;
    // This DBTest belongs to the runs window; the grid of the same name in FTest lists the test
    // programs.
    FExpert->SetCurrentGrid(FArchiv->DBTest);
    FTableName = QStringLiteral("Runs");
    FExpert->ExportCurrentTable(Out(QStringLiteral("runs.xls")), 8);
    const QString runs = CompareSheet(
        Out(QStringLiteral("runs.xls")), FTableName,
        QStringLiteral("select TMeasure.PDate, TTip.PTip, TTip.PIdentificator, TTest.PNameTable "
                       "from TTip, TTest, TMeasure where TMeasure.PPointerTip = TTip.PIndex and "
                       "TMeasure.PPointerTest = TTest.PIndex"),
        QStringLiteral("date,t,t,t"));
    EXPECT_TRUE(runs.startsWith(QLatin1String("same ")) && runs != QLatin1String("same 0"))
        << runs.toStdString();
    EXPECT_TRUE(noMessages.Calls().isEmpty());
}

TEST_F(WorkbookExportOfficeTest, AnExistingSheetAndAFileThatIsNoWorkbookAreRefused)
{
    const QByteArray before = ExportTypesToBook();
    ASSERT_FALSE(before.isEmpty());
    {
        // The inner block closes the file, so its text is on the disk before the export opens it.
        QFile notes(Out(QStringLiteral("notes.xls")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("just, some, text\n");
    }
    struct TCase {
        const char* File;
        const char* Sheet;
        const char* Says;
    };
    // The first case asks for "типы" where the workbook has "Типы": sheet names are compared
    // without regard to case, and the message repeats the name as it was asked for. The second is
    // plain text under a workbook's extension.
    const TCase cases[] = {{"book.xls", "типы", "уже есть лист «типы»"},
                           {"notes.xls", "Лист", "notes.xls» не является книгой"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TDialogScript dialogs;
        dialogs.Answer(mrOk);
        FTableName = QString::fromUtf8(c.Sheet);
        FExpert->ExportCurrentTable(Out(QString::fromUtf8(c.File)), 8);
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_TRUE(dialogs.Calls()[0].Text.contains(QString::fromUtf8(c.Says)))
            << dialogs.Calls()[0].Text.toStdString();
    }
    // Neither refusal touched the existing workbook, and no new file appeared.
    EXPECT_EQ(BookBytes(), before);
    EXPECT_EQ(OutFiles(), (QStringList{QStringLiteral("book.xls"), QStringLiteral("notes.xls")}));
}

// What `file` says a file is.
QString FileKind(const QString& Path)
{
    QProcess file;
    // With -b the output leaves out the file's name and begins with the kind, which lets the
    // caller test its start. If the program cannot be run the result is empty, and that test
    // fails.
    file.start(QStringLiteral("file"), {QStringLiteral("-b"), Path});
    file.waitForFinished(-1);
    return QString::fromUtf8(file.readAllStandardOutput()).trimmed();
}

// Each workbook is saved in its own format, and a sheet it had keeps all its rows: an XML
// workbook made by a writer not ours with a sheet longer than the older format allows, and new
// workbooks of each format, through the command and its file dialog.
TEST_F(WorkbookExportOfficeTest, AWorkbookKeepsItsFormatAndItsSheetsTheirRows)
{
    // The header and rows 1 to 70000 make 70001 rows, more than the 65536 of an .xls sheet. Had
    // the workbook passed through the older format on its way, the last rows would be gone, and
    // the check at the end, which expects 70001 rows ending in (70000, 'r70000'), would fail.
    const QString big = Out(QStringLiteral("big.xlsx"));
    ASSERT_EQ(RunPython(QStringLiteral(R"(
import sys, openpyxl
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet('Старый')
sheet.append(['N', 'Name'])
for i in range(1, 70001):
    sheet.append([i, 'r%d' % i])
book.save(sys.argv[1])
)"),
                        {big})
                  .trimmed(),
              QString());
    FExpert->SetCurrentGrid(FTip->DBTip);
    // A second sheet into the OpenDocument workbook keeps it one; an extension in capitals asks
    // for its format as well.
    const struct {
        const char* File;
        const char* Sheet;
        const char* Kind;
    } cases[] = {
        {"big.xlsx", "Типы", "Microsoft Excel 2007+"},
        {"new.xlsx", "Типы", "Microsoft Excel 2007+"},
        {"new.ods", "Типы", "OpenDocument Spreadsheet"},
        {"new.ods", "Типы 2", "OpenDocument Spreadsheet"},
        {"new.xls", "Типы", "Composite Document File V2 Document"},
        {"REPORT.XLS", "Типы", "Composite Document File V2 Document"},
    };
    // The order of the cases matters: the second "new.ods" needs the workbook that the first one
    // made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        FTableName = QString::fromUtf8(c.Sheet);
        const QString path = Out(QString::fromUtf8(c.File));
        TDialogScript dialogs;
        // The same 8 goes with each file name, so it is the extension that decides the format
        // here.
        dialogs.ChooseFile(path, 8);
        FExpert->AExport->Execute();
        EXPECT_EQ(dialogs.Remaining(), 0);
        EXPECT_EQ(dialogs.Calls().size(), 1) << "the file dialog alone";
        EXPECT_TRUE(FileKind(path).startsWith(QString::fromUtf8(c.Kind)))
            << FileKind(path).toStdString();
    }
    // An .ods file is a zip archive whose content.xml names the sheets in their order. Finding
    // both names shows that the second export added its sheet and did not replace the first.
    EXPECT_EQ(RunPython(QStringLiteral(R"py(
import sys, re, zipfile
content = zipfile.ZipFile(sys.argv[1]).read('content.xml').decode()
print(re.findall(r'<table:table table:name="([^"]*)"', content))
)py"),
                        {Out(QStringLiteral("new.ods"))})
                  .trimmed(),
              QStringLiteral("['Типы', 'Типы 2']"));
    // Read back by a reader not ours: the old sheet whole, the new one after it.
    EXPECT_EQ(RunPython(QStringLiteral(R"(
import sys, openpyxl, sqlite3
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
old = list(book['Старый'].iter_rows(values_only=True))
types = sqlite3.connect(sys.argv[2]).execute('select count(*) from TTip').fetchone()[0]
new = len(list(book['Типы'].iter_rows(values_only=True)))
print(book.sheetnames, len(old), old[-1], new == types + 1)
)"),
                        {big, FDir.filePath(QStringLiteral("LT5192MDB.mdb"))})
                  .trimmed(),
              QStringLiteral("['Старый', 'Типы'] 70001 (70000, 'r70000') True"));
}

TEST_F(WorkbookExportOfficeTest, AFormatTheExportCannotKeepIsRefusedBeforeAnythingIsWritten)
{
    const QByteArray binary = ExportTypesToBook();
    ASSERT_FALSE(binary.isEmpty());
    {
        // The bytes of a real .xls workbook under the .xlsx extension: the content is a valid
        // workbook, but not of the format its name promises.
        QFile disguised(Out(QStringLiteral("disguised.xlsx")));
        ASSERT_TRUE(disguised.open(QIODevice::WriteOnly));
        disguised.write(binary);
    }
    const struct {
        const char* File;
        const char* Says;
    } cases[] = {
        {"book.xlsm", "форматов .xls, .xlsx и .ods"},
        {"disguised.xlsx", "другого формата, чем указывает расширение"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TDialogScript dialogs;
        // Two dialogs are expected for each case: the file dialog is call 0 and the refusal is
        // call 1, whose text is checked below.
        dialogs.ChooseFile(Out(QString::fromUtf8(c.File)), 8).Answer(mrOk);
        FExpert->AExport->Execute();
        ASSERT_EQ(dialogs.Calls().size(), 2);
        EXPECT_TRUE(dialogs.Calls()[1].Text.contains(QString::fromUtf8(c.Says)))
            << dialogs.Calls()[1].Text.toStdString();
    }
    // The single entry comes from ExportTypesToBook at the start; the two refused exports added
    // none.
    EXPECT_EQ(FShownTables.size(), 1) << "refused before the sheet is asked for";
    QFile disguised(Out(QStringLiteral("disguised.xlsx")));
    ASSERT_TRUE(disguised.open(QIODevice::ReadOnly));
    EXPECT_EQ(disguised.readAll(), binary);
    EXPECT_EQ(OutFiles(),
              (QStringList{QStringLiteral("book.xls"), QStringLiteral("disguised.xlsx")}));
}

// The older binary format's sheet is too short for the table; the XML format's is long enough.
TEST_F(WorkbookExportOfficeTest, ATableLongerThanASheetIsRefusedWithNothingWritten)
{
    TADOConnection* db = DM->ADOConnectionLT001;
    // One transaction holds the 65536 inserts, which spares a commit for each row.
    db->BeginTrans();
    for (int i = 0; i < 65536; ++i)
        db->Execute(
            QStringLiteral("INSERT INTO TTip (PTip, PInstrument) VALUES ('Т%1', 1)").arg(i));
    db->CommitTrans();
    FExpert->SetCurrentGrid(FTip->DBTip);
    FTableName = QStringLiteral("Типы");
    TDialogScript dialogs;
    dialogs.Answer(mrOk);
    FExpert->ExportCurrentTable(Out(QStringLiteral("long.xls")), 8);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    // An .xls sheet has 65536 rows and the header takes one, so the inserted types alone need
    // 65537, even before those of the demo database. The message must name the limit.
    EXPECT_TRUE(dialogs.Calls()[0].Text.contains(QLatin1String("65536")))
        << dialogs.Calls()[0].Text.toStdString();
    EXPECT_EQ(OutFiles(), QStringList());

    TDialogScript none;
    // The office takes these rows for seconds: the count shows meanwhile, and goes at the end.
    QStringList shown;
    QTimer look;
    // The timer can fire during the export only if the export lets events be handled while it
    // works. A blocked event loop would leave the list empty and fail the assertion below.
    QObject::connect(&look, &QTimer::timeout, [&shown] {
        if (const std::optional<QString> text = ShownProgress())
            shown << *text;
    });
    look.start(50);
    FExpert->ExportCurrentTable(Out(QStringLiteral("long.xlsx")), 8);
    look.stop();
    EXPECT_TRUE(none.Calls().isEmpty());
    // Asserted before last() is called, which must not be used on an empty list.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("Экспорт: "))) << shown.last().toStdString();
    // The last text seen must have moved on from zero: the count follows the rows, it is not just
    // a caption put up at the start.
    EXPECT_NE(shown.last(), QStringLiteral("Экспорт: 0 строк"));
    EXPECT_EQ(ShownProgress(), std::nullopt);
    // One row is taken off for the header; the rest must equal the count of types in the database
    // file, the inserted ones included.
    EXPECT_EQ(RunPython(QStringLiteral(R"(
import sys, openpyxl, sqlite3
rows = sum(1 for _ in openpyxl.load_workbook(sys.argv[1], read_only=True)['Типы'].iter_rows())
print(rows - 1 == sqlite3.connect(sys.argv[2]).execute('select count(*) from TTip').fetchone()[0])
)"),
                        {Out(QStringLiteral("long.xlsx")),
                         FDir.filePath(QStringLiteral("LT5192MDB.mdb"))})
                  .trimmed(),
              QStringLiteral("True"));
}

TEST_F(WorkbookExportOfficeTest, AnOfficeThatCannotStartIsNamedInTheMessage)
{
    FExpert->SetCurrentGrid(FTip->DBTip);
    FTableName = QStringLiteral("Типы");
    {
        // These eight bytes are enough for the export to get as far as starting the office: the
        // message expected for this file is the office's, not the one for a file that is no
        // workbook.
        QFile book(Out(QStringLiteral("book.xls")));
        ASSERT_TRUE(book.open(QIODevice::WriteOnly));
        book.write(QByteArray::fromHex("d0cf11e0a1b11ae1"));
    }
    TDialogScript dialogs;
    dialogs.Answer(mrOk).Answer(mrOk);
    SetOfficeMissingForTests(true);
    FExpert->ExportCurrentTable(Out(QStringLiteral("new.xls")), 8);
    FExpert->ExportCurrentTable(Out(QStringLiteral("book.xls")), 8);
    // The factory is put back before the first assertion, because a failed ASSERT leaves the test
    // at once and would pass the missing office on to the tests after it.
    SetOfficeMissingForTests(false);
    ASSERT_EQ(dialogs.Calls().size(), 2);
    for (const TDialogCall& call : dialogs.Calls())
        EXPECT_TRUE(call.Text.contains(QLatin1String("soffice is missing")))
            << call.Text.toStdString();
    EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("book.xls")});
}

TEST_F(WorkbookExportOfficeTest, AFailedSaveLeavesTheWorkbookAndItsFolderAsTheyWere)
{
    const QByteArray before = ExportTypesToBook();
    ASSERT_FALSE(before.isEmpty());
    // Rows enough for a workbook of some megabytes, far beyond the size limit below.
    TADOConnection* db = DM->ADOConnectionLT001;
    db->BeginTrans();
    for (int i = 0; i < 20000; ++i)
        db->Execute(QStringLiteral("INSERT INTO TTip (PTip, PIdentificator, PMaker, PInstrument) "
                                   "VALUES ('Тип %1', 'И%1', 'Завод номер %1', 1)")
                        .arg(i));
    db->CommitTrans();
    enum class TTrouble { FullDisk, ClosedFolder };
    struct TCase {
        TTrouble Trouble;
        const char* Says;
    };
    // The office dies of the full disk; the closed folder takes the saved workbook's copy.
    for (const TCase& c : {TCase{TTrouble::FullDisk, "book.xls"},
                           TCase{TTrouble::ClosedFolder, "Не удалось записать книгу"}}) {
        SCOPED_TRACE(c.Says);
        TDialogScript dialogs;
        dialogs.Answer(mrOk);
        // Both cases ask for the same sheet name. That works because the first failure leaves the
        // workbook without the sheet; otherwise the second export would be refused for a name
        // already there.
        FTableName = QStringLiteral("Большой");
        {
            // Both guards are declared outside the branches so that the chosen one lasts through
            // the export. The block's end lifts it before the next office starts and before the
            // files are read back.
            std::unique_ptr<ScopedFileSizeLimit> limit;
            std::unique_ptr<ScopedReadOnlyFolder> closed;
            if (c.Trouble == TTrouble::FullDisk) {
                // The office started anew inherits the limit: its save fails part-way, and the
                // office goes with it.
                QuitSpreadsheetForTests();
                limit = std::make_unique<ScopedFileSizeLimit>(512 * 1024);
            } else {
                closed =
                    std::make_unique<ScopedReadOnlyFolder>(FDir.filePath(QStringLiteral("out")));
                // When the guard reports that it is not in effect, the save would not fail as the
                // case needs, so the case is passed over.
                if (!closed->Active())
                    continue;
            }
            FExpert->ExportCurrentTable(Out(QStringLiteral("book.xls")), 8);
        }
        // The next office has no limit.
        QuitSpreadsheetForTests();
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_TRUE(dialogs.Calls()[0].Text.contains(QString::fromUtf8(c.Says)))
            << dialogs.Calls()[0].Text.toStdString();
        // The export must have worked on something other than the workbook itself: after either
        // failure its bytes are those it had before.
        EXPECT_EQ(BookBytes(), before);
        EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("book.xls")}) << "nothing of the office";
    }
}

} // namespace
} // namespace archive::test_support
