// The test window's work modes: the three set-ups, the kind panels and their switches, and what
// the window does when it is shown and closed.
#include "bench/data_module.h"
#include "bench/main_window.h"
#include "bench/records/settings.h"
#include "bench/run_window.h"
#include "bench/threaded_timer.h"
#include "components/color_string_grid.h"
#include "components/toolbar_button.h"
#include "editors/db_check_box.h"
#include "editors/db_number_edit.h"
#include "grid/columns/column.h"
#include "grid/db_grid.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/pages.h"
#include "platform/forms/panels.h"
#include "platform/forms/std_labels.h"
#include "platform/winapi/registry.h"

#include <array>

namespace bench {

// What differs between the three work modes' set-ups.
struct TModeLayout {
    const char* Caption;
    // The layouts below fill these flags by position, so a flag added or moved here must be added
    // or moved in all three.
    bool Time, Navigator, Number, ParamPreobr, Power, Calibrator, Energy, MeasureTime, Hand;
};

namespace {

// The height the parameter area comes back to when the window closes.
constexpr int ParamAreaHeight = 223;

// clang-format off
constexpr TModeLayout VerificationLayout{
    "Поверка", true, false, true, false, false, false, false, false, false};
// Besides the calibrator kind, this mode offers the meter-error or the transducer kind, which
// ApplyModeLayout picks by the instrument rather than by a flag.
constexpr TModeLayout RegulationLayout{
    "Режим регулировки", true, true, false, false, false, true, false, false, false};
constexpr TModeLayout HandLayout{
    "Ручной режим", false, false, false, true, true, true, true, true, true};
// clang-format on

void SetColumnVisible(TDBGridEh* Grid, const char* FieldName, bool Visible)
{
    Grid->ColumnByFieldName(QString::fromLatin1(FieldName))->SetVisible(Visible);
}

void SetField(TDataSet* DataSet, const char* Name, const Variant& Value)
{
    DataSet->FieldByName(QString::fromLatin1(Name))->SetValue(Value);
}

// The hand row a new database starts with.
void AppendDefaultHandRow(TDataSet* Hand)
{
    Hand->Append();
    SetField(Hand, "PVoltage", 55.0);
    SetField(Hand, "PTok", 1.0);
    SetField(Hand, "PPerU", 100);
    SetField(Hand, "PPerI", 100);
    for (const char* phase :
         {"PPhaseUA", "PPhaseUB", "PPhaseUC", "PPhaseIA", "PPhaseIB", "PPhaseIC"})
        SetField(Hand, phase, true);
    SetField(Hand, "PKM", 1.0);
    SetField(Hand, "PLC", 0);
    SetField(Hand, "PAngle", 0);
    SetField(Hand, "PTimeS", 5);
    // GoHand takes PDop and PDopMin as the upper and lower tolerance, so a new database starts
    // with limits of +1 and -1.
    SetField(Hand, "PDop", 1.0);
    SetField(Hand, "PDopMin", -1.0);
    SetField(Hand, "PFreq", 50.0);
    SetField(Hand, "PFregIn", false);
    SetField(Hand, "PkEnergy", 0.1);
    Hand->Post();
}

} // namespace

// A button's place here is its kind number. The panels in ShowKindPanel and the start sequences in
// KindStarts follow the same order, and the number is stored in the settings as Regim, so the
// order must not change in one place alone.
std::array<TRadioButton*, 5> TFTest::KindButtons() const
{
    return {RBPower, RBMeasureCH, RBMeasureP, RBKalib, RBEnergy};
}

// Answers -1 with no button checked. AGoExecute then starts nothing, and ShowKindPanel hides every
// kind panel.
int TFTest::CheckedKind() const
{
    const auto buttons = KindButtons();
    for (size_t kind = 0; kind < buttons.size(); ++kind)
        if (buttons[kind]->GetChecked())
            return int(kind);
    return -1;
}

// Checks the preferred kind if its button is enabled, otherwise the first enabled one, and clears
// all five if none is. With only kinds 2 and 3 enabled, a preferred 0 ends as 2 and a preferred 3
// stays.
void TFTest::CheckOfferedKind(int Preferred)
{
    const auto buttons = KindButtons();
    TRadioButton* chosen = nullptr;
    // The range test comes first because the number may be the -1 of CheckedKind or a value read
    // from the settings.
    if (Preferred >= 0 && Preferred < int(buttons.size()) && buttons[Preferred]->GetEnabled())
        chosen = buttons[Preferred];
    for (TRadioButton* button : buttons)
        if (!chosen && button->GetEnabled())
            chosen = button;
    if (chosen)
        chosen->SetChecked(true);
    else
        for (TRadioButton* button : buttons)
            button->SetChecked(false);
}

void TFTest::ApplyModeLayout(const TModeLayout& Layout)
{
    // A mode opens in the window's own size, whatever the last one left: automatic verification
    // maximizes it once set up.
    SetWindowState(wsNormal);
    SetCaption(QString::fromUtf8(Layout.Caption));
    PTime->SetVisible(Layout.Time);
    PNavigator->SetVisible(Layout.Navigator);
    // The point actions stay off until UpdateNavigation enables them for the current row.
    DisableNavigation();
    PNumber->SetVisible(Layout.Number);
    PReport->SetVisible(false);
    PView->SetVisible(true);
    GBParamPreobr->SetVisible(Layout.ParamPreobr);
    // Exactly one of the meter-error and transducer kinds is enabled, whatever the layout, so
    // CheckOfferedKind below finds at least one kind to check.
    const bool meter = Run().Instrument == 1;
    RBPower->SetEnabled(Layout.Power);
    RBMeasureCH->SetEnabled(meter);
    RBMeasureP->SetEnabled(!meter);
    RBKalib->SetEnabled(Layout.Calibrator);
    RBEnergy->SetEnabled(Layout.Energy);
    // A kind the new mode does not offer must not stay checked: the window may be open already,
    // and "Пуск" would run it.
    CheckOfferedKind(CheckedKind());
    GBTime->SetVisible(Layout.MeasureTime);
    PHand->SetVisible(Layout.Hand);
    PMistake->SetVisible(!Layout.Hand);
    GridTest->SetVisible(true);
}

// The order matters: the layout settles the checked kind that ShowKindPanel reads, and the points
// must be loaded before their rows are counted. ShowKindPanel also reads Run().WorkMode, which
// must be set by then.
void TFTest::SetupVerification()
{
    ApplyModeLayout(VerificationLayout);
    // No fictive input in an automatic run.
    DBFictiveA->SetChecked(false);
    DBFictiveA->SetEnabled(false);
    SetColumnVisible(DBGrid, "PCountMeasure", true);
    LoadTestPoints();
    ShowKindPanel();
    // Statistics are indexed by the row's PNumPoint1, hence one entry more than there are rows: 10
    // rows give indexes 0 to 10. Resizing keeps the old entries, so ResetAllStatistics has to
    // follow.
    Run().PointStats.resize(DM->ADOTestBuf->GetRecordCount() + 1);
    FillResultView();
    ResetAllStatistics();
}

void TFTest::SetupRegulation()
{
    ApplyModeLayout(RegulationLayout);
    // Unlike verification, regulation allows the fictive input, but only where DBFictive itself is
    // enabled.
    DBFictiveA->SetEnabled(DBFictive->GetEnabled());
    SetColumnVisible(DBGrid, "PCountMeasure", false);
    LoadTestPoints();
    ShowKindPanel();
    Run().PointStats.resize(DM->ADOTestBuf->GetRecordCount() + 1);
    FillResultView();
    ResetAllStatistics();
}

void TFTest::SetupHand()
{
    ApplyModeLayout(HandLayout);
    // Hand mode runs without the working table, whatever its last load did.
    SetPrepared(true);
    ShowKindPanel();
    // Hand mode has no rows to index by, so one entry is enough; GoHand clears it when a run
    // starts.
    Run().PointStats.resize(1);
}

// Shows the panel whose index equals the checked kind, then fits the current limit and the grid
// columns to that kind.
void TFTest::ShowKindPanel(TObject*)
{
    const int kind = CheckedKind();
    const std::array<TPanel*, 5> panels{PHPower, PHMistakeCH, PHMistakePR, PHKalib, PHEnergy};
    for (size_t i = 0; i < panels.size(); ++i)
        panels[i]->SetVisible(int(i) == kind);
    if (kind < 0)
        return;
    if (kind == kTransducer)
        RGTimePreobr->SetVisible(true);
    // Only the meter-error kind accepts a current of 0 percent; the other kinds start at 1.
    const double lowest = kind == kMeterError ? 0 : 1;
    DBPerTok->SetMinValue(lowest);
    // Hand mode does not use the point grid, and the power and energy kinds leave its columns as
    // they were.
    if (Run().WorkMode != HandMode &&
        (kind == kMeterError || kind == kTransducer || kind == kCalibrator)) {
        SetColumnVisible(DBGrid, "PTimeS", kind == kMeterError);
        SetColumnVisible(DBGrid, "PMeasureMax", kind != kCalibrator);
        SetColumnVisible(DBGrid, "PMeasureMin", kind != kCalibrator);
    }
    // A value entered under another kind may lie below the new minimum: 0.5 left from the
    // meter-error kind becomes 1 under the transducer kind. An empty field has no number to
    // compare and is left alone.
    const Variant percent = DBPerTok->GetValue();
    if (!percent.IsNull() && percent.AsDouble() < lowest)
        DBPerTok->SetValue(Variant(lowest));
}

namespace {

void SetAllEnabled(std::initializer_list<TControl*> Controls, bool Value)
{
    for (TControl* control : Controls)
        control->SetEnabled(Value);
}

} // namespace

// PMistake belongs to both this pair of switches and the calibrator pair. RunGoingOn answers from
// its enabled state, so these switches also decide whether a point counts as being measured.
void TFTest::EnableMeasureParams()
{
    SetAllEnabled({PHMistakePR, PHMistakeCH, PMistake}, true);
}

// GoPoints calls this for verification, and DisableCalibratorParams for regulation.
void TFTest::DisableMeasureParams()
{
    SetAllEnabled({PHMistakePR, PHMistakeCH, PMistake}, false);
}

// AStopExecute calls both enabling methods, so all the panels come back whichever pair was
// disabled.
void TFTest::EnableCalibratorParams()
{
    SetAllEnabled({PHMistakePR, PHKalib, PMistake}, true);
}

void TFTest::DisableCalibratorParams()
{
    SetAllEnabled({PHMistakePR, PHKalib, PMistake}, false);
}

// AStopExecute enables the two choices again, while the report panel stays hidden until FinishTest
// shows it.
void TFTest::LockModeChoice()
{
    PReport->SetVisible(false);
    RGReg->SetEnabled(false);
    PRGOut->SetEnabled(false);
}

void TFTest::DisableNavigation()
{
    for (TAction* action : {ASelect, APrior, ANext})
        action->SetEnabled(false);
}

// AGoExecute calls this before the parameters are read, so an empty field counts as 0.
void TFTest::ZeroEmptyEdits()
{
    for (TDBNumberEditEh* edit : {DBVoltage, DBTok, DBkm, DBperVoltage, DBPerTok, DBAngle, DBFreg,
                                  DBDop, DBDopMin, DBTimeS, DBkEnergy})
        if (edit->GetValue().IsNull())
            edit->SetValue(Variant(0));
}

void TFTest::FormShow(TObject*)
{
    if (DM->ADOHand->IsEmpty())
        AppendDefaultHandRow(DM->ADOHand);
    const TMeasureSettings settings = ReadMeasureSettings(*FMain->Ini());
    // The stored kind may come from another mode, so it is checked only if the current set-up
    // enabled it. The set-up must therefore have run before the window is shown.
    CheckOfferedKind(settings.Regim);
    ShowKindPanel();
    RGtimePower->SetItemIndex(settings.TimePower);
    RGOutTelem->SetItemIndex(settings.OutTelem);
    RGTimePreobr->SetItemIndex(settings.TimePreobr);
    RGKalib->SetItemIndex(settings.Kalib);
}

void TFTest::FormClose(TObject*, TCloseAction&)
{
    // A run must not go on with its window gone: the installation is stopped as the stop button
    // does.
    if (AStop->GetEnabled())
        AStop->Execute();
    LTime->SetCaption(QStringLiteral("0:00"));
    TTime->SetEnabled(false);
    GlobalTime->SetEnabled(false);
    AHandPost->Execute();
    // The mode is cleared only after the stop, because AStopExecute reads it to decide whether to
    // disable navigation and enable the view button.
    Run().WorkMode = NoWorkMode;
    GBParam->SetHeight(ParamAreaHeight);

    // The stored settings are read first, so whatever is not replaced below is written back
    // unchanged.
    TMeasureSettings settings = ReadMeasureSettings(*FMain->Ini());
    // With no kind ticked the stored kind stays.
    if (CheckedKind() >= 0)
        settings.Regim = CheckedKind();
    settings.TimePower = RGtimePower->GetItemIndex();
    settings.OutTelem = RGOutTelem->GetItemIndex();
    settings.TimePreobr = RGTimePreobr->GetItemIndex();
    settings.Kalib = RGKalib->GetItemIndex();
    WriteMeasureSettings(*FMain->Ini(), settings);
    WriteChartSettings();

    // The button and the page are reset together, since BViewClick ties the raised button to page
    // 0.
    BView->SetDown(false);
    PControl->SetActivePageIndex(0);
}

// Works from the button's state alone, so FinishTest can press the button in code and call this
// itself. Pressed, it opens page 2 in hand mode and page 1 in the others.
void TFTest::BViewClick(TObject*)
{
    if (!BView->GetDown())
        PControl->SetActivePageIndex(0);
    else
        PControl->SetActivePageIndex(Run().WorkMode == HandMode ? 2 : 1);
}

} // namespace bench
