// The road so far: an automatic verification run end to end, over a real pseudo-terminal, on a
// copy of the demo database with a program of its own. The operator chooses the type, the
// program and the places on the main window, opens the verification and starts it; message boxes
// are answered by the dialog script.
//
// The installation is a program of its own. LT5192_ROAD_INSTALLATION, read by this test, gives
// its command line; by default it is our simulator, set up as the fixture needs (place 1 errors
// 0.1 and 0.3, place 2 errors 1.2 and 1.4). Any program that prints its pseudo-terminal's path
// on its first output line can drive the same test; when it prints the commands it decoded, one
// a line as the simulator does, they are compared with the run's sequences.
#include "bench/data_module.h"
#include "bench/delay.h"
#include "bench/link_engine.h"
#include "bench/lookup_box.h"
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/reply_dispatcher.h"
#include "bench/test_window.h"
#include "bench/tests/bench_program_fixture.h"
#include "bench/tests/stored_runs.h"
#include "components/color_string_grid.h"
#include "editors/db_number_edit.h"
#include "grid/db_grid.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/buttons.h"
#include "platform/forms/dialog_script.h"
#include "platform/forms/edits.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/panels.h"
#include "platform/forms/timer_component.h"
#include "platform/winapi/message_script.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <tuple>

namespace {

using namespace bench;
using namespace bench::testing;

constexpr TColor LightRed = TColor(0xD7D7FF);
const QString Finished = QStringLiteral("Тест завершен");
const QString NotAnswering = QStringLiteral("Источник не отвечает !");
constexpr int RunTimeoutMs = 90000;

QStringList InstallationCommand()
{
    const QString command =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("LT5192_ROAD_INSTALLATION"));
    if (!command.isEmpty())
        return QProcess::splitCommand(command);
    return {QStringLiteral(LT5192_SIMULATOR),         QStringLiteral("--interval=40"),
            QStringLiteral("--mode-delay=100"),       QStringLiteral("--settle=250"),
            QStringLiteral("--frequency-settle=250"), QStringLiteral("--error=1=0.10,0.30"),
            QStringLiteral("--error=2=1.20,1.40")};
}

// The installation program, started by the test and ended by it.
class Installation {
public:
    Installation()
    {
        const QStringList command = InstallationCommand();
        FProcess.setProgram(command.first());
        FProcess.setArguments(command.mid(1));
        FProcess.start();
        if (!FProcess.waitForStarted(10000))
            return;
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(10000)) {
        }
        FPath = QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    }
    ~Installation()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(5000))
            FProcess.kill();
        FProcess.waitForFinished(5000);
    }
    const QString& Path() const { return FPath; }
    // The commands the installation decoded so far, one a line.
    QStringList Log()
    {
        FLog += QString::fromLatin1(FProcess.readAllStandardOutput());
        return FLog.split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QProcess FProcess;
    QString FPath;
    QString FLog;
};

