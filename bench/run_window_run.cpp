// Run control: the actions that start, move on and stop a run, the run's two one-second timers,
// the end of an automatic run, the point navigation and the resetting of the statistics.
#include "bench/data_module.h"
#include "bench/link/display_codes.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/main_window.h"
#include "bench/result_cells.h"
#include "bench/run_window.h"
#include "bench/threaded_timer.h"
#include "components/color_string_grid.h"
#include "components/toolbar_button.h"
#include "editors/db_check_box.h"
#include "grid/db_grid.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/panels.h"
#include "platform/forms/std_labels.h"

#include <algorithm>
#include <array>

namespace bench {

namespace {

constexpr int WarmUpPoint = 5;
// The telemetry outputs of a meter-error run.
constexpr int LowFrequencyOutput = 0;
constexpr int HandOutput = 2;

const QString TransducerExtraRowText =
    QStringLiteral("В режиме измерения погрешности преобразователя не возможно проведение "
                   "дополнительных тестов!");
const QString TransducerExtraRowsText =
    QStringLiteral("В режиме измерения погрешности преобразователя не должно быть "
                   "дополнительных тестов!");
const QString CalibratorExtraRowText =
    QStringLiteral("В режиме калибратора мощности не возможно проведение дополнительных тестов!");

// The working table has a current row (a failed load may have left it closed).
bool HasCurrentRow()
{
    return DM->ADOTestBuf->GetActive() && !DM->ADOTestBuf->IsEmpty();
}

int RowValue(const char* Name)
{
    return BufField(Name)->GetAsInteger();
}

// "m:ss": 1:05 after 65 seconds, 12:00 after 720.
QString MinutesSeconds(int Seconds)
{
    return QStringLiteral("%1:%2").arg(Seconds / 60).arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

// The measurement mode is unknown until the installation confirms the one queued.
void ModeWait(const QByteArray& Mode)
{
    Session->Dispatcher()->SetCurMode(TMeasureMode::None);
    Session->Engine()->QueueCommand({"mode", Mode});
}

// The start sequences in the order of the kinds' tags.
using TKindSequence = bool (TFTest::*)(TPointParams);
constexpr std::array<TKindSequence, 5> KindStarts = {
    &TFTest::StartPower, &TFTest::StartMeterError, &TFTest::StartTransducer,
    &TFTest::StartCalibrator, &TFTest::StartEnergy};

// The run goes on at the next or the prior row; the grid keeps where it stood, for a refusal to
// come back to.
void MoveRunBy(TFTest& Test, int Rows)
{
    Test.TTime->SetEnabled(false);
    Test.DBGrid->SaveRowPosition();
    DM->ADOTestBuf->MoveBy(Rows);
    Test.EnableGo();
    Test.AGo->Execute();
}

} // namespace

bool TFTest::StopEnabled()
{
    return AStop->GetEnabled();
}

void TFTest::ExecuteStop()
{
    AStop->Execute();
}

// The parameter panel is disabled exactly while a point is being measured.
bool TFTest::RunGoingOn()
{
    return !PMistake->GetEnabled();
}

void TFTest::EnableGo()
{
    AGo->SetEnabled(Prepared());
}

void TFTest::StartCountdown(int Seconds)
{
    CountdownSeconds = Seconds;
    TTime->SetEnabled(true);
}

void TFTest::AGoExecute(TObject*)
{
    const bool running = AStop->GetEnabled();
    const int kind = CheckedKind();
    if (kind < 0)
        return;
    DM->PostHandWhenEdited();
    TakePlaces(kind);
    ZeroEmptyEdits();
    Run().PlaceError1 = Run().PlaceError2 = Run().PlaceError3 = 0;
    if (Run().WorkMode == HandMode)
        GoHand(kind, running);
    else
        GoPoints(kind, running);
}

// Only a meter-error run on the low-frequency output uses every place; the others measure at
// place 1. An automatic run keeps the places it started with: a place ticked or unticked
// meanwhile would get part of the results or lose them.
void TFTest::TakePlaces(int Kind)
{
    if (Run().WorkMode == AutomaticVerification && AStop->GetEnabled())
        return;
    if (Kind != kMeterError || RGOutTelem->GetItemIndex() != LowFrequencyOutput) {
        FMain->CBUseCh->SetChecked(0, true);
        Run().Use1 = 1;
        Run().Use2 = 0;
        Run().Use3 = 0;
        return;
    }
    FMain->CapturePlaces();
}

void TFTest::GoHand(int Kind, bool Running)
{
    Run().MaxLim = DM->ADOHand->FieldByName(QStringLiteral("PDop"))->GetAsFloat();
    Run().MinLim = DM->ADOHand->FieldByName(QStringLiteral("PDopMin"))->GetAsFloat();
    TPointParams p;
    if (!Running) {
        ReadHandParams(p);
        if (!(this->*KindStarts[size_t(Kind)])(p))
            return;
        LockModeChoice();
        AStop->SetEnabled(true);
        AGo->SetEnabled(false);
        if (Kind == kMeterError && RGOutTelem->GetItemIndex() != HandOutput)
            PrepareErrorGrid();
        else
            PrepareValueGrid();
        if (Kind == kMeterError)
            PRGOut->SetEnabled(false);
        ClearChart();
        ResetAllStatistics();
        if (Kind != kEnergy)
            UpdateChartSeries();
        return;
    }
    switch (Kind) {
    case kPower:
        ReadHandParams(p);
        if (ContinuePower(p)) {
            AGo->SetEnabled(false);
            ModeWait("CP");
        }
        break;
    case kMeterError:
        if (RGOutTelem->GetItemIndex() == HandOutput && Session->Dispatcher()->SCEIflag() == 1)
            Session->Engine()->QueueCommand({":", "CEI"});
        ReadHandParams(p);
        if (ContinueMeterError(p)) {
            AGo->SetEnabled(false);
            ModeWait("CE");
        } else {
            Session->Engine()->ClearQueue();
        }
        break;
    case kTransducer:
        ReadHandParams(p);
        if (ContinueTransducer(p)) {
            AGo->SetEnabled(false);
            ModeWait(TransducerModeReply);
        }
        break;
    case kCalibrator:
        ReadHandParams(p);
        if (ContinueCalibrator(p)) {
            AGo->SetEnabled(false);
            Session->Dispatcher()->SetCurMode(
                TMeasureMode::None); // the sequence queues its own mode wait
        }
        break;
    case kEnergy:
        if (Session->Dispatcher()->CurMode() == TMeasureMode::Energy)
            Session->Engine()->QueueCommand({"=", "go"});
        ReadHandParams(p);
        if (ContinueEnergy(p)) {
            AGo->SetEnabled(false);
            ModeWait("EL");
        }
        break;
    default:
        break;
    }
}

void TFTest::GoPoints(int Kind, bool Running)
{
    const bool moved = Running ? ContinuePoint(Kind) : StartPoint(Kind);
    if (!moved)
        return;
    if (Run().WorkMode == Regulation)
        DisableCalibratorParams();
    else
        DisableMeasureParams();
}

// An extra row (sensitivity, creep) cannot be measured by the transducer or calibrator kinds.
bool TFTest::RefuseExtraRow(int Kind)
{
    if (Kind != kTransducer && Kind != kCalibrator)
        return false;
    if (Run().WorkMode == AutomaticVerification) {
        if (Kind != kTransducer)
            return false;
        TADOQuery* query = DM->ADOQuery1;
        query->Close();
        query->GetSQL()->SetText(
            QStringLiteral("Select PIndex from TTestBuf where (PMode=1) or (PMode=2)"));
        query->Open();
        const bool extraRows = !query->IsEmpty();
        query->Close();
        if (extraRows)
            Session->ShowMessage(TransducerExtraRowsText);
        return extraRows;
    }
    if (RowValue("PMode") == 0)
        return false;
    Session->ShowMessage(Kind == kTransducer ? TransducerExtraRowText : CalibratorExtraRowText);
    return true;
}

bool TFTest::StartPoint(int Kind)
{
    if (RefuseExtraRow(Kind)) {
        if (Run().WorkMode == Regulation)
            EnableMeasureParams();
        return false;
    }
    if (Run().WorkMode == AutomaticVerification) {
        DM->ADOTestBuf->First();
        if (!SkipEmptyPoints())
            return false;
    }
    TPointParams p;
    ReadPointParams(p);
    if (!(this->*KindStarts[size_t(Kind)])(p))
        return false;
    GlobalTime->SetEnabled(true);
    LockModeChoice();
    AStop->SetEnabled(true);
    AGo->SetEnabled(false);
    if (Kind == kMeterError) {
        PrepareErrorGrid();
        ResetAllStatistics();
        ClearResultView();
    } else {
        PrepareValueGrid();
        ClearResultView();
        ResetAllStatistics();
    }
    return true;
}

bool TFTest::ContinuePoint(int Kind)
{
    if (Run().WorkMode == AutomaticVerification && !SkipEmptyPoints())
        return false;
    if (Run().WorkMode == Regulation && RefuseExtraRow(Kind)) {
        DBGrid->RestoreRowPosition();
        AGo->SetEnabled(false);
        UpdateNavigation();
        return false;
    }
    ResetPointStatistics();
    TPointParams p;
    ReadPointParams(p);
    const bool changed = Kind == kMeterError   ? ContinueMeterErrorPoint(p)
                         : Kind == kTransducer ? ContinueTransducer(p)
                                               : ContinueCalibrator(p);
    AGo->SetEnabled(false);
    if (!changed) {
        // The installation goes on measuring as it did.
        UpdateNavigation();
        return true;
    }
    DisableNavigation();
    if (Kind == kMeterError) {
        const double percent = Session->Last.LastPctI;
        ModeWait(percent == 0  ? QByteArray("CC1")
                 : percent < 1 ? SensitivityModeReply
                               : QByteArray("CE"));
    } else if (Kind == kTransducer) {
        ModeWait(TransducerModeReply);
    } else {
        Session->Dispatcher()->SetCurMode(
            TMeasureMode::None); // the sequence queues its own mode wait
    }
    return true;
}

// Rows without measurements are passed over, however many follow each other; when none is
// left the run ends, and nothing more is started.
bool TFTest::SkipEmptyPoints()
{
    while (RowValue("PCountMeasure") == 0) {
        UpdateNavigation();
        AStop->SetEnabled(true);
        if (!ANext->GetEnabled()) {
            FinishTest();
            return false;
        }
        DM->ADOTestBuf->Next();
    }
    return true;
}

void TFTest::AStopExecute(TObject*)
{
    if (Run().WorkMode == Regulation || Run().WorkMode == AutomaticVerification) {
        DisableNavigation();
        BView->SetEnabled(true);
    }
    GlobalTime->SetEnabled(false);
    TTime->SetEnabled(false);
    EnableGo();
    AStop->SetEnabled(false);
    PMistake->SetEnabled(true);
    LTimeDec->SetCaption(QStringLiteral("0:00"));
    LTime->SetCaption(QStringLiteral("0:00"));
    ElapsedSeconds = 0;
    CountdownSeconds = 0;
    EnableMeasureParams();
    ClearCurrentGrid();
    Session->Dispatcher()->SetCurMode(TMeasureMode::None);
    Session->Engine()->ClearQueue();
    Session->Engine()->SetBusy(false);
    Session->Engine()->QueueCommand({">", "go"});
    RGReg->SetEnabled(true);
    DBFregOut->SetEnabled(true);
    PRGOut->SetEnabled(true);
    EnableCalibratorParams();
}

void TFTest::ANextExecute(TObject*)
{
    MoveRunBy(*this, 1);
}

void TFTest::APriorExecute(TObject*)
{
    MoveRunBy(*this, -1);
}

void TFTest::ASelectExecute(TObject*)
{
    TTime->SetEnabled(false);
    EnableGo();
    DBGrid->SaveRowPosition();
    EnableCalibratorParams();
    APrior->SetEnabled(false);
    ANext->SetEnabled(false);
    Session->Engine()->ClearQueue();
}

void TFTest::GlobalTimeTimer(TObject*)
{
    ++ElapsedSeconds;
    LTime->SetCaption(MinutesSeconds(ElapsedSeconds));
}

void TFTest::TTimeTimer(TObject*)
{
    CountdownSeconds = std::max(CountdownSeconds - 1, 0);
    LTimeDec->SetCaption(MinutesSeconds(CountdownSeconds));
    if (CountdownSeconds > 0)
        return;
    TTime->SetEnabled(false);
    if (Session->PointKind() != WarmUpPoint) {
        Session->Dispatcher()->TimedTestEnded();
        return;
    }
    if (ANext->GetEnabled())
        ANext->Execute();
    else
        FinishTest();
}

void TFTest::FinishTest()
{
    if (Run().WorkMode != AutomaticVerification)
        return;
    AStop->Execute();
    // The stop emptied the current point's cells: the run's results stay in sight in the view of
    // every point, as "Просмотр" shows it.
    BView->SetDown(true);
    BViewClick(BView);
    MessageBox(nullptr, QStringLiteral("Тест завершен"), QStringLiteral("Информация"),
               MB_OK | MB_ICONINFORMATION);
    BReport->SetEnabled(true);
    BReportG->SetEnabled(Run().Instrument == 1);
    PReport->SetVisible(true);
    ADateinBase->SetEnabled(true);
}

void TFTest::UpdateNavigation()
{
    if (!HasCurrentRow())
        return;
    ASelect->SetEnabled(true);
    const int point = RowValue("PNumPoint1");
    const int rows = DM->ADOTestBuf->GetRecordCount();
    APrior->SetEnabled(point >= 2);
    // The warm-up row has no number of its own in the count of points.
    ANext->SetEnabled(point <= rows - (WarmUpLoaded() ? 2 : 1));
}

void TFTest::ResetAllStatistics()
{
    for (TPointStats& stats : Run().PointStats)
        stats = TPointStats{};
}

void TFTest::ResetPointStatistics()
{
    if (!HasCurrentRow())
        return;
    const int point = RowValue("PNumPoint1");
    if (point >= 0 && point < Run().PointStats.size())
        Run().PointStats[point] = TPointStats{};
    for (int col = 1; col <= 9; ++col)
        SetCell(GridView, col, point, QString(), clWhite);
    for (int col = 0; col <= 2; ++col)
        SetCell(GridTest, col, 1, QString(), clWhite);
}

void TFTest::ShowExtraTestVerdicts()
{
    if (!HasCurrentRow())
        return;
    const int mode = RowValue("PMode");
    if (mode != 1 && mode != 2)
        return;
    const int point = RowValue("PNumPoint1");
    if (point < 0 || point >= Run().PointStats.size())
        return;
    const TPointStats& stats = Run().PointStats[point];
    for (int place = 1; place <= 3; ++place) {
        if (!Session->PlaceInUse(place))
            continue;
        const bool found = stats.Count[place - 1] == 3;
        // Sensitivity must find the meter running, creep must not.
        const bool bad = mode == 1 ? !found : found;
        const TColor color = bad ? LightRed : clWhite;
        const QString text = found ? QStringLiteral("Есть") : QStringLiteral("Нет");
        SetCell(GridTest, place - 1, 1, text, color);
        SetCell(GridView, 3 * place - 2, point, text, color);
    }
}

} // namespace bench
