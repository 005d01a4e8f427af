// "Экспорт" of every grid into every kind of target, each file read back by a reader not ours, and
// the refusals that leave the target folder as it was.
#include "archive/archive_window.h"
#include "archive/query_builder_dialog.h"
#include "archive/query_window.h"
#include "archive/test_program_window.h"
#include "archive/tests/export_readers.h"
#include "archive/tests/table_export_fixture.h"
#include "archive/type_window.h"
#include "grid/db_grid.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/winapi/fake/message_script.h"
#include "testing/paradox_conversion.h"
#include "testing/python_runner.h"
#include "testing/qstring_print.h"

#include <QFile>

namespace archive::test_support {
namespace {

// Drives the export command through the program's real windows and checks what lands in the "out"
// folder. A test picks the current grid, then either calls Export with a file and filter number or
// executes the command with a scripted file dialog. The base fixture's show hook answers the table
// dialog from FTableName and FTableAnswer. Results are judged from outside by Python readers,
// which set the exported file against a statement run on the archive, and a TDialogScript records
// the messages the program raised meanwhile.
class TableExportTest : public TableExportFixture {
protected:
    // Exports the current table as the dialogs would, answering the table dialog with Name.
    void Export(const QString& File, int Filter, const QString& Name = QString(),
                TModalResult Answer = mrOk)
    {
        // Both answers must be in place before the call, because the show hook reads them while
        // ExportCurrentTable is still running.
        FTableName = Name;
        FTableAnswer = Answer;
        FExpert->ExportCurrentTable(File, Filter);
    }
    // Returns the script's trimmed output, which callers accept when it starts with "same " and is
    // not "same 0". Table is named only for a database, which can hold several tables; a dBASE or
    // CSV file is compared without it.
    QString Compare(const QString& Kind, const QString& Path, const QString& Statement,
                    const QString& Table = QString())
    {
        return RunPython(
                   QString::fromUtf8(CompareExportScript),
                   {Kind, Path, FDir.filePath(QStringLiteral("LT5192MDB.mdb")), Statement, Table})
            .trimmed();
    }
    // The query window with a query of every kind of column, as the query builder leaves it.
    void RunQuery()
    {
        // The text is kept in FSQLShape as well as in the dataset, since SourceStatement later
        // rebuilds the query grid's statement from these two parts. The parts are joined without a
        // separator, so the spaces at their ends matter.
        FSQLShape->SelectPart = QStringLiteral(
            " Select TMeasure.PDate, TTip.PTip, TTest.PNameTable, TTest.PSensitivityCB, "
            "TPositionCH.PNumber, TResult.PPointNumber, TResult.PMeasure ");
        FSQLShape->FromWherePart = QStringLiteral(
            " From TMeasure, TTip, TTest, TPositionCH, TResult where TMeasure.PPointerTip = "
            "TTip.PIndex and TMeasure.PPointerTest = TTest.PIndex and TPositionCH.PSecIndex = "
            "TMeasure.PIndex and TResult.PSecIndex = TPositionCH.PIndex");
        DM->ADOSQL->Close();
        DM->ADOSQL->SetCommandText(FSQLShape->SelectPart + FSQLShape->FromWherePart);
        DM->ADOSQL->Open();
    }
    // Name only labels a failure through SCOPED_TRACE; Grid is a plain pointer to a grid its
    // window owns.
    struct TGridCase {
        const char* Name;
        TDBGridEh* Grid;
    };
    // Takes the grids from the shown windows, so it may be called only after SetUp has created
    // them. Position decides the exported table's name: "types" becomes T1 and "query" T7.
    std::vector<TGridCase> Grids() const
    {
        return {{"types", FTip->DBTip},          {"tests", FTest->DBTest},
                {"points", FTest->DBTestPoint},  {"runs", FArchiv->DBTest},
                {"places", FArchiv->DBPosition}, {"results", FArchiv->DBResult},
                {"query", FSQL->DBSQL}};
    }
};

// The statement each grid copies, in SQLite's words, for the reader's side of the comparison.
QString SourceStatement(TDBGridEh* Grid)
{
    // The parent key comes from the row the detail grid itself stands on, not from the master's
    // window, so the result means something only while that grid has a row.
    const auto current = [](TDataSource* Source) {
        return QString::number(
            Source->GetDataSet()->FieldByName(QStringLiteral("PSecIndex"))->GetValue().AsInt64());
    };
    // The three detail grids are narrowed to one parent, because they show only the rows belonging
    // to the current master row.
    if (Grid == FArchiv->DBResult)
        return "Select PPointNumber,PMeasure,PMeasureMax from TResult where PSecIndex=" +
               current(DM->DSResult);
    if (Grid == FArchiv->DBPosition)
        return "Select PPositionCh,PNumber,PSensitivity,PSamochod,PCountDevice,PTotal from "
               "TPositionCH where PSecIndex=" +
               current(DM->DSPosition);
    if (Grid == FTest->DBTestPoint)
        return "Select PPersentU,PPhaseUA,PPhaseUB,PPhaseUC,PPersentI,PPhaseIA,PPhaseIB,PPhaseIC,"
               "PKM,PCountRotation,PMeasureMax from TTestPoint where PSecIndex=" +
               current(DM->DSTestPoint);
    if (Grid == FSQL->DBSQL)
        return FSQLShape->SelectPart + FSQLShape->FromWherePart;
    // The joins are inner ones: a run whose type or test has no matching row is absent from the
    // expected rows.
    if (Grid == FArchiv->DBTest)
        return QStringLiteral("select TMeasure.PDate, TTip.PTip, TTip.PIdentificator, "
                              "TTest.PNameTable from TTip, TTest,TMeasure where "
                              "(TMeasure.PPointerTip = TTip.PIndex) and "
                              "(TMeasure.PPointerTest=TTest.PIndex)");
    if (Grid == FTip->DBTip)
        return QStringLiteral("Select PTip,PIdentificator,PMaker,PClassT,PReductRate,PUnom,PInom,"
                              "PPhase,PEnergy,PImax,PCenaDel from TTip");
    // Reached by elimination, so it stands for the tests grid. A grid added to Grids() needs its
    // own branch above, or its export would be compared with TTest.
    return QStringLiteral(
        "Select PNameTable,PDescription,PSensitivityCB,PSensitivityT,PSensitivityTSec,"
        "PSensitivityU,PSensitivityI,PSamochodCB,PSamochodT,PSamochodTSec,PSamochodU,PSamochodI,"
        "PCountDeviceCB,PCountDeviceT,PCountDeviceTSec,PCountDeviceU,PCountDeviceI from TTest");
}

TEST_F(TableExportTest, EveryGridReadsBackEqualToItsRowsFromEveryTableFile)
{
    // The query grid is among the exported ones and needs an open query before the loop reaches
    // it.
    RunQuery();
    TDialogScript noMessages;
    int number = 0;
    for (const TGridCase& grid : Grids()) {
        SCOPED_TRACE(grid.Name);
        FExpert->SetCurrentGrid(grid.Grid);
        const QString statement = SourceStatement(grid.Grid);
        // Names must differ from grid to grid: all database exports go into the same all.mdb, and
        // a dBASE or Paradox file that already exists is refused.
        const QString table = QStringLiteral("T%1").arg(++number);
        // Every grid has rows in the demo data: an empty table would prove nothing.
        const auto expectSame = [](const QString& Result) {
            // "same 12" passes; "same 0" and any other output, such as the text of a difference,
            // fail and are printed.
            EXPECT_TRUE(Result.startsWith(QLatin1String("same ")) &&
                        Result != QLatin1String("same 0"))
                << Result.toStdString();
        };
        // The name has no extension, so filter 1 makes it all.mdb. The first grid creates the file
        // and the later ones add their tables to it.
        Export(Out(QStringLiteral("all")), 1, table);
        expectSame(
            Compare(QStringLiteral("sqlite"), Out(QStringLiteral("all.mdb")), statement, table));
        Export(Out(table + QStringLiteral(".dbf")), 3);
        expectSame(Compare(QStringLiteral("dbf"), Out(table + QStringLiteral(".dbf")), statement));
        Export(Out(table + QStringLiteral(".db")), 7);
        // The Paradox file is checked by way of a CSV copy. The converter returns an empty string
        // on success, so any text it gives back stops the test here.
        const QString csv = Out(table + QStringLiteral(".csv"));
        ASSERT_EQ(ConvertParadoxToCsv(Out(table + QStringLiteral(".db")), csv), QString());
        expectSame(Compare(QStringLiteral("csv"), csv, statement));
    }
    EXPECT_TRUE(noMessages.Calls().isEmpty()) << "no message on success";
}

// SQLite's default ordering compares bytes, so Latin names come before Cyrillic ones: "Tests"
// precedes "Типы" whichever was exported first.
QString TableNamesIn(const QString& Path)
{
    return RunPython(QStringLiteral(R"(
import sys, sqlite3
print(';'.join(r[0] for r in sqlite3.connect(sys.argv[1]).execute(
    "select name from sqlite_master where type = 'table' order by name")))
)"),
                     {Path})
        .trimmed();
}

TEST_F(TableExportTest, DatabaseTargetIsMadeOnlyOnOkAndListsItsTables)
{
    FExpert->SetCurrentGrid(FTip->DBTip);
    TDialogScript noMessages;
    // The dialog still appears before it is cancelled, so FShownTables gets one entry, an empty
    // string, as the new database has no tables to list.
    Export(Out(QStringLiteral("archive")), 1, QStringLiteral("Типы"), mrCancel);
    EXPECT_EQ(OutFiles(), QStringList()) << "a cancelled dialog leaves no new file";
    EXPECT_EQ(FShownTables, QStringList{QString()});

    Export(Out(QStringLiteral("archive")), 1, QStringLiteral("Типы"));
    EXPECT_EQ(FShownLabel, QStringLiteral("Таблицы базы \"archive.mdb\""));
    EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("archive.mdb")});
    // The second export goes to the file the first one made. The dialog must list the table
    // already there, and afterwards both must exist, which shows that exporting adds to a database
    // and does not replace it.
    FExpert->SetCurrentGrid(FTest->DBTest);
    Export(Out(QStringLiteral("archive.mdb")), 1, QStringLiteral("Tests"));
    EXPECT_EQ(FShownTables.back(), QStringLiteral("Типы;")) << "the first export's table";
    EXPECT_EQ(TableNamesIn(Out(QStringLiteral("archive.mdb"))), QStringLiteral("Tests;Типы"));
    EXPECT_FALSE(DM->ADOConImp->GetConnected()) << "the listing leaves the file closed";

