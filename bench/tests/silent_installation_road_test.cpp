// The installation that owes an answer and keeps silent, on the road of an automatic verification
// (road_fixture.h): every wait for it ends with "Источник не отвечает !", once, no sooner than the
// watchdog's time, whatever frames came meanwhile; the waits the program makes itself do not
// count; the stop leaves nothing behind; and the run can stop or go on afterwards. A line that is
// gone, by contrast, is told at once.
#include "bench/tests/road_fixture.h"
#include "bench/threaded_timer.h"
#include "platform/forms/std_labels.h"

#include <QElapsedTimer>

namespace {

using namespace bench;
using namespace bench::test_support;
using simulator::InstallationSimulator;

class SilentInstallationRoadTest : public NegativeRoadTest {
protected:
    // The watchdog's time, and the bound of every wait around it: a loaded two-core machine may
    // take many times longer than the few seconds each step takes unloaded.
    static constexpr qint64 WatchdogMs = 5000;
    static constexpr int BoundMs = 60000;

    int Silences() const { return MessagesSaying(FScript, SourceNotAnsweringText); }
    // Real milliseconds from Since until the program said the installation does not answer; -1
    // when it did not within the bound.
    qint64 SilenceReportedAfter(const QElapsedTimer& Since)
    {
        return RunUntil([&] { return Silences() > 0; }, BoundMs) ? Since.elapsed() : -1;
    }
    static bool Awaiting(const TTrans& Item)
    {
        return Session->Engine()->Current() == Item && Session->Engine()->Busy();
    }
    void Simulate(const std::function<void(InstallationSimulator&)>& Fault)
    {
        FSimulator->Run(Fault);
    }
    // The run moves on to the next point, as it does by itself once a point has its measurements.
    static void MoveToTheNextPoint()
    {
        ASSERT_TRUE(FTest->ANext->GetEnabled());
        FTest->ANext->Execute();
    }
    // The operator stops the run: its stop command goes out and the link rests, watching nothing.
    void StopCleanly()
    {
        ClickToolButton(FTest->BStop);
        EXPECT_FALSE(FTest->AStop->GetEnabled());
        EXPECT_TRUE(FTest->AGo->GetEnabled());
        ASSERT_TRUE(RunUntil([] { return LinkIdle(); }, BoundMs));
        ASSERT_TRUE(RunUntil([&] { return SimulatorLog().last() == ">"; }, BoundMs));
        EXPECT_FALSE(Session->Engine()->Dog()->GetEnabled());
        EXPECT_FALSE(Session->Engine()->Recuest()->GetEnabled());
    }

