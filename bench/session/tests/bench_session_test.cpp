#include "bench/link/reply_dispatcher.h"
#include "bench/session/bench_session.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

#include <array>

using namespace bench;

namespace {

// The main window as the session sees it: what it was shown, and the answer it gives.
class RecordingMainView : public TMainView {
public:
    void ShowErrorLine(const QString& Text) override { ErrorLine = Text; }
    void ShowMessage(const QString& Text) override { Messages.append(Text); }
    bool AskYesNo(const QString& Text, const QString&) override
    {
        Messages.append(Text);
        return true;
    }
    void ShowInstallationMode(const TInstallationMode& Mode) override { Modes.append(Mode); }
    int WarmUpSeconds() override { return 90; }

    QString ErrorLine;
    QStringList Messages;
    QList<TInstallationMode> Modes;
};

// The test window as the session sees it, with a run going on.
class RecordingRunView : public TRunView {
public:
    void ShowErrorLine(const QString& Text) override { ErrorLine = Text; }
    void ShowInstallationMode(const TInstallationMode& Mode) override { Modes.append(Mode); }
    bool StopEnabled() override { return true; }
    void ExecuteStop() override { ++Stops; }
    void EnableGo() override {}
    void UpdateNavigation() override {}
    void StartCountdown(int) override {}
    bool RunGoingOn() override { return true; }
    int CheckedKind() const override { return Kind; }
    bool TelemetryOutput() const override { return Telemetry; }
    void ShowValueText(const QString& Text) override { ValueText = Text; }
    void ShowPlaceText(int Place, const QString& Text) override
    {
        PlaceErrors.append(QStringLiteral("%1:%2").arg(Place).arg(Text));
    }
    void PaintPlaceCell(int Place, bool Failed) override
    {
        Painted.append(QStringLiteral("%1:%2").arg(Place).arg(Failed));
    }
    void ShowPointResult(int Place, int Point, const TPointStats&, bool Outside,
                         bool InValueCell) override
    {
        PointResults.append(
            QStringLiteral("%1@%2:%3%4").arg(Place).arg(Point).arg(Outside).arg(InValueCell));
    }
    void ShowHandResult(int Place, const TPointStats&, bool) override { HandPlaces.append(Place); }
    void ShowExtraTestVerdicts() override { ++Verdicts; }
    void StopCountdown() override { ++CountdownsStopped; }
    void NextPoint() override { ++NextPoints; }