    // A name with an extension keeps it and is a database all the same.
    Export(Out(QStringLiteral("archive.txt")), 1, QStringLiteral("T"));
    EXPECT_EQ(TableNamesIn(Out(QStringLiteral("archive.txt"))), QStringLiteral("T"));
    EXPECT_TRUE(noMessages.Calls().isEmpty());
}

// The archive's own file chosen as the target gets the new table through the open connection: no
// wait on its own write lock, and the archive goes on browsing.
TEST_F(TableExportTest, TheArchivesOwnFileTakesTheTableAtOnce)
{
    const QString own = FDir.filePath(QStringLiteral("LT5192MDB.mdb"));
    const QString link = Out(QStringLiteral("link.mdb"));
    // The link gives the same file a second path in another folder, so a plain comparison of path
    // texts would not recognise it as the archive.
    ASSERT_TRUE(QFile::link(own, link));
    TDialogScript noMessages;
    int number = 0;
    for (const QString& target : {own, link}) {
        SCOPED_TRACE(target.toStdString());
        // Both passes write into the same database, so each needs a table name of its own: Копия1,
        // then Копия2.
        const QString table = QStringLiteral("Копия%1").arg(++number);
        FExpert->SetCurrentGrid(FTip->DBTip);
        Export(target, 1, table);
        // The copy is looked for in the archive itself on both passes, which proves that the table
        // written through the link arrived there and did not replace the link with a new file.
        const QString result =
            Compare(QStringLiteral("sqlite"), own, SourceStatement(FTip->DBTip), table);
        EXPECT_TRUE(result.startsWith(QLatin1String("same ")) && result != QLatin1String("same 0"))
            << result.toStdString();
    }
    EXPECT_TRUE(noMessages.Calls().isEmpty());
    EXPECT_FALSE(DM->ADOConnectionLT001->GetInTransaction());
    DM->ADOTip->Requery();
    EXPECT_GT(DM->ADOTip->GetRecordCount(), 0);
}

