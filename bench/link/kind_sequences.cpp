#include "bench/link/kind_sequences.h"

#include "bench/link/display_codes.h"
#include "bench/link/message_texts.h"

#include <algorithm>
#include <cmath>

namespace bench {

const QString BadMeterConstantText = QString::fromUtf8(SBadMeterConstant);

namespace {

const QByteArray CreepMode = "CC1";

bool PowerFactorChanged(const TPointParams& P, const TLastSent& Last)
{
    return P.PowerFactor != Last.LastKM || P.LC != Last.LastLC;
}

// The measuring-time choice of the power and transducer starts.
void QueueTimeChoice(const TPointParams& P, TSequenceContext& C)
{
    C.Q(P.TimeChoice == 1 ? ";=" : "=", "go");
    C.Last.LastTimeChoice = P.TimeChoice == 1 ? 1 : 0;
}

// The measuring time: its number only when it changed.
void QueueTime(const TPointParams& P, TSequenceContext& C)
{
    C.Q(P.TimeS != C.Last.LastTimeS ? NumberText(P.TimeS) + "=" : "=", "go");
    C.Last.LastTimeS = P.TimeS;
}

void QueueFictiveStart(const TPointParams& P, TSequenceContext& C)
{
    if (P.Fictive)
        C.Q("0", "go");
    C.Last.LastFictive = P.Fictive;
}

// The fictive input toggles: sent only when it differs from what the installation has.
bool QueueFictiveChange(const TPointParams& P, TSequenceContext& C)
{
    const bool changed = P.Fictive != C.Last.LastFictive;
    if (changed)
        C.Q("0", "go");
    C.Last.LastFictive = P.Fictive;
    return changed;
}

bool MeterErrorPointChanged(const TPointParams& P, const TLastSent& Last)
{
    // The constant counts as a change here although only the start sends it.
    return PowerFactorChanged(P, Last) || P.MeterConstant != Last.LastConst ||
           P.TimeS != Last.LastTimeS;
}

void QueueLeaveExtraTestKeys(TSequenceContext& C)
{
    C.Q("=", "go");
    C.Q("=", "go");
    C.Q("=", "pause");
}

// The power factor and the time of a meter-error point, when they or the constant changed.
bool QueueMeterErrorSettings(const TPointParams& P, TSequenceContext& C,
                             const QByteArray& PowerFactorReply, const QByteArray& NextReply)
{
    if (!MeterErrorPointChanged(P, C.Last))
        return false;
    C.Q("=", "C");
    C.Q(PowerFactorCommand(P, C.Last), PowerFactorReply);
    C.Q("=", NextReply);
    C.Q("=", "C");
    C.Q("=", "T");
    QueueTime(P, C);
    return true;
}

} // namespace

bool StartPower(TPointParams P, TSequenceContext& C)
{
    QueueSourceSetup(P, C);
    QueueTimeChoice(P, C);
    C.Q("mode", "CP");
    QueueFictiveStart(P, C);
    return true;
}

bool ContinuePower(TPointParams P, TSequenceContext& C)
{
    bool changed = QueueSourceChanges(P, C);
    const bool timeChanged = P.TimeChoice != C.Last.LastTimeChoice;
    if (PowerFactorChanged(P, C.Last) || timeChanged) {
        C.Q(";", "C");
        C.Q(PowerFactorCommand(P, C.Last), "T");
        C.Q(timeChanged ? ";=" : "=", "go");
        C.Last.LastTimeChoice = P.TimeChoice;
        changed = true;
    }
    changed = QueueFictiveChange(P, C) || changed;
    return changed;
}

bool StartMeterError(TPointParams P, TSequenceContext& C)
{
    if (!std::isfinite(P.MeterConstant)) {
        C.ShowMessage(BadMeterConstantText);
        return false;
    }
    QueueSourceSetup(P, C);
    C.Q("=", "go");
    const int output = P.TelemetryOutput;
    if (output == 0 || output == 1 || output == 2) {
        C.Q("=", "C");
        if (output == 1)
            C.Q("?", "C");
        C.Q(NumberText(P.MeterConstant) + "=", "T");
        C.Last.LastConst = P.MeterConstant;
        if (output == 2) {
            // The hand output: the time's reply is the mode wait.
            C.Q(";", "P");
            C.Q(NumberText(P.TimeS) + "=", "SCEI");
        } else {
            C.Q(NumberText(P.TimeS) + "=", "go");
        }
        C.Last.LastTimeS = P.TimeS;
    }
    if (output != 2) {
        const QByteArray mode = P.CurrentPercent == 0  ? CreepMode
                                : P.CurrentPercent < 1 ? SensitivityModeReply
                                                       : QByteArray("CE");
        C.Q("mode", mode);
    }
    QueueFictiveStart(P, C);
    return true;
}

bool ContinueMeterError(TPointParams P, TSequenceContext& C)
{
    bool changed = QueueSourceChanges(P, C);
    // Only hand mode gets here from a sensitivity or creep test with an ordinary point.
    if (IsTimedTest(C.CurMode) && P.CurrentPercent >= 1)
        QueueLeaveExtraTestKeys(C);
    changed = QueueMeterErrorSettings(P, C, "T", "go") || changed;
    changed = QueueFictiveChange(P, C) || changed;
    return changed;
}

bool LeaveExtraTest(TPointParams P, TSequenceContext& C)
{
    bool changed = QueueSourceChanges(P, C);
    QueueLeaveExtraTestKeys(C);
    // Out of an extra test the power factor takes its time and the installation confirms it
    // with its power display.
    changed = QueueMeterErrorSettings(P, C, "pause3000", "CP") || changed;
    changed = QueueFictiveChange(P, C) || changed;
    return changed;
}

bool NextExtraTest(TPointParams P, TSequenceContext& C)
{
    if (QueueSourceChanges(P, C)) {
        C.Q("=", "go");
    } else {
        C.Q("=", "C");
        C.Q("=", "T");
        C.Q("=", "go");
    }
    C.Q("=", "C");
    C.Q("=", "T");
    QueueTime(P, C);
    return true;
}

bool EnterExtraTest(TPointParams P, TSequenceContext& C)
{
    QueueSourceChanges(P, C);
    // Sensitivity and creep run at a power factor of 1.
    C.Q("=1", "go");
    if (C.Last.LastKM != 1) {
        C.Q("=", "FP");
        C.Q("=", "C");
    }
    C.Last.LastKM = P.PowerFactor;
    C.Last.LastLC = P.LC;
    C.Q("=", "T");
    QueueTime(P, C);
    return true;
}

bool StartTransducer(TPointParams P, TSequenceContext& C)
{
    QueueSourceSetup(P, C);
    QueueTimeChoice(P, C);
    for (int i = 0; i < std::max(P.Range, 1); ++i)
        C.Q("?", "go");
    C.Q("=", "go");
    C.Q("mode", TransducerModeReply);
    return true;
}

bool ContinueTransducer(TPointParams P, TSequenceContext& C)
{
    // A change of power factor or time choice between transducer points is not sent.
    return QueueSourceChanges(P, C);
}

bool StartCalibrator(TPointParams P, TSequenceContext& C)
{
    QueueSourceSetup(P, C);
    C.Q("0", "go");
    C.Q("mode", "CLB");
    if (P.Kalib == 1)
        C.Q("?", "go");
    C.Last.LastKalib = P.Kalib;
    return true;
}

bool ContinueCalibrator(TPointParams P, TSequenceContext& C)
{
    bool changed = QueueSourceChanges(P, C);
    bool sent = false;
    if (PowerFactorChanged(P, C.Last)) {
        C.Q(";", "C");
        C.Q(PowerFactorCommand(P, C.Last), "CLB");
        changed = sent = true;
    }
    if (P.Kalib != C.Last.LastKalib) {
        C.Q("?", "CLB");
        changed = sent = true;
    }
    C.Last.LastKalib = P.Kalib;
    if (changed && !sent)
        C.Q("mode", "CLB");
    return changed;
}

bool StartEnergy(TPointParams P, TSequenceContext& C)
{
    QueueSourceSetup(P, C);
    C.Q("1", "E");
    C.Q(".", "go");
    // The amount takes no "=" after it.
    C.Q(NumberText(P.EnergyAmount), "go");
    C.Last.LastEnergy = P.EnergyAmount;
    C.Q("=", "go");
    C.Q("mode", "EL");
    return true;
}

bool ContinueEnergy(TPointParams P, TSequenceContext& C)
{
    QueueSourceChanges(P, C);
    if (PowerFactorChanged(P, C.Last))
        C.Q(";", "C");
    C.Q(PowerFactorCommand(P, C.Last), "E");
    C.Q(NumberText(P.EnergyAmount), "go");
    C.Last.LastEnergy = P.EnergyAmount;
    C.Q("=", "go");
    return true;
}

TMeterErrorContinue ChooseMeterErrorContinue(TWorkMode WorkMode, TMeasureMode CurMode,
                                             double CurrentPercent)
{
    if (WorkMode == HandMode)
        return ContinueMeterError;
    if (CurMode == TMeasureMode::MeterError && CurrentPercent < 1)
        return EnterExtraTest;
    if (IsTimedTest(CurMode))
        return CurrentPercent < 1 ? NextExtraTest : LeaveExtraTest;
    return ContinueMeterError;
}

} // namespace bench
