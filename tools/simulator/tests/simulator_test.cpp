/*
 * Runs the simulator on its own thread and talks to it through a real serial line, as a host
 * would. SimulatorTest owns the simulator and the port; a test presses keys, reads frames with a
 * time limit and changes faults through Run, which waits until the change is made on the
 * simulator's thread. Faults are set before the keys that should meet them. The command log is
 * compared as well, because it shows how the keys were understood, even where no answer is sent.
 */
#include "testing/fast_installation_settings.h"
#include "tools/simulator/simulator_thread.h"
#include "tools/simulator/tests/host_side.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace simulator;
using simulator::testing::Frame;
using simulator::testing::HostKeys;
using simulator::testing::HostPort;

namespace {

struct Item {
    QByteArray Command;
    QString Expected; // a reply text, or "" for a directive item
};

// The last "60=" starts the measurement, but its mode reply "CE" is not listed, so tests read it
// themselves. Several tests drop the last two items to stop just before the meter constant is
// entered.
const std::vector<Item> FullSetupAndMeterError = {
    {">", "U"},     {"\x80", ""}, {"F", "F"},    {"50=", "U"},   {"220=", "UP"},
    {"100=", "@@"}, {"@", ""},    {"5=", "IP"},  {"10=C", "CC"}, {"0.5=I=", "T"},
    {"=", ""},      {"=", "C"},   {"1.6=", "T"}, {"60=", ""}};

// Plays the items as the host does: keys one by one, then the awaited reply.
void Play(HostPort& port, const std::vector<Item>& items)
{
    // Replies are awaited before the next keys go out. A failed ASSERT leaves this function alone,
    // not the calling test. Frames that do not show the awaited text are read and thrown away.
    for (const Item& item : items) {
        port.Press(HostKeys(item.Command));
        if (!item.Expected.isEmpty()) {
            ASSERT_TRUE(port.ReadUntilShown(item.Expected)) << item.Command.toStdString();
        }
    }
}

// The expected log: commands as written, directives included, since the simulator logs these too.
QList<QByteArray> Commands(const std::vector<Item>& items)
{
    QList<QByteArray> commands;
    for (const Item& item : items)
        commands.append(item.Command);
    return commands;
}

class SimulatorTest : public ::testing::Test {
protected:
    // May be called again within one test, as the loops below do. The new simulator is built
    // before the old one is destroyed, and the port then moves to the new slave path.
    void Start(InstallationSettings settings = FastInstallationSettings())
    {
        FSimulator = std::make_unique<SimulatorThread>(std::move(settings));
        FPort = std::make_unique<HostPort>(FSimulator->SlavePath());
        ASSERT_TRUE(FPort->IsOpen());
    }
    // Returns after the mode reply "CE" has been read, so the frames that follow are results.
    void StartMeasuringMeterErrors()
    {
        Start();
        Play(*FPort, FullSetupAndMeterError);
        ASSERT_TRUE(FPort->ReadUntilShown("CE"));
    }
    SimulatorThread& Simulator() { return *FSimulator; }
    HostPort& Port() { return *FPort; }

private:
    // Declared before the port, so at the end the port is closed first and the simulator goes
    // afterwards.
    std::unique_ptr<SimulatorThread> FSimulator;
    std::unique_ptr<HostPort> FPort;
};

} // namespace

TEST_F(SimulatorTest, StatusRequestReportsWiringAndEnergy)
{
    const struct {
        Wiring Connection;
        bool Active;
        // Against the 0x37 of the first row, each other row clears one bit: three wires bit 0,
        // energy that is not active bit 1, and the new reactive wiring bit 2.
        char Status;
    } cases[] = {{Wiring::FourWire, true, 0x37},
                 {Wiring::ThreeWire, true, 0x36},
                 {Wiring::FourWire, false, 0x35},
                 {Wiring::NewReactiveThreeWire, true, 0x33}};
    for (const auto& c : cases) {
        InstallationSettings settings;
        settings.Connection = c.Connection;
        settings.ActiveEnergy = c.Active;
        Start(settings);
        Port().Press(">");
        const std::optional<Frame> status = Port().ReadFrame();
        ASSERT_TRUE(status);
        // The source byte "<" less "0" gives 12.
        EXPECT_EQ(status->Source, 12);
        EXPECT_EQ(status->Text, QByteArray(1, c.Status));
        // The display reply follows the status frame in the same answer, without another key.
        EXPECT_TRUE(Port().ReadUntilShown("U"));
    }
}