// The table dialog speaks the operator's language; its "Отмена", clicked, makes no file.
TEST_F(TableExportTest, TheTableDialogsButtonsReadInRussianAndItsCancelMakesNoFile)
{
    FExpert->SetCurrentGrid(FTip->DBTip);
    // The fixture's hook would close the dialog as soon as it showed; without it the dialog waits
    // for a real click.
    FExpert->SFTable->FOnShow = nullptr;
    QStringList captions;
    // Once the dialog waits for the user: its buttons read, and the one that reads "Отмена"
    // clicked; a dialog without one is left waiting, and the script that ran out fails the test.
    TMessageScript script;
    // The step runs inside ExportCurrentTable, while the dialog is modal, so it has to be queued
    // before that call. BTableCancel comes last, so both captions are collected before the click
    // closes the dialog.
    script.Then([&captions] {
        for (const char* name : {"BTableOk", "BTableCancel"}) {
            auto* button = dynamic_cast<TButton*>(FExpert->FindComponent(name));
            ASSERT_NE(button, nullptr) << name;
            captions << button->GetCaption();
            if (button->GetCaption() == QStringLiteral("Отмена"))
                ClickHostAt(button->Host(), button->GetWidth() / 2, button->GetHeight() / 2);
        }
    });
    TDialogScript noMessages;
    FExpert->ExportCurrentTable(Out(QStringLiteral("archive")), 1);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("OK"), QStringLiteral("Отмена")}));
    EXPECT_EQ(OutFiles(), QStringList());
    EXPECT_TRUE(noMessages.Calls().isEmpty());
}

