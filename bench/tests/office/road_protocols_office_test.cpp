// The road's last step in the real office: after a whole automatic run and its save
// (road_fixture.h), the group protocol and the single protocol of place 2 are made by the
// protocol buttons, saved by the report's auto-save into a temporary folder, converted to CSV by
// LibreOffice (every sheet that holds data) and compared with the golden files in
// bench/tests/golden/, where "{TODAY}" stands for today's date as the header prints it.
//
// A header value the program leaves unset (the range of a meter, a transducer's constant, a place
// without a meter number, a protocol-data text never entered) and the limits of a sensitivity or
// creep row print empty; the golden files hold them so.
//
// With LT5192_KEEP_PROTOCOLS=FOLDER the built protocols are copied into FOLDER, to be looked at.
//
// After a deliberate change of the templates or of the protocol's data, write the golden files
// anew and read their difference before committing it:
//   LT5192_WRITE_GOLDEN=1 build/bench/bench_office_tests
// The stored run of the meter protocols is kept beside them (road_run_rows.sql): the archive's
// office tests print it from their side and compare their protocols with these golden files.
#include "bench/protocol_data_dialog.h"
#include "bench/tests/road_fixture.h"
#include "components/toolbar_button.h"
#include "platform/forms/check_buttons.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/message_texts.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/worksheet.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"
#include "testing/office_csv.h"
#include "testing/office_processes.h"
#include "testing/office_tests.h"
#include "testing/qstring_print.h"
#include "testing/replaced_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace bench;
using namespace bench::test_support;

const ::testing::Environment* const Office =
    ::testing::AddGlobalTestEnvironment(new OfficeInstalledOrSkipped("the bench's office tests"));

class RoadProtocolsOfficeTest : public RoadTest {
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
        RoadTest::SetUp();
    }
    void TearDown() override
    {
        if (TxlEventsSink* sink = TxlEventsSink::Instance()) {
            IWorkbooksPtr books = sink->Application()->Workbooks();
            while (books->Count() > 0)
                books->Item(1)->Close(false);
        }
        RoadTest::TearDown();
    }
    // The protocol-data dialog as the operator filled it, the number raised after each protocol;
    // each protocol saved by the report into the temporary folder as FSaveAs.
    void PrepareProtocols()
    {
        FdataReport->ENumProt->SetText(QStringLiteral("12"));
        FdataReport->EPPover->SetText(QStringLiteral("ЦСМ Демо"));
        FdataReport->EMakerPov->SetText(QStringLiteral("Иванов И. И."));
        FdataReport->ENumUst->SetText(QStringLiteral("17"));
        FdataReport->ENumSv->SetText(QStringLiteral("0451"));
        FdataReport->Eot->SetText(QStringLiteral("01.02.2026"));
        FdataReport->EDo->SetText(QStringLiteral("01.02.2027"));
        FdataReport->CBAuto->SetChecked(true);
        TxlReportG2* report = DM->xlReport;
        report->SetOptions(report->GetOptions() | Tg2ReportOptionsSet{roAutoSave});
        report->FOnBeforeWorkbookSave = [this](TxlReportG2*, QString& Name, QString& Path, bool) {
            Name = FSaveAs;
            Path = FSaved.path();
        };
    }
    // The protocol of Button with the meter-number dialog answered; the saved workbook's path.
    // The headless office cannot show the protocol: its one message, answered in Script, names
    // the file the protocol was saved in.
    QString MakeProtocol(TDialogScript& Script, TabcToolbarButton* Button, const QString& SaveAs,
                         int Place = 0)
    {
        FSaveAs = SaveAs;
        TMessageScript numbers;
        AnswerNumbers(numbers, {QStringLiteral("0012345"), QStringLiteral("0012346"), QString()},
                      Place);
        Script.Answer(mrOk);
        const auto before = Script.Calls().size();
        Button->Click();
        EXPECT_EQ(numbers.Remaining(), 0) << "the meter-number dialog was shown";
        const QString saved = FSaved.filePath(SaveAs);
        EXPECT_EQ(Script.Calls().size(), before + 1) << "one message: where the protocol is";
        EXPECT_TRUE(
            Script.Calls().back().Text.endsWith(QStringLiteral(" сохранён как '%1'.").arg(saved)))
            << Script.Calls().back().Text.toStdString();
        return saved;
    }
    // The report's temporary sheet in the workbook made last.
    static int TempSheetVisibility()
    {
        IWorkbooksPtr books = TxlEventsSink::Instance()->Application()->Workbooks();
        return books->Item(books->Count())
            ->Worksheets()
            ->Item(QStringLiteral("G2TempSheet"))
            ->Visible();
    }
    // The workbook's CSV against the golden file Golden (or written into it, see the top).
    void ExpectGolden(const QString& Workbook, const QString& Golden)
    {
        ASSERT_TRUE(QFileInfo::exists(Workbook)) << Workbook.toStdString();
        KeepProtocol(Workbook);
        const QString csv = ConvertedToCsv(Workbook, FProfile.path());
        EXPECT_EQ(BadCells(csv), QStringList()) << csv.toStdString();
        ExpectCsvGolden(csv, QStringLiteral(LT_ROAD_GOLDEN_DIR "/") + Golden, DateToStr(Date()));
    }

    QTemporaryDir FSaved;
    QString FSaveAs;
    // The conversion office's profile, made once for the suite's conversions.
    static inline QTemporaryDir FProfile;
};

