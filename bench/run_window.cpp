/*
 * Builds the test window from its form resource, makes it the session's run view and handles the
 * edits of the hand parameters. The edits are posted through the data module when the operator
 * leaves a field. Power factor, load kind and angle describe one thing, so a change to one
 * recalculates the others; focus decides which side leads. The current's colour is judged by the
 * limit kept in the session's run.
 */
#include "bench/run_window.h"

#include "bench/data_module.h"
#include "bench/edit_value.h"
#include "bench/main_window.h"
#include "bench/records/settings.h"
#include "bench/result_cells.h"
#include "bench/threaded_timer.h"
#include "components/color_string_grid.h"
#include "components/toolbar_button.h"
#include "editors/db_check_box.h"
#include "editors/db_combo_box.h"
#include "editors/db_number_edit.h"
#include "grid/columns/column.h"
#include "grid/db_grid.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/chart.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/pages.h"
#include "platform/forms/panels.h"
#include "platform/forms/std_labels.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"

#include <array>
#include <cmath>
#include <numbers>

namespace bench {

TFTest* FTest = nullptr;

// clang-format off
LT_BEGIN_CLASS(TFTest, TForm)
    LT_METHOD(FormShow)
    LT_METHOD(FormClose)
    LT_METHOD(ShowKindPanel)
    LT_METHOD(DBVoltageExit)
    LT_METHOD(DBFregOutAExit)
    LT_METHOD(DBTokChange)
    LT_METHOD(DBPerTokChange)
    LT_METHOD(DBkmChange)
    LT_METHOD(DBAngleChange)
    LT_METHOD(DBTokKeyPress)
    LT_METHOD(BViewClick)
    LT_METHOD(BExitClick)
    LT_METHOD(AHandPostExecute)
    LT_METHOD(FormCreate)
    LT_METHOD(RGChartModeClick)
    LT_METHOD(CBDopuskClick)
    LT_METHOD(RGOutTelemClick)
    LT_METHOD(DBFregOutClick)
    LT_METHOD(DBFregOutAClick)
    LT_METHOD(DBGridDrawColumnCell)
    LT_METHOD(DBGridEh1DrawColumnCell)
    LT_METHOD(AGoExecute)
    LT_METHOD(AStopExecute)
    LT_METHOD(ANextExecute)
    LT_METHOD(ADateinBaseExecute)
    LT_METHOD(BReportClick)
    LT_METHOD(BReportGClick)
    LT_METHOD(BNumberClick)
    LT_METHOD(APriorExecute)
    LT_METHOD(ASelectExecute)
    LT_METHOD(GlobalTimeTimer)
    LT_METHOD(TTimeTimer)
LT_END_CLASS
// clang-format on

namespace {

// A current beyond the type's largest current.
// A cosine this close to 0 is a rounding step of a right angle.
constexpr double CosineZero = 1e-9;

double Degrees(double Radians)
{
    return Radians * 180.0 / std::numbers::pi;
}

// cos(90°) is 6e-17 in doubles; the installation must get 0.
double Cosine(double AngleDegrees)
{
    const double km = std::cos(AngleDegrees * std::numbers::pi / 180.0);
    return std::fabs(km) < CosineZero ? 0.0 : km;
}

} // namespace

TFTest::TFTest(TComponent* AOwner) : TForm(AOwner)
{
    // The resource creates the components, then FindComponents fills the pointers to them. The
    // session learns of the window last, because its calls use those pointers.
    ReadFormResourceFile(QStringLiteral(":/bench/run_window.form"), this);
    FindComponents();
    Session->SetRunView(this);
}

TFTest::~TFTest()
{
    // The session may already be gone at shutdown; otherwise it must drop its pointer to this
    // window.
    if (Session)
        Session->SetRunView(nullptr);
}

void TFTest::FindComponents()
{
    const TFormComponentBinder form(this, QStringLiteral("run_window.form"));
    // A component added to the header needs its name here too, or its pointer stays nullptr.
    LT_BIND_FORM_COMPONENTS(
        form, PTools, PBase, BGo, BStop, BExit, PNavigator, BPrior, BSelect, BNext, PNumber,
        BNumber, PReport, BDateinBase, BReport, BReportG, PView, BView, PTime, LTime, LTimeDec,
        PControl, TSControl, TSView, TSGraphic, GridView, DBGridEh1, DBGridEh2, DBGridEh3, Chart1,
        Series1, Series2, Series3, Series4, Series5, Series6, Series7, Series8, Series9, Series10,
        Series11, CBDopusk, CBChan1, CBChan2, CBChan3, RGChartMode, RGReg, RBPower, RBMeasureCH,
        RBMeasureP, RBKalib, RBEnergy, PHPower, RGtimePower, PHMistakeCH, GBTime, DBTimeS, DBDop,
        DBDopMin, PRGOut, RGOutTelem, PHMistakePR, RGTimePreobr, GBParamPreobr, DBDopPreobr,
        DBDopMinPreobr, PHKalib, RGKalib, PHEnergy, EnergyGB, DBkEnergy, GBParam, PHand, DBVoltage,
        DBperVoltage, DBUa, DBUb, DBUc, DBTok, DBPerTok, DBIa, DBIb, DBIc, DBLC, DBkm, DBAngle,
        DBFictive, DBFreg, DBFregOut, PMistake, DBGrid, PParam, DBVoltM, DBTokM, DBAngleM,
        DBFregOutA, DBFictiveA, GBResult, GridTest, PError, Lmode, ActionList1, AHandPost, AGo,
        AStop, ANext, APrior, ASelect, ADateinBase, TTime, GlobalTime);
}

void TFTest::ShowErrorLine(const QString& Text)
{
    PError->SetCaption(Text);
}

void TFTest::ShowInstallationMode(const TInstallationMode& Mode)
{
    const bool fictive = Mode.FictiveAllowed();
    // Both boxes are covered, the hand panel's and the one beside the working table. A mode that
    // forbids the fictive load also clears the tick, so an earlier choice does not linger in a
    // disabled box.
    for (TDBCheckBoxEh* box : {DBFictive, DBFictiveA}) {
        box->SetEnabled(fictive);
        if (!fictive)
            box->SetChecked(false);
    }
    Lmode->SetCaption(InstallationModeText(Mode));
}

void TFTest::AHandPostExecute(TObject*)
{
    DM->PostHandWhenEdited();
}

void TFTest::BExitClick(TObject*)
{
    // Stops the run before the window closes.
    AStop->Execute();
    Close();
}

void TFTest::DBTokKeyPress(TObject*, QChar&) {}

void TFTest::DBVoltageExit(TObject*)
{
    // Comes before the post, so that the row is stored with zeros instead of empty values.
    ZeroEmptyEdits();
    DM->PostHandWhenEdited();
}

void TFTest::DBFregOutAExit(TObject*)
{
    DM->PostHandWhenEdited();
}

void TFTest::DBTokChange(TObject*)
{
    // The second edit is a percentage of the first: 5 at 120 percent gives 6. With a limit of 6
    // the edits stay white, as only a larger current is marked.
    const double current = EditValue(DBTok) * EditValue(DBPerTok) / 100;
    // The type captured for this work mode, whatever the main window shows meanwhile.
    const TColor color = current > Run().Imax ? LightRed : clWhite;
    DBTok->SetColor(color);
    DBPerTok->SetColor(color);
}

void TFTest::DBPerTokChange(TObject* Sender)
{
    DBTokChange(Sender);
}

void TFTest::DBkmChange(TObject*)
{
    // Setting DBAngle below can raise its own change handler, and that one sets DBkm in turn. Each
    // handler acts only while its own edits have the focus, which keeps the two from answering
    // each other.
    if (!(DBkm->Focused() || DBLC->Focused()) || DBkm->GetValue().IsNull())
        return;
    const double km = EditValue(DBkm);
    // The arc cosine has no value outside -1 to 1, so a half-typed or wrong factor leaves the
    // angle alone.
    if (km > 1 || km < -1)
        return;
    // At these two factors there is no reactive part, so the load kind becomes 0 and the angle is
    // 0 or 180.
    if (km == 1 || km == -1) {
        DBLC->SetValue(Variant(0));
        DBAngle->SetValue(Variant(km == 1 ? 0 : 180));
        return;
    }
    // Any other factor needs a load kind to pick the half of the circle; without one, inductive
    // (1) is assumed.
    int lc = KeyValue(DBLC);
    if (lc == 0) {
        lc = 1;
        DBLC->SetValue(Variant(lc));
    }
    // The arc cosine itself for a positive factor with an inductive load or a negative one with a
    // capacitive load; the other half of the circle otherwise.
    const double angle = Degrees(std::acos(km));
    // Factor 0.5 has an arc cosine of 60: load 1 gives 60 and load 2 gives 300. Factor -0.5 has
    // 120: load 2 gives 120 and load 1 gives 240.
    const bool firstHalf = (km >= 0) == (lc == 1);
    DBAngle->SetValue(Variant(firstHalf ? angle : 360 - angle));
}

void TFTest::DBAngleChange(TObject*)
{
    if (!DBAngle->Focused() || DBAngle->GetValue().IsNull())
        return;
    const double a = EditValue(DBAngle);
    // 360 is refused because the same direction is entered as 0.
    if (a < 0 || a >= 360)
        return;
    if (a == 0 || a == 180) {
        DBkm->SetValue(Variant(a == 0 ? 1.0 : -1.0));
        DBLC->SetValue(Variant(0));
        return;
    }
    // The inverse of the choice in DBkmChange: 60 and 240 are inductive, 120 and 300 capacitive.
    // At factor 0 the borders agree as well, 90 being inductive and 270 capacitive.
    const bool inductive = (a > 0 && a <= 90) || (a > 180 && a < 270);
    DBLC->SetValue(Variant(inductive ? 1 : 2));
    DBkm->SetValue(Variant(Cosine(a)));
}

} // namespace bench
