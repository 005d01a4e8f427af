#include "bench/link/link_engine.h"

#include "bench/link/delay.h"
#include "bench/link/display_codes.h"
#include "bench/link/link_host.h"
#include "bench/link/link_port.h"
#include "bench/link/message_texts.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/interval_timer.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/serial_comm_notifier.h"
#include "platform/winapi/timers.h"

#include <QElapsedTimer>
#include <QThread>

namespace bench {

const QString SourceNotAnsweringText = QString::fromUtf8(SSourceNotAnswering);
const QString LineLostText = QString::fromUtf8(SLineLost);

namespace {

constexpr UINT WM_LINKPOLL = WM_APP + 1;
// A descriptor that reports input with none to read, while the port tells no hang-up, is looked
// at again after this long instead of waking the loop over and over.
constexpr UINT_PTR HangUpTimer = 1;
constexpr UINT HangUpRetryMs = 200;
// Polls in one turn before other events get theirs; the rest follows at once.
constexpr int PollsPerTurn = 512;
// A frame never grows beyond this; a line that never sends the zero byte cannot eat the memory.
constexpr int MaxFrameText = 4096;
constexpr int ByteSpacingMs = 20;

bool IsRepeated(const TTrans& item)
{
    return item == TTrans{"=", "T"} || item == TTrans{"C", "0"};
}

// The wait after each directive is sent ("go" waits before).
int DirectiveWaitMs(const QByteArray& directive)
{
    if (directive == "pause")
        return 300;
    if (directive == "pause3000")
        return 1700; // the installation is ready well before 3 s, the short wait is intended
    if (directive == "pause5000")
        return 5000;
    return -1;
}

std::unique_ptr<TIntervalTimer> MakeTimer(UINT interval, std::function<void()> handler)
{
    auto timer = std::make_unique<TIntervalTimer>(std::move(handler));
    timer->SetInterval(interval);
    return timer;
}

} // namespace

TLinkEngine::TLinkEngine(TLinkHost& Host)
    : FHost(Host),
      FWindow(CreateWindowHandle(
          [this](HWND Wnd, TMessage& Message) { WindowProcedure(Wnd, Message); }, nullptr)),
      FDog(MakeTimer(5000, [this] { DogTimer(); })),
      FRecuest(MakeTimer(1000, [this] { RecuestTimer(); }))
{
}

TLinkEngine::~TLinkEngine()
{
    FNotifier.reset();
    DestroyWindow(FWindow);
}

void TLinkEngine::SetPort(TLinkPort* Port)
{
    FPort = Port;
    PortChanged();
}

void TLinkEngine::PortChanged()
{
    FNotifier.reset();
    KillTimer(FWindow, HangUpTimer);
    FLineLost = false;
    const int descriptor = FPort ? FPort->InputDescriptor() : -1;
    if (descriptor >= 0) {
        FNotifier = std::make_unique<TCommInputNotifier>(descriptor, [this] { InputArrived(); });
        FNotifier->SetEnabled(!FPolling);
    }
    SchedulePoll();
}

void TLinkEngine::QueueCommand(const TTrans& Item)
{
    FQueue.QueueCommand(Item);
    SchedulePoll();
}

void TLinkEngine::ClearQueue()
{
    StopWaiting();
    FQueue.ClearQueue();
}

bool TLinkEngine::NextCommand()
{
    StopWaiting();
    return FQueue.NextCommand();
}

// The current item is done with: no reply counts for it any more, and nothing of it is watched
// or repeated.
void TLinkEngine::StopWaiting()
{
    FSent = false;
    FDog->SetEnabled(false);
    FRecuest->SetEnabled(false);
    ++FGeneration;
}

void TLinkEngine::SetBusy(bool Value)
{
    FBusy = Value;
    SchedulePoll();
}

void TLinkEngine::ReplyMatched()
{
    NextCommand();
    FBusy = false;
    FRecuest->SetInterval(1000);
    SchedulePoll();
}

void TLinkEngine::AwaitAnswer()
{
    if (!FDog->GetEnabled())
        StartWatchdog();
}

void TLinkEngine::AnswerCame()
{
    FDog->SetEnabled(false);
}

void TLinkEngine::WaitUnwatched(const std::function<void()>& Wait)
{
    // A repeat during the wait would go out after it as a key of its own, before the reply that
    // came meanwhile is read: nothing of the link runs until the wait is over.
    const bool watched = FDog->GetEnabled();
    const bool repeating = FRecuest->GetEnabled();
    FDog->SetEnabled(false);
    FRecuest->SetEnabled(false);
    const unsigned generation = FGeneration;
    const std::weak_ptr<int> alive = FAlive;
    Wait();
    if (alive.expired() || generation != FGeneration)
        return;
    if (watched)
        StartWatchdog();
    if (repeating)
        FRecuest->SetEnabled(true);
}

void TLinkEngine::SendText(const QByteArray& Text)
{
    const std::weak_ptr<int> alive = FAlive;
    for (const char byte : EncodeCommandText(Text)) {
        if (FPort)
            FPort->WriteByte(uint8_t(byte));
        Delay(ByteSpacingMs);
        if (alive.expired())
            return;
    }
}

bool TLinkEngine::SendAndAwait(const QByteArray& Command, const QByteArray& Expected, int BoundMs)
{
    ClearQueue();
    FBusy = false;
    if (!FPort)
        return false;
    bool answered = false;
    TFrameEvent dispatch = std::exchange(FOnFrame, [&](int Source, const QByteArray& Text) {
        answered = answered || (Source < 9 ? DecodeDisplayText(Text) : Text).contains(Expected);
    });
    const std::weak_ptr<int> alive = FAlive;
    SendText(Command);
    if (alive.expired())
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!answered && waited.elapsed() < BoundMs) {
        if (InputCount() > 0)
            ReceiveByte(FPort->ReadByte());
        else
            QThread::msleep(5);
    }
    FOnFrame = std::move(dispatch);
    return answered;
}

