#pragma once
// The start and continue sequences of the five measurement kinds, and the moves into, between
// and out of the sensitivity and creep tests of a meter-error run. Each begins with a source
// set-up and appends its own items; the run control queues the mode wait where a sequence leaves
// it to the caller.
#include "bench/link/source_setup.h"

namespace bench {

// The refusal of a meter-error start whose meter constant cannot be computed.
extern const QString BadMeterConstantText;

bool StartPower(TPointParams P, TSequenceContext& C);
bool ContinuePower(TPointParams P, TSequenceContext& C);

// False, with the refusal shown and nothing queued, when the meter constant is not a number.
bool StartMeterError(TPointParams P, TSequenceContext& C);
bool ContinueMeterError(TPointParams P, TSequenceContext& C);
bool EnterExtraTest(TPointParams P, TSequenceContext& C);
bool NextExtraTest(TPointParams P, TSequenceContext& C);
bool LeaveExtraTest(TPointParams P, TSequenceContext& C);

bool StartTransducer(TPointParams P, TSequenceContext& C);
bool ContinueTransducer(TPointParams P, TSequenceContext& C);

bool StartCalibrator(TPointParams P, TSequenceContext& C);
bool ContinueCalibrator(TPointParams P, TSequenceContext& C);

bool StartEnergy(TPointParams P, TSequenceContext& C);
bool ContinueEnergy(TPointParams P, TSequenceContext& C);

// Which continue a meter-error point takes after the point just finished.
using TMeterErrorContinue = bool (*)(TPointParams, TSequenceContext&);
TMeterErrorContinue ChooseMeterErrorContinue(TWorkMode WorkMode, TMeasureMode CurMode,
                                             double CurrentPercent);

} // namespace bench