TEST_F(SimulatorTest, StatusByteSetOutrightGoesOutAsItIs)
{
    // 0 is the zero byte that ends the frame itself; a "Y" stands in the frame like any byte.
    const std::pair<std::uint8_t, QByteArray> cases[] = {{0x03, "\x03"}, {0x00, ""}, {'Y', "Y"}};
    for (const auto& [status, text] : cases) {
        InstallationSettings settings;
        settings.Status = status;
        Start(settings);
        Port().Press(">");
        const std::optional<Frame> frame = Port().ReadFrame();
        ASSERT_TRUE(frame) << int(status);
        EXPECT_EQ(frame->Source, 12);
        EXPECT_EQ(frame->Text, text) << int(status);
        // For status 0 this also shows that no second zero byte follows. A lone zero byte would
        // make ReadFrame return nothing, and ReadUntilShown would give up before it met "U".
        EXPECT_TRUE(Port().ReadUntilShown("U")) << int(status);
    }
}

TEST_F(SimulatorTest, SetupIsAnsweredAndMeterErrorsFlowForThreePlaces)
{
    InstallationSettings settings = FastInstallationSettings();
    settings.MeterErrors = {QStringList{"0.10", "0.12"}, QStringList{"-0.20"}, QStringList{"0.30"}};
    Start(settings);
    Play(Port(), FullSetupAndMeterError);
    ASSERT_TRUE(Port().ReadUntilShown("CE"));
    // Place 1 moves on to its second value in the second round, while places with a single value
    // repeat it.
    const QStringList expected = {"C1 0.10", "C2 -0.20", "C3 0.30",
                                  "C1 0.12", "C2 -0.20", "C3 0.30"};
    for (const QString& text : expected) {
        // ReadFrame takes the very next frame, so a frame out of turn fails the test instead of
        // being skipped.
        const std::optional<Frame> frame = Port().ReadFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->Source, 8);
        EXPECT_EQ(frame->Shown(), text);
    }
    EXPECT_EQ(Simulator().Log().Commands(), Commands(FullSetupAndMeterError));
}

TEST_F(SimulatorTest, KeysInOneBurstDecodeAsKeysOneByOne)
{
    Start();
    QByteArray burst;
    for (const Item& item : FullSetupAndMeterError)
        burst += HostKeys(item.Command);
    // The keys go out together and no reply is awaited between them, so the split into commands
    // must come from the keys alone and not from pauses.
    Port().WriteAll(burst);
    const int count = static_cast<int>(FullSetupAndMeterError.size());
    // The log is filled on the simulator's thread; comparing it before the last command has
    // arrived would be a race.
    ASSERT_TRUE(Simulator().Log().WaitForCount(count, 3000));
    EXPECT_EQ(Simulator().Log().Commands(), Commands(FullSetupAndMeterError));
    EXPECT_TRUE(Port().ReadUntilShown("CE"));
}

