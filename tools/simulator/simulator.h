#pragma once
// The installation on the master side of a pseudo-terminal: the keypad model answers the host,
// measurements report their mode and then send results at the configured interval, and faults
// can be injected on the way. A script can take the model's place for exact tests.
//
// The simulator is an ordinary QObject driven by the event loop of the thread it lives in: the
// program runs it on its QCoreApplication loop, tests on a thread of its own (SimulatorThread), so
// a test can read and write the slave side with blocking calls.
#include "tools/simulator/command_log.h"
#include "tools/simulator/installation_model.h"
#include "tools/simulator/script.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <optional>

namespace simulator {

class PseudoTerminal;

// Damage done to the next frame sent.
enum class FrameFault {
    MissingZeroByte, // the frame runs into the next one
    DroppedByte,     // its first text byte is lost
    YInsideText      // a "Y" stands after its first text byte
};

class InstallationSimulator : public QObject {
    Q_OBJECT
public:
    explicit InstallationSimulator(InstallationSettings settings = {}, QObject* parent = nullptr);
    ~InstallationSimulator() override;

    const QString& SlavePath() const;
    void LinkAs(const QString& path);
    CommandLog& Log() { return FLog; }
    const InstallationModel& Model() const { return FModel; }
    void SetSettings(InstallationSettings settings) { FModel.SetSettings(std::move(settings)); }

    // Faults.
    void SetSilent(bool silent) { FSilent = silent; }
    // The installation falls silent at the first frame that holds `text` (as the display shows
    // it): that frame and every one after it stay unsent, until SetSilent(false).
    void SetSilentFrom(const QString& text);
    // Answers that contain `text` go out `delayMs` late; the host's repeats of the command
    // meanwhile are taken as repeats. A delay of 0 ends it.
    void SetLateReply(const QString& text, int delayMs);
    // The next time `command` arrives (in the host's text), error `number` answers it instead.
    // Error 15 (out of the regulation limits) is a question: the answer to the command waits for
    // the host's "0" (change the limit) or "=" (keep it), and goes out after either. Errors 10
    // and 11 (an overload) are followed by the answer once the installation has recovered.
    void SetErrorOnCommand(const QByteArray& command, int number, int place = 0);
    // The next time `command` arrives it is answered as usual (late, when SetLateReply says so),
    // and error `number` follows `delayMs` after it: during the pause the host makes after the
    // command, while the host awaits a late answer, or (0) right behind the answer. Error 15 then
    // makes the next key the operator's answer, "0" or "=".
    void SetErrorAfterCommand(const QByteArray& command, int number, int delayMs, int place = 0);
    void InjectError(int number, int place = 0);
    void InjectFrameFault(FrameFault fault, int frames = 1);
    void SetDashes(bool dashes) { FModel.SetDashes(dashes); }
    // Results of the last measured mode (meter error when none was) keep flowing through keys.
    void SetResultsDuringSetup(bool on);
    // Any frame, now, through the frame faults.
    void SendFrame(const QByteArray& frame);

    // Scripted mode: the script answers, the keypad model only decodes for the log.
    void SetScript(const SimulatorScript& script);
    bool ScriptFinished() const { return FScript && FScript->Finished(); }
    QString ScriptFailure() const { return FScript ? FScript->Failure() : QString(); }

signals:
    void CommandDecoded(const QByteArray& command);

private:
    void ReadInput();
    void HandleKey(char key);
    void AnswerQuestion(char key);
    void SendOutcome(const KeyOutcome& outcome, const QByteArray& command);
    void SendErrorAfter(int number, int place, const QByteArray& command);
    void HandleScriptKey(char key);
    void RunScriptActions();
    void LogCommands(const QList<QByteArray>& commands);
    void Reply(const QByteArray& frame, const QByteArray& command);
    void SendModeReply();
    void SendResults();
    void Write(const QByteArray& bytes);
    void Flush();

    std::unique_ptr<PseudoTerminal> FTerminal;
    std::unique_ptr<QSocketNotifier> FReadNotifier;
    std::unique_ptr<QSocketNotifier> FWriteNotifier;
    QByteArray FOutput;
    InstallationModel FModel;
    CommandLog FLog;
    QTimer FModeTimer;
    QTimer FResultsTimer;
    MeasureMode FFlowingMode = MeasureMode::None;

    bool FSilent = false;
    QByteArray FSilentFrom;
    QByteArray FLateText;
    int FLateMs = 0;
    QByteArray FHeldCommand;
    struct ErrorOnCommand {
        QByteArray Command;
        int Number = 0;
        int Place = 0;
    };
    std::optional<ErrorOnCommand> FErrorOnCommand;
    std::optional<ErrorOnCommand> FErrorAfterCommand;
    int FErrorAfterMs = 0;
    // What the command that met the regulation-limit question would have answered.
    struct HeldOutcome {
        KeyOutcome Outcome;
        QByteArray Command;
    };
    std::optional<HeldOutcome> FQuestion;
    QList<FrameFault> FFrameFaults;
    bool FResultsDuringSetup = false;

    std::optional<ScriptPlayer> FScript;
    QList<ScriptStep> FScriptActions;
    QByteArray FScriptInput;
    QTimer FScriptWait;
};

} // namespace simulator
