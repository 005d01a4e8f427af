#pragma once
// The link to the installation: the command queue, the sender with its directives, the receiver
// that assembles reply frames, the reply watchdog and the repeat timer.
//
// All of it runs on the GUI thread, one poll at a time: a poll reads a waiting byte, or makes one
// sender step and then reads at most one received byte, so nothing is sent while input waits. Polls
// are started by events, not by a loop that never rests: the notifier of the port's descriptor
// while bytes wait (polls then run back to back while input remains), and a posted message while
// the sender has work. No poll starts while another is waiting inside a Delay (the pauses of the
// directives, the spacing of the bytes); window and timer events, and the operator's actions, do
// run then.
#include "bench/link/command_queue.h"
#include "platform/winapi/messages.h"

#include <functional>
#include <memory>

class TIntervalTimer;
class TCommInputNotifier;

namespace bench {

class TLinkHost;
class TLinkPort;

// The text of the single message when the installation does not answer.
extern const QString SourceNotAnsweringText;
// The text of the single message when the port reports that the line is gone.
extern const QString LineLostText;

class TLinkEngine {
public:
    // Source: the code of the frame's first byte less "0" (8 results and errors, 12 the status
    // byte); Text: the frame's text without the "Y" bytes and without the zero byte.
    using TFrameEvent = std::function<void(int Source, const QByteArray& Text)>;

    explicit TLinkEngine(TLinkHost& Host);
    ~TLinkEngine();
    TLinkEngine(const TLinkEngine&) = delete;
    TLinkEngine& operator=(const TLinkEngine&) = delete;

    // The line (nullptr: none). Call PortChanged when the port opens or closes, and set nullptr
    // before the port goes away.
    void SetPort(TLinkPort* Port);
    void PortChanged();
    void SetOnFrame(TFrameEvent Event) { FOnFrame = std::move(Event); }

    // The queue, as the set-up sequences and the run control use it.
    void QueueCommand(const TTrans& Item);
    void ClearQueue();
    bool NextCommand();
    const TTrans& Current() const { return FQueue.Current(); }
    const QList<TTrans>& Queue() const { return FQueue.Queue(); }
    bool Busy() const { return FBusy; }
    void SetBusy(bool Value);

    // The current item was sent (or, for "mode", is waiting): only then can a reply count for it.
    bool AwaitingReply() const { return FSent && !Current().Expected.isEmpty(); }
    // The awaited reply came: the next item becomes current and the repeat stops.
    void ReplyMatched();

    // Every wait for the installation is watched: the watchdog starts when a command goes out
    // or a mode wait begins (not again for a repeat), and only the awaited reply, the next item
    // or a cleared link stop it; other frames meanwhile do not. An answer the installation owes
    // outside the queue (the verdict of a timed test) is watched the same way until AnswerCame.
    void AwaitAnswer();
    void AnswerCame();
    // Runs a wait the program makes itself while a reply is owed (the recovery from an overload,
    // a question to the operator): that time is not the installation's silence, and a reply
    // still owed afterwards gets the watchdog's whole time again. Nothing is repeated meanwhile.
    void WaitUnwatched(const std::function<void()>& Wait);

    // Encodes and writes a text at once, outside the queue, 20 ms after every byte.
    void SendText(const QByteArray& Text);
    // The last word of a program that closes: drops the queue, sends Command at once and reads
    // the line itself until a frame holds Expected (true) or BoundMs of real time have passed.
    // Frames meanwhile are not dispatched. Works while the application is ending.
    bool SendAndAwait(const QByteArray& Command, const QByteArray& Expected, int BoundMs);
    // One sender step.
    void SendNext();
    // One poll: a received byte when one waits; otherwise one sender step, then at most one
    // received byte.
    void PollLink();
    // The port has input (what its notifier calls; a test with a fake port calls it itself).
    void InputArrived();

    TIntervalTimer* Dog() const { return FDog.get(); }
    TIntervalTimer* Recuest() const { return FRecuest.get(); }

private:
    void RunPolls();
    void SchedulePoll();
    bool SenderHasWork() const;
    // The sender's next step is a mode wait, which sends nothing.
    bool ModeWaitIsNext() const;
    int InputCount() const;
    void ReceiveByte(uint8_t Byte);
    void FrameComplete();
    // Sends the current directive item, takes the next one and waits as the directive says.
    void SendDirective(const TTrans& Item);
    void StartWatchdog();
    void StopWaiting();
    void DogTimer();
    void RecuestTimer();
    void WindowProcedure(HWND Wnd, TMessage& Message);

    TLinkHost& FHost;
    TLinkPort* FPort = nullptr;
    TFrameEvent FOnFrame;
    TCommandQueue FQueue;
    // Counts the ends of the current item (the next one taken, the queue cleared), so a step that
    // waited knows whether its item still stands (the stop action may have cleared the link
    // meanwhile).
    unsigned FGeneration = 0;
    bool FBusy = false;
    bool FSent = false;
    bool FAwaitSource = true;
    QByteArray FFrameText;
    int FFrameSource = 0;
    bool FDogShown = false;
    // The port told that the line is gone: its descriptor is not watched until PortChanged.
    bool FLineLost = false;

    bool FPolling = false;
    bool FPollAgain = false;
    bool FPollPosted = false;
    HWND FWindow = nullptr;
    std::unique_ptr<TCommInputNotifier> FNotifier;
    std::unique_ptr<TIntervalTimer> FDog;
    std::unique_ptr<TIntervalTimer> FRecuest;
    // Expires with the engine: a step that waited in Delay checks it before going on.
    std::shared_ptr<int> FAlive = std::make_shared<int>();
};

} // namespace bench
