#include "bench/link/command_queue.h"
#include "bench/link/delay.h"
#include "bench/link/display_codes.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/link/tests/link_fakes.h"
#include "platform/forms/application.h"
#include "platform/winapi/interval_timer.h"
#include "platform/winapi/message_queue.h"

#include <gtest/gtest.h>

using namespace bench;
using namespace bench::test_support;

namespace {

class LinkEngineTest : public ::testing::Test {
protected:
    LinkEngineTest() { FEngine->SetPort(&FPort); }

    // Lets time pass while the link runs by itself.
    void Run(int ms) { Delay(ms); }
    // Bytes arrive on the line.
    void Receive(const QByteArray& bytes)
    {
        FPort.Feed(bytes);
        FEngine->InputArrived();
    }
    // Takes the engine's frames instead of the dispatcher.
    void RecordFrames()
    {
        FEngine->SetOnFrame(
            [this](int source, const QByteArray& text) { FFrames.emplace_back(source, text); });
    }
    int Messages(const QString& text) const { return int(FHost.Calls.count("message: " + text)); }
    // What the stop action does to the link.
    void ClearLink()
    {
        FEngine->ClearQueue();
        FEngine->SetBusy(false);
    }
    // The next case of a table starts afresh: the link cleared, nothing written, nothing shown.
    void NextCase()
    {
        ClearLink();
        FPort = FakePort();
        FHost.Calls.clear();
    }

    SteppingClock FClock;
    FakePort FPort;
    RecordingHost FHost;
    std::unique_ptr<TLinkEngine> FEngine = std::make_unique<TLinkEngine>(FHost);
    TReplyDispatcher FDispatcher{*FEngine, FHost};
    std::vector<std::pair<int, QByteArray>> FFrames;
};

TEST(CommandTextTest, EncodingMapsMinusAndPointAndDropsStars)
{
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {"-0.5=", ";0:5="}, {"*", ""}, {"220=", "220="}, {"1.6*=", "1:6="}, {"\x80", "\x80"}};
    for (const auto& [text, keys] : cases)
        EXPECT_EQ(EncodeCommandText(text), keys) << text.toStdString();
}

TEST_F(LinkEngineTest, EveryByteIsFollowedBy20Milliseconds)
{
    const qint64 start = FClock.MonotonicMs();
    FEngine->QueueCommand({"-1.5*=", "T"});
    Run(200);
    ASSERT_EQ(FPort.WrittenText(), ";1:5=");
    for (size_t i = 0; i < FPort.Writes().size(); ++i)
        EXPECT_EQ(FPort.Writes()[i].At - start, qint64(20 * i)) << i;
}

TEST_F(LinkEngineTest, AClosingApplicationStartsNoCommandAndLetsTheLoopRest)
{
    Application->Terminate();
    FEngine->QueueCommand({"A", "X"});
    Receive(QByteArray("8CE\0", 4));
    // Nothing keeps posting polls that refuse to send: the queue runs dry.
    int handled = 0;
    MSG m;
    while (handled < 100 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&m);
        ++handled;
    }
    EXPECT_LT(handled, 100);
    EXPECT_EQ(FPort.WrittenText(), "");
    Application->ResetTerminated();
    FEngine->SetBusy(false); // anything that looks at the sender again
    Run(100);
    EXPECT_EQ(FPort.WrittenText(), "A") << "a run that goes on sends it";
}

TEST_F(LinkEngineTest, DirectivesWaitTheirTimeAndPassWithoutReply)
{
    struct Case {
        QByteArray Directive;
        qint64 FirstSentAfter; // from queueing
        qint64 NextSentAfter;  // from the directive's command
    };
    const std::vector<Case> cases = {
        {"go", 30, 20}, {"pause", 0, 320}, {"pause3000", 0, 1720}, {"pause5000", 0, 5020}};
    for (const Case& c : cases) {
        FEngine->ClearQueue();
        FPort = FakePort();
        const qint64 start = FClock.MonotonicMs();
        FEngine->QueueCommand({"A", c.Directive});
        FEngine->QueueCommand({"B", "X"});
        Run(int(c.FirstSentAfter + c.NextSentAfter) + 100);
        EXPECT_EQ(FPort.WrittenText(), "AB") << c.Directive.toStdString();
        EXPECT_EQ(FPort.SentAt("A") - start, c.FirstSentAfter) << c.Directive.toStdString();
        EXPECT_EQ(FPort.SentAt("B") - FPort.SentAt("A"), c.NextSentAfter)
            << c.Directive.toStdString();
        EXPECT_TRUE(FEngine->Busy());
        FEngine->SetBusy(false);
    }
}