class RoadTest : public BenchProgramTest {
protected:
    void SetUp() override
    {
        BenchProgramTest::SetUp();
        MakeDemoDatabase();
    }
    static void Execute(const QString& Sql) { DM->ADOConnection1->Execute(Sql); }
    // The road's program: points 1 and 3 (2 measurements, limits +-1, 50 Hz), sensitivity at 2
    // and creep at 5, warm-up on for 3 s; then the operator's choices on the main window (the
    // type, the program, places 1 and 2), the verification opened and started. Without the extra
    // rows there is neither sensitivity, creep nor warm-up; a frequency for point 3 other than
    // 50 Hz makes the source change its frequency there; a large count keeps the run at a point.
    void StartRun(bool ExtraRows = true, int Point3Frequency = 50, int Count = 2)
    {
        Execute(QStringLiteral(
                    "INSERT INTO TTest (PIndex, PNameTable, PSensitivityCB, PSensitivityU, "
                    "PSensitivityI, PSensitivityT, PSensitivityN, PSamochodCB, PSamochodU, "
                    "PSamochodI, PSamochodT, PSamochodN) VALUES (900, 'Дорога', %1, 100, 0.2, 1, "
                    "2, %1, 115, 0, 1, 5)")
                    .arg(ExtraRows ? -1 : 0));
        for (const auto& [number, percent, frequency] :
             {std::tuple{1, 10, 50}, std::tuple{3, 50, Point3Frequency}})
            Execute(QStringLiteral(
                        "INSERT INTO TTestPoint (PSecIndex, PNumPoint1, PNumPoint, PPersentU, "
                        "PPhaseUA, PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, "
                        "PKM, PLC, PFrequency, PTimeS, PMeasureMax, PMeasureMin, PCountMeasure, "
                        "PFictive) VALUES (900, %1, %1, 100, -1, -1, -1, %2, -1, -1, -1, 1, 0, %3, "
                        "10, 1, -1, %4, 0)")
                        .arg(number)
                        .arg(percent)
                        .arg(frequency)
                        .arg(Count));
        DM->ADOTest1->Requery();
        FMain->TestBox()->Fill();
        DM->ADOHand->Edit();
        DM->ADOHand->FieldByName(QStringLiteral("PProgon"))->SetAsBoolean(ExtraRows);
        DM->ADOHand->Post();

        ASSERT_TRUE(DM->ADOTipStend1->Locate(QStringLiteral("PTip"),
                                             Variant(QStringLiteral("ДЕМО-3Ф")), {}));
        ASSERT_TRUE(FMain->TipBox()->SetKey(
            DM->ADOTipStend1->FieldByName(QStringLiteral("PIndex"))->GetAsInteger()));
        FMain->DBTipF->FOnCloseUp(FMain->DBTipF);
        ASSERT_TRUE(FMain->TestBox()->SetKey(900));
        FMain->DBLTest->FOnCloseUp(FMain->DBLTest);
        FMain->CBUseCh->SetChecked(0, true);
        FMain->CBUseCh->SetChecked(1, true);
        FMain->CBUseCh->SetChecked(2, false);
        FMain->DBperUProg->SetValue(Variant(100));
        FMain->DBPerIProg->SetValue(Variant(100));
        FMain->DBTimeSProg->SetValue(Variant(3));
        ASSERT_TRUE(FMain->AAutoMistake->Execute());
        ASSERT_TRUE(FTest->GetVisible());
        ASSERT_TRUE(FTest->AGo->Execute());
    }
    static int MessagesSaying(const TDialogScript& Script, const QString& Text)
    {
        int n = 0;
        for (const TDialogCall& call : Script.Calls())
            n += call.Text == Text;
        return n;
    }
    // PMode of the working table's rows in run order.
    static QList<int> RunOrder()
    {
        QList<int> modes;
        TDataSet* buf = DM->ADOTestBuf;
        for (buf->First(); !buf->GetEof(); buf->Next())
            modes << buf->FieldByName(QStringLiteral("PMode"))->GetAsInteger();
        return modes;
    }
};

