// The archive's protocols in the real office: on a copy of the demo database, the single
// protocol of a place and the group protocol of the three-place run are made by the program's
// commands, saved by the report's auto-save into a temporary folder, converted to CSV by
// LibreOffice and compared with the golden files in archive/tests/golden/, where "{TODAY}" stands
// for today's date as the header prints it.
//
// After a deliberate change of the templates or of the protocol's data, write the golden files
// anew and read their difference before committing it:
//   LT5192_WRITE_GOLDEN=1 build/archive/archive_office_tests
#include "archive/tests/archive_program_fixture.h"
#include "archive/tests/office/data_menu.h"

#include "platform/forms/actions.h"
#include "platform/forms/edits.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/message_texts.h"
#include "platform/spreadsheet/spreadsheet_application.h"
#include "platform/winapi/registry.h"
#include "shared/protocol_settings.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"
#include "testing/forms_fixture.h"
#include "testing/office_csv.h"
#include "testing/office_processes.h"
#include "testing/office_tests.h"
#include "testing/pdf_tools.h"
#include "testing/python_runner.h"
#include "testing/qstring_print.h"
#include "testing/replaced_file.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace archive;
using archive::test_support::ArchiveProgramTest;
using archive::test_support::ClickDataMenuEntry;

const ::testing::Environment* const ArchiveOffice =
    ::testing::AddGlobalTestEnvironment(new OfficeInstalledOrSkipped("the archive's office tests"));

class ArchiveProtocolsOfficeTest : public ArchiveProgramTest {
protected:
    static void TearDownTestSuite()
    {
        TxlEventsSink::Release();
        EXPECT_EQ(OfficeProcesses(), "");
    }
    void SetUp() override
    {
        const QString templates = QCoreApplication::applicationDirPath();
        if (!QFileInfo::exists(templates + QStringLiteral("/GReport.xls")))
            GTEST_SKIP() << "the protocol templates are not built beside "
                         << templates.toStdString();
        ArchiveProgramTest::SetUp();
        TRegIniFile ini{QString()};
        shared::WriteProtocolData(ini, {true, QStringLiteral("12"), QStringLiteral("ЦСМ Демо"),
                                        QStringLiteral("Иванов И. И."), QStringLiteral("17"),
                                        QStringLiteral("0451"), QStringLiteral("01.02.2026"),
                                        QStringLiteral("01.02.2027")});
        CreateShownWindows();
        for (TxlReportG2* report : {DM->xlReport1, DM->xlReport}) {
            report->SetOptions(report->GetOptions() | Tg2ReportOptionsSet{roAutoSave});
            report->FOnBeforeWorkbookSave = [this](TxlReportG2*, QString& Name, QString& Path,
                                                   bool) {
                Name = FSaveAs;
                Path = FSaved.path();
            };
        }
    }
    void TearDown() override
    {
        if (TxlEventsSink* sink = TxlEventsSink::Instance()) {
            IWorkbooksPtr books = sink->Application()->Workbooks();
            while (books->Count() > 0)
                books->Item(1)->Close(false);
        }
        ArchiveProgramTest::TearDown();
    }
    // The protocol of Command on the run (and place) made current; the saved workbook's path.
    // The headless office cannot show the protocol: its one message names the file.
    QString MakeProtocol(TAction* Command, int Run, int Place, const QString& SaveAs)
    {
        FSaveAs = SaveAs;
        EXPECT_TRUE(DM->ADOMeasure->Locate(QStringLiteral("PIndex"), Variant(Run), {}));
        EXPECT_TRUE(DM->ADOPosition->Locate(QStringLiteral("PIndex"), Variant(Place), {}));
        TDialogScript script;
        script.Answer(mrOk);
        ClickDataMenuEntry(Command);
        const QString saved = FSaved.filePath(SaveAs);
        EXPECT_EQ(script.Calls().size(), 1) << "one message: where the protocol is";
        if (!script.Calls().isEmpty()) {
            EXPECT_TRUE(script.Calls().back().Text.endsWith(
                QStringLiteral(" сохранён как '%1'.").arg(saved)))
                << script.Calls().back().Text.toStdString();
        }
        return saved;
    }
    // The workbook's CSV against the golden file Golden (or written into it, see the top); the
    // CSV.
    QString ExpectGolden(const QString& Workbook, const QString& Golden)
    {
        EXPECT_TRUE(QFileInfo::exists(Workbook)) << Workbook.toStdString();
        const QString csv = ConvertedToCsv(Workbook, FProfile.path());
        EXPECT_EQ(BadCells(csv), QStringList()) << csv.toStdString();
        ExpectCsvGolden(csv, QStringLiteral(LT_ARCHIVE_GOLDEN_DIR "/") + Golden, DateToStr(Date()));
        return csv;
    }
    // The mean errors of a place as the database file holds them, read by Python's sqlite3.
    QStringList StoredMeans(int Place)
    {
        const QString out = RunPython(
            QStringLiteral("import sqlite3, sys\n"
                           "db = sqlite3.connect(sys.argv[1])\n"
                           "for (m,) in db.execute('select PMeasure from TResult where PSecIndex "
                           "= ? order by PPointNumber', (int(sys.argv[2]),)):\n"
                           "    print(repr(float(m)))\n"),
            {FDir.filePath(QStringLiteral("LT5192MDB.mdb")), QString::number(Place)});
        return out.split(u'\n', Qt::SkipEmptyParts);
    }