void TLinkEngine::SendNext()
{
    // A program that is closing starts no new command: the installation would be set up by a
    // program that is no longer there to follow it.
    if (!SenderHasWork())
        return;
    if (Current().Command.isEmpty() && !NextCommand())
        return;
    const TTrans item = Current();
    const bool mode = item.Command == "mode";
    if (mode && item.Expected.isEmpty()) {
        ClearQueue();
        return;
    }
    if (!mode && (item.Expected == "go" || DirectiveWaitMs(item.Expected) >= 0)) {
        SendDirective(item);
        return;
    }
    // The wait for the reply is watched from the first sending, or from the start of a mode wait;
    // a repeat leaves the count running, so the installation is heard of once per wait.
    if (!FSent)
        StartWatchdog();
    FBusy = true;
    FSent = true;
    if (mode)
        return; // sends nothing: waits until the installation confirms the mode
    const unsigned generation = FGeneration;
    const std::weak_ptr<int> alive = FAlive;
    SendText(item.Command);
    if (alive.expired() || generation != FGeneration)
        return;
    if (IsRepeated(item)) {
        FRecuest->SetEnabled(false);
        FRecuest->SetEnabled(true);
    }
}

void TLinkEngine::SendDirective(const TTrans& Item)
{
    const unsigned generation = FGeneration;
    const std::weak_ptr<int> alive = FAlive;
    const auto stillCurrent = [&] { return !alive.expired() && generation == FGeneration; };
    if (Item.Expected == "go") {
        Delay(30);
        // A frame that came meanwhile is read first; the key waits for the next poll.
        if (!stillCurrent() || InputCount() > 0)
            return;
    }
    SendText(Item.Command);
    if (!stillCurrent())
        return;
    NextCommand();
    if (Item.Expected != "go")
        Delay(DirectiveWaitMs(Item.Expected));
}

void TLinkEngine::PollLink()
{
    // What has arrived is read before anything more is sent: an error frame that came during a
    // pause or a wait is handled (a question answered) before the next key goes out, and a reply
    // that came meanwhile is not answered by a repeat of its command. A mode wait sends nothing
    // and begins first: the confirmation may be among what arrived during the pause before it.
    if (InputCount() > 0 && !ModeWaitIsNext()) {
        ReceiveByte(FPort->ReadByte());
        return;
    }
    const std::weak_ptr<int> alive = FAlive;
    SendNext();
    if (alive.expired() || InputCount() == 0)
        return;
    ReceiveByte(FPort->ReadByte());
}

