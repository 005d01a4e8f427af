#pragma once
// The installation as its keypad sees it. The host presses keys one byte at a time; numbers run
// until "=" (":" is the decimal point and ";" the minus inside them), every other key acts alone
// or with the keys that the menu it stands in expects. What a key means depends only on the keys
// before it, never on the time between them, and the answer goes out with the key that completes
// a command. Pure logic: the caller owns the line, the clock and the timers.
#include "tools/simulator/installation_settings.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace simulator {

enum class MeasureMode {
    None,
    Power,
    MeterError,
    HandOutput,
    Sensitivity,
    Creep,
    Transducer,
    Calibrator,
    Energy
};

// The display text by which the installation confirms a mode ("CE", "ЧC1" ...).
QString ModeReplyText(MeasureMode mode);

// What one key did.
struct KeyOutcome {
    // Commands the key completed, in the host's own text ("0.5=I=", "@=", "\x80"); usually one.
    QList<QByteArray> Commands;
    // Frames to send at once.
    QList<QByteArray> Frames;
    // When set, the mode reply falls due this many milliseconds later, and the results after it.
    std::optional<int> ArmAfterMs;
};

// One result interval.
struct ResultRound {
    QList<QByteArray> Frames;
    // The measurement has ended by itself (a sensitivity or creep test, the energy output).
    bool Finished = false;
};

// The source as the installation was last told.
struct SourceState {
    std::uint8_t Phases = 0x80;
    bool ExternalSync = false;
    double Frequency = 50;
    double Voltage = 0;
    double VoltagePercent = 0;
    double Current = 0;
    double CurrentPercent = 0;
    double PowerFactor = 1;
    char Load = 0; // 'I' inductive, 'H' the other one, 0 for a power factor of 1
    double MeterConstant = 0;
    double MeasureTime = 0;
    int TimeChoice = 0;
    int TransducerRange = 0;
    bool Fictive = false;
    bool MeasuredPower = false;
    double EnergyAmount = 0;
};

class InstallationModel {
public:
    // Throws EConvertError when a value of `settings` cannot be shown on the display.
    explicit InstallationModel(InstallationSettings settings);

    KeyOutcome Key(char key);

    MeasureMode Mode() const { return FMode; }
    // Keys of an unfinished command are waiting.
    bool HasPendingKeys() const { return !FKeys.isEmpty(); }
    const SourceState& Source() const { return FSource; }
    const InstallationSettings& Settings() const { return FSettings; }
    // Throws EConvertError when a value cannot be shown on the display.
    void SetSettings(InstallationSettings settings);
    // Results carry dashes where the number stands, as the display shows before a measurement.
    void SetDashes(bool dashes) { FDashes = dashes; }

    // The status frame the status request answers with.
    QByteArray StatusFrame() const;
    // The mode reply that starts a measurement; results begin after it.
    QByteArray StartMeasuring();
    // The results of one interval of the mode being measured (none when nothing is measured).
    ResultRound NextResults();
    // The results of `mode`, whatever the keypad does (results during a set-up).
    ResultRound NextResultsOf(MeasureMode mode);

private:
    enum class Stage {
        Run,
        Frequency,
        VoltageEnter,
        Voltage,
        VoltagePercent,
        VoltageApply,
        CurrentEnter,
        Current,
        CurrentPercent,
        CurrentApply,
        PowerFactor,
        KindSelect,
        Constant,
        MeasureTime,
        TransducerRange,
        EnergyPoint,
        EnergyAmount,
        ExtraPowerFactor,
        ExtraConfirm
    };
    // What the power-factor prompt answers with, by the menu that opened it.
    enum class PowerFactorExit { Time, Calibrator, Energy };
    enum class Output { LowFrequency, HighFrequency, Hand };

    bool Interpret(KeyOutcome& out);
    bool GlobalKey(KeyOutcome& out);
    bool VoltageMenuKey(KeyOutcome& out);
    bool RunKey(KeyOutcome& out);
    bool RunEqualsKey(KeyOutcome& out);
    bool PowerFactorKey(KeyOutcome& out);
    bool KindSelectKey(KeyOutcome& out);
    bool NumberStage(KeyOutcome& out);
    void ApplyNumber(KeyOutcome& out, std::optional<double> value);
    bool MenuKey(KeyOutcome& out);

    void Reply(KeyOutcome& out, const QString& text);
    void Complete(KeyOutcome& out);
    void Unknown(KeyOutcome& out);
    void AfterSourceChange(KeyOutcome& out, int settleMs);
    void EnterPowerFactor(PowerFactorExit exit);
    void FinishPowerFactor(KeyOutcome& out);
    void StartMeterMeasure(KeyOutcome& out);
    void ArmMeasurement(KeyOutcome& out, int delayMs);
    bool IsExtraTest() const;

    QString ValueText(const QStringList& values, int& index) const;

    InstallationSettings FSettings;
    SourceState FSource;
    Stage FStage = Stage::Run;
    MeasureMode FMode = MeasureMode::None;
    Output FOutput = Output::LowFrequency;
    PowerFactorExit FPowerFactorExit = PowerFactorExit::Time;
    bool FFullSetup = false;
    bool FPowerFactorKeyed = false;
    int FLeaveCount = 0;
    int FRound = 0;
    std::array<int, 4> FValueIndex = {};
    bool FDashes = false;
    QByteArray FKeys;
};

} // namespace simulator