TEST_F(SimulatorTest, AKeyStopsTheResultsUntilTheNextModeReply)
{
    InstallationSettings settings = FastInstallationSettings();
    settings.ModeReplyDelayMs = 400; // ten result intervals
    Start(settings);
    Play(Port(), FullSetupAndMeterError);
    ASSERT_TRUE(Port().ReadUntilShown("CE"));
    // Makes sure that results are flowing before the key that should stop them.
    ASSERT_TRUE(Port().ReadFrame());
    Port().Press("0"); // the fictive input: answered by the mode reply alone
    int resultsBefore = 0;
    std::optional<Frame> frame = Port().ReadFrame();
    // Counts results sent before the key took effect and stops at the first other frame, which
    // must be the mode reply. With three places, the limit of 6 below allows two rounds.
    for (; frame && frame->Source == 8; frame = Port().ReadFrame())
        ++resultsBefore;
    EXPECT_LE(resultsBefore, 6) << "only the rounds already on the line";
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Shown(), "CE");
    const std::optional<Frame> next = Port().ReadFrame();
    ASSERT_TRUE(next);
    // After the mode reply the round begins again at place 1, wherever the key cut it off.
    EXPECT_EQ(next->Shown(), "C1 0.10");
}

TEST_F(SimulatorTest, SilentInstallationAnswersNothing)
{
    Start();
    Simulator().Run([](InstallationSimulator& s) { s.SetSilent(true); });
    Port().Press(">");
    EXPECT_FALSE(Port().ReadFrame(300));
    // Silence stops the answers, not the decoding: the key is still logged.
    EXPECT_EQ(Simulator().Log().Commands(), QList<QByteArray>{">"});
}

// The installation stops at the frame that holds the text, whatever its source, and says nothing
// more until it is told to speak again.
TEST_F(SimulatorTest, SilenceFromATextBeginsWithTheFrameThatHoldsIt)
{
    Start();
    Simulator().Run([](InstallationSimulator& s) { s.SetSilentFrom("UP"); });
    Port().Press(">");
    // The text "U" does not contain "UP", so this reply still goes out. The answer to "220=" is
    // the first that holds it.
    ASSERT_TRUE(Port().ReadUntilShown("U"));
    Port().Press("220=");
    EXPECT_FALSE(Port().ReadFrame(300)) << "the frame that holds the text is not sent";
    Port().Press("100=");
    EXPECT_FALSE(Port().ReadFrame(300)) << "nor any after it";
    Simulator().Run([](InstallationSimulator& s) { s.SetSilent(false); });
    Port().Press(">");
    EXPECT_TRUE(Port().ReadUntilShown("U"));
    // The commands sent during the silence were taken as usual, so the log has no gap.
    EXPECT_EQ(Simulator().Log().Commands(), (QList<QByteArray>{">", "220=", "100=", ">"}));
}

TEST_F(SimulatorTest, LateReplyArrivesAfterTheHostsRepeat)
{
    Start();
    Play(Port(),
         std::vector<Item>(FullSetupAndMeterError.begin(), FullSetupAndMeterError.end() - 2));
    // The host repeats ("=", "T") every second; here the test plays the host on a shorter clock.
    Simulator().Run([](InstallationSimulator& s) { s.SetLateReply("T", 600); });
    Port().Press("="); // keeps the meter constant, awaits "T"
    // The reply is due after 600 ms, so a wait of 300 ms must see nothing.
    EXPECT_FALSE(Port().ReadFrame(300));
    // Pressed while the first reply is still outstanding. If it counted as an answer to the next
    // question, the time, the "60=" below would no longer be the key that starts the measurement.
    Port().Press("=");
    ASSERT_TRUE(Port().ReadUntilShown("T"));
    Port().Press("60=");
    EXPECT_TRUE(Port().ReadUntilShown("CE")) << "the repeat was not taken as the time";
    const QList<QByteArray> log = Simulator().Log().Commands();
    EXPECT_EQ(log.mid(log.size() - 3), (QList<QByteArray>{"=", "=", "60="}));
}

