/*
 * Reads the host's bytes from the master side of the terminal and answers them through the keypad
 * model or a script. With the model, the frames of a key pass through Reply, which may delay them,
 * SendFrame, which applies silence and damage, and then Write and Flush; a timer later sends the
 * mode reply and starts the periodic results. With a script, keys are queued and matched, and the
 * model only decodes for the log. Notifiers and timers of one event loop drive it all, so state is
 * shared without locks and pauses are timers, not blocking calls.
 */
#include "tools/simulator/simulator.h"

#include "tools/simulator/display_code.h"
#include "tools/simulator/pseudo_terminal.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace simulator {

namespace {

constexpr int CurrentOverloadError = 10;
constexpr int VoltageOverloadError = 11;
constexpr int RegulationLimitError = 15;

} // namespace

InstallationSimulator::InstallationSimulator(InstallationSettings settings, QObject* parent)
    : QObject(parent), FTerminal(std::make_unique<PseudoTerminal>()), FModel(std::move(settings))
{
    const int master = FTerminal->MasterHandle();
    FReadNotifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
    FWriteNotifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Write);
    // A terminal with room to write would fire this notifier continuously, so it is on only while
    // Flush has bytes left over.
    FWriteNotifier->setEnabled(false);
    connect(FReadNotifier.get(), &QSocketNotifier::activated, this, [this] { ReadInput(); });
    connect(FWriteNotifier.get(), &QSocketNotifier::activated, this, [this] { Flush(); });
    FModeTimer.setSingleShot(true);
    connect(&FModeTimer, &QTimer::timeout, this, [this] { SendModeReply(); });
    connect(&FResultsTimer, &QTimer::timeout, this, [this] { SendResults(); });
    FScriptWait.setSingleShot(true);
    connect(&FScriptWait, &QTimer::timeout, this, [this] { RunScriptActions(); });
}

// Defined here because the header only declares PseudoTerminal, and unique_ptr needs the full type
// to delete it. Members go in reverse order, so the notifiers are gone before the terminal closes
// their descriptor.
InstallationSimulator::~InstallationSimulator() = default;

const QString& InstallationSimulator::SlavePath() const
{
    return FTerminal->SlavePath();
}

void InstallationSimulator::LinkAs(const QString& path)
{
    FTerminal->LinkAs(path);
}

void InstallationSimulator::SetLateReply(const QString& text, int delayMs)
{
    // Stored in display code because Reply searches the raw bytes of the frame for it. A new delay
    // does not touch a frame already waiting; that one still goes out at its old time.
    FLateText = EncodeDisplayText(text);
    FLateMs = std::max(0, delayMs);
}

void InstallationSimulator::SetSilentFrom(const QString& text)
{
    FSilentFrom = EncodeDisplayText(text);
}

void InstallationSimulator::SetErrorOnCommand(const QByteArray& command, int number, int place)
{
    FErrorOnCommand = ErrorOnCommand{command, number, place};
}

void InstallationSimulator::SetErrorAfterCommand(const QByteArray& command, int number, int delayMs,
                                                 int place)
{
    FErrorAfterCommand = ErrorOnCommand{command, number, place};
    FErrorAfterMs = std::max(0, delayMs);
}

void InstallationSimulator::InjectError(int number, int place)
{
    SendFrame(MakeErrorFrame(number, place));
}

void InstallationSimulator::InjectFrameFault(FrameFault fault, int frames)
{
    // Faults form a queue with one entry for each frame to damage, so repeated calls add up and a
    // count of 0 adds nothing.
    for (int i = 0; i < frames; ++i)
        FFrameFaults.append(fault);
}

void InstallationSimulator::SetResultsDuringSetup(bool on)
{
    FResultsDuringSetup = on;
    if (!on) {
        FResultsTimer.stop();
        return;
    }
    if (FFlowingMode == MeasureMode::None)
        FFlowingMode = MeasureMode::MeterError;
    if (!FResultsTimer.isActive())
        FResultsTimer.start(FModel.Settings().ResultIntervalMs);
}

