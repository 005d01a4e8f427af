#pragma once
// The source set-up of a point: the full set-up at the start of a run and the change-only set-up
// of every later point, as TTrans items for the link's queue. Nothing here waits: the queue's
// expected replies and directives pace the installation.
#include "bench/link/command_queue.h"
#include "bench/link/last_sent.h"
#include "bench/link/modes.h"
#include "bench/link/point_params.h"

#include <QString>
#include <functional>

namespace bench {

// What the sequences read and write of the run besides the link's queue.
struct TSequenceContext {
    TLastSent& Last;
    std::function<void(const TTrans&)> QueueCommand;
    // Shows a refusal to the operator.
    std::function<void(const QString&)> ShowMessage;
    // The mode the installation confirmed for the point just finished; the full set-up sets 0.
    TMeasureMode CurMode = TMeasureMode::None;
    bool ExtSyncReported = false;
    TWorkMode WorkMode = NoWorkMode;
    // The current TTestBuf row's PMode (not read in hand mode).
    int RowMode = 0;
    // Written by both set-ups for the result parsers of the point.
    double MaxLim = 0;
    double MinLim = 0;
    int PointKind = 0;

    void Q(const QByteArray& Command, const QByteArray& Expected) const
    {
        QueueCommand({Command, Expected});
    }
};

// A number as a command writes it.
QByteArray NumberText(double x);
// The power factor as a command writes it: a cosine a rounding step away from 0 is 0.
QByteArray PowerFactorText(double PowerFactor);
// The power-factor command of the measurement sequences, against the last power factor sent; it
// records the point's power factor and L/C as sent.
QByteArray PowerFactorCommand(const TPointParams& P, TLastSent& Last);

// The full source set-up; always true.
bool QueueSourceSetup(TPointParams P, TSequenceContext& C);
// Only what differs from the last-sent cache; true when anything was queued.
bool QueueSourceChanges(TPointParams P, TSequenceContext& C);

} // namespace bench