TEST_F(RoadTest, AnAutomaticVerificationRunsFromWarmUpToTheReport)
{
    Installation installation;
    ASSERT_FALSE(installation.Path().isEmpty()) << "the installation tells its line";
    SetCommDevicePath("Com1", installation.Path());
    ASSERT_TRUE(CreateBenchWindows());
    ASSERT_TRUE(RunUntil([] { return FMain->AAutoMistake->GetEnabled(); }))
        << "the installation's status enables the work modes";
    TDialogScript script;
    script.Answer(mrOk);
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return !script.Calls().isEmpty(); }, RunTimeoutMs));
    ASSERT_EQ(MessagesSaying(script, Finished), 1);
    ASSERT_EQ(script.Calls().size(), 1);
    EXPECT_EQ(RunOrder(), (QList<int>{5, 0, 1, 0, 2})) << "warm-up, 1, sensitivity, 3, creep";

    EXPECT_FALSE(FTest->AStop->GetEnabled());
    EXPECT_TRUE(FTest->PReport->GetVisible());
    EXPECT_TRUE(FTest->ADateinBase->GetEnabled());

    // Points 1 and 3 are rows 1 and 3 of the result view (rows in run order, the warm-up row
    // untitled); places 1 and 2 in columns 1-3 and 4-6. Two values alternate at each place, so
    // every point has both whichever came first.
    struct Cell {
        int Place;
        QStringList Values;
        double Mean;
        TColor Color;
    };
    const Cell cells[] = {{1, {QStringLiteral("0.100"), QStringLiteral("0.300")}, 0.2, clWhite},
                          {2, {QStringLiteral("1.200"), QStringLiteral("1.400")}, 1.3, LightRed}};
    for (int point : {1, 3}) {
        for (const Cell& c : cells) {
            SCOPED_TRACE(::testing::Message() << "point " << point << " place " << c.Place);
            const TPointStats& stats = FMain->PointStats[point];
            EXPECT_EQ(stats.Count[c.Place - 1], 2);
            EXPECT_NEAR(double(stats.Mean[c.Place - 1]), c.Mean, 1e-9);
            EXPECT_NEAR(double(stats.SKO[c.Place - 1]), 0.1, 1e-9);
            EXPECT_TRUE(c.Values.contains(FTest->GridView->GetCells(3 * c.Place - 2, point)));
            EXPECT_EQ(FTest->GridView->GetCells(3 * c.Place - 1, point),
                      QString::number(c.Mean, 'f', 3));
            EXPECT_EQ(FTest->GridView->GetCells(3 * c.Place, point), QStringLiteral("0.100"));
            EXPECT_EQ(FTest->GridView->GetCellProperties(3 * c.Place - 2, point)->GetColor(),
                      c.Color);
        }
    }
    // Every place found the meter running: sensitivity passed, creep found (light red).
    for (const auto& [point, color] : {std::pair{2, clWhite}, std::pair{4, LightRed}})
        for (int place : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "extra row " << point << " place " << place);
            EXPECT_EQ(FTest->GridView->GetCells(3 * place - 2, point), QStringLiteral("Есть"));
            EXPECT_EQ(FTest->GridView->GetCellProperties(3 * place - 2, point)->GetColor(), color);
        }

    // What the installation decoded: the status request, then each point's sequence in run order,
    // then the stop and nothing after it.
    const QStringList warmUp = {">",  "\\x80", "F", "50=", "220=", "100=", "@",
                                "5=", "100=C", "=", "=",   "=",    "1=",   "3="};
    const QStringList point1 = {"C", "=", "5=", "10=", "C", "=", "=", "=", "=", "=", "10="};
    const QStringList sensitivity = {"C", "=", "5=", "0.2=", "C", "=1", "=", "1="};
    const QStringList point3 = {"C", "=", "5=", "50=", "C", "=", "=",
                                "=", "=", "=",  "=",   "=", "=", "10="};
    const QStringList creep = {"@=", "220=", "115=", "@",  "C", "=",
                               "5=", "0=",   "C",    "=1", "=", "1="};
    const QStringList log = installation.Log();
    if (!log.isEmpty()) {
        const QStringList run =
            QStringList{">"} + warmUp + point1 + sensitivity + point3 + creep + QStringList{">"};
        EXPECT_EQ(log.join(u' ').toStdString(), run.join(u' ').toStdString());
    }

    // The run stored with the meters' numbers.
    const QString lastRun =
        StoredRows(FDir.path(), QStringLiteral("SELECT coalesce(max(PIndex), 0) FROM TMeasure"))
            .value(0);
    TMessageScript numbers;
    numbers.Then([] {
        FNumber->ENum1->SetText(QStringLiteral("0012345"));
        FNumber->ENum2->SetText(QStringLiteral("0012346"));
        FNumber->Button1->Click();
    });
    ASSERT_TRUE(FTest->ADateinBase->Execute());
    EXPECT_EQ(script.Calls().size(), 1) << "no error";
    EXPECT_FALSE(FTest->ADateinBase->GetEnabled());
    auto stored = [&](const char* Sql) {
        return StoredRows(FDir.path(), QString::fromLatin1(Sql).arg(lastRun));
    };
    EXPECT_EQ(stored("SELECT PPointerTip, PPointerTest FROM TMeasure WHERE PIndex > %1"),
              QStringList{QStringLiteral("%1|900").arg(FMain->TipIndex)});
    // Both places found the meter running at sensitivity (point 2, 100 %, 0.2 %, 1 min) and at
    // creep (point 5, 115 %, 1 min): unfit.
    EXPECT_EQ(stored("SELECT PPositionCh, PNumber, PSensitivity, PSensitivityNumPoint, "
                     "PSensitivityPersentU, PSensitivityPersentI, PSensitivityTimeM, PSamochod, "
                     "PSamochodNumPoint, PSamochodPersentU, PSamochodTimeM, PTotal FROM "
                     "TPositionCH WHERE PSecIndex > %1 ORDER BY PIndex"),
              (QStringList{QStringLiteral("1|0012345|1|2|100|0.2|1|1|5|115|1|2"),
                           QStringLiteral("2|0012346|1|2|100|0.2|1|1|5|115|1|2")}));
    // Points 1 and 3 at each place: the means and deviations the result view showed.
    const QStringList results =
        stored("SELECT p.PPositionCh, r.PPointNumber, r.PPersentU, r.PPersentI, r.PKM, "
               "r.PTimeS, r.PAngle, r.PMeasureMax, r.PMeasureMin, r.PCountMeasure, r.PMeasure, "
               "r.PSKOMeasure FROM TResult r JOIN TPositionCH p ON r.PSecIndex = p.PIndex "
               "WHERE p.PSecIndex > %1 ORDER BY r.PIndex");
    EXPECT_EQ(results, (QStringList{QStringLiteral("1|1|100|10.0|1|10|0|1.0|-1.0|2|0.2|0.1"),
                                    QStringLiteral("1|3|100|50.0|1|10|0|1.0|-1.0|2|0.2|0.1"),
                                    QStringLiteral("2|1|100|10.0|1|10|0|1.0|-1.0|2|1.3|0.1"),
                                    QStringLiteral("2|3|100|50.0|1|10|0|1.0|-1.0|2|1.3|0.1")}));
    for (const QString& row : results) {
        const QStringList v = row.split(u'|');
        const int place = v[0].toInt();
        const int point = v[1].toInt();
        EXPECT_EQ(QString::number(v[10].toDouble(), 'f', 3),
                  FTest->GridView->GetCells(3 * place - 1, point));
        EXPECT_EQ(QString::number(v[11].toDouble(), 'f', 3),
                  FTest->GridView->GetCells(3 * place, point));
    }
}