TEST_F(LinkEngineTest, ModeItemHoldsTheQueueUntilTheModeReply)
{
    FEngine->QueueCommand({"mode", "CP"});
    FEngine->QueueCommand({"X", "T"});
    Run(2000);
    EXPECT_EQ(FPort.WrittenText(), "");
    EXPECT_TRUE(FEngine->Busy());
    Receive(WireFrame(8, "CF")); // the display shows "CP"
    Run(100);
    EXPECT_EQ(FPort.WrittenText(), "X");
    EXPECT_EQ(FDispatcher.CurMode(), TMeasureMode::Power);
}

TEST_F(LinkEngineTest, EmptyModeItemDropsTheQueue)
{
    FEngine->QueueCommand({"mode", ""});
    FEngine->QueueCommand({"X", "T"});
    Run(500);
    EXPECT_EQ(FPort.WrittenText(), "");
    EXPECT_TRUE(FEngine->Queue().isEmpty());
    EXPECT_TRUE(FEngine->Current().Command.isEmpty());
}

TEST_F(LinkEngineTest, FramesDropYBytesAndTakeTheByteAfterAZeroAsSource)
{
    RecordFrames();
    Receive(WireFrame(8, "AYBY") + "YCD" + '\0');
    const std::vector<std::pair<int, QByteArray>> expected = {{8, "AB"}, {'Y' - '0', "CD"}};
    EXPECT_EQ(FFrames, expected);
    EXPECT_EQ('Y' - '0', 41);
}

TEST_F(LinkEngineTest, FrameWithoutZeroByteRunsIntoTheNextOne)
{
    RecordFrames();
    Receive("8AB");
    EXPECT_TRUE(FFrames.empty());
    Receive(WireFrame(8, "CD"));
    const std::vector<std::pair<int, QByteArray>> expected = {{8, "AB8CD"}};
    EXPECT_EQ(FFrames, expected);
    // A line that never sends the zero byte does not grow a frame without end.
    Receive(WireFrame(8, QByteArray(10000, '1')));
    Run(500);
    ASSERT_EQ(FFrames.size(), 2u);
    EXPECT_EQ(FFrames[1].second, QByteArray(4096, '1'));
}

TEST_F(LinkEngineTest, NoPollStartsWhileAPollWaitsInADelay)
{
    RecordFrames();
    const qint64 start = FClock.MonotonicMs();
    FEngine->QueueCommand({"A", "pause"});
    qint64 seenAt = -1;
    FEngine->SetOnFrame([&](int, const QByteArray&) { seenAt = FClock.MonotonicMs(); });
    // The frame arrives in the middle of the pause; the notifier fires then.
    FClock.At(start + 100, [&] { Receive(WireFrame(8, "T")); });
    Run(1000);
    EXPECT_EQ(seenAt, start + 320);
}

TEST_F(LinkEngineTest, StatusAndTemperatureRequestsRepeatEverySecondWithOneWatchdogMessage)
{
    for (const TTrans& item : {TTrans{"=", "T"}, TTrans{"C", "0"}}) {
        NextCase();
        const qint64 start = FClock.MonotonicMs();
        FEngine->QueueCommand(item);
        Run(7000);
        // Sent at once, then every 1000 ms after the previous sending ended.
        for (int n = 0; n < 6; ++n)
            EXPECT_EQ(FPort.SentAt(item.Command, n) - start, n * 1020) << n;
        EXPECT_EQ(Messages(SourceNotAnsweringText), 1);
        // The answer ends the repeats.
        Receive(WireFrame(8, item.Expected == "T" ? "I" : "0"));
        EXPECT_FALSE(FEngine->Recuest()->GetEnabled());
        const int sent = FPort.WrittenText().size();
        Run(3000);
        EXPECT_EQ(FPort.WrittenText().size(), sent);
    }
}