TEST_F(SimulatorTest, EveryErrorIsSentWithAndWithoutAPlace)
{
    Start();
    for (int number = 1; number <= 18; ++number) {
        // Place 0 stands for an error without a place, so the "C" mark is left out. That makes 18
        // times 4 frames, read one by one to keep them in step.
        for (int place = 0; place <= 3; ++place) {
            Simulator().Run([&](InstallationSimulator& s) { s.InjectError(number, place); });
            const std::optional<Frame> frame = Port().ReadFrame();
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->Source, 8);
            const QString mark = place ? QStringLiteral("C%1 ").arg(place) : QString();
            EXPECT_EQ(frame->Shown(), mark + QStringLiteral("ERR%1").arg(number));
        }
    }
    Simulator().Run([](InstallationSimulator& s) { s.InjectError(12, 2); });
    // The same kind of frame byte for byte: "C2 ERR12" with the blank as "@", "E" as ">" and "R"
    // as "J", between the source "8" and the zero byte.
    EXPECT_EQ(Port().ReadRaw(), QByteArray("8C2@>JJ12\0", 10));
}

TEST_F(SimulatorTest, ErrorTakesThePlaceOfACommandsAnswer)
{
    Start();
    // The fault is tied to the command text, so it can be set now and stays idle during the setup
    // played next.
    Simulator().Run([](InstallationSimulator& s) { s.SetErrorOnCommand("1.6=", 5); });
    Play(Port(),
         std::vector<Item>(FullSetupAndMeterError.begin(), FullSetupAndMeterError.end() - 2));
    Port().Press(HostKeys("1.6="));
    const std::optional<Frame> frame = Port().ReadFrame();
    ASSERT_TRUE(frame);
    // ReadFrame gives the first frame after the command, which proves that no "T" came ahead of
    // the error.
    EXPECT_EQ(frame->Shown(), "ERR5");
}

// The regulation-limit question holds the command's answer until the host answers it, either way.
TEST_F(SimulatorTest, TheRegulationLimitQuestionHoldsTheAnswerUntilItIsAnswered)
{
    // Both possible answers must release the held reply in the same way; a new simulator for each
    // keeps the runs apart.
    for (const QByteArray& answer : {QByteArray("0"), QByteArray("=")}) {
        SCOPED_TRACE(answer.toStdString());
        Start();
        Simulator().Run([](InstallationSimulator& s) { s.SetErrorOnCommand("1.6=", 15, 2); });
        Play(Port(),
             std::vector<Item>(FullSetupAndMeterError.begin(), FullSetupAndMeterError.end() - 2));
        Port().Press(HostKeys("1.6="));
        const std::optional<Frame> error = Port().ReadFrame();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Shown(), "C2 ERR15");
        Port().Press("5"); // no answer to the question
        EXPECT_FALSE(Port().ReadFrame(300)) << "the answer waits for the question's";
        Port().Press(answer);
        EXPECT_TRUE(Port().ReadUntilShown("T"));
        const QList<QByteArray> log = Simulator().Log().Commands();
        // The "5" pressed in between is missing here: a key that does not answer the question is
        // neither obeyed nor logged.
        EXPECT_EQ(log.mid(log.size() - 2), (QList<QByteArray>{"1.6=", answer}));
        // The question is over: the next command is a command again.
        Port().Press(HostKeys("60="));
        EXPECT_TRUE(Port().ReadUntilShown("CE"));
    }
}

// An overload that meets a command: the error at once, the command's answer once the installation
// has recovered by itself.
TEST_F(SimulatorTest, AnOverloadOnACommandIsFollowedByItsAnswerAfterTheRecovery)
{
    for (const int number : {10, 11}) {
        SCOPED_TRACE(number);
        InstallationSettings settings = FastInstallationSettings();
        // Well above the 300 ms of silence checked below, so a slow machine does not let the
        // recovery fall into that window.
        settings.OverloadRecoveryMs = 1000;
        Start(settings);
        Simulator().Run([&](InstallationSimulator& s) { s.SetErrorOnCommand("1.6=", number); });
        Play(Port(),
             std::vector<Item>(FullSetupAndMeterError.begin(), FullSetupAndMeterError.end() - 2));
        Port().Press(HostKeys("1.6="));
        const std::optional<Frame> error = Port().ReadFrame();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Shown(), QStringLiteral("ERR%1").arg(number));
        EXPECT_FALSE(Port().ReadFrame(300)) << "the answer waits for the recovery";
        // A generous limit for the recovery; the wait ends as soon as "T" arrives.
        EXPECT_TRUE(Port().ReadUntilShown("T", 10000));
        Port().Press(HostKeys("60="));
        EXPECT_TRUE(Port().ReadUntilShown("CE"));
    }
}