// The same windows on the simulator in this process, whose faults the test switches on mid-run.
class NegativeRoadTest : public RoadTest {
protected:
    static constexpr int KeepsMeasuring = 100000;
    void SetUp() override
    {
        RoadTest::SetUp();
        StartSimulator({"Com1"});
        ASSERT_TRUE(CreateBenchWindows());
        ASSERT_TRUE(RunUntil([] { return FMain->AAutoMistake->GetEnabled(); }));
    }
    bool MeasuringFirstPoint()
    {
        return RunUntil([] { return FMain->Dispatcher()->CurMode() == 2; }, 20000);
    }
};

TEST_F(NegativeRoadTest, ASilentInstallationIsReportedOnceAndTheStopStillWorks)
{
    TDialogScript script;
    script.Answer(mrOk);
    StartRun(false, 50, KeepsMeasuring);
    ASSERT_TRUE(MeasuringFirstPoint());
    FSimulator->Run([](simulator::InstallationSimulator& s) { s.SetSilent(true); });
    // The next point's first command goes unanswered.
    const int point = FTest->AStop->GetEnabled() ? 1 : 0;
    ASSERT_EQ(point, 1);
    FTest->DBGrid->SaveRowPosition();
    DM->ADOTestBuf->Next();
    FTest->EnableGo();
    ASSERT_TRUE(FTest->AGo->Execute());
    ASSERT_TRUE(RunUntil([&] { return MessagesSaying(script, NotAnswering) > 0; }, 12000));
    EXPECT_EQ(MessagesSaying(script, NotAnswering), 1);
    EXPECT_FALSE(FMain->Engine()->Dog()->GetEnabled()) << "the watchdog has spoken for good";
    ASSERT_TRUE(FTest->AStop->Execute());
    EXPECT_FALSE(FTest->AStop->GetEnabled());
    EXPECT_TRUE(FTest->AGo->GetEnabled());
    const qsizetype before = SimulatorLog().size();
    ASSERT_TRUE(RunUntil([&] { return SimulatorLog().size() > before; }));
    EXPECT_EQ(SimulatorLog().last(), QByteArray(">")) << "the stop reaches the installation";
}