// A repeated command is watched from its first sending: neither its repeats nor the frames that
// come meanwhile start the count again, and the watchdog speaks once. A late reply ends the
// repeats.
TEST_F(LinkEngineTest, ARepeatedCommandIsWatchedFromItsFirstSending)
{
    struct Case {
        const char* Name;
        TTrans Item;
        qint64 ReplyAt; // the awaited reply, -1 never
    };
    const Case cases[] = {
        {"status request, never answered", {"=", "T"}, -1},
        {"temperature request, never answered", {"C", "0"}, -1},
        {"status request answered 7 s late", {"=", "T"}, 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        const qint64 start = FClock.MonotonicMs();
        // Display texts come between the repeats.
        for (const qint64 at : {500, 2500, 4500})
            FClock.At(start + at, [&] { Receive(WireFrame(1, "5")); });
        if (c.ReplyAt >= 0)
            FClock.At(start + c.ReplyAt,
                      [&] { Receive(WireFrame(8, c.Item.Expected == "T" ? "I" : "0")); });
        FEngine->QueueCommand(c.Item);
        Run(4990);
        EXPECT_EQ(Messages(SourceNotAnsweringText), 0);
        Run(20);
        EXPECT_EQ(Messages(SourceNotAnsweringText), 1) << "5 s after the first sending";
        Run(8000);
        EXPECT_EQ(Messages(SourceNotAnsweringText), 1);
        EXPECT_GE(FPort.SentAt(c.Item.Command, 5), 0) << "the repeats went on";
        EXPECT_EQ(FEngine->Recuest()->GetEnabled(), c.ReplyAt < 0);
    }
}

TEST_F(LinkEngineTest, OrdinaryCommandIsSentOnceAndTheWatchdogSpeaksOnce)
{
    FEngine->QueueCommand({"5=", "IP"});
    Run(4900);
    EXPECT_EQ(Messages(SourceNotAnsweringText), 0);
    Run(200);
    EXPECT_EQ(Messages(SourceNotAnsweringText), 1);
    Run(6000);
    EXPECT_EQ(Messages(SourceNotAnsweringText), 1);
    EXPECT_EQ(FPort.WrittenText(), "5=");
    EXPECT_TRUE(FEngine->Busy());
}

TEST_F(LinkEngineTest, WatchdogStaysSilentWhileItsMessageIsOpen)
{
    const qint64 start = FClock.MonotonicMs();
    FEngine->QueueCommand({"5=", "IP"});
    // The message box runs a loop until the operator closes it, 20 s later; meanwhile the stop
    // action clears the link and the next command goes unanswered too.
    FHost.OnMessage = [&] { Delay(20000); };
    FClock.At(start + 6000, [&] {
        ClearLink();
        FEngine->QueueCommand({"1=", "IP"});
    });
    Run(30000);
    EXPECT_EQ(Messages(SourceNotAnsweringText), 1);
    EXPECT_EQ(FPort.WrittenText(), "5=1=");
}

// Frames that are not the awaited reply (results, display texts, an error without an action) do
// not silence the watchdog: the unanswered command is reported in its time all the same.
TEST_F(LinkEngineTest, FramesThatAreNotTheReplyLeaveTheWatchdogCounting)
{
    const qint64 start = FClock.MonotonicMs();
    FEngine->QueueCommand({"5=", "IP"});
    FClock.At(start + 1000, [&] { Receive(WireFrame(8, "<1@0:10")); });
    FClock.At(start + 2000, [&] { Receive(WireFrame(1, "5")); });
    FClock.At(start + 3000, [&] { Receive(WireFrame(8, ">SS7")); }); // "ERR7"
    Run(4990);
    EXPECT_EQ(Messages(SourceNotAnsweringText), 0);
    Run(20);
    EXPECT_EQ(Messages(SourceNotAnsweringText), 1);
    EXPECT_EQ(FEngine->Current(), (TTrans{"5=", "IP"}));
}

// A mode wait sends nothing, but the installation owes its confirmation all the same; one that
// comes after the message still moves the queue on.
TEST_F(LinkEngineTest, AModeWaitIsWatchedAndALateConfirmationStillMovesOn)
{
    FEngine->QueueCommand({"mode", "CP"});
    FEngine->QueueCommand({"X", "T"});
    Run(4990);
    EXPECT_EQ(Messages(SourceNotAnsweringText), 0);
    Run(20);
    EXPECT_EQ(Messages(SourceNotAnsweringText), 1);
    EXPECT_EQ(FPort.WrittenText(), "");
    Receive(WireFrame(8, "CF")); // the display shows "CP"
    Run(100);
    EXPECT_EQ(FPort.WrittenText(), "X");
    EXPECT_EQ(FDispatcher.CurMode(), TMeasureMode::Power);
}

// The stop clears the link (queue, current item, Busy): what was awaited is neither watched nor
// repeated any more, whatever the item was.
TEST_F(LinkEngineTest, ClearingTheLinkEndsItsWatchdogAndItsRepeats)
{
    for (const TTrans& item :
         {TTrans{"=", "T"}, TTrans{"C", "0"}, TTrans{"5=", "IP"}, TTrans{"mode", "CE"}}) {
        SCOPED_TRACE(item.Command.toStdString());
        NextCase();
        const qint64 start = FClock.MonotonicMs();
        FEngine->QueueCommand(item);
        FClock.At(start + 1500, [&] {
            ClearLink();
            FEngine->QueueCommand({">", "go"});
        });
        Run(12000);
        EXPECT_EQ(Messages(SourceNotAnsweringText), 0);
        EXPECT_FALSE(FEngine->Dog()->GetEnabled());
        EXPECT_FALSE(FEngine->Recuest()->GetEnabled());
        EXPECT_TRUE(FPort.WrittenText().endsWith(">"));
    }
}

// The 7 s the program waits after an overload are its own: a reply that comes meanwhile moves the
// link on after them, and one still owed gets the watchdog's whole time from their end.
TEST_F(LinkEngineTest, TheWaitAfterAnOverloadIsNotTheInstallationsSilence)
{
    struct Case {
        QByteArray Error; // in display code
        bool Answered;    // the command's reply comes during the wait
    };
    const Case cases[] = {{">SS10", true}, {">SS11", true}, {">SS10", false}, {">SS11", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Error.toStdString() + (c.Answered ? " answered" : " unanswered"));
        NextCase();
        const qint64 start = FClock.MonotonicMs();
        FEngine->QueueCommand({"50=", "CC"});
        FEngine->QueueCommand({"X", "go"});
        // The error comes right after the command went out.
        FClock.At(start + 100, [&] { Receive(WireFrame(8, c.Error)); });
        if (c.Answered)
            FClock.At(start + 3000, [&] { Receive(WireFrame(1, "<<")); });
        Run(12090);
        EXPECT_EQ(Messages(SourceNotAnsweringText), 0);
        Run(20);
        EXPECT_EQ(Messages(SourceNotAnsweringText), c.Answered ? 0 : 1);
        EXPECT_EQ(FPort.WrittenText(), c.Answered ? "50=X" : "50=");
        if (c.Answered) {
            EXPECT_EQ(FPort.SentAt("X") - start, 7100 + 30) << "at once after the wait";
        }
    }
}

// An overload while the status request is awaited: no repeat goes out during the program's own
// wait, a reply that came meanwhile is read before anything is sent (not answered by a repeat the
// installation would take as a new key), and one still owed is repeated a second after the wait.
TEST_F(LinkEngineTest, NothingIsRepeatedDuringTheWaitAfterAnOverload)
{
    struct Case {
        const char* Name;
        qint64 ReplyAt; // the status reply, -1 never
        QByteArray Written;
        qint64 SecondKeyAt; // the wait ends at 7300
    };
    const Case cases[] = {{"answered during the wait", 1500, "=9", 7300 + 30},
                          {"still owed after the wait", -1, "==", 7300 + 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        const qint64 start = FClock.MonotonicMs();
        FEngine->QueueCommand({"=", "T"});
        FEngine->QueueCommand({"9", "go"});
        FClock.At(start + 300, [&] { Receive(WireFrame(8, ">SS10")); });
        if (c.ReplyAt >= 0)
            FClock.At(start + c.ReplyAt, [&] { Receive(WireFrame(8, "I")); });
        Run(8500);
        EXPECT_EQ(FPort.WrittenText(), c.Written);
        ASSERT_EQ(FPort.Writes().size(), 2u);
        EXPECT_EQ(FPort.Writes()[1].At - start, c.SecondKeyAt);
    }
}

// The regulation-limit question comes while keys wait to go out: behind a pause, right behind a
// command's reply, or during the short wait before a key. The operator's answer is the next key
// the installation receives; the queued keys follow it.
TEST_F(LinkEngineTest, TheAnswerToTheQuestionGoesBeforeTheQueuedKeys)
{
    struct Case {
        const char* Name;
        TTrans First;
        qint64 ReplyAt; // the first item's reply, -1 none
        qint64 ErrorAt;
        bool Yes;
        QList<TTrans> Then;
        QByteArray Written;
    };
    const QList<TTrans> command = {{"10=", "CC"}};
    const QList<TTrans> keys = {{"1", "go"}, {"0=", "CC"}};
    const Case cases[] = {
        {"during a pause, yes", {"C", "pause3000"}, -1, 500, true, command, "C010="},
        {"during a pause, no", {"C", "pause3000"}, -1, 500, false, command, "C=10="},
        {"right behind the reply", {"5=", "IP"}, 100, 100, true, command, "5=010="},
        {"during the wait before a key", {"5=", "IP"}, 100, 110, false, keys, "5==10="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        FHost.Yes = c.Yes;
        const qint64 start = FClock.MonotonicMs();
        FEngine->QueueCommand(c.First);
        for (const TTrans& item : c.Then)
            FEngine->QueueCommand(item);
        if (c.ReplyAt >= 0)
            FClock.At(start + c.ReplyAt, [&] { Receive(WireFrame(1, "RF")); }); // "IP"
        FClock.At(start + c.ErrorAt, [&] { Receive(WireFrame(8, "<1@>SS15")); });
        Run(3000);
        EXPECT_EQ(FPort.WrittenText(), c.Written);
    }
}

// While the operator answers the regulation-limit question, or resets the installation after an
// over-voltage outside a run, the installation waits too; afterwards the command's reply is owed
// again and watched.
TEST_F(LinkEngineTest, TheCommandBeforeAnOperatorsAnswerIsWatchedFromTheAnswer)
{
    struct Case {
        QByteArray Error; // in display code
        QByteArray Written;
        qint64 OwedFrom; // the error at 100 ms, the operator's 8 s, the answer's 20 ms
    };
    const Case cases[] = {{">SS15", "50=0", 100 + 8000 + 20}, {">SS12", "50=", 100 + 8000}};
    FHost.Stop = false;
    FHost.OnMessage = [&] { Delay(8000); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Error.toStdString());
        NextCase();
        const qint64 start = FClock.MonotonicMs();
        FEngine->QueueCommand({"50=", "CC"});
        FClock.At(start + 100, [&] { Receive(WireFrame(8, c.Error)); });
        Run(int(c.OwedFrom) + 4990);
        EXPECT_EQ(FPort.WrittenText(), c.Written);
        EXPECT_EQ(Messages(SourceNotAnsweringText), 0);
        Run(20);
        EXPECT_EQ(Messages(SourceNotAnsweringText), 1) << "the reply never came after the answer";
    }
}

// The countdown of a sensitivity or creep test ran out: the verdict is owed from then on.
TEST_F(LinkEngineTest, TheVerdictOfATimedTestIsWatchedFromTheEndOfItsCountdown)
{
    struct Case {
        const char* Name;
        QByteArray Mode;
        bool VerdictCame; // before the countdown's end
        qint64 VerdictAt; // after the countdown's end, -1 never
        int Messages;
    };
    const Case cases[] = {
        {"sensitivity, no verdict", "W<1", false, -1, 1},
        {"creep, no verdict", "<<1", false, -1, 1},
        {"sensitivity, verdict 3 s late", "W<1", false, 3000, 0},
        {"creep, verdict before the end", "<<1", true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        FEngine->QueueCommand({"mode", DecodeDisplayText(c.Mode)});
        Run(50);
        Receive(WireFrame(1, c.Mode));
        ASSERT_NE(FDispatcher.SensCreepDone(), 1);
        if (c.VerdictCame)
            FDispatcher.TimedTestDone();
        Run(20000); // results without a verdict may come for the test's whole time
        const qint64 end = FClock.MonotonicMs();
        FDispatcher.TimedTestEnded();
        if (c.VerdictAt >= 0)
            FClock.At(end + c.VerdictAt, [&] { FDispatcher.TimedTestDone(); });
        Run(4990);
        EXPECT_EQ(Messages(SourceNotAnsweringText), 0);
        Run(6000);
        EXPECT_EQ(Messages(SourceNotAnsweringText), c.Messages);
    }
}

TEST_F(LinkEngineTest, ReplyMatchesByContainment)
{
    FEngine->QueueCommand({"0.5=I=", "T"});
    FEngine->QueueCommand({"=", "C"});
    Run(200);
    Receive(WireFrame(8, "I@0.5")); // shows "T 0.5": holds "T"
    Run(200);
    EXPECT_EQ(FPort.WrittenText(), "0:5=I==");
    EXPECT_EQ(FEngine->Current(), (TTrans{"=", "C"}));
    EXPECT_EQ(FDispatcher.CurMode(), TMeasureMode::None);
}

TEST_F(LinkEngineTest, ItemMadeCurrentByADirectiveIsNotPassedOverByAResult)
{
    // A result "C1 ..." holds "C"; it completes in the poll that sent the directive, before the
    // next item went out. That item must still be sent and its own reply awaited.
    RecordFrames();
    Receive("8"
            "<1@0.10");
    FEngine->SetOnFrame([this](int s, const QByteArray& t) { FDispatcher.HandleFrame(s, t); });
    FEngine->QueueCommand({"=", "go"});
    FEngine->QueueCommand({"=", "C"});
    FPort.Feed(QByteArray(1, '\0'));
    FEngine->InputArrived();
    Run(500);
    EXPECT_EQ(FPort.WrittenText(), "==");
    EXPECT_EQ(FEngine->Current(), (TTrans{"=", "C"}));
    EXPECT_TRUE(FEngine->Busy());
}

TEST_F(LinkEngineTest, ClearingTheLinkDuringAPauseKeepsTheNewQueue)
{
    const qint64 start = FClock.MonotonicMs();
    FEngine->QueueCommand({"A", "pause"});
    FEngine->QueueCommand({"B", "X"});
    // The stop action clears the link and a new run queues its first command mid-pause.
    FClock.At(start + 100, [&] {
        ClearLink();
        FEngine->QueueCommand({"N", "U"});
    });
    Run(1000);
    EXPECT_EQ(FPort.WrittenText(), "AN");
}

// A closing program's last word goes out at once, whatever was awaited, and its answer is awaited
// within a bound of real time: an installation that does not answer does not keep it.
TEST_F(LinkEngineTest, TheLastWordIsSentAtOnceAndItsAnswerAwaitedWithinABound)
{
    FEngine->QueueCommand({"5=", "IP"});
    FEngine->QueueCommand({"6=", "X"});
    Run(200);
    FPort.Feed(WireFrame(1, "E")); // "U"
    EXPECT_TRUE(FEngine->SendAndAwait(">", "U", 5000));
    EXPECT_EQ(FPort.WrittenText(), "5=>");
    EXPECT_TRUE(FEngine->Queue().isEmpty());
    EXPECT_FALSE(FEngine->Busy());
    EXPECT_FALSE(FEngine->SendAndAwait(">", "U", 100)) << "no answer";
    EXPECT_EQ(FPort.WrittenText(), "5=>>");
}

TEST(LinkEngineLifetimeTest, EngineMayGoAwayWhileAPollWaitsInADelay)
{
    SteppingClock clock;
    FakePort port;
    RecordingHost host;
    auto engine = std::make_unique<TLinkEngine>(host);
    engine->SetPort(&port);
    const qint64 start = clock.MonotonicMs();
    engine->QueueCommand({"ABC", "X"});
    clock.At(start + 30, [&] {
        engine->SetPort(nullptr); // the port closes
        engine.reset();           // and the window that held the link goes
    });
    Delay(500);
    EXPECT_EQ(port.WrittenText(), "AB");
}

TEST_F(LinkEngineTest, ClosedPortLosesTheBytesAndTheLinkGoesOn)
{
    FEngine->SetPort(nullptr);
    FEngine->QueueCommand({"A", "go"});
    FEngine->QueueCommand({"B", "X"});
    Run(500);
    EXPECT_EQ(FEngine->Current(), (TTrans{"B", "X"}));
    EXPECT_TRUE(FEngine->Busy());
}

TEST_F(LinkEngineTest, MalformedFrameLeavesTheLinkAlive)
{
    FEngine->QueueCommand({"mode", "CE"});
    FEngine->QueueCommand({"=", "go"});
    Run(100);
    Receive(WireFrame(8, "<>"));
    EXPECT_EQ(FDispatcher.CurMode(), TMeasureMode::MeterError);
    FHost.Calls.clear();
    Receive(WireFrame(8, "<1@bad")); // the parser throws
    EXPECT_EQ(FHost.Calls, QStringList{"error line: 'C1 bad' is not a valid number"});
    Receive(WireFrame(8, "<1@0.10"));
    Run(100);
    ASSERT_EQ(FHost.Results.size(), 1u);
    EXPECT_EQ(FHost.Results[0].second, "C1 0.10");
    EXPECT_EQ(FPort.WrittenText(), "=");
    // The error line empties 5 s after the next frame.
    Run(5100);
    EXPECT_EQ(FHost.Calls.last(), "error line: ");
}

} // namespace