// An error of its own after a command: right behind the answer, or later, while the host pauses.
// The regulation-limit question then takes the next key as its answer, and no other key.
TEST_F(SimulatorTest, AnErrorFollowsACommandsAnswerAfterItsDelay)
{
    struct Case {
        int Number;
        int Place;
        int DelayMs;
        QString Shown;
    };
    // Error 10 comes straight behind the answer and needs no reply. Error 15 comes 400 ms later,
    // carries a place and asks the question.
    for (const Case& c : {Case{10, 0, 0, "ERR10"}, Case{15, 1, 400, "C1 ERR15"}}) {
        SCOPED_TRACE(c.Number);
        Start();
        Simulator().Run([&](InstallationSimulator& s) {
            s.SetErrorAfterCommand("1.6=", c.Number, c.DelayMs, c.Place);
        });
        Play(Port(),
             std::vector<Item>(FullSetupAndMeterError.begin(), FullSetupAndMeterError.end() - 2));
        Port().Press(HostKeys("1.6="));
        ASSERT_TRUE(Port().ReadUntilShown("T"));
        if (c.DelayMs > 0) {
            // Half the delay, 200 ms here, so the silence is checked well before the error is due.
            EXPECT_FALSE(Port().ReadFrame(c.DelayMs / 2)) << "the error waits its time";
        }
        const std::optional<Frame> error = Port().ReadFrame();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Shown(), c.Shown);
        if (c.Number == 15) {
            Port().Press("5"); // no answer to the question
            // Closes the question. Without it the "6" of "60=" would meet the open question and
            // the time would not be entered whole.
            Port().Press("=");
        }
        Port().Press(HostKeys("60="));
        EXPECT_TRUE(Port().ReadUntilShown("CE"));
        const QList<QByteArray> log = Simulator().Log().Commands();
        // With error 15 the "=" that answered it stands before "60=", and the "5" is again left
        // out. With error 10 no key came between the two commands.
        EXPECT_EQ(log.mid(log.size() - 2),
                  (QList<QByteArray>{c.Number == 15 ? "=" : "1.6=", "60="}));
    }
}

TEST_F(SimulatorTest, FrameFaultsDamageTheNextFrame)
{
    // The undamaged answer is "<7" and "1E", each with a zero byte. Without the first zero the two
    // run together into five bytes; with a byte dropped the status is gone; with the extra "Y" the
    // frame grows by one.
    const struct {
        FrameFault Fault;
        const char* Raw;
        int Size;
    } cases[] = {{FrameFault::MissingZeroByte, "<71E\0", 5},
                 {FrameFault::DroppedByte, "<\0", 2},
                 {FrameFault::YInsideText, "<7Y\0", 4}};
    for (const auto& c : cases) {
        Start();
        Simulator().Run([&](InstallationSimulator& s) { s.InjectFrameFault(c.Fault); });
        Port().Press(">");
        // Read raw, because ReadFrame would take off the source and the end byte, which are part
        // of the damage.
        EXPECT_EQ(Port().ReadRaw(), QByteArray(c.Raw, c.Size));
    }
}

TEST_F(SimulatorTest, DashesStandInTheResults)
{
    StartMeasuringMeterErrors();
    Simulator().Run([](InstallationSimulator& s) { s.SetDashes(true); });
    std::optional<Frame> frame;
    // Results sent before the switch may still be on the line, so up to six frames, two rounds of
    // three places, are passed over until place 1 shows a dash.
    for (int i = 0; i < 6 && (!frame || !frame->Shown().startsWith("C1 -")); ++i)
        frame = Port().ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Shown(), "C1 ----");
}