    TDialogScript FScript;
};

// The installation never confirms the next point's mode: the link says so once, in the watchdog's
// time from the mode wait's start, and the run stops and starts again once it is back.
TEST_F(SilentInstallationRoadTest, AModeThatIsNeverConfirmedIsReportedOnce)
{
    StartRun(false, 50, KeepsMeasuring);
    ASSERT_TRUE(MeasuringFirstPoint());
    Simulate([](InstallationSimulator& s) { s.SetSilentFrom(QStringLiteral("CE")); });
    QElapsedTimer since;
    since.start();
    MoveToTheNextPoint();
    const TTrans modeWait{"mode", "CE"};
    ASSERT_TRUE(RunUntil([&] { return Awaiting(modeWait); }, BoundMs))
        << "every command before the mode wait is answered";
    const qint64 after = SilenceReportedAfter(since);
    ASSERT_NE(after, -1) << "the mode wait ended without a word";
    EXPECT_GE(after, WatchdogMs);

    Simulate([](InstallationSimulator& s) { s.SetSilent(false); });
    StopCleanly();
    ClickToolButton(FTest->BGo);
    EXPECT_TRUE(MeasuringFirstPoint()) << "the run starts again";
    EXPECT_EQ(Silences(), 1);
}

// Frames that are not the awaited reply come while the reply does not: results flowing during the
// set-up, or the regulation-limit question after which the command's answer never comes. Neither
// keeps the watchdog quiet.
struct OtherFrames {
    const char* Name;
    std::function<void(InstallationSimulator&)> Fault;
    TTrans Unanswered;
    friend void PrintTo(const OtherFrames& Case, std::ostream* Out) { *Out << Case.Name; }
};

class OtherFramesRoadTest : public SilentInstallationRoadTest,
                            public ::testing::WithParamInterface<OtherFrames> {};

TEST_P(OtherFramesRoadTest, DoNotSilenceTheWatchdog)
{
    const OtherFrames& c = GetParam();
    FScript.Answer(mrYes); // the question, where one comes
    StartRun(false, 50, KeepsMeasuring);
    ASSERT_TRUE(MeasuringFirstPoint());
    Simulate(c.Fault);
    QElapsedTimer since;
    since.start();
    MoveToTheNextPoint();
    ASSERT_TRUE(RunUntil([&] { return Awaiting(c.Unanswered); }, BoundMs));
    const qint64 after = SilenceReportedAfter(since);
    ASSERT_NE(after, -1) << "the link waited without a word";
    EXPECT_GE(after, WatchdogMs);
    EXPECT_TRUE(Awaiting(c.Unanswered));
    StopCleanly();
    EXPECT_EQ(Silences(), 1);
}

INSTANTIATE_TEST_SUITE_P(Road, OtherFramesRoadTest,
                         ::testing::Values(OtherFrames{"ResultsDuringTheSetup",
                                                       [](InstallationSimulator& s) {
                                                           s.SetResultsDuringSetup(true);
                                                           s.SetLateReply(QStringLiteral("IP"),
                                                                          600000);
                                                       },
                                                       {"5=", "IP"}},
                                           OtherFrames{"TheRegulationLimitQuestion",
                                                       [](InstallationSimulator& s) {
                                                           s.SetErrorOnCommand("50=", 15, 2);
                                                           s.SetSilentFrom(QStringLiteral("CC"));
                                                       },
                                                       {"50=", "CC"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The operator stops while the status request of the sensitivity test's set-up is being repeated
// for a reply that does not come: neither its watchdog nor its repeats outlive the stop, and the
// run starts again once the installation is back.
TEST_F(SilentInstallationRoadTest, AStopDuringRepeatsLeavesNoWatchdogBehind)
{
    StartRun(true, 50, KeepsMeasuring);
    ASSERT_TRUE(RunUntil(
        [] {
            return Session->PointKind() == 0 &&
                   Session->Dispatcher()->CurMode() == TMeasureMode::MeterError;
        },
        RunTimeoutMs))
        << "point 1 measures";
    Simulate([](InstallationSimulator& s) { s.SetSilentFrom(QStringLiteral("T")); });
    MoveToTheNextPoint();
    ASSERT_TRUE(RunUntil([] { return Awaiting({"=", "T"}); }, BoundMs));
    const qsizetype sent = SimulatorLog().size();
    ASSERT_TRUE(RunUntil([&] { return SimulatorLog().size() > sent; }, BoundMs)) << "a repeat";
    StopCleanly();
    const qsizetype stopped = SimulatorLog().size();
    // Longer than the watchdog's time from the status request's first sending.
    EXPECT_FALSE(RunUntil([&] { return Silences() > 0; }, int(WatchdogMs) + 2000));
    EXPECT_EQ(SimulatorLog().size(), stopped) << "nothing was repeated after the stop";

    Simulate([](InstallationSimulator& s) { s.SetSilent(false); });
    ClickToolButton(FTest->BGo);
    EXPECT_TRUE(MeasuringFirstPoint()) << "the run starts again";
    EXPECT_EQ(Silences(), 0);
}

// An overload answers a command at once; the program waits 7 s for the installation to recover,
// longer than the watchdog's time. That wait is its own: the command's answer comes meanwhile and
// the run goes on at the next point without a word of silence.
class OverloadRoadTest : public SilentInstallationRoadTest,
                         public ::testing::WithParamInterface<int> {};

TEST_P(OverloadRoadTest, TheWaitForTheRecoveryIsNoSilence)
{
    const int number = GetParam();
    StartRun(false, 50, KeepsMeasuring);
    ASSERT_TRUE(MeasuringFirstPoint());
    Simulate([&](InstallationSimulator& s) { s.SetErrorOnCommand("50=", number); });
    QElapsedTimer since;
    since.start();
    MoveToTheNextPoint();
    // Point 3 is the run's second row.
    ASSERT_TRUE(RunUntil([] { return Session->Run.PointStats[2].Count[0] > 0; }, BoundMs))
        << "point 3 measures";
    EXPECT_GE(since.elapsed(), 7000) << "after the wait for the recovery";
    EXPECT_EQ(Silences(), 0);
    EXPECT_TRUE(FTest->AStop->GetEnabled());
}

INSTANTIATE_TEST_SUITE_P(Road, OverloadRoadTest, ::testing::Values(10, 11));

// The sensitivity test's countdown runs out and its verdict does not come: the installation froze
// in the test, or its results go on without a verdict. The link says so once, in the watchdog's
// time after the countdown's end; the run stops, or goes on to its end when the verdict comes late.
struct MissingVerdict {
    const char* Name;
    std::function<void(InstallationSimulator&)> Fault;
    bool ComesLate;
    friend void PrintTo(const MissingVerdict& Case, std::ostream* Out) { *Out << Case.Name; }
};

class MissingVerdictRoadTest : public SilentInstallationRoadTest,
                               public ::testing::WithParamInterface<MissingVerdict> {};

TEST_P(MissingVerdictRoadTest, IsReportedOnceAfterTheCountdown)
{
    const MissingVerdict& c = GetParam();
    Simulate(c.Fault);
    StartRun(true);
    ASSERT_TRUE(RunUntil(
        [] { return Session->Dispatcher()->CurMode() == TMeasureMode::Sensitivity; }, RunTimeoutMs))
        << "the sensitivity test runs";
    // Its minute is cut to its last two seconds: the countdown's end is what matters here.
    FTest->CountdownSeconds = 2;
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(RunUntil([] { return !FTest->TTime->GetEnabled(); }, BoundMs));
    EXPECT_EQ(FTest->LTimeDec->GetCaption(), QStringLiteral("0:00"));
    const qint64 after = SilenceReportedAfter(since);
    ASSERT_NE(after, -1) << "the countdown ended without a word";
    EXPECT_GE(after, 1000 + WatchdogMs) << "a tick at the least, then the watchdog's time";
    if (c.ComesLate) {
        // The next round of results carries the verdicts and ends the test.
        Simulate([](InstallationSimulator& s) { s.SetSettings(FastInstallationSettings()); });
        ASSERT_TRUE(RunUntil([&] { return MessagesSaying(FScript, Finished) == 1; }, RunTimeoutMs));
    } else {
        StopCleanly();
    }
    EXPECT_EQ(Silences(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Road, MissingVerdictRoadTest,
    ::testing::Values(
        // Silent from the test's first result on; its mode reply "ЧC1" still goes out.
        MissingVerdict{"TheInstallationFreezes",
                       [](InstallationSimulator& s) { s.SetSilentFrom(QStringLiteral("ЧC1 ")); },
                       false},
        MissingVerdict{"ResultsWithoutAVerdict",
                       [](InstallationSimulator& s) {
                           simulator::InstallationSettings settings = FastInstallationSettings();
                           settings.Verdicts = {0, 0, 0};
                           settings.ExtraTestRounds = 1000000000;
                           s.SetSettings(settings);
                       },
                       true}),
    [](const auto& info) { return std::string(info.param.Name); });

// The far end of the line goes away while an ordinary point measures, which the watchdog does not
// watch: the port's hang-up is told at once and once, and the run stops and starts afterwards, its
// start then heard of as a silence.
TEST_F(SilentInstallationRoadTest, ALineThatIsGoneWhileAPointMeasuresIsToldOnce)
{
    StartRun(false, 50, KeepsMeasuring);
    ASSERT_TRUE(MeasuringFirstPoint());
    FSimulator.reset(); // the far end of the pseudo-terminal closes
    const auto lost = [&] { return MessagesSaying(FScript, LineLostText); };
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(RunUntil([&] { return lost() > 0; }, BoundMs)) << "the run went on without a word";
    EXPECT_LT(since.elapsed(), WatchdogMs) << "told at once, not by a watchdog";
    Delay(1500);
    EXPECT_EQ(lost(), 1);
    EXPECT_EQ(Silences(), 0);

    ClickToolButton(FTest->BStop);
    EXPECT_TRUE(FTest->AGo->GetEnabled());
    ClickToolButton(FTest->BGo);
    EXPECT_TRUE(FTest->AStop->GetEnabled());
    ASSERT_TRUE(RunUntil([&] { return Silences() > 0; }, BoundMs)) << "the start went unheard";
    ClickToolButton(FTest->BStop);
    EXPECT_TRUE(FTest->AGo->GetEnabled());
    EXPECT_EQ(lost(), 1);
    EXPECT_EQ(Silences(), 1);
}

} // namespace