    // The one key Sql reads from the database file, read by Python's sqlite3.
    int StoredKey(const QString& Sql)
    {
        const QStringList rows =
            SqliteRowsReadByPython(FDir.filePath(QStringLiteral("LT5192MDB.mdb")), Sql);
        EXPECT_EQ(rows.size(), 1) << rows.join(u'\n').toStdString();
        return rows.value(0).toInt();
    }

    QTemporaryDir FSaved;
    QString FSaveAs;
    // The conversion office's profile, made once for the suite's conversions.
    static inline QTemporaryDir FProfile;
};

TEST_F(ArchiveProtocolsOfficeTest, TheSingleAndTheGroupProtocolOfStoredRuns)
{
    const QString single = MakeProtocol(FExpert->AReportXl, 1, 2, QStringLiteral("place2.xls"));
    EXPECT_EQ(FExpert->ENumProt->GetText(), QStringLiteral("13"));
    const QString group = MakeProtocol(FExpert->AGReportXL, 2, 3, QStringLiteral("group.xls"));
    EXPECT_EQ(FExpert->ENumProt->GetText(), QStringLiteral("14"));

    const QString singleCsv = ExpectGolden(single, QStringLiteral("place2_protocol.csv"));
    ExpectGolden(group, QStringLiteral("group_protocol.csv"));
    // Every stored mean error of the place stands in its protocol, with three decimals.
    const QStringList means = StoredMeans(2);
    ASSERT_EQ(means.size(), 6) << means.join(u'\n').toStdString();
    for (const QString& mean : means) {
        const QString shown = QString::number(mean.toDouble(), 'f', 3);
        EXPECT_TRUE(singleCsv.contains(u',' + shown + u',') ||
                    singleCsv.contains(u'"' + shown + u'"'))
            << shown.toStdString();
    }
}

