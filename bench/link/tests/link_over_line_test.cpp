// The link against the installation simulator on a real pseudo-terminal, through the bench's
// own serial port component.
#include "bench/link/comm_link_port.h"
#include "bench/link/delay.h"
#include "bench/link/kind_sequences.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/link/serial_port_component.h"
#include "bench/link/tests/link_fakes.h"
#include "platform/winapi/comm_devices.h"
#include "platform/winapi/settings_store.h"
#include "testing/fast_installation_settings.h"
#include "tools/simulator/frames.h"
#include "tools/simulator/simulator_thread.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bench;
using namespace bench::test_support;
using simulator::FrameFault;
using simulator::InstallationSettings;
using simulator::InstallationSimulator;

namespace {

// Status request, internal synchronisation at 50 Hz, 220 V at 100 %, 5 A at 10 %, power factor
// 0.5 L, then the meter error with constant 1.6 and 60 s: command / expected reply.
const QList<TTrans> FullSetup = {{">", "U"},     {"\x80", "go"}, {"F", "F"},     {"50=", "U"},
                                 {"220=", "UP"}, {"100=", "@@"}, {"@", "pause"}, {"5=", "IP"},
                                 {"10=C", "CC"}, {"0.5=I=", "T"}};
const QList<TTrans> MeterErrorStart = {
    {"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"60=", "go"}, {"mode", "CE"}};

QList<QByteArray> Commands(const QList<TTrans>& items)
{
    QList<QByteArray> commands;
    for (const TTrans& item : items)
        if (item.Command != "mode")
            commands.append(item.Command);
    return commands;
}

class LinkOverLineTest : public ::testing::Test {
protected:
    LinkOverLineTest() { SettingsStore::SetDirectoryForTests(FSettingsDir.path()); }
    ~LinkOverLineTest() override { SettingsStore::SetDirectoryForTests(QString()); }

    void Start(InstallationSettings settings = FastInstallationSettings())
    {
        Application->ResetTerminated();
        FSimulator = std::make_unique<simulator::SimulatorThread>(std::move(settings));
        SetCommDevicePath("Com2", FSimulator->SlavePath());
        FComm->Open();
        ASSERT_TRUE(FComm->Connected());
        FEngine->SetPort(&FPort);
    }
    void Queue(const QList<TTrans>& items)
    {
        for (const TTrans& item : items)
            FEngine->QueueCommand(item);
    }
    void Simulate(const std::function<void(InstallationSimulator&)>& action)
    {
        FSimulator->Run(action);
    }
    // Lets the link run until `done` holds; false after `ms` of real time.
    bool RunUntil(const std::function<bool()>& done, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            Delay(5);
        return done();
    }
    bool LinkIdle() const
    {
        return !FEngine->Busy() && FEngine->Current().Command.isEmpty() &&
               FEngine->Queue().isEmpty();
    }
    bool Called(const QString& call) const { return FHost.Calls.contains(call); }
    QList<QByteArray> Log() { return FSimulator->Log().Commands(); }

    QTemporaryDir FSettingsDir;
    std::unique_ptr<simulator::SimulatorThread> FSimulator;
    std::unique_ptr<TMyComm> FComm = std::make_unique<TMyComm>(nullptr);
    TCommLinkPort FPort{*FComm};
    RecordingHost FHost;
    std::unique_ptr<TLinkEngine> FEngine = std::make_unique<TLinkEngine>(FHost);
    TReplyDispatcher FDispatcher{*FEngine, FHost};
};

// The same with a clock that runs ahead whenever the link would wait, for the long waits (the
// watchdog, the overload errors). The line itself stays real: the clock moves in small steps, so
// that the installation's replies come before a timeout would.
struct FakeTime {
    SteppingClock Clock{10};
};
class LinkOverLineFakeTimeTest : public FakeTime, public LinkOverLineTest {};

TEST_F(LinkOverLineTest, StatusExchangeAtStart)
{
    struct Case {
        std::optional<std::uint8_t> Sent; // none: four wires, active energy
        QString Call;
    };
    // The status byte 0 (new reactive three-wire) ends its frame itself, and a "Y" is dropped on
    // the way: both reach the status display as 0.
    const Case cases[] = {{std::nullopt, "status 0x37"},
                          {0x00, "status 0x00"},
                          {'Y', "status 0x00"},
                          {0x03, "status 0x03"}};
    Start();
    for (const Case& c : cases) {
        FHost.Calls.clear();
        Simulate([&](InstallationSimulator& s) {
            InstallationSettings settings = FastInstallationSettings();
            settings.Status = c.Sent;
            s.SetSettings(settings);
        });
        Queue({{">", "U"}});
        ASSERT_TRUE(RunUntil([&] { return LinkIdle(); })) << c.Call.toStdString();
        EXPECT_EQ(FHost.Calls, QStringList{c.Call});
    }
    EXPECT_EQ(Log(), QList<QByteArray>(std::size(cases), ">"));
}

TEST_F(LinkOverLineTest, FullSetupIsAnsweredAndConfirmedAndResultsFlowForThreePlaces)
{
    Start();
    Queue(FullSetup + MeterErrorStart);
    ASSERT_TRUE(RunUntil([&] { return FDispatcher.CurMode() == TMeasureMode::MeterError; }));
    EXPECT_TRUE(LinkIdle());
    EXPECT_EQ(Log(), Commands(FullSetup + MeterErrorStart));
    EXPECT_TRUE(Called("navigate"));
    ASSERT_TRUE(RunUntil([&] { return FHost.Results.size() >= 6; }));
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(FHost.Results[i].first, TResultParser::ErrorLine);
        EXPECT_EQ(FHost.Results[i].second,
                  (QList<QByteArray>{"C1 0.10", "C2 -0.20", "C3 0.30"}[qsizetype(i % 3)]));
    }
    EXPECT_FALSE(Called("message: " + SourceNotAnsweringText));
}

TEST_F(LinkOverLineTest, LateReplyIsAwaitedThroughTheRepeats)
{
    Start();
    Queue(FullSetup);
    Queue({{"=", "go"}, {"=", "C"}});
    ASSERT_TRUE(RunUntil([&] { return LinkIdle(); }));
    Simulate([](InstallationSimulator& s) { s.SetLateReply("T", 1500); });
    Queue({{"=", "T"}, {"60=", "go"}, {"mode", "CE"}});
    ASSERT_TRUE(RunUntil([&] { return FDispatcher.CurMode() == TMeasureMode::MeterError; }));
    const QList<QByteArray> log = Log();
    EXPECT_EQ(log.mid(log.size() - 3), (QList<QByteArray>{"=", "=", "60="}));
}

TEST_F(LinkOverLineTest, DamagedFramesAreSurvived)
{
    Start();
    // A "Y" inside the status frame is dropped: the status byte comes through.
    Simulate([](InstallationSimulator& s) { s.InjectFrameFault(FrameFault::YInsideText); });
    Queue({{">", "U"}});
    ASSERT_TRUE(RunUntil([&] { return LinkIdle(); }));
    EXPECT_EQ(FHost.Calls, QStringList{"status 0x37"});

    // A lost byte: the status frame arrives empty and reads as the status byte 0, which nothing
    // tells apart from it; the reply after it is whole.
    FHost.Calls.clear();
    Simulate([](InstallationSimulator& s) { s.InjectFrameFault(FrameFault::DroppedByte); });
    Queue({{">", "U"}});
    ASSERT_TRUE(RunUntil([&] { return LinkIdle(); }));
    EXPECT_EQ(FHost.Calls, QStringList{"status 0x00"});

    // A missing zero byte runs the status frame into the reply: the command stays unanswered
    // until the run control clears the link, and the link works on after that.
    Simulate([](InstallationSimulator& s) { s.InjectFrameFault(FrameFault::MissingZeroByte); });
    Queue({{">", "U"}});
    ASSERT_TRUE(RunUntil([&] { return Called("status 0x37"); }));
    Delay(300);
    EXPECT_EQ(FEngine->Current(), (TTrans{">", "U"}));
    FEngine->ClearQueue();
    FEngine->SetBusy(false);
    Queue({{">", "U"}});
    ASSERT_TRUE(RunUntil([&] { return LinkIdle(); }));
}

TEST_F(LinkOverLineTest, DashesAndResultsDuringTheSetupReachTheParsers)
{
    Start();
    Simulate([](InstallationSimulator& s) { s.SetResultsDuringSetup(true); });
    Queue(FullSetup + MeterErrorStart);
    ASSERT_TRUE(RunUntil([&] { return FDispatcher.CurMode() == TMeasureMode::MeterError; }));
    EXPECT_EQ(Log(), Commands(FullSetup + MeterErrorStart));
    Simulate([](InstallationSimulator& s) { s.SetDashes(true); });
    ASSERT_TRUE(RunUntil(
        [&] { return !FHost.Results.empty() && FHost.Results.back().second == "C3 ----"; }));
}

// Counts how often the engine looks at the line.
class CountingPort : public TLinkPort {
public:
    explicit CountingPort(TLinkPort& port) : FPort(port) {}
    int InputCount() override
    {
        ++Looks;
        return FPort.InputCount();
    }
    uint8_t ReadByte() override { return FPort.ReadByte(); }
    void WriteByte(uint8_t Byte) override { FPort.WriteByte(Byte); }
    int InputDescriptor() override { return FPort.InputDescriptor(); }
    bool LineLost() override { return FPort.LineLost(); }
    int Looks = 0;

private:
    TLinkPort& FPort;
};

// The far end of the line closes while the link is idle or a reply is awaited: the line reports
// a hang-up for ever, which is told once and at once, and does not keep the loop busy.
TEST_F(LinkOverLineTest, FarEndHangingUpIsToldOnceAndDoesNotKeepTheLoopBusy)
{
    const QString lost = "message: " + LineLostText;
    for (const bool awaiting : {false, true}) {
        SCOPED_TRACE(awaiting ? "reply awaited" : "idle");
        Start();
        CountingPort counting(FPort);
        FEngine->SetPort(&counting);
        Queue({{">", "U"}});
        ASSERT_TRUE(RunUntil([&] { return LinkIdle(); }));
        FHost.Calls.clear();
        if (awaiting) {
            Simulate([](InstallationSimulator& s) { s.SetLateReply("T", 600000); });
            Queue({{"=", "T"}});
            ASSERT_TRUE(RunUntil([&] { return Log().size() == 2; }));
        }
        FSimulator.reset();
        counting.Looks = 0;
        EXPECT_TRUE(RunUntil([&] { return Called(lost); }, 1000));
        Delay(1500);                    // the repeats of "=" go on meanwhile
        EXPECT_LT(counting.Looks, 100); // a loop woken over and over looks thousands of times
        EXPECT_EQ(FHost.Calls, QStringList{lost});
        FEngine->SetPort(nullptr);
        FComm->Close();
        FEngine->ClearQueue();
        FEngine->SetBusy(false);
    }
}

TEST_F(LinkOverLineFakeTimeTest, SilentInstallationGetsOneWatchdogMessage)
{
    Start();
    Simulate([](InstallationSimulator& s) { s.SetSilent(true); });
    Queue({{">", "U"}});
    Delay(12000);
    EXPECT_EQ(FHost.Calls, QStringList{"message: " + SourceNotAnsweringText});
    EXPECT_EQ(Log(), QList<QByteArray>{">"});
}

// The installation dies in the middle of a run, right after a result that came while the status
// request was being repeated: the link says so instead of repeating it for ever.
TEST_F(LinkOverLineFakeTimeTest, AnInstallationThatDiesMidRunIsHeardOf)
{
    Start();
    Queue(FullSetup + MeterErrorStart);
    ASSERT_TRUE(RunUntil([&] { return FDispatcher.CurMode() == TMeasureMode::MeterError; }));
    // Only the wait that follows counts: in the set-up's mode wait this clock runs ahead of the
    // installation's own, which is real.
    FHost.Calls.clear();
    Simulate([](InstallationSimulator& s) { s.SetLateReply("T", 600000); });
    const qsizetype sent = Log().size();
    Queue({{"=", "T"}});
    ASSERT_TRUE(RunUntil([&] { return Log().size() > sent; }));
    Simulate([](InstallationSimulator& s) {
        s.SendFrame(simulator::MakeResultFrame(QStringLiteral("C1 0.1")));
        s.SetSilent(true);
    });
    const QString silent = "message: " + SourceNotAnsweringText;
    EXPECT_TRUE(RunUntil([&] { return Called(silent); }, 20000));
    Delay(12000); // the repeats go on
    EXPECT_EQ(FHost.Calls.count(silent), 1);
}

TEST_F(LinkOverLineFakeTimeTest, PortClosesWhileACommandIsBeingSentAndOpensAgain)
{
    Start();
    const qint64 start = Clock.MonotonicMs();
    Queue({{"220=", "UP"}});
    // The operator closes the port between two bytes of the command (the main window tells the
    // link in the port's OnDeActivate).
    Clock.At(start + 30, [&] {
        FComm->Close();
        FEngine->PortChanged();
    });
    Delay(500);
    EXPECT_FALSE(FComm->Connected());
    EXPECT_EQ(FEngine->Current(), (TTrans{"220=", "UP"}));
    FComm->Open();
    ASSERT_TRUE(FComm->Connected());
    FEngine->PortChanged();
    FEngine->ClearQueue();
    FEngine->SetBusy(false);
    Queue({{">", "U"}});
    ASSERT_TRUE(RunUntil([&] { return LinkIdle(); }));
    EXPECT_TRUE(Called("status 0x37"));
}

TEST_F(LinkOverLineFakeTimeTest, EveryErrorReachesTheErrorLineWithAndWithoutAPlace)
{
    Start();
    for (int number = 1; number <= 18; ++number) {
        for (const int place : {0, 2}) {
            FHost.Calls.clear();
            Simulate([&](InstallationSimulator& s) { s.InjectError(number, place); });
            const QString line = "error line: " + ErrorText(number);
            ASSERT_TRUE(RunUntil([&] { return Called(line); })) << number;
            if (place) {
                EXPECT_TRUE(Called(QString("place 2: Err%1").arg(number))) << number;
            }
        }
    }
    // Error 15 was answered with "0" (the host said Yes).
    EXPECT_TRUE(Log().contains("0"));
}

} // namespace

TEST_F(LinkOverLineTest, MeterErrorStartOfAFirstPointIsAnsweredToTheMeasurement)
{
    Start();
    TLastSent last;
    QStringList messages;
    TSequenceContext context{last, [&](const TTrans& item) { FEngine->QueueCommand(item); },
                             [&](const QString& text) { messages.append(text); }};
    context.ExtSyncReported = FDispatcher.ExtSyncReported() != 0;
    context.WorkMode = AutomaticVerification;
    TPointParams point;
    point.Voltage = 230;
    point.VoltagePercent = 100;
    point.CurrentA = 5;
    point.CurrentPercent = 20;
    point.PowerFactor = 0.8;
    point.LC = 2;
    point.Frequency = 50;
    point.PhaseMask = 0x80;
    point.TimeS = 30;
    point.MeterConstant = MeterConstant(1600, 1);
    ASSERT_TRUE(StartMeterError(point, context));
    ASSERT_TRUE(RunUntil([&] { return FDispatcher.CurMode() == TMeasureMode::MeterError; }));
    EXPECT_TRUE(LinkIdle());
    const QList<QByteArray> expected = {">",  "\x80", "F",      "50=", "230=", "100=", "@",
                                        "5=", "20=C", "0.8=H=", "=",   "=",    "1.6=", "30="};
    EXPECT_EQ(Log(), expected);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(Called("message: " + SourceNotAnsweringText));
}
