/*
 * Turns single key bytes into logged commands, display frames and measurement delays by running a
 * keypad state machine. Key collects the bytes in FKeys, and Interpret offers them to the global
 * keys, then to the voltage and current menus, then to the handler of the open FStage; a handler
 * returns false to wait for more keys. FStage says which menu is open, FMode what is being
 * measured, and FSource holds the values entered. A finished set-up only puts a delay into the
 * outcome: StartMeasuring is meant to follow when it has run out, then NextResults once per
 * interval.
 */
#include "tools/simulator/installation_model.h"

#include "tools/simulator/display_code.h"

#include <algorithm>

namespace simulator {
namespace {

// Result of reading a number off the front of the keys. State starts as Invalid, so an empty `{}`
// means refusal. Text leaves the "=" out while Length counts it, so FKeys.mid(Length) is whatever
// follows the number.
struct NumberEntry {
    enum { Incomplete, Complete, Invalid } State = Invalid;
    QByteArray Text; // in the host's form: "." and "-"
    int Length = 0;  // keys used, "=" included
};

// Compares the raw byte, so a phase pattern of 0x80 or above is never taken for a digit.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number at the start of `keys`: digits and ":" (with a leading ";" when allowed) up to "=".
NumberEntry ReadNumber(const QByteArray& keys, bool allowMinus)
{
    QByteArray text;
    for (int i = 0; i < keys.size(); ++i) {
        const char c = keys[i];
        // For "0:5=I=" this returns Text "0.5" and Length 4, leaving "I=" to the caller. A lone
        // "=" is a complete number with empty text.
        if (c == '=')
            return {NumberEntry::Complete, text, i + 1};
        if (IsDigit(c))
            text.append(c);
        else if (c == ':')
            text.append('.');
        else if (c == ';' && i == 0 && allowMinus)
            text.append('-');
        else
            return {};
    }
    // No "=" yet, so the entry may still go on; the text is dropped because each new key reads the
    // number again from the start.
    return {NumberEntry::Incomplete, {}, 0};
}

// Catches what ReadNumber lets through: an empty text, a lone "-" or ".", or two points as in
// "1.2.3" yield no value.
std::optional<double> ValueOf(const QByteArray& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// The escapes are the Cyrillic letters Che and Pe, kept apart from Latin look-alikes because the
// text is later looked up in the display code. None has no reply text.
QString ModeReplyText(MeasureMode mode)
{
    switch (mode) {
    case MeasureMode::None:
        return {};
    case MeasureMode::Power:
        return QStringLiteral("CP");
    case MeasureMode::MeterError:
        return QStringLiteral("CE");
    case MeasureMode::HandOutput:
        return QStringLiteral("SCEI");
    case MeasureMode::Sensitivity:
        return QStringLiteral("\u0427C1");
    case MeasureMode::Creep:
        return QStringLiteral("CC1");
    case MeasureMode::Transducer:
        return QStringLiteral("\u041FH\u0427");
    case MeasureMode::Calibrator:
        return QStringLiteral("CLB");
    case MeasureMode::Energy:
        return QStringLiteral("EL");
    }
    return {};
}

InstallationModel::InstallationModel(InstallationSettings settings)
{
    SetSettings(std::move(settings));
}

// Checks the new values before taking them over, so a throw leaves the settings in force
// untouched.
void InstallationModel::SetSettings(InstallationSettings settings)
{
    // The encoded bytes are discarded; the call is made for its exception, which would otherwise
    // come up only when a result frame is built.
    for (const QStringList& values : settings.MeterErrors)
        for (const QString& value : values)
            EncodeDisplayText(value);
    for (const QString& value : settings.MeasuredValues)
        EncodeDisplayText(value);
    FSettings = std::move(settings);
}

// Feeds one key to the state machine. FKeys holds at least this key whenever Interpret runs, which
// is what lets the handlers read FKeys[0] unchecked.
KeyOutcome InstallationModel::Key(char key)
{
    KeyOutcome out;
    if (key == '>' && !FKeys.isEmpty()) {
        // The status request starts afresh, whatever was left half typed.
        Unknown(out);
        FKeys.clear();
    }
    FKeys.append(key);
    // Refused keys are cleared as well, while FStage stays where it was, so the next key starts a
    // new attempt in the same menu.
    if (Interpret(out))
        FKeys.clear();
    return out;
}

// True when the keys so far made a command (or were refused); false while a command goes on.
bool InstallationModel::Interpret(KeyOutcome& out)
{
    // The order matters: a global key wins over the menus, and the two menu openers win over the
    // handler of the stage.
    if (GlobalKey(out))
        return true;
    if (FKeys[0] == '@' && FStage != Stage::VoltageApply)
        return VoltageMenuKey(out);
    // "C" opens the current menu, except where it applies the current just entered.
    if (FKeys == "C" && FStage != Stage::CurrentApply && FStage != Stage::CurrentPercent) {
        Complete(out);
        FStage = Stage::CurrentEnter;
        return true;
    }
    // Stages that expect a number share NumberStage; those left to the default take single keys.
    switch (FStage) {
    case Stage::Run:
        return RunKey(out);
    case Stage::PowerFactor:
        return PowerFactorKey(out);
    case Stage::KindSelect:
        return KindSelectKey(out);
    case Stage::Frequency:
    case Stage::Voltage:
    case Stage::VoltagePercent:
    case Stage::Current:
    case Stage::CurrentPercent:
    case Stage::Constant:
    case Stage::MeasureTime:
    case Stage::EnergyAmount:
        return NumberStage(out);
    default:
        return MenuKey(out);
    }
}

// Keys that mean the same in every menu: the phase pattern, the status request, synchronisation
// and the frequency menu.
bool InstallationModel::GlobalKey(KeyOutcome& out)
{
    // A key is global only as the first of a command. In "50F" the "F" reaches the number reader
    // instead, and the whole entry is refused.
    if (FKeys.size() != 1)
        return false;
    const auto key = static_cast<unsigned char>(FKeys[0]);
    if (key >= 0x80) {
        FSource.Phases = key;
        Complete(out);
        // During a set-up or in an open menu the pattern is just stored; the menu stays open and
        // nothing is armed.
        if (!FFullSetup && FStage == Stage::Run)
            AfterSourceChange(out, FSettings.SettleMs);
        return true;
    }
    switch (key) {
    case '>':
        // Complete logs the key, then the status frame goes out ahead of the "U" prompt.
        Complete(out);
        out.Frames.append(StatusFrame());
        FMode = MeasureMode::None;
        FOutput = Output::LowFrequency;
        FSource.Fictive = false;
        // From here the menus lead on from one to the next, voltage to current to power factor,
        // instead of returning to Run after each change. FinishPowerFactor ends this.
        FFullSetup = true;
        FStage = Stage::Voltage;
        Reply(out, QStringLiteral("U"));
        return true;
    case 'G':
        Complete(out);
        FSource.ExternalSync = !FSource.ExternalSync;
        // The flag is already toggled here: switching external synchronisation off needs a
        // frequency, so that menu opens; switching it on skips the frequency.
        if (!FSource.ExternalSync) {
            FStage = Stage::Frequency;
            Reply(out, QStringLiteral("SIS F"));
        } else if (FFullSetup) {
            FStage = Stage::Voltage;
            Reply(out, QStringLiteral("SPS U"));
        } else {
            Reply(out, QStringLiteral("SPS"));
            AfterSourceChange(out, FSettings.FrequencySettleMs);
        }
        return true;
    case 'F':
        Complete(out);
        // The reply depends on the old synchronisation state, so it has to be made before the flag
        // is cleared.
        Reply(out, FSource.ExternalSync ? QStringLiteral("SIS F") : QStringLiteral("F"));
        FSource.ExternalSync = false;
        FStage = Stage::Frequency;
        return true;
    default:
        return false;
    }
}

// "@=" opens the voltage menu wherever the installation stands, except where "@" applies the
// voltage just entered.
bool InstallationModel::VoltageMenuKey(KeyOutcome& out)
{
    // A lone "@" waits for its second key; any second key but "=" refuses both together.
    if (FKeys.size() == 1)
        return false;
    if (FKeys != "@=") {
        Unknown(out);
        return true;
    }
    Complete(out);
    FStage = Stage::Voltage;
    Reply(out, QStringLiteral("U"));
    return true;
}

// Keys while a measurement runs (or the installation idles).
bool InstallationModel::RunKey(KeyOutcome& out)
{
    // These kinds have no ";" shortcut to the power factor; they get there through "=" in
    // RunEqualsKey.
    const bool meterKinds =
        FMode == MeasureMode::MeterError || FMode == MeasureMode::HandOutput || IsExtraTest();
    if (FKeys.startsWith('=')) {
        return RunEqualsKey(out);
    } else if (FKeys == "0") {
        // The toggle also arms when no mode is set; StartMeasuring then has no reply to give and
        // NextResults no frames.
        FSource.Fictive = !FSource.Fictive;
        Complete(out);
        ArmMeasurement(out, FSettings.ModeReplyDelayMs);
    } else if (FKeys == ";" && FMode != MeasureMode::None && !meterKinds) {
        Complete(out);
        // From the calibrator the power factor leads straight back to it; from the other modes it
        // leads to the choice of kind.
        EnterPowerFactor(FMode == MeasureMode::Calibrator ? PowerFactorExit::Calibrator
                                                          : PowerFactorExit::Time);
        Reply(out, QStringLiteral("C"));
    } else if (FKeys == ":" && FMode == MeasureMode::HandOutput) {
        Complete(out);
        FOutput = Output::LowFrequency;
        FMode = MeasureMode::MeterError;
        Reply(out, QStringLiteral("CEI"));
        ArmMeasurement(out, FSettings.ModeReplyDelayMs);
    } else if (FKeys == "?" && FMode == MeasureMode::Power) {
        Complete(out);
        FSource.TransducerRange = 1;
        FStage = Stage::TransducerRange;
    } else if (FKeys == "?" && FMode == MeasureMode::Calibrator) {
        Complete(out);
        FSource.MeasuredPower = !FSource.MeasuredPower;
        ArmMeasurement(out, FSettings.ModeReplyDelayMs);
    } else {
        Unknown(out);
    }
    return true;
}

// "=" moves through the menus of the running kind.
bool InstallationModel::RunEqualsKey(KeyOutcome& out)
{
    const bool meterError = FMode == MeasureMode::MeterError || FMode == MeasureMode::HandOutput;
    // The mode can still be MeterError at such a current, because AfterSourceChange keeps it when
    // the current is lowered during a measurement.
    if (meterError && FSource.CurrentPercent < 1) {
        // "=1": into a sensitivity or creep test, which runs at a power factor of 1.
        if (FKeys.size() == 1)
            return false;
        if (FKeys != "=1") {
            Unknown(out);
            return true;
        }
        Complete(out);
        FStage = Stage::ExtraPowerFactor;
        return true;
    }
    if (FMode == MeasureMode::None || FMode == MeasureMode::Transducer ||
        FMode == MeasureMode::Calibrator) {
        Unknown(out);
        return true;
    }
    // Logged before the branches, so each of the three "=" that leave a test counts as a command
    // of its own.
    Complete(out);
    if (FMode == MeasureMode::Power) {
        FStage = Stage::Constant; // on to the meter error
        Reply(out, QStringLiteral("C"));
    } else if (FMode == MeasureMode::Energy) {
        // No prompt is sent here; the "C" comes only when PowerFactorKey receives the ";" that
        // opens the entry.
        EnterPowerFactor(PowerFactorExit::Energy); // the output stops
    } else if (IsExtraTest() && FSource.CurrentPercent >= 1) {
        // Three "=" leave a sensitivity or creep test for the ordinary meter error.
        if (++FLeaveCount == 3) {
            // AfterSourceChange zeroes this count too, so "=" keys pressed before a source change
            // do not add to those after it.
            FLeaveCount = 0;
            FMode = MeasureMode::MeterError;
            ArmMeasurement(out, FSettings.SettleMs);
        }
    } else {
        EnterPowerFactor(PowerFactorExit::Time);
        Reply(out, QStringLiteral("C"));
    }
    return true;
}

// The power factor: "=" keeps it (a second "=" is needed when it is not 1, and in a full set-up
// when the current is below 1 A), a number of 1 stands alone, any other number takes the load
// key "I" or "H" and a closing "=".
bool InstallationModel::PowerFactorKey(KeyOutcome& out)
{
    // The first ";" after the energy output asks for the prompt and is not a minus. The flag makes
    // a second ";" start a negative number.
    if (FPowerFactorExit == PowerFactorExit::Energy && !FPowerFactorKeyed && FKeys == ";") {
        FPowerFactorKeyed = true;
        Complete(out);
        Reply(out, QStringLiteral("C"));
        return true;
    }
    if (FKeys == "=" || FKeys == "==") {
        // Decides whether one "=" is enough. At 0.5 A in a full set-up, or at a kept power factor
        // of 0.5 outside one, the first "=" waits for a second.
        const bool single =
            FFullSetup ? FSource.Current >= 1 : FSource.PowerFactor == 1 && FSource.Load == 0;
        if (FKeys == "=" && !single)
            return false;
        // FFullSetup must be read before FinishPowerFactor clears it. In a full set-up "=" means a
        // power factor of 1; otherwise the stored one stays.
        if (FFullSetup) {
            FSource.PowerFactor = 1;
            FSource.Load = 0;
        }
        FinishPowerFactor(out);
        return true;
    }
    const NumberEntry number = ReadNumber(FKeys, true);
    if (number.State == NumberEntry::Incomplete)
        return false;
    // An "=" that was waiting for its second one and gets another key, as in "=5", lands here with
    // an empty text and is refused.
    const std::optional<double> value = ValueOf(number.Text);
    if (number.State == NumberEntry::Invalid || !value) {
        Unknown(out);
        return true;
    }
    const QByteArray rest = FKeys.mid(number.Length);
    // "1=" is finished at once, whereas "0:5=" goes on waiting for "I=" or "H=".
    if (rest.isEmpty() && *value == 1) {
        FSource.PowerFactor = 1;
        FSource.Load = 0;
        FinishPowerFactor(out);
        return true;
    }
    if (rest.isEmpty() || rest == "I" || rest == "H")
        return false;
    if (rest != "I=" && rest != "H=") {
        Unknown(out);
        return true;
    }
    // ";0:5=I=" arrives here as -0.5 with Load 'I'.
    FSource.PowerFactor = *value;
    FSource.Load = rest[0];
    FinishPowerFactor(out);
    return true;
}

// After the power factor the measuring-time keys choose the kind: "=" or ";=" power (and the
// way on to meter error and transducer), "0" the calibrator, "1" the energy output.
bool InstallationModel::KindSelectKey(KeyOutcome& out)
{
    // A lone ";" may still become ";=", which selects TimeChoice 1 instead of 0.
    if (FKeys == ";")
        return false;
    if (FKeys == "=" || FKeys == ";=") {
        Complete(out);
        FSource.TimeChoice = FKeys == ";=" ? 1 : 0;
        FMode = MeasureMode::Power;
        FStage = Stage::Run;
        ArmMeasurement(out, FSettings.ModeReplyDelayMs);
    } else if (FKeys == "0") {
        Complete(out);
        FSource.MeasuredPower = false;
        FMode = MeasureMode::Calibrator;
        FStage = Stage::Run;
        ArmMeasurement(out, FSettings.ModeReplyDelayMs);
    } else if (FKeys == "1") {
        // The energy output needs two more steps: the ":" key at EnergyPoint, then the amount.
        // FMode changes only once the amount is in.
        Complete(out);
        FStage = Stage::EnergyPoint;
        Reply(out, QStringLiteral("E"));
    } else {
        Unknown(out);
    }
    return true;
}

// Stages that take one number closed by "=" (a few also take a key of their own).
bool InstallationModel::NumberStage(KeyOutcome& out)
{
    // Choosing an output leaves the stage as it is, so the constant or the time is still to be
    // entered.
    if (FStage == Stage::Constant && FKeys == "?") {
        Complete(out);
        FOutput = Output::HighFrequency;
        Reply(out, QStringLiteral("C"));
        return true;
    }
    if (FStage == Stage::MeasureTime && FKeys == ";") {
        Complete(out);
        FOutput = Output::Hand;
        Reply(out, QStringLiteral("P"));
        return true;
    }
    const NumberEntry number = ReadNumber(FKeys, false);
    // The full set-up closes the current percentage with "C".
    const QByteArray closing = FStage == Stage::CurrentPercent && FFullSetup ? "C" : "";
    // In a full set-up "100=" must wait for the "C" that makes it "100=C"; without this the entry
    // would be refused one key early.
    if (number.State == NumberEntry::Incomplete ||
        (number.State == NumberEntry::Complete && FKeys.size() == number.Length &&
         !closing.isEmpty()))
        return false;
    // An empty number keeps the meter constant or the measuring time as they are.
    const bool keep =
        number.Text.isEmpty() && (FStage == Stage::Constant || FStage == Stage::MeasureTime);
    const std::optional<double> value = ValueOf(number.Text);
    // ReadNumber also leaves the text empty for invalid keys, so the state is tested along with
    // `keep`. A bare "=" at the voltage, which has nothing to keep, is refused.
    if (number.State != NumberEntry::Complete || FKeys.mid(number.Length) != closing ||
        (!value && !keep)) {
        Unknown(out);
        return true;
    }
    if (FStage == Stage::EnergyAmount) {
        // The amount goes without "="; the "=" that follows starts the output.
        out.Commands.append(number.Text);
        out.Commands.append("=");
    } else {
        Complete(out);
    }
    ApplyNumber(out, value);
    return true;
}

// Stores the number for the open stage and moves on. It runs after the command is logged, and it
// expects a value except at the constant and the measuring time.
void InstallationModel::ApplyNumber(KeyOutcome& out, std::optional<double> value)
{
    const double v = value.value_or(0);
    switch (FStage) {
    case Stage::Frequency:
        FSource.Frequency = v;
        // During a set-up the next menu opens at once; otherwise the new frequency counts as a
        // source change and the running mode is armed again.
        if (FFullSetup) {
            FStage = Stage::Voltage;
            Reply(out, QStringLiteral("U"));
        } else {
            AfterSourceChange(out, FSettings.FrequencySettleMs);
        }
        break;
    case Stage::Voltage:
        FSource.Voltage = v;
        FStage = Stage::VoltagePercent;
        Reply(out, QStringLiteral("UP"));
        break;
    case Stage::VoltagePercent:
        FSource.VoltagePercent = v;
        FStage = Stage::VoltageApply;
        Reply(out, QStringLiteral("@@"));
        break;
    case Stage::Current:
        FSource.Current = v;
        FStage = Stage::CurrentPercent;
        Reply(out, QStringLiteral("IP"));
        break;
    case Stage::CurrentPercent:
        FSource.CurrentPercent = v;
        Reply(out, QStringLiteral("CC"));
        // The "C" that closed the number has already applied the current in a full set-up; outside
        // one, CurrentApply still waits for it.
        if (FFullSetup)
            EnterPowerFactor(PowerFactorExit::Time);
        else
            FStage = Stage::CurrentApply;
        break;
    case Stage::Constant:
        // A missing value means a bare "=", which leaves the earlier constant standing.
        FSource.MeterConstant = value.value_or(FSource.MeterConstant);
        FStage = Stage::MeasureTime;
        Reply(out, QStringLiteral("T"));
        break;
    case Stage::MeasureTime:
        FSource.MeasureTime = value.value_or(FSource.MeasureTime);
        StartMeterMeasure(out);
        break;
    default: // Stage::EnergyAmount
        FSource.EnergyAmount = v;
        FMode = MeasureMode::Energy;
        FStage = Stage::Run;
        ArmMeasurement(out, FSettings.ModeReplyDelayMs);
        break;
    }
}

// Single keys of the small menus: applying voltage and current, the transducer range, the energy
// amount's point and the power factor of a sensitivity or creep test.
bool InstallationModel::MenuKey(KeyOutcome& out)
{
    const QByteArray keys = FKeys;
    // In a full set-up "@" leads straight to the current without a prompt; otherwise the running
    // mode resumes after the settling time.
    if (FStage == Stage::VoltageApply && keys == "@") {
        Complete(out);
        if (FFullSetup)
            FStage = Stage::Current;
        else
            AfterSourceChange(out, FSettings.SettleMs);
    } else if (FStage == Stage::CurrentEnter && keys == "=") {
        Complete(out);
        FStage = Stage::Current;
        Reply(out, QStringLiteral("I"));
    } else if (FStage == Stage::CurrentApply && keys == "C") {
        Complete(out);
        AfterSourceChange(out, FSettings.SettleMs);
    } else if (FStage == Stage::TransducerRange && keys == "?") {
        Complete(out);
        ++FSource.TransducerRange;
    } else if (FStage == Stage::TransducerRange && keys == "=") {
        Complete(out);
        FMode = MeasureMode::Transducer;
        FStage = Stage::Run;
        ArmMeasurement(out, FSettings.ModeReplyDelayMs);
    } else if (FStage == Stage::EnergyPoint && keys == ":") {
        // Written by hand because Complete turns ":" into "." only inside a longer number and
        // would log a lone ":" unchanged.
        out.Commands.append("."); // the host's point key
        FStage = Stage::EnergyAmount;
    } else if (FStage == Stage::ExtraPowerFactor && keys == "=") {
        Complete(out);
        // Has to be taken before the two assignments below, which would make it true in every
        // case.
        const bool wasOne = FSource.PowerFactor == 1 && FSource.Load == 0;
        FSource.PowerFactor = 1;
        FSource.Load = 0;
        // With a power factor already at 1 the test goes straight to the measuring time; otherwise
        // "FP" asks for one more "=", and the meter constant comes first.
        FStage = wasOne ? Stage::MeasureTime : Stage::ExtraConfirm;
        Reply(out, wasOne ? QStringLiteral("T") : QStringLiteral("FP"));
    } else if (FStage == Stage::ExtraConfirm && keys == "=") {
        Complete(out);
        FStage = Stage::Constant;
        Reply(out, QStringLiteral("C"));
    } else {
        Unknown(out);
    }
    return true;
}

void InstallationModel::Reply(KeyOutcome& out, const QString& text)
{
    out.Frames.append(MakeDisplayFrame(text));
}

// The keys so far are one command, logged in the host's form: numbers with "." and "-".
void InstallationModel::Complete(KeyOutcome& out)
{
    // A leading ":" or ";" counts as part of a number only when something other than "=" follows.
    // So ";0:5=I=" is logged as "-0.5=I=", while ";=" and a lone ";" stay as keyed.
    const bool number =
        IsDigit(FKeys[0]) ||
        (FKeys.size() > 1 && (FKeys[0] == ':' || FKeys[0] == ';') && FKeys[1] != '=');
    QByteArray text = FKeys;
    if (number)
        text.replace(':', '.').replace(';', '-');
    out.Commands.append(text);
}

// Keys the installation does not understand where it stands: logged as they came, ignored.
void InstallationModel::Unknown(KeyOutcome& out)
{
    // Logs the keys but leaves the stage and the source alone; Key clears them when the handler
    // returns true.
    out.Commands.append(FKeys);
}

// After a source change the installation measures again in its mode once the source has
// settled; a sensitivity or creep test waits for its time keys instead, and the energy output
// for its next power factor.
void InstallationModel::AfterSourceChange(KeyOutcome& out, int settleMs)
{
    // The mode survives the change; only the stage and the arming depend on it.
    switch (FMode) {
    case MeasureMode::Energy:
        EnterPowerFactor(PowerFactorExit::Energy);
        break;
    case MeasureMode::Sensitivity:
    case MeasureMode::Creep:
        FLeaveCount = 0;
        // At 1 % or more the test stays in Run, where three "=" leave it; below that the keys go
        // to KindSelectKey. Neither case arms a measurement.
        FStage = FSource.CurrentPercent >= 1 ? Stage::Run : Stage::KindSelect;
        break;
    case MeasureMode::None:
        FStage = Stage::Run;
        break;
    default:
        FStage = Stage::Run;
        ArmMeasurement(out, settleMs);
        break;
    }
}

// Opens the power-factor entry and notes where it leads. The keyed flag is reset so that the next
// energy entry again takes its first ";" as the prompt key. Any prompt is left to the caller.
void InstallationModel::EnterPowerFactor(PowerFactorExit exit)
{
    FStage = Stage::PowerFactor;
    FPowerFactorExit = exit;
    FPowerFactorKeyed = false;
}

// The common end of the power-factor entries; callers set PowerFactor and Load first. It logs the
// keys, ends the full set-up and goes on to the exit chosen in EnterPowerFactor.
void InstallationModel::FinishPowerFactor(KeyOutcome& out)
{
    Complete(out);
    FFullSetup = false;
    switch (FPowerFactorExit) {
    case PowerFactorExit::Time:
        FStage = Stage::KindSelect;
        Reply(out, QStringLiteral("T"));
        break;
    case PowerFactorExit::Calibrator:
        FStage = Stage::Run;
        ArmMeasurement(out, FSettings.ModeReplyDelayMs);
        break;
    case PowerFactorExit::Energy:
        // The amount can be typed at once here, without the ":" key that the first energy set-up
        // needs.
        FStage = Stage::EnergyAmount;
        Reply(out, QStringLiteral("E"));
        break;
    }
}

// The measuring time closes a meter-error set-up; the current decides between the ordinary
// error, the sensitivity test (below 1 %) and the creep test (no current).
void InstallationModel::StartMeterMeasure(KeyOutcome& out)
{
    // The hand output wins over the current and stays chosen until ">", a "?" at the constant or a
    // ":" in hand output replaces it. Otherwise 0 gives creep, 0.5 sensitivity and 1 the meter
    // error.
    if (FOutput == Output::Hand)
        FMode = MeasureMode::HandOutput;
    else if (FSource.CurrentPercent == 0)
        FMode = MeasureMode::Creep;
    else if (FSource.CurrentPercent < 1)
        FMode = MeasureMode::Sensitivity;
    else
        FMode = MeasureMode::MeterError;
    FStage = Stage::Run;
    ArmMeasurement(out, FSettings.ModeReplyDelayMs);
}

bool InstallationModel::IsExtraTest() const
{
    return FMode == MeasureMode::Sensitivity || FMode == MeasureMode::Creep;
}

// Only notes the delay in the outcome; no timer runs here. It leaves FRound alone, as
// StartMeasuring resets that.
void InstallationModel::ArmMeasurement(KeyOutcome& out, int delayMs)
{
    out.ArmAfterMs = delayMs;
}

QByteArray InstallationModel::StatusFrame() const
{
    // A set Status of 0 still counts as set, because the optional is tested and not its value.
    return MakeStatusFrame(
        FSettings.Status.value_or(StatusByte(FSettings.Connection, FSettings.ActiveEnergy)));
}

QByteArray InstallationModel::StartMeasuring()
{
    // Without this reset a repeated test or energy output would carry on from the old count and
    // finish too early.
    FRound = 0;
    return FMode == MeasureMode::None ? QByteArray() : MakeDisplayFrame(ModeReplyText(FMode));
}

ResultRound InstallationModel::NextResults()
{
    ResultRound round = NextResultsOf(FMode);
    // A finished energy output goes back to the power-factor entry while FMode stays Energy.
    // Calling NextResultsOf directly skips this step but still advances the round and value
    // counters.
    if (round.Finished && FMode == MeasureMode::Energy)
        EnterPowerFactor(PowerFactorExit::Energy);
    return round;
}

QString InstallationModel::ValueText(const QStringList& values, int& index) const
{
    // Guards the modulo below against a list of length 0; the caller still sends its frame, with
    // no number in it.
    if (values.isEmpty())
        return {};
    // The index only grows and wraps by the list's length, so two values alternate, and a shorter
    // list set later is still read within its bounds.
    const QString text = values[index++ % values.size()];
    // One dash per character: "-0.20" becomes "-----". The index has moved on all the same.
    return FDashes ? QString(text.size(), u'-') : text;
}

ResultRound InstallationModel::NextResultsOf(MeasureMode mode)
{
    static const QStringList SensitivityMarks = {QString(), QStringLiteral("Z"),
                                                 QStringLiteral("["), QStringLiteral("\u041FP")};
    static const QStringList CreepMarks = {QString(), QStringLiteral("Z"), QStringLiteral("["),
                                           QStringLiteral("ERR")};
    ResultRound round;
    QStringList texts;
    switch (mode) {
    case MeasureMode::None:
        return round;
    case MeasureMode::Power:
    case MeasureMode::HandOutput:
    case MeasureMode::Transducer:
        // Index 0 is shared by the kinds that read MeasuredValues, so a change among them
        // continues the list; indices 1 to 3 belong to the places.
        texts.append(ValueText(FSettings.MeasuredValues, FValueIndex[0]));
        break;
    case MeasureMode::Calibrator:
        texts.append(QStringLiteral("P ") + ValueText(FSettings.MeasuredValues, FValueIndex[0]));
        break;
    case MeasureMode::MeterError:
        for (int p = 1; p <= 3; ++p)
            if (FSettings.Meters[p - 1])
                texts.append(QStringLiteral("C%1 ").arg(p) +
                             ValueText(FSettings.MeterErrors[p - 1], FValueIndex[p]));
        break;
    case MeasureMode::Sensitivity:
    case MeasureMode::Creep: {
        const bool creep = mode == MeasureMode::Creep;
        const QString mark = creep ? QStringLiteral("CC") : QStringLiteral("\u0427C");
        // Builds texts such as "CC1 Z" for creep. value() gives an empty mark when a verdict lies
        // outside the list.
        for (int p = 1; p <= 3; ++p)
            if (FSettings.Meters[p - 1])
                texts.append(
                    mark + QString::number(p) + u' ' +
                    (creep ? CreepMarks : SensitivityMarks).value(FSettings.Verdicts[p - 1]));
        // With 2 rounds the first call returns plain verdicts and the second finishes.
        round.Finished = ++FRound >= FSettings.ExtraTestRounds;
        // Only the last place's text carries the " E". With no meter on any place the test still
        // finishes, but sends nothing.
        if (round.Finished && !texts.isEmpty())
            texts.last() += QStringLiteral(" E");
        break;
    }
    case MeasureMode::Energy: {
        // At least one step, so the division below cannot be by zero.
        const int steps = std::max(1, FSettings.EnergySteps);
        round.Finished = ++FRound >= steps;
        // An amount of 2 in 4 steps gives 0.500, 1.000, 1.500 and then "E. 2.000". The cap keeps
        // further calls at the full amount.
        const double given = FSource.EnergyAmount * std::min(FRound, steps) / steps;
        const QString value = FDashes ? QStringLiteral("-----") : QString::number(given, 'f', 3);
        texts.append((round.Finished ? QStringLiteral("E. ") : QStringLiteral("E ")) + value);
        break;
    }
    }
    for (const QString& text : texts)
        round.Frames.append(MakeResultFrame(text));
    return round;
}

} // namespace simulator