// The widest values a protocol's cells can be asked to show: a type of four-digit voltage and
// three-digit current, each with three decimals, at the editors' highest percentages (120 % of
// the voltage, 1500 % of the current), a four-digit point number, a load factor of the stored
// text's ten characters, the limits and errors of a wide miss, the longest meter numbers; and
// protocol data never entered. The printed pages (PDF text through the office) show every number
// whole, neither as "###" nor rounded to fit, and no never-entered value as "0".
TEST_F(ArchiveProtocolsOfficeTest, TheWidestValuesPrintWholeAndDataNeverEnteredPrintsBlank)
{
    TRegIniFile ini{QString()};
    shared::WriteProtocolData(ini, {});
    FExpert->ENumProt->SetText(QStringLiteral("0"));
    for (const char* statement :
         {"update TTip set PUnom = 9999.999, PInom = 999.987, PImax = 9999.999, PClassT = 0.005, "
          "PCenaDel = 0.0001, PReductRate = 999999.999 where PIndex = 2",
          "update TResult set PPersentU = 120, PPersentI = 1499.999, PKM = '-0.12345 C', "
          "PAngle = 359, PTimeS = '99999', PMeasureMax = -99.999, PMeasureMin = -99.999, "
          "PMeasure = -100.123, PSKOMeasure = 100.123, PCountMeasure = 9999",
          "update TResult set PPersentI = 1499 where PPointNumber = 2",
          "update TResult set PPointNumber = 1234 where PPointNumber = 5",
          "update TPositionCH set PNumber = '123456789012345'"})
        DM->ADOConnectionLT001->Execute(QString::fromUtf8(statement));
    DM->RefreshData();
    const QString group = MakeProtocol(FExpert->AGReportXL, 2, 3, QStringLiteral("group.xls"));
    const QString single = MakeProtocol(FExpert->AReportXl, 2, 3, QStringLiteral("place.xls"));
    for (const QString& workbook : {group, single}) {
        SCOPED_TRACE(workbook.toStdString());
        const QString pdfFolder = FSaved.filePath(QStringLiteral("pdf"));
        ASSERT_EQ(ConvertInOwnOffice(workbook, QStringLiteral("pdf"), pdfFolder, FProfile.path()),
                  "");
        const QString pdf = pdfFolder + u'/' + QFileInfo(workbook).completeBaseName() + ".pdf";
        ASSERT_EQ(PdfPageCount(pdf), 1);
        const QString page = PdfPageText(pdf, 1).simplified();
        EXPECT_FALSE(page.contains(QStringLiteral("###"))) << page.toStdString();
        for (const char* shown :
             {"9999.999", "999.987", "0.0001", "11999.999", "1499.999", "14989.8051", "-0.12345 C",
              "359.0", "-99.999", "9999", "-100.123", "100.123", "№123456789012345", "1234"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(shown))) << shown << "\n"
                                                                 << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("ПОВЕРКИ № ОТ "))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("установка типа ЛТ5192М, № (свидетельство о "
                                                 "поверке № от , срок действия до ).")))
            << page.toStdString();
    }
}

// The "Протокол" sheet of a protocol's CSV, from its line "== Протокол" to the next sheet.
QString ProtocolSheet(const QString& Csv)
{
    const QString start = QStringLiteral("== Протокол\n");
    const qsizetype from = Csv.indexOf(start);
    if (from < 0)
        return Csv;
    const qsizetype to = Csv.indexOf(QStringLiteral("\n== "), from + start.size());
    return Csv.mid(from, to < 0 ? -1 : to + 1 - from);
}

// The bench's protocol of the road run (its golden file) with the differences the archive's
// protocol has on purpose made: what the archive's protocol must read, cell by cell.
QString BenchProtocolAsArchived(const QString& Golden,
                                const QList<std::pair<QString, QString>>& Differences)
{
    QFile file(QStringLiteral(LT_BENCH_GOLDEN_DIR "/") + Golden);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Golden.toStdString();
    QString sheet = ProtocolSheet(QString::fromUtf8(file.readAll()))
                        .replace(QStringLiteral("{TODAY}"), DateToStr(Date()));
    for (const auto& [bench, archive] : Differences) {
        EXPECT_TRUE(sheet.contains(bench)) << bench.toStdString();
        sheet.replace(bench, archive);
    }
    return sheet;
}

// A run stored by the bench (the rows its road test stored, kept beside its golden protocols)
// prints from the archive as it printed from the bench: the same rows, numbers and words in the
// same cells and formats.
TEST_F(ArchiveProtocolsOfficeTest, ABenchRunPrintsAsTheBenchPrintedIt)
{
    QFile rows(QStringLiteral(LT_BENCH_GOLDEN_DIR "/road_run_rows.sql"));
    ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
    for (const QString& statement :
         QString::fromUtf8(rows.readAll()).split(u'\n', Qt::SkipEmptyParts))
        DM->ADOConnectionLT001->Execute(statement);
    const int run = StoredKey(QStringLiteral("select max(PIndex) from TMeasure"));
    // The road's own test program is not in this file; the archive shows a run with its program,
    // which no protocol prints.
    DM->ADOConnectionLT001->Execute(
        QStringLiteral("update TMeasure set PPointerTest = 2 where PIndex = %1").arg(run));
    DM->RefreshData();
    const int place2 = StoredKey(QStringLiteral("select PIndex from TPositionCH where PPositionCh "
                                                "= 2 and PSecIndex = %1")
                                     .arg(run));
    // As the bench made them: the group protocol numbered 12, then the single one of place 2.
    const QString group =
        MakeProtocol(FExpert->AGReportXL, run, place2, QStringLiteral("archive_group.xls"));
    const QString single =
        MakeProtocol(FExpert->AReportXl, run, place2, QStringLiteral("archive_place2.xls"));
    KeepProtocol(group);
    KeepProtocol(single);

    // The installation's name: the bench's keeps its Latin M, the archive's is written in Cyrillic.
    const std::pair<QString, QString> installation{QStringLiteral("установка типа ЛТ5192M"),
                                                   QStringLiteral("установка типа ЛТ5192М")};
    EXPECT_EQ(ProtocolSheet(ConvertedToCsv(group, FProfile.path())),
              BenchProtocolAsArchived(QStringLiteral("group_protocol.csv"),
                                      {installation,
                                       // The archive titles its group protocol as its single one.
                                       {QStringLiteral("ГРУППОВОЙ  ПРОТОКОЛ  ПОВЕРКИ"),
                                        QStringLiteral("ПРОТОКОЛ  ПОВЕРКИ")}}));
    EXPECT_EQ(ProtocolSheet(ConvertedToCsv(single, FProfile.path())),
              BenchProtocolAsArchived(
                  QStringLiteral("place2_protocol.csv"),
                  {installation,
                   // The archive's single protocol states the place's stored verdict below its
                   // meter number: a creep found makes it unfit.
                   {QStringLiteral("\n,\"\",,,,,,,,,,,,,,,,,,,\n"),
                    QStringLiteral("\n,\"Результат поверки: Не годен\",,,,,,,,,,,,,,,,,,,\n")}}));
}

