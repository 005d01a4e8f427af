#include "bench/link/reply_dispatcher.h"
#include "bench/session/bench_session.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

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
    void ShowPlaceError(int Place, const QString& Text) override
    {
        PlaceErrors.append(QStringLiteral("%1:%2").arg(Place).arg(Text));
    }
    void ShowResult(TResultParser, const QString& Text) override { Results.append(Text); }

    QString ErrorLine;
    QList<TInstallationMode> Modes;
    QStringList PlaceErrors;
    QStringList Results;
    int Stops = 0;
};

TEST(BenchSessionTest, TheStatusByteIsDecodedOnceAndShownByBothWindows)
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
    TBenchSession session;
    RecordingMainView main;
    RecordingRunView run;
    session.SetMainView(&main);
    session.SetRunView(&run);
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
TEST(BenchSessionTest, AnErrorFrameReachesTheRunAndBothWindows)
{
    TBenchSession session;
    RecordingMainView main;
    RecordingRunView run;
    session.SetMainView(&main);
    session.SetRunView(&run);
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

// A result frame reaches the test window as text: the installation's Cyrillic letters are read.
TEST(BenchSessionTest, AResultFrameReachesTheRunViewAsText)
{
    TBenchSession session;
    RecordingRunView run;
    session.SetRunView(&run);
    session.ParseResult(TResultParser::SensitivityLine, QByteArray("\xD7"
                                                                   "C1"));
    EXPECT_EQ(run.Results, QStringList{QStringLiteral("ЧC1")});
}

} // namespace