// Through the command's file dialog: a workbook named without an extension is the ".xls" one,
// as a database is the ".mdb" one.
TEST_F(TableExportTest, ANameWithoutAnExtensionTakesTheTargetsOwn)
{
    FExpert->SetCurrentGrid(FTip->DBTip);
    // Cancelling is enough here: the hook records the label before it sets the modal result, so no
    // file has to be written to check the name.
    FTableAnswer = mrCancel;
    // A missing extension is supplied by the filter, ".xls" is not doubled, and "book.ods" keeps
    // its own extension even under the Excel filter.
    const struct {
        const char* File;
        int Filter;
        const char* Label;
    } cases[] = {
        {"query_h2_wb", 8, "Таблицы книги \"query_h2_wb.xls\""},
        {"query_h2_wb.xls", 8, "Таблицы книги \"query_h2_wb.xls\""},
        {"book.ods", 8, "Таблицы книги \"book.ods\""},
        {"archive", 1, "Таблицы базы \"archive.mdb\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TDialogScript dialogs;
        dialogs.ChooseFile(Out(QString::fromUtf8(c.File)), c.Filter);
        FExpert->AExport->Execute();
        EXPECT_EQ(FShownLabel, QString::fromUtf8(c.Label));
        // Nothing left in the script means the file dialog was really opened and took the scripted
        // choice.
        EXPECT_EQ(dialogs.Remaining(), 0);
    }
}

TEST_F(TableExportTest, TableFilesTakeTheirNameFromTheFileWithoutADialog)
{
    FExpert->SetCurrentGrid(FArchiv->DBTest);
    // The inner dot is deliberate input: only the last extension may be cut, leaving "Run.2003"
    // and not "Run" as the table's name.
    Export(Out(QStringLiteral("Run.2003.dbf")), 2);
    Export(Out(QStringLiteral("Run.2003.db")), 6);
    EXPECT_EQ(OutFiles(),
              (QStringList{QStringLiteral("Run.2003.db"), QStringLiteral("Run.2003.dbf")}));
    EXPECT_TRUE(FShownTables.isEmpty());
    QFile paradox(Out(QStringLiteral("Run.2003.db")));
    ASSERT_TRUE(paradox.open(QIODevice::ReadOnly));
    // The length of 9 takes in the zero after the eight characters, so a header holding
    // "Run.2003.db" would not match: there a dot follows the name.
    EXPECT_TRUE(paradox.read(0x200).contains(QByteArray("Run.2003\0", 9))) << "the table's name";
}

TEST_F(TableExportTest, PointsGridCopiesOnlyTheCurrentTestsPoints)
{
    FExpert->SetCurrentGrid(FTest->DBTestPoint);
    const QString current = QString::number(DM->DSTestPoint->GetDataSet()
                                                ->FieldByName(QStringLiteral("PSecIndex"))
                                                ->GetValue()
                                                .AsInt64());
    Export(Out(QStringLiteral("points.mdb")), 1, QStringLiteral("P"));
    // Prints True only if the copy has as many rows as the current test has points. The condition
    // 0 < mine < every makes sure other tests have points too; otherwise a copy of the whole table
    // would pass unnoticed.
    const QString counts = RunPython(QStringLiteral(R"(
import sys, sqlite3
out = sqlite3.connect(sys.argv[1]).execute('select count(*) from P').fetchone()[0]
src = sqlite3.connect(sys.argv[2])
mine = src.execute('select count(*) from TTestPoint where PSecIndex = ' + sys.argv[3]).fetchone()[0]
every = src.execute('select count(*) from TTestPoint').fetchone()[0]
print(out == mine and 0 < mine < every)
)"),
                                     {Out(QStringLiteral("points.mdb")),
                                      FDir.filePath(QStringLiteral("LT5192MDB.mdb")), current});
    EXPECT_EQ(counts.trimmed(), QStringLiteral("True"));
}

TEST_F(TableExportTest, QueryGridBeforeAnyQuerySaysSoWithoutADialog)
{
    // With both parts empty the query grid has no statement to export.
    FSQLShape->SelectPart.clear();
    FSQLShape->FromWherePart.clear();
    FExpert->SetCurrentGrid(FSQL->DBSQL);
    TDialogScript dialogs;
    dialogs.Answer(mrOk);
    FExpert->AExport->Execute();
    // Exactly one call, and that a message, shows that the file dialog was never opened. The
    // assertion also guards the indexing below.
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].Kind, TDialogKind::Message);
    EXPECT_TRUE(dialogs.Calls()[0].Text.contains(QStringLiteral("Запрос")));
    EXPECT_EQ(OutFiles(), QStringList());
}