void InstallationSimulator::SendFrame(const QByteArray& frame)
{
    // The trigger works once: it is cleared here, and FSilent keeps the line quiet from then on.
    // Silence comes before the damage below, so unsent frames use up no queued fault.
    if (!FSilentFrom.isEmpty() && frame.contains(FSilentFrom)) {
        FSilentFrom.clear();
        FSilent = true;
    }
    if (FSilent)
        return;
    QByteArray bytes = frame;
    if (!FFrameFaults.isEmpty()) {
        // One fault is spent on a frame, even when it changes nothing, as with a missing zero byte
        // on a frame that has none. Byte 0 is left alone: for "8C1\0", DroppedByte gives "81\0"
        // and YInsideText gives "8CY1\0".
        switch (FFrameFaults.takeFirst()) {
        case FrameFault::MissingZeroByte:
            if (bytes.endsWith('\0'))
                bytes.chop(1);
            break;
        case FrameFault::DroppedByte:
            bytes.remove(1, 1);
            break;
        case FrameFault::YInsideText:
            bytes.insert(std::min<qsizetype>(2, bytes.size() - 1), 'Y');
            break;
        }
    }
    Write(bytes);
}

void InstallationSimulator::SetScript(const SimulatorScript& script)
{
    // The model's timers would otherwise mix their mode replies and results into the script's
    // frames.
    FModeTimer.stop();
    FResultsTimer.stop();
    FScript.emplace(script);
    FScriptActions = FScript->Start();
    RunScriptActions();
}

void InstallationSimulator::ReadInput()
{
    char buffer[256];
    for (;;) {
        const ssize_t count = ::read(FTerminal->MasterHandle(), buffer, sizeof buffer);
        if (count <= 0)
            return; // EAGAIN: all read; the slave side stays open, so no hang-up
        for (ssize_t i = 0; i < count; ++i) {
            if (FScript)
                HandleScriptKey(buffer[i]);
            else
                HandleKey(buffer[i]);
        }
    }
}

// Any key stops the results; the next mode reply starts them again.
void InstallationSimulator::HandleKey(char key)
{
    if (!FResultsDuringSetup) {
        FModeTimer.stop();
        FResultsTimer.stop();
    }
    if (FQuestion) {
        AnswerQuestion(key);
        return;
    }
    // A repeat is logged but kept from the model, which would otherwise answer the command a
    // second time. With keys pending, the same byte belongs to a longer command and goes on to the
    // model.
    if (FHeldCommand.size() == 1 && key == FHeldCommand[0] && !FModel.HasPendingKeys()) {
        LogCommands({FHeldCommand}); // the host repeats a command whose answer is late
        return;
    }
    KeyOutcome outcome = FModel.Key(key);
    LogCommands(outcome.Commands);
    const QByteArray command = outcome.Commands.isEmpty() ? QByteArray() : outcome.Commands.last();
    if (FErrorOnCommand && outcome.Commands.contains(FErrorOnCommand->Command)) {
        // Disarmed before anything is sent, so the error strikes once.
        const ErrorOnCommand error = *std::exchange(FErrorOnCommand, std::nullopt);
        Reply(MakeErrorFrame(error.Number, error.Place), command);
        // The model has already acted on the key; only its answer is in question. Error 15 keeps
        // the outcome for AnswerQuestion and an overload sends it after the recovery time, while
        // for other numbers it is dropped, including the start of the mode timer.
        if (error.Number == RegulationLimitError)
            FQuestion = HeldOutcome{outcome, command};
        else if (error.Number == CurrentOverloadError || error.Number == VoltageOverloadError)
            QTimer::singleShot(FModel.Settings().OverloadRecoveryMs, this,
                               [this, outcome, command] { SendOutcome(outcome, command); });
        return;
    }
    SendOutcome(outcome, command);
    // Reached only if no error replaced the answer above; in that case this one stays armed for a
    // later arrival of the command.
    if (FErrorAfterCommand && outcome.Commands.contains(FErrorAfterCommand->Command)) {
        const ErrorOnCommand error = *std::exchange(FErrorAfterCommand, std::nullopt);
        if (FErrorAfterMs == 0)
            SendErrorAfter(error.Number, error.Place, command);
        else
            QTimer::singleShot(FErrorAfterMs, this, [this, error, command] {
                SendErrorAfter(error.Number, error.Place, command);
            });
    }
}

// An error of its own, after the command was answered: the question then holds no answer back.
void InstallationSimulator::SendErrorAfter(int number, int place, const QByteArray& command)
{
    // Goes past Reply, so the error is not held back by a late reply and can overtake the delayed
    // answer.
    SendFrame(MakeErrorFrame(number, place));
    if (number == RegulationLimitError)
        FQuestion = HeldOutcome{KeyOutcome{}, command};
}