    int Kind = kMeterError;
    bool Telemetry = false;
    QString ErrorLine;
    QList<TInstallationMode> Modes;
    QStringList PlaceErrors;
    QString ValueText;
    QStringList Painted;
    QStringList PointResults;
    QList<int> HandPlaces;
    int Verdicts = 0;
    int CountdownsStopped = 0;
    int NextPoints = 0;
    int Stops = 0;
};

// A session shown by both windows.
class SessionWithWindowsTest : public ::testing::Test {
protected:
    SessionWithWindowsTest()
    {
        session.SetMainView(&main);
        session.SetRunView(&run);
    }
    TBenchSession session;
    RecordingMainView main;
    RecordingRunView run;
};

// A session in a work mode with the places given in use, limits ±1 and the statistics of points
// 0..3, standing on point 2 of two measurements.
void PrepareRun(TBenchSession& Session, TWorkMode Mode, std::array<int, 3> Use)
{
    Session.SetWorkMode(Mode);
    Session.Run.Use1 = Use[0];
    Session.Run.Use2 = Use[1];
    Session.Run.Use3 = Use[2];
    Session.Run.MaxLim = 1;
    Session.Run.MinLim = -1;
    Session.Run.PointStats = QList<TPointStats>(4);
    Session.Run.RowPoint = 2;
    Session.Run.RowMeasures = 2;
}

TEST_F(SessionWithWindowsTest, TheStatusByteIsDecodedOnceAndShownByBothWindows)
{
    struct Case {
        char Status;
        bool Reactive;
        TWiring Wiring;
        bool Fictive;
        const char* Text;
    };
    const Case cases[] = {
        {0x07, false, TWiring::FourWire, false, "Режим: Активный - 4х. проводный  "},
        {0x06, false, TWiring::ThreeWire, true, "Режим: Активный - 3х. проводный  "},
        {0x05, true, TWiring::FourWire, false, "Режим: Реактивный - 4х. проводный  "},
        {0x04, true, TWiring::ThreeWire, false, "Режим: Реактивный - 3х. проводный  "},
        // Without bit 2 the wiring bits do not count.
        {0x03, true, TWiring::NewReactiveThreeWire, true,
         "Режим: Новый реактивный - 3х. проводный  "},
        {0x00, true, TWiring::NewReactiveThreeWire, true,
         "Режим: Новый реактивный - 3х. проводный  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Status));
        session.ShowInstallationMode(c.Status);
        const TInstallationMode& mode = session.InstallationMode();
        EXPECT_EQ(mode.Reactive, c.Reactive);
        EXPECT_EQ(mode.Wiring, c.Wiring);
        EXPECT_EQ(mode.FictiveAllowed(), c.Fictive);
        EXPECT_EQ(InstallationModeText(mode), QString::fromUtf8(c.Text));
        ASSERT_FALSE(main.Modes.isEmpty());
        ASSERT_FALSE(run.Modes.isEmpty());
        EXPECT_EQ(main.Modes.last().Wiring, c.Wiring);
        EXPECT_EQ(run.Modes.last().Reactive, c.Reactive);
    }
}

// An error that names a place: the place is marked in the run (no result is awaited from it)
// and in its cell only when it is in use; both error lines show the error, and the run stops
// with the message in the main window.
TEST_F(SessionWithWindowsTest, AnErrorFrameReachesTheRunAndBothWindows)
{
    session.Run.Use2 = 1;
    session.Dispatcher()->HandleDeviceError("ERR13 C2");
    EXPECT_EQ(session.Run.PlaceError2, 1);
    EXPECT_EQ(run.PlaceErrors, QStringList{QStringLiteral("2:Err13")});
    EXPECT_EQ(main.ErrorLine, ErrorText(13));
    EXPECT_EQ(run.ErrorLine, ErrorText(13));
    EXPECT_EQ(run.Stops, 1);
    ASSERT_EQ(main.Messages.size(), 1);

    session.Dispatcher()->HandleDeviceError("ERR13 C3");
    EXPECT_EQ(session.Run.PlaceError3, 0) << "place 3 is not in use";
    EXPECT_EQ(run.PlaceErrors.size(), 1);
}

// Before the windows exist, or after they are gone, the link still runs: nothing is shown, no
// run goes on, every question is answered No, and the run keeps what the link tells it.
TEST(BenchSessionTest, WithoutWindowsNothingIsShownAndNoRunGoesOn)
{
    TBenchSession session;
    EXPECT_FALSE(session.RunGoingOn());
    EXPECT_FALSE(session.StopEnabled());
    EXPECT_FALSE(session.AskYesNo(QStringLiteral("?"), QString()));
    EXPECT_EQ(session.WarmUpSeconds(), 0);
    session.Run.Use1 = 1;
    session.Dispatcher()->HandleDeviceError("ERR13 C1");
    EXPECT_EQ(session.Run.PlaceError1, 1);
    session.ShowInstallationMode(0x07);
    EXPECT_EQ(session.InstallationMode().Wiring, TWiring::FourWire);

    RecordingMainView main;
    session.SetMainView(&main);
    EXPECT_EQ(session.WarmUpSeconds(), 90);
    EXPECT_TRUE(session.AskYesNo(QStringLiteral("?"), QString()));
    session.SetMainView(nullptr);
    session.ShowMessage(QStringLiteral("gone"));
    EXPECT_EQ(main.Messages, QStringList{QStringLiteral("?")});
}

TEST(BenchSessionTest, APlaceIsInUseOnlyWhenTheRunTookIt)
{
    TBenchSession session;
    session.Run.Use1 = 1;
    session.Run.Use3 = 1;
    const bool expected[] = {false, true, false, true, false};
    for (int place = 0; place <= 4; ++place)
        EXPECT_EQ(session.PlaceInUse(place), expected[place]) << place;
}

// Error frames go into the current point's statistics, shown judged by the limits; an automatic
// point is complete once the places in use average the row's measurements.
TEST_F(SessionWithWindowsTest, ErrorFramesKeepTheCurrentPointsStatisticsAndCompleteIt)
{
    PrepareRun(session, AutomaticVerification, {1, 1, 0});
    session.ParseResult(TResultParser::ErrorLine, "C1 0.5");
    session.ParseResult(TResultParser::ErrorLine, "C2 -1.5");
    session.ParseResult(TResultParser::ErrorLine, "C3 0.1"); // not in use
    const TPointStats& stats = session.Run.PointStats[2];
    EXPECT_EQ(stats.Count[0], 1);
    EXPECT_EQ(stats.Last[1], -1.5);
    EXPECT_EQ(stats.Count[2], 0);
    EXPECT_EQ(session.Run.PointStats[0].Count[0], 0) << "only the current row's point";
    EXPECT_EQ(run.PlaceErrors, (QStringList{"1:0.5", "2:-1.5"}));
    EXPECT_EQ(run.PointResults, (QStringList{"1@2:00", "2@2:10"}));
    EXPECT_EQ(run.NextPoints, 0);
    session.ParseResult(TResultParser::ErrorLine, "C1 0.7");
    EXPECT_EQ(run.NextPoints, 0) << "places 1 and 2 average 1.5 of 2 measurements";
    session.ParseResult(TResultParser::ErrorLine, "C2 0.2");
    EXPECT_EQ(run.NextPoints, 1);

    // A flagged place awaits nothing: the other one completes the point alone.
    session.Run.PointStats[2] = TPointStats();
    session.Run.PlaceError2 = 1;
    session.ParseResult(TResultParser::ErrorLine, "C1 0.1");
    session.ParseResult(TResultParser::ErrorLine, "C1 0.2");
    EXPECT_EQ(run.NextPoints, 2);

    // A row whose point has no statistics, and a malformed number, change nothing.
    session.Run.RowPoint = 7;
    session.ParseResult(TResultParser::ErrorLine, "C1 0.3");
    session.Run.RowPoint = 2;
    EXPECT_ANY_THROW(session.ParseResult(TResultParser::ErrorLine, "C1 5-"));
    EXPECT_EQ(session.Run.PointStats[2].Count[0], 2);
}

// A value in regulation is judged only for the transducer and for the meter error with the
// telemetry output.
TEST_F(SessionWithWindowsTest, ValuesAreJudgedOnlyWhereTheKindAsksForIt)
{
    struct Case {
        int Kind;
        bool Telemetry;
        const char* Shown;
    };
    const Case cases[] = {
        {kTransducer, false, "1@2:11"},
        {kMeterError, true, "1@2:11"},
        {kMeterError, false, "1@2:01"},
        {kPower, true, "1@2:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        PrepareRun(session, Regulation, {1, 0, 0});
        run.PointResults.clear();
        run.Kind = c.Kind;
        run.Telemetry = c.Telemetry;
        session.ParseResult(TResultParser::ResultLine, " 2.5");
        EXPECT_EQ(run.ValueText, QStringLiteral("2.5"));
        EXPECT_EQ(run.PointResults, QStringList{QString::fromLatin1(c.Shown)});
        EXPECT_EQ(session.Run.PointStats[2].Last[0], 2.5);
    }
}

// In hand mode a value goes to the lists, always in statistics element 0.
TEST_F(SessionWithWindowsTest, HandValuesGoToTheListsInElementZero)
{
    PrepareRun(session, HandMode, {1, 1, 0});
    session.ParseResult(TResultParser::ResultLine, "- - -");
    session.ParseResult(TResultParser::ErrorLine, "C2 1.5");
    EXPECT_EQ(run.HandPlaces, QList<int>{2}) << "dashes are no value";
    EXPECT_EQ(run.Painted, QStringList{"2:1"});
    EXPECT_EQ(session.Run.PointStats[0].Count[1], 1);
}

// A sensitivity frame, its Cyrillic letters read: the verdict "Есть" of the only place in use
// ends the test once, with the message outside automatic verification.
TEST_F(SessionWithWindowsTest, ASensitivityVerdictEndsTheTestOnce)
{
    PrepareRun(session, Regulation, {0, 0, 1});
    session.ParseResult(TResultParser::SensitivityLine, QByteArray("\xD7"
                                                                   "C3 \xCF"
                                                                   "P"));
    EXPECT_EQ(session.Run.PointStats[2].Count[2], VerdictFound);
    EXPECT_EQ(run.PlaceErrors, QStringList{QStringLiteral("3:Есть")});
    EXPECT_EQ(run.Verdicts, 1);
    EXPECT_EQ(run.CountdownsStopped, 1);
    EXPECT_EQ(main.Messages, QStringList{QStringLiteral("Тест чучствительности закончен!")});
    EXPECT_EQ(session.Dispatcher()->SensCreepDone(), 1);
    session.ParseResult(TResultParser::SensitivityLine, QByteArray("\xD7"
                                                                   "C3 \xCF"
                                                                   "P"));
    EXPECT_EQ(run.Verdicts, 1) << "a test that ended takes no more verdicts";
}

} // namespace