TEST_F(TableExportTest, BadNamesAndTargetsAreRefusedLeavingTheFolderAsItWas)
{
    FExpert->SetCurrentGrid(FTip->DBTip);
    const QByteArray kept("kept as it was");
    // These files hold plain text, so "notes.mdb" exists without being a database, while "old.dbf"
    // and "old.db" stand in the way of exports under the same names. Each QFile closes at the end
    // of its pass, so the bytes are on disk before the exports begin.
    for (const char* name : {"old.dbf", "old.db", "notes.mdb", "book.xls"}) {
        QFile file(Out(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    const QString tab = QStringLiteral("a") + QChar(9) + QStringLiteral("b");
    // Says is a fragment the refusal must contain, so the whole wording is not pinned down.
    struct TCase {
        QString File;
        int Filter;
        QString Name;
        const char* Says;
    };
    // The workbook name of 32 letters is one over the limit of 31. ".dbf" has nothing before its
    // extension, so no table name can be taken from it.
    const TCase cases[] = {
        {QStringLiteral("new.mdb"), 1, QString(), "имя"},
        {QStringLiteral("new.mdb"), 1, QStringLiteral("  "), "имя"},
        {QStringLiteral("new.mdb"), 1, QStringLiteral("a\"b"), "недопустимый"},
        {QStringLiteral("new.mdb"), 1, QStringLiteral("a'b"), "недопустимый"},
        {QStringLiteral("new.mdb"), 1, QStringLiteral("a[b"), "недопустимый"},
        {QStringLiteral("new.mdb"), 1, QStringLiteral("a]b"), "недопустимый"},
        {QStringLiteral("new.mdb"), 1, tab, "недопустимый"},
        {QStringLiteral("new.xls"), 8, QString(32, u'л'), "длиннее 31"},
        {QStringLiteral("new.xls"), 8, QStringLiteral("a:b"), "недопустимый"},
        {QStringLiteral("new.xls"), 8, QStringLiteral("a/b"), "недопустимый"},
        {QStringLiteral("new.xls"), 8, QStringLiteral("a?b"), "недопустимый"},
        {QStringLiteral("new.xls"), 8, QStringLiteral("a*b"), "недопустимый"},
        {QStringLiteral("old.dbf"), 3, QString(), "old.dbf» уже существует"},
        {QStringLiteral("old.db"), 7, QString(), "old.db» уже существует"},
        {QStringLiteral("notes.mdb"), 1, QString(), "notes.mdb"},
        {QStringLiteral(".dbf"), 2, QString(), "имя"},
    };
    const QStringList before = OutFiles();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File.toStdString() + " " + c.Name.toStdString());
        // A new script for each case keeps the count at one and makes Calls()[0] this case's own
        // message.
        TDialogScript dialogs;
        dialogs.Answer(mrOk);
        Export(Out(c.File), c.Filter, c.Name);
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_TRUE(dialogs.Calls()[0].Text.contains(QString::fromUtf8(c.Says)))
            << dialogs.Calls()[0].Text.toStdString();
        EXPECT_EQ(OutFiles(), before);
    }
    // An unchanged listing would not reveal a file overwritten under its old name, so the contents
    // are compared as well.
    for (const QString& name : before) {
        QFile file(Out(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), kept) << name.toStdString();
    }
}

TEST_F(TableExportTest, TheCommandAsksForTheTargetAndItsFilterPicksTheFormat)
{
    // The order of the entries gives the filter numbers used throughout these tests, counted from
    // 1: 1 is Access, 2 and 3 dBASE, 4 to 7 Paradox, 8 Excel. Inserting an entry would shift them.
    EXPECT_EQ(FExpert->SaveDialog1->GetFilter(),
              QStringLiteral("Access (*.mdb)|*.mdb|dBASE III (*.dbf)|*.dbf|dBASE IV (*.dbf)|*.dbf|"
                             "Pradox 3.x (*.db)|*.db|Pradox 4.x (*.db)|*.db|Pradox 5.x (*.db)|*.db|"
                             "Pradox 7.x (*.db)|*.db|Microsoft Excel (*.xls)|*.xls"));
    FExpert->SetCurrentGrid(FTip->DBTip);
    struct TCase {
        const char* File;
        int Filter;
        const char* FieldTypes;
    };
    // Both dBASE levels write the types table's FLOAT columns as N, which every reader reads;
    // Paradox tells its level in the header.
    const TCase cases[] = {
        {"three.dbf", 2, "CCCNNNNNNNN"},
        {"four.dbf", 3, "CCCNNNNNNNN"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TDialogScript dialogs;
        dialogs.ChooseFile(Out(QString::fromLatin1(c.File)), c.Filter);
        FExpert->AExport->Execute();
        // One letter per field in column order: three C for the type, identifier and maker texts,
        // then eight N for the numeric columns.
        EXPECT_EQ(RunPython(QStringLiteral("import sys, dbfread\n"
                                           "print(''.join(f.type for f in "
                                           "dbfread.DBF(sys.argv[1]).fields))"),
                            {Out(QString::fromLatin1(c.File))})
                      .trimmed(),
                  QString::fromLatin1(c.FieldTypes));
        EXPECT_EQ(dialogs.Calls().size(), 1);
    }
    for (int filter = 4; filter <= 7; ++filter) {
        TDialogScript dialogs;
        const QString file = Out(QStringLiteral("level%1.db").arg(filter));
        dialogs.ChooseFile(file, filter);
        FExpert->AExport->Execute();
        QFile paradox(file);
        ASSERT_TRUE(paradox.open(QIODevice::ReadOnly));
        // Indexed by filter minus 4: filter 4 expects 0x03 and filter 7 expects 0x0C. The byte
        // sits at offset 0x39, within the 0x40 bytes read.
        const char versions[] = {0x03, 0x09, 0x0B, 0x0C};
        EXPECT_EQ(paradox.read(0x40).at(0x39), versions[filter - 4]) << filter;
    }
    TDialogScript cancelled;
    cancelled.Cancel();
    FExpert->AExport->Execute();
    // Two dBASE and four Paradox files make six, so the cancelled file dialog added none.
    EXPECT_EQ(OutFiles().size(), 6);
}

} // namespace
} // namespace archive::test_support