int TLinkEngine::InputCount() const
{
    return FPort ? FPort->InputCount() : 0;
}

void TLinkEngine::ReceiveByte(uint8_t Byte)
{
    if (FAwaitSource) {
        FAwaitSource = false;
        FFrameText.clear();
        FFrameSource = int(Byte) - '0';
        return;
    }
    if (Byte == 0) {
        FrameComplete();
        return;
    }
    if (Byte != 'Y' && FFrameText.size() < MaxFrameText)
        FFrameText.append(char(Byte));
}

void TLinkEngine::FrameComplete()
{
    FAwaitSource = true;
    const QByteArray text = std::exchange(FFrameText, QByteArray());
    if (FOnFrame)
        FOnFrame(FFrameSource, text);
}

void TLinkEngine::InputArrived()
{
    if (!FPolling && InputCount() == 0) {
        if (!FNotifier)
            return;
        FNotifier->SetEnabled(false);
        if (!FPort->LineLost()) {
            // Woken with nothing to read and no hang-up told: look again a little later.
            SetTimer(FWindow, HangUpTimer, HangUpRetryMs, nullptr);
            return;
        }
        // The line is gone: said once, whatever the run waits for. The port stays unwatched
        // until it is opened or closed again; a run started meanwhile hears of it from the
        // watchdog.
        FLineLost = true;
        FHost.ShowMessage(LineLostText);
        return;
    }
    RunPolls();
}

void TLinkEngine::RunPolls()
{
    if (FPolling) {
        FPollAgain = true;
        return;
    }
    FPolling = true;
    if (FNotifier)
        FNotifier->SetEnabled(false);
    const std::weak_ptr<int> alive = FAlive;
    for (int i = 0; i < PollsPerTurn; ++i) {
        try {
            PollLink();
        } catch (...) {
            HandleDispatchException(); // the link goes on with the next poll
        }
        if (alive.expired())
            return;
        if (InputCount() == 0)
            break;
    }
    FPolling = false;
    if (FNotifier && !FLineLost)
        FNotifier->SetEnabled(true);
    if (std::exchange(FPollAgain, false) || SenderHasWork() || InputCount() > 0)
        SchedulePoll();
}

void TLinkEngine::SchedulePoll()
{
    if (!SenderHasWork() && InputCount() == 0)
        return;
    if (!FPollPosted && PostMessage(FWindow, WM_LINKPOLL, 0, 0))
        FPollPosted = true;
}

bool TLinkEngine::ModeWaitIsNext() const
{
    if (FBusy)
        return false;
    const TTrans& next =
        Current().Command.isEmpty() && !Queue().isEmpty() ? Queue().first() : Current();
    return next.Command == "mode";
}

bool TLinkEngine::SenderHasWork() const
{
    return !FBusy && !FQueue.Empty() && !ApplicationClosing();
}

void TLinkEngine::WindowProcedure(HWND Wnd, TMessage& Message)
{
    if (Message.Msg == WM_LINKPOLL) {
        FPollPosted = false;
        RunPolls();
    } else if (Message.Msg == WM_TIMER && Message.WParam == HangUpTimer) {
        KillTimer(Wnd, HangUpTimer);
        if (FNotifier && !FPolling && !FLineLost)
            FNotifier->SetEnabled(true);
    } else {
        Message.Result = DefWindowProc(Wnd, Message.Msg, Message.WParam, Message.LParam);
    }
}

// A fresh count of the watchdog's whole time.
void TLinkEngine::StartWatchdog()
{
    FDog->SetEnabled(false);
    FDog->SetEnabled(true);
}

void TLinkEngine::DogTimer()
{
    FDog->SetEnabled(false);
    if (FDogShown)
        return;
    FDogShown = true;
    const std::weak_ptr<int> alive = FAlive;
    FHost.ShowMessage(SourceNotAnsweringText);
    if (!alive.expired())
        FDogShown = false;
}

void TLinkEngine::RecuestTimer()
{
    if (IsRepeated(Current())) {
        FBusy = false;
        SchedulePoll();
    }
    FRecuest->SetEnabled(false);
}

} // namespace bench
