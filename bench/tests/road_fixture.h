#pragma once
// The road of one automatic verification: the installation as a program of its own on a real
// pseudo-terminal, a copy of the demo database with a program of its own, the operator's choices
// on the main window, the run to its end and the save with the meters' numbers. Message boxes are
// answered by the dialog script.
//
// LT5192_ROAD_INSTALLATION gives the installation's command line; by default it is our
// simulator, set up as the road needs (place 1 errors 0.1 and 0.3, place 2 errors 1.2 and 1.4).
// Any program that prints its pseudo-terminal's path on its first output line can drive the road;
// when it prints the commands it decoded, one a line as the simulator does, the road test compares
// them with the run's sequences.
#include "bench/data_module.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/run_window.h"
#include "bench/tests/bench_program_fixture.h"
#include "bench/tests/stored_runs.h"
#include "components/toolbar_button.h"
#include "editors/db_number_edit.h"
#include "platform/forms/actions.h"
#include "platform/forms/buttons.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/edits.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/list_controls.h"
#include "platform/winapi/fake/message_script.h"
#include "testing/forms_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <array>
#include <tuple>

namespace bench::test_support {

inline const QString Finished = QStringLiteral("Тест завершен");
// Bounds, not timings: each wait ends as soon as its condition holds. They are set for the worst
// machine the road runs on, two loaded cores with the sanitized build beside another test (ctest
// -j2), where everything runs two to five times slower: the start of the installation and of the
// program up to the installation's first status (a second unloaded) and the whole run (about
// twenty seconds unloaded) must not be cut there.
constexpr int StartTimeoutMs = 60000;
constexpr int RunTimeoutMs = 300000;

inline QStringList InstallationCommand()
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
        if (!FProcess.waitForStarted(StartTimeoutMs))
            return;
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(StartTimeoutMs)) {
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

// A real click in the middle of a tool button, on the window that holds it.
inline void ClickToolButton(TabcToolbarButton* Button)
{
    ClickHostAt(Button->GetParent()->Host(), Button->GetLeft() + Button->GetWidth() / 2,
                Button->GetTop() + Button->GetHeight() / 2);
}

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
    void StartRun(bool ExtraRows = true, int Point3Frequency = 50, int Count = 2,
                  const QString& Type = QStringLiteral("ДЕМО-3Ф"))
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
        DM->ADOHand->Edit();
        DM->ADOHand->FieldByName(QStringLiteral("PProgon"))->SetAsBoolean(ExtraRows);
        DM->ADOHand->Post();

        ASSERT_TRUE(DM->ADOTipStend1->Locate(QStringLiteral("PTip"), Variant(Type), {}));
        ASSERT_TRUE(ChoosePickerKey(
            FMain->DBTipF,
            DM->ADOTipStend1->FieldByName(QStringLiteral("PIndex"))->GetAsInteger()));
        FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
        ASSERT_TRUE(ChoosePickerKey(FMain->DBLTest, 900));
        FMain->DBLTest->FOnCloseUp(FMain->DBLTest, true);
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
    // The bench program on the installation, the run started and waited for to its end, its one
    // message "Тест завершен" answered.
    void RunToTheEnd(Installation& Line, TDialogScript& Script, bool ExtraRows = true,
                     const QString& Type = QStringLiteral("ДЕМО-3Ф"))
    {
        ASSERT_FALSE(Line.Path().isEmpty()) << "the installation tells its line";
        SetCommDevicePath("Com1", Line.Path());
        ASSERT_TRUE(CreateBenchWindows());
        ASSERT_TRUE(RunUntil([] { return FMain->AAutoMistake->GetEnabled(); }, StartTimeoutMs))
            << "the installation's status enables the work modes";
        Script.Answer(mrOk);
        StartRun(ExtraRows, 50, 2, Type);
        ASSERT_TRUE(RunUntil([&] { return !Script.Calls().isEmpty(); }, RunTimeoutMs));
        ASSERT_EQ(MessagesSaying(Script, Finished), 1);
        ASSERT_EQ(Script.Calls().size(), 1);
    }
    // The meter-number dialog answered with the numbers of places 1 to 3 and, where Place is 1 to
    // 3 and the dialog shows the place choice, that place checked; then "Готово".
    static void AnswerNumbers(TMessageScript& Script, const std::array<QString, 3>& Numbers,
                              int Place = 0)
    {
        Script.Then([Numbers, Place] {
            const std::array<TRadioButton*, 3> places{FNumber->RBChan1, FNumber->RBchan2,
                                                      FNumber->RBChan3};
            if (Place >= 1 && Place <= 3)
                places[Place - 1]->SetChecked(true);
            FNumber->ENum1->SetText(Numbers[0]);
            FNumber->ENum2->SetText(Numbers[1]);
            FNumber->ENum3->SetText(Numbers[2]);
            FNumber->Button1->Click();
        });
    }
    // The newest run in the database file; the runs a test saves come after it.
    QString LastStoredRun() const
    {
        return StoredRows(FDir.path(),
                          QStringLiteral("SELECT coalesce(max(PIndex), 0) FROM TMeasure"))
            .value(0);
    }
    // The finished run saved with the meters' numbers of places 1 and 2.
    static void SaveRun()
    {
        TMessageScript numbers;
        AnswerNumbers(numbers, {QStringLiteral("0012345"), QStringLiteral("0012346"), QString()});
        ASSERT_TRUE(FTest->ADateinBase->Execute());
    }
    // The point results saved after the run AfterRun, as stored: place, point number, the
    // point's values, measurement count, mean and deviation.
    QStringList StoredResults(const QString& AfterRun) const
    {
        return StoredRows(
            FDir.path(),
            QStringLiteral("SELECT p.PPositionCh, r.PPointNumber, r.PPersentU, r.PPersentI, r.PKM, "
                           "r.PTimeS, r.PAngle, r.PMeasureMax, r.PMeasureMin, r.PCountMeasure, "
                           "r.PMeasure, r.PSKOMeasure FROM TResult r JOIN TPositionCH p ON "
                           "r.PSecIndex = p.PIndex WHERE p.PSecIndex > %1 ORDER BY r.PIndex")
                .arg(AfterRun));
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
        return RunUntil([] { return Session->Dispatcher()->CurMode() == TMeasureMode::MeterError; },
                        20000);
    }
    // Nothing queued, nothing current, nothing awaited.
    static bool LinkIdle()
    {
        const TLinkEngine* engine = Session->Engine();
        return !engine->Busy() && engine->Queue().isEmpty() && engine->Current().Command.isEmpty();
    }
};

} // namespace bench::test_support