TEST_F(RoadProtocolsOfficeTest, TheGroupAndThePlacesProtocolsOfAMeterRun)
{
    Installation installation;
    TDialogScript script;
    RunToTheEnd(installation, script);
    TMessageScript numbers;
    AnswerNumbers(numbers, {QStringLiteral("0012345"), QStringLiteral("0012346"), QString()});
    ASSERT_TRUE(FTest->ADateinBase->Execute());
    ASSERT_EQ(script.Calls().size(), 1) << "stored without an error";
    PrepareProtocols();
    // The office started before the protocol is timed: its start is not the protocol's.
    ISpreadsheetApplicationPtr office = CreateSpreadsheetApplication();

    QElapsedTimer wall;
    wall.start();
    const QString group = MakeProtocol(script, FTest->BReportG, QStringLiteral("group.xls"));
    std::printf("The group protocol took %lld ms (office running)\n",
                static_cast<long long>(wall.elapsed()));
    EXPECT_NE(TempSheetVisibility(), svVisible);
    EXPECT_EQ(FdataReport->ENumProt->GetText(), QStringLiteral("13"));
    const QString single = MakeProtocol(script, FTest->BReport, QStringLiteral("place2.xls"), 2);
    EXPECT_NE(TempSheetVisibility(), svVisible);
    EXPECT_EQ(FdataReport->ENumProt->GetText(), QStringLiteral("14"));
    EXPECT_EQ(script.Calls().size(), 3) << "no message beside the run's end and the protocols'";

    ExpectGolden(group, QStringLiteral("group_protocol.csv"));
    ExpectGolden(single, QStringLiteral("place2_protocol.csv"));
    // The stored run these protocols show, which the archive's office tests print from their
    // side and compare with these protocols.
    ExpectCsvGolden(LastRunAsInserts(FDir.path()),
                    QStringLiteral(LT_ROAD_GOLDEN_DIR "/road_run_rows.sql"), DateToStr(Date()));
}

TEST_F(RoadProtocolsOfficeTest, ATransducerRunGetsTheTransducersLayout)
{
    Installation installation;
    TDialogScript script;
    RunToTheEnd(installation, script, false, QStringLiteral("ПРЕОБР-1"));
    ASSERT_NE(Session->Run.Instrument, 1) << "a transducer";
    PrepareProtocols();
    const QString single =
        MakeProtocol(script, FTest->BReport, QStringLiteral("transducer.xls"), 1);
    EXPECT_EQ(script.Calls().size(), 2) << "no message beside the run's end and the protocol's";
    ExpectGolden(single, QStringLiteral("transducer_protocol.csv"));
}

// A template beside the program that is no workbook (here text) is named in one message once the
// meter numbers are given, for the group protocol and a place's: no protocol, no number raised,
// no document left open in the office.
TEST_F(RoadProtocolsOfficeTest, ATemplateThatIsNoWorkbookIsNamedForBothProtocols)
{
    Installation installation;
    TDialogScript script;
    RunToTheEnd(installation, script);
    PrepareProtocols();
    const QString folder = QCoreApplication::applicationDirPath() + u'/';
    const struct {
        TabcToolbarButton* Button;
        QString Template;
        int Place;
    } protocols[] = {{FTest->BReportG, QStringLiteral("GReport.xls"), 0},
                     {FTest->BReport, QStringLiteral("Report.xls"), 2}};
    for (const auto& protocol : protocols) {
        SCOPED_TRACE(protocol.Template.toStdString());
        const ScopedReplacedFile broken(folder + protocol.Template,
                                        "ПРОТОКОЛ;поверки\tне книга\n1;2;3\n");
        TMessageScript numbers;
        AnswerNumbers(numbers, {QStringLiteral("0012345"), QStringLiteral("0012346"), QString()},
                      protocol.Place);
        const auto before = script.Calls().size();
        script.Answer(mrCancel);
        protocol.Button->Click();
        EXPECT_EQ(numbers.Remaining(), 0) << "the meter-number dialog was shown";
        ASSERT_EQ(script.Calls().size(), before + 1);
        EXPECT_EQ(script.Calls().back().Text,
                  QString::fromUtf8(SFileIsNoWorkbook).arg(folder + protocol.Template));
        EXPECT_TRUE(QDir(FSaved.path()).isEmpty());
        EXPECT_EQ(FdataReport->ENumProt->GetText(), QStringLiteral("12"));
        EXPECT_EQ(CreateSpreadsheetApplication()->Workbooks()->Count(), 0);
    }
}

} // namespace
