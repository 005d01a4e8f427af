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

#include "platform/forms/actions.h"
#include "platform/forms/dialog_script.h"
#include "platform/forms/edits.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/spreadsheet_application.h"
#include "platform/winapi/message_script.h"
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
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_view.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace archive;
using archive::test_support::ArchiveProgramTest;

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
    static QPoint CentreOf(const TTBItemViewer* Viewer)
    {
        const TRect r = Viewer->BoundsRect();
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static TTBItemViewer* ViewerOf(TTBView* View, const std::function<bool(TTBCustomItem*)>& Is)
    {
        for (int i = 0; i < View->ViewerCount(); ++i)
            if (Is(View->Viewers(i)->Item()))
                return View->Viewers(i);
        return nullptr;
    }
    // Command chosen as the operator does: a click on "Даные" in the menu bar, then on its entry.
    void ClickDataMenuEntry(TAction* Command)
    {
        auto* menu = static_cast<TTBToolbar*>(FExpert->FindComponent(QStringLiteral("TBMenu")));
        ASSERT_NE(menu, nullptr);
        TTBItemViewer* data = ViewerOf(
            menu->View(), [](TTBCustomItem* Item) { return Item == FExpert->TBActionsData; });
        ASSERT_NE(data, nullptr);
        QWidget* bar = menu->Host();
        TMessageScript script;
        script.Then([&] { SendHostMouse(bar, QEvent::MouseButtonRelease, CentreOf(data)); })
            .Then([&] {
                TTBView* popup = menu->View()->OpenView();
                ASSERT_NE(popup, nullptr) << "the press opened \"Даные\"";
                TTBItemViewer* entry = ViewerOf(
                    popup, [Command](TTBCustomItem* Item) { return Item->GetAction() == Command; });
                ASSERT_NE(entry, nullptr);
                QWidget* host = popup->Window()->Host();
                SendHostMouse(host, QEvent::MouseButtonPress, CentreOf(entry));
                SendHostMouse(host, QEvent::MouseButtonRelease, CentreOf(entry));
            });
        SendHostMouse(bar, QEvent::MouseButtonPress, CentreOf(data));
        Pump();
        EXPECT_EQ(script.Remaining(), 0);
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
    // Every stored mean error of the place stands in its protocol.
    const QStringList means = StoredMeans(2);
    ASSERT_EQ(means.size(), 6) << means.join(u'\n').toStdString();
    for (const QString& mean : means) {
        const QString shown = QString::number(mean.toDouble(), 'g', 15);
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

} // namespace
