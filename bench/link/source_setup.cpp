/*
 * Turns a measuring point into pairs of command and expected reply that set phases, frequency,
 * voltage and current, and hands each pair to the queue through the context. The full set-up sends
 * the source values without consulting the cache, while the change-only set-up compares the point
 * with TLastSent and sends what differs. Both update the cache as they queue, so the comparisons
 * for a later point rest on what an earlier call recorded.
 */
#include "bench/link/source_setup.h"

#include "shared/text_conversions.h"

#include <cmath>

namespace bench {
namespace {

void SetPointLimits(const TPointParams& P, TSequenceContext& C)
{
    C.MaxLim = P.MaxLimit;
    C.MinLim = P.MinLimit;
    C.PointKind = C.WorkMode == HandMode ? 3 : C.RowMode;
}

QByteArray PhaseCommand(uint8_t Mask)
{
    // The mask itself is the command byte: 0x80 goes out as one character, not as digits.
    return QByteArray(1, char(Mask));
}

} // namespace

QByteArray NumberText(double x)
{
    return shared::NumberToText(x).toLatin1();
}

QByteArray PowerFactorText(double PowerFactor)
{
    // cos(90°) is 6.1e-17, not 0: no power factor the operator sets is that small.
    return NumberText(std::abs(PowerFactor) < 1e-9 ? 0 : PowerFactor);
}

QByteArray PowerFactorCommand(const TPointParams& P, TLastSent& Last)
{
    // Compared before the two assignments below overwrite the cache; after them nothing would ever
    // differ. With 0.5 and L/C 1 cached, a point of 0.5 and L/C 2 counts as changed and gives
    // 0.5=H=.
    const bool changed = P.PowerFactor != Last.LastKM || P.LC != Last.LastLC;
    Last.LastKM = P.PowerFactor;
    Last.LastLC = P.LC;
    if (!changed)
        return P.PowerFactor == 1 ? "=" : "==";
    if (P.PowerFactor == 1)
        return "1=";
    return PowerFactorText(P.PowerFactor) + (P.LC == 1 ? "=I=" : "=H=");
}

bool QueueSourceSetup(TPointParams P, TSequenceContext& C)
{
    TLastSent& last = C.Last;
    C.CurMode = TMeasureMode::None;
    C.Q(">", "U");
    C.Q(PhaseCommand(P.PhaseMask), "go");
    last.LastPhase = P.PhaseMask;

    const QByteArray frequency = NumberText(P.Frequency) + "=";
    // When external synchronisation is both reported and requested, no branch applies and nothing
    // is queued.
    if (!C.ExtSyncReported && P.ExtSync) {
        C.Q("G", "U");
    } else if (!C.ExtSyncReported) {
        C.Q("F", "F");
        C.Q(frequency, "U");
    } else if (!P.ExtSync) {
        C.Q("G", "F");
        C.Q(frequency, "U");
    }
    last.LastFreq = P.Frequency;

    C.Q(NumberText(P.Voltage) + "=", "UP");
    C.Q(NumberText(P.VoltagePercent) + "=", "@@");
    C.Q("@", "pause");
    last.LastU = P.Voltage;
    last.LastPctU = P.VoltagePercent;

    C.Q(NumberText(P.CurrentA) + "=", "IP");
    C.Q(NumberText(P.CurrentPercent) + "=C", "CC");
    last.LastI = P.CurrentA;
    last.LastPctI = P.CurrentPercent;

    // Unlike the measurement sequences, the set-up keys a power factor of 1 by the current range.
    if (P.PowerFactor == 1)
        C.Q(P.CurrentA >= 1 ? "=" : "==", "T");
    else
        C.Q(PowerFactorText(P.PowerFactor) + (P.LC == 1 ? "=I=" : "=H="), "T");
    last.LastKM = P.PowerFactor;
    last.LastLC = P.LC;

    SetPointLimits(P, C);
    return true;
}

bool QueueSourceChanges(TPointParams P, TSequenceContext& C)
{
    TLastSent& last = C.Last;
    bool changed = false;
    auto q = [&](const QByteArray& Command, const QByteArray& Expected) {
        C.Q(Command, Expected);
        changed = true;
    };
    if (P.PhaseMask != last.LastPhase) {
        q(PhaseCommand(P.PhaseMask), "go");
        last.LastPhase = P.PhaseMask;
    }

    const QByteArray frequency = NumberText(P.Frequency) + "=";
    // G goes out when the reported and the requested synchronisation differ, whatever the cache
    // holds, so it repeats at each point until the report agrees.
    if (!C.ExtSyncReported && P.ExtSync) {
        q("G", "pause5000");
    } else if (!C.ExtSyncReported) {
        if (P.Frequency != last.LastFreq) {
            q("F", "F");
            q(frequency, "pause5000");
        }
    } else if (!P.ExtSync) {
        q("G", "F");
        q(frequency, "pause5000");
    }
    last.LastFreq = P.Frequency;

    // Range and percentage go as one block: a new percentage alone, 80 after 100, still sends 220=
    // again before 80=.
    if (P.Voltage != last.LastU || P.VoltagePercent != last.LastPctU) {
        q("@=", "U");
        q(NumberText(P.Voltage) + "=", "UP");
        q(NumberText(P.VoltagePercent) + "=", "@@");
        q("@", "pause3000");
        last.LastU = P.Voltage;
        last.LastPctU = P.VoltagePercent;
    }

    if (P.CurrentA != last.LastI || P.CurrentPercent != last.LastPctI) {
        q("C", "go");
        q("=", "I");
        q(NumberText(P.CurrentA) + "=", "IP");
        q(NumberText(P.CurrentPercent) + "=", "CC");
        q("C", "pause3000");
        last.LastI = P.CurrentA;
        last.LastPctI = P.CurrentPercent;
    }

    SetPointLimits(P, C);
    return changed;
}

} // namespace bench