// The question takes "0" or "=" and no other key.
void InstallationSimulator::AnswerQuestion(char key)
{
    if (key != '0' && key != '=')
        return;
    LogCommands({QByteArray(1, key)});
    // Cleared before the answer goes out, so the next key reaches the model again.
    const HeldOutcome held = *std::exchange(FQuestion, std::nullopt);
    SendOutcome(held.Outcome, held.Command);
}

void InstallationSimulator::SendOutcome(const KeyOutcome& outcome, const QByteArray& command)
{
    for (const QByteArray& frame : outcome.Frames)
        Reply(frame, command);
    // SendModeReply follows when this timer fires. A further key before then stops it in
    // HandleKey, unless results flow during setup.
    if (outcome.ArmAfterMs)
        FModeTimer.start(*outcome.ArmAfterMs);
}

void InstallationSimulator::HandleScriptKey(char key)
{
    LogCommands(FModel.Key(key).Commands);
    FScriptInput.append(key);
    // During a wait step the key just stays queued; the timer's call to RunScriptActions picks it
    // up.
    if (!FScriptWait.isActive())
        RunScriptActions();
}

// Sends what falls due, then matches the keys that came meanwhile; a wait step pauses both.
void InstallationSimulator::RunScriptActions()
{
    for (;;) {
        while (!FScriptActions.isEmpty()) {
            const ScriptStep step = FScriptActions.takeFirst();
            if (step.StepKind == ScriptStep::Wait) {
                FScriptWait.start(step.Ms);
                return;
            }
            SendFrame(step.Bytes);
        }
        if (FScriptInput.isEmpty())
            return;
        const char key = FScriptInput.front();
        FScriptInput.remove(0, 1);
        // Keys are matched one at a time, because the frames due after one must go out before the
        // next is judged. With expect "0", wait 200, expect "I", an early "I" stays in
        // FScriptInput until the 200 ms are over. After a failure Received returns nothing, so the
        // loop simply empties the queue.
        FScriptActions = FScript->Received(key);
    }
}

void InstallationSimulator::LogCommands(const QList<QByteArray>& commands)
{
    for (const QByteArray& command : commands) {
        FLog.Append(command);
        emit CommandDecoded(command);
    }
}

void InstallationSimulator::Reply(const QByteArray& frame, const QByteArray& command)
{
    if (FLateMs > 0 && !FLateText.isEmpty() && frame.contains(FLateText)) {
        // Remembered so that HandleKey can recognise repeats until the delayed frame leaves.
        FHeldCommand = command;
        QTimer::singleShot(FLateMs, this, [this, frame] {
            FHeldCommand.clear();
            SendFrame(frame);
        });
        return;
    }
    SendFrame(frame);
}

void InstallationSimulator::SendModeReply()
{
    const QByteArray frame = FModel.StartMeasuring();
    if (frame.isEmpty())
        return;
    SendFrame(frame);
    // Kept apart from the model's own mode, so that results during setup can go on in this mode
    // while keys change the model.
    FFlowingMode = FModel.Mode();
    // The first results follow one full interval after the mode reply.
    FResultsTimer.start(FModel.Settings().ResultIntervalMs);
}

void InstallationSimulator::SendResults()
{
    const ResultRound round =
        FResultsDuringSetup ? FModel.NextResultsOf(FFlowingMode) : FModel.NextResults();
    for (const QByteArray& frame : round.Frames)
        SendFrame(frame);
    if (round.Finished)
        FResultsTimer.stop();
}

void InstallationSimulator::Write(const QByteArray& bytes)
{
    // Queued behind bytes the terminal has not yet taken, which keeps the frames in order.
    FOutput.append(bytes);
    Flush();
}

void InstallationSimulator::Flush()
{
    while (!FOutput.isEmpty()) {
        const ssize_t written =
            ::write(FTerminal->MasterHandle(), FOutput.constData(), FOutput.size());
        if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            FWriteNotifier->setEnabled(true); // the host reads slower than we write
            return;
        }
        // Other errors will not pass by waiting, so the output is discarded; keeping it would
        // leave the loop retrying the same write.
        if (written < 0) {
            FOutput.clear();
            break;
        }
        // The terminal may take only part: if 4 of 10 bytes went out, the other 6 stay at the
        // front for the next round.
        FOutput.remove(0, written);
    }
    FWriteNotifier->setEnabled(false);
}

} // namespace simulator