TEST_F(SimulatorTest, ResultsCanKeepFlowingDuringASetup)
{
    Start();
    Simulator().Run([](InstallationSimulator& s) { s.SetResultsDuringSetup(true); });
    Port().Press(">");
    ASSERT_TRUE(Port().ReadUntilShown("U"));
    Port().Press("F");
    int results = 0;
    bool answered = false;
    // Results and the answer to "F" may come in either order, so reading goes on until both
    // conditions are met or the line falls silent.
    for (std::optional<Frame> frame = Port().ReadFrame(); frame && (results < 3 || !answered);
         frame = Port().ReadFrame()) {
        results += frame->Source == 8 ? 1 : 0;
        // Source 1 tells the display reply apart from the results, which come from source 8.
        answered = answered || (frame->Source == 1 && frame->Shown() == "F");
    }
    EXPECT_TRUE(answered);
    EXPECT_GE(results, 3);
}

TEST_F(SimulatorTest, ScriptAnswersExactlyAndFinishes)
{
    Start();
    SimulatorScript script;
    // The ">" releases two frames at once; the last one waits for "F" and then another 50 ms.
    // Their bytes are given complete, with source and zero byte, since a script sends them as they
    // are.
    script.Expect(">")
        .Send(QByteArray("<7\0", 3))
        .Send(QByteArray("1E\0", 3))
        .Expect("F")
        .Wait(50)
        .Send(QByteArray("1?\0", 3));
    Simulator().Run([&](InstallationSimulator& s) { s.SetScript(script); });
    // Both keys arrive together, so the player must hold the "F" for the second expectation.
    Port().Press(">F");
    EXPECT_EQ(Port().ReadRaw(), QByteArray("<7\0", 3));
    EXPECT_EQ(Port().ReadRaw(), QByteArray("1E\0", 3));
    EXPECT_EQ(Port().ReadRaw(), QByteArray("1?\0", 3));
    bool finished = false;
    // Asked after the last frame has been read, when the script has no step left.
    Simulator().Run([&](InstallationSimulator& s) { finished = s.ScriptFinished(); });
    EXPECT_TRUE(finished);
    EXPECT_EQ(Simulator().Log().Commands(), (QList<QByteArray>{">", "F"}));
}

TEST_F(SimulatorTest, ScriptReportsTheFirstUnexpectedByte)
{
    Start();
    Simulator().Run([](InstallationSimulator& s) {
        s.SetScript(SimulatorScript().Expect("F").Send(QByteArray("1?\0", 3)));
    });
    Port().Press("G");
    // No frame will come to wait for, so the log entry is the sign that the key has been handled.
    ASSERT_TRUE(Simulator().Log().WaitForCount(1, 3000));
    QString failure;
    Simulator().Run([&](InstallationSimulator& s) { failure = s.ScriptFailure(); });
    // Steps and bytes are counted from one, and both bytes are given in hexadecimal.
    EXPECT_EQ(failure, "step 1 expects byte 1 of \"F\" (0x46), received 0x47");
    // After the failure neither the rest of the script nor an ordinary answer is sent.
    EXPECT_FALSE(Port().ReadFrame(200));
}

TEST_F(SimulatorTest, LinkPointsAtTheLineWhileTheSimulatorRuns)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("com1");
    {
        // A simulator of its own inside the block, so that the test can look at the link after the
        // simulator is gone. The port is declared later and therefore closes first.
        SimulatorThread simulator;
        simulator.Run([&](InstallationSimulator& s) { s.LinkAs(link); });
        HostPort port(link);
        ASSERT_TRUE(port.IsOpen());
        port.Press(">");
        EXPECT_TRUE(port.ReadUntilShown("U"));
    }
    // isSymLink is true for a dangling link as well, so this shows that the link itself was
    // removed and not just its target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}