TEST_F(ArchiveProtocolsOfficeTest, AConverterRunGetsNoGroupProtocol)
{
    DM->ADOConnectionLT001->Execute(
        QStringLiteral("insert into TMeasure (PDate, PPointerTip, PPointerTest) values (38000, "
                       "4, 1)"));
    DM->RefreshData();
    ASSERT_TRUE(DM->ADOMeasure->Locate(QStringLiteral("PIndex"), Variant(4), {}));
    TDialogScript script;
    script.Answer(mrOk);
    ClickDataMenuEntry(FExpert->AGReportXL);
    ASSERT_EQ(script.Calls().size(), 1);
    EXPECT_EQ(script.Calls()[0].Text,
              QStringLiteral("Для преобразователя невозможно создать групповой протокол."));
    EXPECT_TRUE(QDir(FSaved.path()).isEmpty());
    EXPECT_EQ(FExpert->ENumProt->GetText(), QStringLiteral("12"));
}

// A template that is no workbook (text, nothing, a workbook cut short) is named in one message,
// asks nothing of the operator from the office, raises no number, and leaves nothing of the
// failed build open in the office.
TEST_F(ArchiveProtocolsOfficeTest, ATemplateThatIsNoWorkbookIsNamedAndLeavesNothingOpen)
{
    const QString folder = QCoreApplication::applicationDirPath() + u'/';
    QFile real(folder + QStringLiteral("GReport.xls"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray truncated = real.read(real.size() / 2);
    real.close();
    const struct {
        const char* Name;
        QByteArray Bytes;
    } contents[] = {
        {"text", "ПРОТОКОЛ;поверки\tне книга\n1;2;3\n"},
        {"empty", {}},
        {"truncated", truncated},
    };
    const struct {
        TAction* Command;
        QString Template;
    } protocols[] = {{FExpert->AReportXl, QStringLiteral("Report.xls")},
                     {FExpert->AGReportXL, QStringLiteral("GReport.xls")}};
    for (const auto& content : contents)
        for (const auto& protocol : protocols) {
            SCOPED_TRACE(std::string(content.Name) + " " + protocol.Template.toStdString());
            const ScopedReplacedFile broken(folder + protocol.Template, content.Bytes);
            ASSERT_TRUE(DM->ADOMeasure->Locate(QStringLiteral("PIndex"), Variant(1), {}));
            TDialogScript script;
            script.Answer(mrCancel);
            ClickDataMenuEntry(protocol.Command);
            ASSERT_EQ(script.Calls().size(), 1);
            EXPECT_EQ(script.Calls()[0].Text,
                      QString::fromUtf8(SFileIsNoWorkbook).arg(folder + protocol.Template));
            EXPECT_TRUE(QDir(FSaved.path()).isEmpty());
            EXPECT_EQ(FExpert->ENumProt->GetText(), QStringLiteral("12"));
            // The office (the running one) holds no document.
            EXPECT_EQ(CreateSpreadsheetApplication()->Workbooks()->Count(), 0);
        }
}

} // namespace
