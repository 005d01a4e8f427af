// The road so far: an automatic verification run end to end, over a real pseudo-terminal, on a
// copy of the demo database with a program of its own (road_fixture.h), then the run stored with
// the meters' numbers and read back.
#include "bench/data_module.h"
#include "bench/link/delay.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/records/run_protocol_rows.h"
#include "bench/run_window.h"
#include "bench/tests/expected_colors.h"
#include "bench/tests/road_fixture.h"
#include "bench/tests/stored_runs.h"
#include "components/color_string_grid.h"
#include "editors/db_number_edit.h"
#include "grid/db_grid.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/buttons.h"
#include "platform/forms/edits.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/panels.h"
#include "platform/forms/timer_component.h"
#include "platform/winapi/fake/message_script.h"
#include "testing/users_numeric_locale.h"

namespace {

using namespace bench;
using namespace bench::test_support;
const QString NotAnswering = QStringLiteral("Источник не отвечает !");

// Points 1 and 3 of the road's program at places 1 and 2 as stored: place, point number, the
// point's values, measurement count, mean and deviation.
const QStringList PointResults = {QStringLiteral("1|1|100|10.0|1|10|0.0|1.0|-1.0|2|0.2|0.1"),
                                  QStringLiteral("1|3|100|50.0|1|10|0.0|1.0|-1.0|2|0.2|0.1"),
                                  QStringLiteral("2|1|100|10.0|1|10|0.0|1.0|-1.0|2|1.3|0.1"),
                                  QStringLiteral("2|3|100|50.0|1|10|0.0|1.0|-1.0|2|1.3|0.1")};

TEST_F(RoadTest, AnAutomaticVerificationRunsFromWarmUpToTheReport)
{
    // Where the operators run it (when the machine has their locale): the C library writes a comma
    // for the point there.
    const UsersNumericLocale russian;
    Installation installation;
    TDialogScript script;
    RunToTheEnd(installation, script);
    EXPECT_EQ(RunOrder(), (QList<int>{5, 0, 1, 0, 2})) << "warm-up, 1, sensitivity, 3, creep";
    // The points' voltage and current from the captured type's 220 V and 5 A.
    ASSERT_TRUE(DM->ADOTestBuf->Locate(QStringLiteral("PNumPoint1"), Variant(3), {}));
    EXPECT_EQ(DM->ADOTestBuf->FieldByName(QStringLiteral("PU"))->GetAsFloat(), 220);
    EXPECT_EQ(DM->ADOTestBuf->FieldByName(QStringLiteral("PI"))->GetAsFloat(), 2.5);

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
            const TPointStats& stats = Session->Run.PointStats[point];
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
    const QString lastRun = LastStoredRun();
    SaveRun();
    EXPECT_EQ(script.Calls().size(), 1) << "no error";
    EXPECT_FALSE(FTest->ADateinBase->GetEnabled());
    auto stored = [&](const char* Sql) {
        return StoredRows(FDir.path(), QString::fromLatin1(Sql).arg(lastRun));
    };
    EXPECT_EQ(stored("SELECT PPointerTip, PPointerTest FROM TMeasure WHERE PIndex > %1"),
              QStringList{QStringLiteral("%1|900").arg(Session->Run.TipIndex)});
    // Both places found the meter running at sensitivity (point 2, 100 %, 0.2 %, 1 min) and at
    // creep (point 5, 115 %, 1 min): unfit.
    EXPECT_EQ(stored("SELECT PPositionCh, PNumber, PSensitivity, PSensitivityNumPoint, "
                     "PSensitivityPersentU, PSensitivityPersentI, PSensitivityTimeM, PSamochod, "
                     "PSamochodNumPoint, PSamochodPersentU, PSamochodTimeM, PTotal FROM "
                     "TPositionCH WHERE PSecIndex > %1 ORDER BY PIndex"),
              (QStringList{QStringLiteral("1|0012345|1|2|100|0.2|1|1|5|115|1|2"),
                           QStringLiteral("2|0012346|1|2|100|0.2|1|1|5|115|1|2")}));
    // Points 1 and 3 at each place: the means and deviations the result view showed.
    const QStringList results = StoredResults(lastRun);
    EXPECT_EQ(results, PointResults);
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

// Without the extra rows the program's points 1 and 3 are the run's rows 1 and 2: point 3, whose
// number is above the count of rows, is measured and shown under its run position, stored under
// its own number, and its protocol row carries its results.
TEST_F(RoadTest, APointNumberedAboveTheRowCountKeepsItsResults)
{
    Installation installation;
    TDialogScript script;
    RunToTheEnd(installation, script, false);
    TDataSet* buf = DM->ADOTestBuf;
    ASSERT_EQ(buf->GetRecordCount(), 2);
    ASSERT_TRUE(buf->Locate(QStringLiteral("PNumPointBuf"), Variant(3), {}));
    const int row = buf->FieldByName(QStringLiteral("PNumPoint1"))->GetAsInteger();
    ASSERT_EQ(row, 2);
    ASSERT_LT(row, Session->Run.PointStats.size());
    for (const auto& [place, mean] : {std::pair{1, 0.2}, std::pair{2, 1.3}}) {
        SCOPED_TRACE(::testing::Message() << "place " << place);
        const TPointStats& stats = Session->Run.PointStats[row];
        EXPECT_EQ(stats.Count[place - 1], 2);
        EXPECT_NEAR(double(stats.Mean[place - 1]), mean, 1e-9);
        EXPECT_EQ(FTest->GridView->GetCells(3 * place - 1, row), QString::number(mean, 'f', 3));
    }

    const QString lastRun = LastStoredRun();
    SaveRun();
    EXPECT_EQ(script.Calls().size(), 1) << "no error";
    EXPECT_EQ(StoredResults(lastRun), PointResults);

    FillProtocolRows(buf, DM->RMResult, {true, true, false}, Session->Run.PointStats, 0);
    QStringList protocol;
    TDataSet* rows = DM->RMResult;
    for (rows->First(); !rows->GetEof(); rows->Next()) {
        QStringList values;
        for (const char* name :
             {"NumPoint", "MeasureAverage1", "MeasureSKO1", "MeasureAverage2", "MeasureSKO2"})
            values << rows->FieldByName(QString::fromLatin1(name))->GetAsString();
        protocol << values.join(u'|');
    }
    EXPECT_EQ(protocol, (QStringList{QStringLiteral("1|0.200|0.100|1.300|0.100"),
                                     QStringLiteral("2|0.200|0.100|1.300|0.100")}));
}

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
    EXPECT_FALSE(Session->Engine()->Dog()->GetEnabled()) << "the watchdog has spoken for good";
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
    EXPECT_EQ(Session->Run.PlaceError2, 1);
}

// The installation cannot regulate point 3's current at place 2 and asks whether to change its
// limit; the operator answers, the answer goes out at once, and the run goes on to its end
// without place 2, whichever the answer.
struct RegulationAnswer {
    const char* Name;
    TModalResult Button;
    QByteArray Sent;
    friend void PrintTo(const RegulationAnswer& Answer, std::ostream* Out) { *Out << Answer.Name; }
};

class RegulationLimitRoadTest : public NegativeRoadTest,
                                public ::testing::WithParamInterface<RegulationAnswer> {};

TEST_P(RegulationLimitRoadTest, TheAnswerGoesOutAndTheRunEnds)
{
    const RegulationAnswer& answer = GetParam();
    TDialogScript script;
    script.Answer(answer.Button).Answer(mrOk);
    StartRun(false);
    // Point 1 measures once its time ("10=") is set; point 3's current (50 %) is the one the
    // installation cannot reach.
    ASSERT_TRUE(RunUntil([&] { return SimulatorLog().contains("10="); }, RunTimeoutMs));
    FSimulator->Run([](simulator::InstallationSimulator& s) { s.SetErrorOnCommand("50=", 15, 2); });
    ASSERT_TRUE(RunUntil([&] { return script.Calls().size() == 2; }, RunTimeoutMs))
        << script.Calls().size() << " message(s); the installation decoded "
        << SimulatorLog().join(' ').toStdString();
    const TDialogCall& question = script.Calls()[0];
    EXPECT_EQ(question.Text, QStringLiteral("Изменить предел регулирования?"));
    EXPECT_EQ(question.Caption, QStringLiteral("Выход за допустимые пределы регулирования"));
    EXPECT_EQ(question.Icon, TDialogIcon::Error);
    EXPECT_EQ(question.Buttons, (QList<TModalResult>{mrYes, mrNo}));
    EXPECT_EQ(script.Calls()[1].Text, Finished);

    const QList<QByteArray> log = SimulatorLog();
    const qsizetype failed = log.lastIndexOf("50=");
    ASSERT_GE(failed, 0);
    EXPECT_EQ(log.value(failed + 1), answer.Sent) << "the answer follows the command at once";
    EXPECT_EQ(log.count("0"), answer.Sent == "0" ? 1 : 0) << "one answer, and only that";
    EXPECT_EQ(log.last(), QByteArray(">")) << "the run ended with the stop";
    EXPECT_EQ(Session->Run.PlaceError2, 1);
    EXPECT_EQ(Session->Run.PlaceError1, 0);
    EXPECT_FALSE(FTest->AStop->GetEnabled());
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, RegulationLimitRoadTest,
                         ::testing::Values(RegulationAnswer{"Yes", mrYes, "0"},
                                           RegulationAnswer{"No", mrNo, "="}),
                         [](const auto& info) { return std::string(info.param.Name); });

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
    ASSERT_TRUE(RunUntil([] { return LinkIdle(); }, 8000));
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
        EXPECT_EQ(Session->Run.PointStats[point].Count[place], 0);
        EXPECT_EQ(Session->Run.PointStats[point].Mean[place], -201);
    }
    EXPECT_TRUE(FTest->AStop->GetEnabled());
    // Numbers again: the run goes on to its end.
    FSimulator->Run([](simulator::InstallationSimulator& s) { s.SetDashes(false); });
    ASSERT_TRUE(RunUntil([&] { return !script.Calls().isEmpty(); }, 20000));
    EXPECT_EQ(MessagesSaying(script, Finished), 1);
}

} // namespace
