// The test window's side of the source set-ups and measurement sequences: the point's parameters
// read from the hand edits or the current working-table row, and the sequences run on the
// session's queue and state.
#include "bench/data_module.h"
#include "bench/edit_value.h"
#include "bench/link/kind_sequences.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/run_window.h"
#include "editors/db_check_box.h"
#include "editors/db_combo_box.h"
#include "editors/db_number_edit.h"
#include "platform/db/field.h"
#include "platform/forms/check_buttons.h"
#include "platform/rtl/math_utils.h"

namespace bench {

namespace {

// Fills a TPointParams for one measuring point and hands it to a sequence on the session. One
// reader takes the values from the hand edits and the ADOHand record, the other from the current
// buffer row together with the ratings kept in the run. The sequence methods share one local
// helper, which adds the row's PMode and returns the sequence's own result. The session then lends
// the sequence its state and keeps what the sequence changed.
TField* HandField(const char* Name)
{
    return DM->ADOHand->FieldByName(QString::fromLatin1(Name));
}

// A sequence on the session's state; outside hand mode it learns the current row's kind.
bool RunSequence(TBenchSession::TSequence Sequence, const TPointParams& P)
{
    // The order of the tests matters: hand mode never touches the buffer table, and an open but
    // empty table has no row to read. In these cases the kind passed on is 0.
    const bool rowKnown = Session->Run.WorkMode != HandMode && DM->ADOTestBuf->GetActive() &&
                          !DM->ADOTestBuf->IsEmpty();
    return Session->RunSequence(Sequence, P, rowKnown ? BufField("PMode")->GetAsInteger() : 0);
}

} // namespace

// Sets the same members as ReadPointParams; a member filled by only one of them would keep
// whatever the caller's P held before.
void TFTest::ReadHandParams(TPointParams& P)
{
    P.CurrentA = EditValue(DBTok);
    P.CurrentPercent = EditValue(DBPerTok);
    P.PowerFactor = EditValue(DBkm);
    P.LC = KeyValue(DBLC);
    P.Voltage = EditValue(DBVoltage);
    // The edit yields a fractional number, so it is rounded to a whole percent; a bare cast would
    // cut 99.9 down to 99.
    P.VoltagePercent = int32_t(Round(EditValue(DBperVoltage)));
    P.Frequency = EditValue(DBFreg);
    P.ExtSync = DBFregOut->GetChecked();
    P.PhaseMask = DM->HandPhaseMask();
    // Two groups offer times, and RBPower decides which one counts; ReadPointParams always takes
    // RGTimePreobr.
    P.TimeChoice =
        RBPower->GetChecked() ? RGtimePower->GetItemIndex() : RGTimePreobr->GetItemIndex();
    P.TimeS = int32_t(Round(EditValue(DBTimeS)));
    P.MeterConstant = MeterConstant(Run().ReductRate, Run().IdentReductRate);
    P.Fictive = DBFictive->GetChecked();
    P.TelemetryOutput = RGOutTelem->GetItemIndex();
    P.Kalib = RGKalib->GetItemIndex();
    P.EnergyAmount = EditValue(DBkEnergy);
    P.MaxLimit = HandField("PDop")->GetAsFloat();
    P.MinLimit = HandField("PDopMin")->GetAsFloat();
    P.Range = Run().Diapason;
}

void TFTest::ReadPointParams(TPointParams& P)
{
    // The row holds only percentages; the values they refer to, Inom and Unom, come from the run's
    // set-up.
    P.CurrentA = Run().Inom;
    P.CurrentPercent = BufField("PPersentI")->GetAsFloat();
    P.PowerFactor = BufField("PKM")->GetAsFloat();
    P.LC = BufField("PLC")->GetAsInteger();
    P.Voltage = Run().Unom;
    P.VoltagePercent = BufField("PPersentU")->GetAsInteger();
    P.Frequency = BufField("PFrequency")->GetAsFloat();
    P.ExtSync = DBFregOutA->GetChecked();
    P.PhaseMask = DM->PointPhaseMask();
    P.TimeChoice = RGTimePreobr->GetItemIndex();
    P.TimeS = BufField("PTimeS")->GetAsInteger();
    P.MeterConstant = MeterConstant(Run().ReductRate, Run().IdentReductRate);
    // An automatic run never uses the fictive input.
    P.Fictive = DBFictiveA->GetChecked() && Run().WorkMode != AutomaticVerification;
    P.TelemetryOutput = RGOutTelem->GetItemIndex();
    // Neither value is read from the row, so both are zeroed; a P filled earlier by ReadHandParams
    // would otherwise keep its old ones.
    P.Kalib = 0;
    P.EnergyAmount = 0;
    P.MaxLimit = BufField("PMeasureMax")->GetAsFloat();
    P.MinLimit = BufField("PMeasureMin")->GetAsFloat();
    P.Range = Run().Diapason;
}

bool TFTest::QueueSourceSetup(TPointParams P)
{
    // The bench:: prefix is needed: inside the class the bare name finds this method, which hides
    // the free sequence of the same name.
    return RunSequence(bench::QueueSourceSetup, P);
}

bool TFTest::QueueSourceChanges(TPointParams P)
{
    return RunSequence(bench::QueueSourceChanges, P);
}

bool TFTest::StartPower(TPointParams P)
{
    return RunSequence(bench::StartPower, P);
}

bool TFTest::ContinuePower(TPointParams P)
{
    return RunSequence(bench::ContinuePower, P);
}

bool TFTest::StartMeterError(TPointParams P)
{
    return RunSequence(bench::StartMeterError, P);
}

bool TFTest::ContinueMeterError(TPointParams P)
{
    return RunSequence(bench::ContinueMeterError, P);
}

bool TFTest::ContinueMeterErrorPoint(TPointParams P)
{
    // The sequence is picked before the session runs anything, from the work mode, the
    // dispatcher's current mode and the current percentage.
    return RunSequence(ChooseMeterErrorContinue(Run().WorkMode, Session->Dispatcher()->CurMode(),
                                                P.CurrentPercent),
                       P);
}

bool TFTest::EnterExtraTest(TPointParams P)
{
    return RunSequence(bench::EnterExtraTest, P);
}

bool TFTest::NextExtraTest(TPointParams P)
{
    return RunSequence(bench::NextExtraTest, P);
}

bool TFTest::LeaveExtraTest(TPointParams P)
{
    return RunSequence(bench::LeaveExtraTest, P);
}

bool TFTest::StartTransducer(TPointParams P)
{
    return RunSequence(bench::StartTransducer, P);
}

bool TFTest::ContinueTransducer(TPointParams P)
{
    return RunSequence(bench::ContinueTransducer, P);
}

bool TFTest::StartCalibrator(TPointParams P)
{
    return RunSequence(bench::StartCalibrator, P);
}

bool TFTest::ContinueCalibrator(TPointParams P)
{
    return RunSequence(bench::ContinueCalibrator, P);
}

bool TFTest::StartEnergy(TPointParams P)
{
    // A P read from the row arrives with EnergyAmount 0; ReadHandParams fills it from an edit.
    return RunSequence(bench::StartEnergy, P);
}

bool TFTest::ContinueEnergy(TPointParams P)
{
    return RunSequence(bench::ContinueEnergy, P);
}

} // namespace bench