TEST_F(NegativeRoadTest, AnOverVoltageAtPlace2StopsTheRunWithItsMessage)
{
    TDialogScript script;
    script.Answer(mrOk);
    StartRun(false, 50, KeepsMeasuring);
    ASSERT_TRUE(MeasuringFirstPoint());
    FSimulator->Run([](simulator::InstallationSimulator& s) { s.InjectError(12, 2); });
    ASSERT_TRUE(RunUntil([&] { return !script.Calls().isEmpty(); }));
    ASSERT_EQ(script.Calls().size(), 1);
    EXPECT_EQ(script.Calls()[0].Text,
              QStringLiteral("Превышение предельного напряжения, заданного переключателем "
                             "\"Uпред,В\"."));
    EXPECT_FALSE(FTest->AStop->GetEnabled());
    EXPECT_TRUE(FTest->AGo->GetEnabled());
    EXPECT_EQ(FMain->PlaceError2, 1);
}

TEST_F(NegativeRoadTest, AStopDuringTheFrequencysSettlingSendsNothingButTheStop)
{
    TDialogScript script;
    StartRun(false, 55, KeepsMeasuring);
    ASSERT_TRUE(MeasuringFirstPoint());
    FTest->DBGrid->SaveRowPosition();
    DM->ADOTestBuf->Next();
    FTest->EnableGo();
    ASSERT_TRUE(FTest->AGo->Execute());
    // The operator stops while the link waits for the source to settle: the press comes as an
    // event inside that wait, well after the frequency's last byte went out.
    TTimer operatorPress(nullptr);
    operatorPress.SetInterval(100);
    int ticksSinceSent = 0;
    operatorPress.SetOnTimer([&](TObject*) {
        if (!SimulatorLog().contains("55=") || ++ticksSinceSent < 3)
            return;
        operatorPress.SetEnabled(false);
        FTest->AStop->Execute();
    });
    operatorPress.SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return !FTest->AStop->GetEnabled(); }, 15000));
    const qsizetype after = SimulatorLog().indexOf("55=") + 1;
    // Whatever the link still had to send has gone out once it is idle.
    ASSERT_TRUE(RunUntil(
        [] {
            TLinkEngine* engine = FMain->Engine();
            return !engine->Busy() && engine->Queue().isEmpty() &&
                   engine->Current().Command.isEmpty();
        },
        8000));
    ASSERT_TRUE(RunUntil([&] { return SimulatorLog().mid(after).contains(">"); }));
    EXPECT_EQ(SimulatorLog().mid(after), QList<QByteArray>{">"})
        << SimulatorLog().mid(after).join(' ').toStdString();
    EXPECT_TRUE(script.Calls().isEmpty());
}

TEST_F(NegativeRoadTest, DashesInPlaceOfTheNumbersCountNothing)
{
    TDialogScript script;
    script.Answer(mrOk);
    FSimulator->Run([](simulator::InstallationSimulator& s) { s.SetDashes(true); });
    StartRun(false);
    ASSERT_TRUE(MeasuringFirstPoint());
    Delay(500); // a dozen rounds of results
    const int point = DM->ADOTestBuf->FieldByName(QStringLiteral("PNumPoint1"))->GetAsInteger();
    EXPECT_EQ(point, 1) << "the point does not move on";
    for (int place = 0; place < 3; ++place) {
        EXPECT_EQ(FMain->PointStats[point].Count[place], 0);
        EXPECT_EQ(FMain->PointStats[point].Mean[place], -201);
    }
    EXPECT_TRUE(FTest->AStop->GetEnabled());
    // Numbers again: the run goes on to its end.
    FSimulator->Run([](simulator::InstallationSimulator& s) { s.SetDashes(false); });
    ASSERT_TRUE(RunUntil([&] { return !script.Calls().isEmpty(); }, 20000));
    EXPECT_EQ(MessagesSaying(script, Finished), 1);
}

} // namespace
