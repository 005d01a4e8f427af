/*
 * Builds the test window from its form resource and keeps the hand-entry editors consistent while
 * the operator types. The constructor reads the form first and then binds members to the
 * components by name, and the handlers work through those members. Power factor, load kind and
 * angle form one linked group: an edit of the factor or load kind recalculates the angle, and an
 * edit of the angle recalculates the other two. The editor with the focus decides the direction,
 * so the two calculations do not drive each other. Leaving certain editors hands the entered
 * record to the data module for posting.
 */
#include "bench/test_window.h"

#include "bench/bench_program.h"
#include "bench/data_module.h"
#include "bench/edit_value.h"
#include "bench/main_window.h"
#include "bench/result_cells.h"
#include "bench/settings.h"
#include "bench/threaded_timer.h"
#include "components/color_string_grid.h"
#include "components/toolbar_button.h"
#include "editors/db_check_box.h"
#include "editors/db_combo_box.h"
#include "editors/db_number_edit.h"
#include "grid/column.h"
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

// Null at start; nothing in this code assigns it, and the handlers reach the window through their
// own members instead.
bench::TFTest* FTest = nullptr;

namespace bench {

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

// T is deduced from the member, so the lookup is made for the type the member is declared with.
// The form's name goes along with every lookup.
template <class T> void Find(TComponent* Owner, T*& Member, const char* Name)
{
    FindFormComponent(Owner, Member, Name, QStringLiteral("test_window.form"));
}

// The arc cosine lies between 0 and pi, so for DBkmChange the result lies between 0 and 180.
double Degrees(double Radians)
{
    return Radians * 180.0 / std::numbers::pi;
}

// cos(90°) is 6e-17 in doubles; the installation must get 0.
double Cosine(double AngleDegrees)
{
    const double km = std::cos(AngleDegrees * std::numbers::pi / 180.0);
    // The threshold swallows only rounding: it corresponds to about 0.00000006° from a right
    // angle. At 89.999° the cosine is about 0.0000175 and is kept.
    return std::fabs(km) < CosineZero ? 0.0 : km;
}

} // namespace

// The order matters: the components exist under their names only once the form resource has been
// read, so the lookup comes second.
TFTest::TFTest(TComponent* AOwner) : TForm(AOwner)
{
    ReadFormResourceFile(QStringLiteral(":/bench/test_window.form"), this);
    FindComponents();
}

// The strings must match the component names in the form. A component newly used by a handler
// needs its line here as well as its member, because the handlers use the pointers without testing
// them.
void TFTest::FindComponents()
{
    Find(this, PTools, "PTools");
    Find(this, PBase, "PBase");
    Find(this, BGo, "BGo");
    Find(this, BStop, "BStop");
    Find(this, BExit, "BExit");
    Find(this, PNavigator, "PNavigator");
    Find(this, BPrior, "BPrior");
    Find(this, BSelect, "BSelect");
    Find(this, BNext, "BNext");
    Find(this, PNumber, "PNumber");
    Find(this, BNumber, "BNumber");
    Find(this, PReport, "PReport");
    Find(this, BDateinBase, "BDateinBase");
    Find(this, BReport, "BReport");
    Find(this, BReportG, "BReportG");
    Find(this, PView, "PView");
    Find(this, BView, "BView");
    Find(this, PTime, "PTime");
    Find(this, LTime, "LTime");
    Find(this, LTimeDec, "LTimeDec");
    Find(this, PControl, "PControl");
    Find(this, TSControl, "TSControl");
    Find(this, TSView, "TSView");
    Find(this, TSGraphic, "TSGraphic");
    Find(this, GridView, "GridView");
    Find(this, DBGridEh1, "DBGridEh1");
    Find(this, DBGridEh2, "DBGridEh2");
    Find(this, DBGridEh3, "DBGridEh3");
    Find(this, Chart1, "Chart1");
    Find(this, Series1, "Series1");
    Find(this, Series2, "Series2");
    Find(this, Series3, "Series3");
    Find(this, Series4, "Series4");
    Find(this, Series5, "Series5");
    Find(this, Series6, "Series6");
    Find(this, Series7, "Series7");
    Find(this, Series8, "Series8");
    Find(this, Series9, "Series9");
    Find(this, Series10, "Series10");
    Find(this, Series11, "Series11");
    Find(this, CBDopusk, "CBDopusk");
    Find(this, CBChan1, "CBChan1");
    Find(this, CBChan2, "CBChan2");
    Find(this, CBChan3, "CBChan3");
    Find(this, RGChartMode, "RGChartMode");
    Find(this, RGReg, "RGReg");
    Find(this, RBPower, "RBPower");
    Find(this, RBMeasureCH, "RBMeasureCH");
    Find(this, RBMeasureP, "RBMeasureP");
    Find(this, RBKalib, "RBKalib");
    Find(this, RBEnergy, "RBEnergy");
    Find(this, PHPower, "PHPower");
    Find(this, RGtimePower, "RGtimePower");
    Find(this, PHMistakeCH, "PHMistakeCH");
    Find(this, GBTime, "GBTime");
    Find(this, DBTimeS, "DBTimeS");
    Find(this, DBDop, "DBDop");
    Find(this, DBDopMin, "DBDopMin");
    Find(this, PRGOut, "PRGOut");
    Find(this, RGOutTelem, "RGOutTelem");
    Find(this, PHMistakePR, "PHMistakePR");
    Find(this, RGTimePreobr, "RGTimePreobr");
    Find(this, GBParamPreobr, "GBParamPreobr");
    Find(this, DBDopPreobr, "DBDopPreobr");
    Find(this, DBDopMinPreobr, "DBDopMinPreobr");
    Find(this, PHKalib, "PHKalib");
    Find(this, RGKalib, "RGKalib");
    Find(this, PHEnergy, "PHEnergy");
    Find(this, EnergyGB, "EnergyGB");
    Find(this, DBkEnergy, "DBkEnergy");
    Find(this, GBParam, "GBParam");
    Find(this, PHand, "PHand");
    Find(this, DBVoltage, "DBVoltage");
    Find(this, DBperVoltage, "DBperVoltage");
    Find(this, DBUa, "DBUa");
    Find(this, DBUb, "DBUb");
    Find(this, DBUc, "DBUc");
    Find(this, DBTok, "DBTok");
    Find(this, DBPerTok, "DBPerTok");
    Find(this, DBIa, "DBIa");
    Find(this, DBIb, "DBIb");
    Find(this, DBIc, "DBIc");
    Find(this, DBLC, "DBLC");
    Find(this, DBkm, "DBkm");
    Find(this, DBAngle, "DBAngle");
    Find(this, DBFictive, "DBFictive");
    Find(this, DBFreg, "DBFreg");
    Find(this, DBFregOut, "DBFregOut");
    Find(this, PMistake, "PMistake");
    Find(this, DBGrid, "DBGrid");
    Find(this, PParam, "PParam");
    Find(this, DBVoltM, "DBVoltM");
    Find(this, DBTokM, "DBTokM");
    Find(this, DBAngleM, "DBAngleM");
    Find(this, DBFregOutA, "DBFregOutA");
    Find(this, DBFictiveA, "DBFictiveA");
    Find(this, GBResult, "GBResult");
    Find(this, GridTest, "GridTest");
    Find(this, PError, "PError");
    Find(this, Lmode, "Lmode");
    Find(this, ActionList1, "ActionList1");
    Find(this, AHandPost, "AHandPost");
    Find(this, AGo, "AGo");
    Find(this, AStop, "AStop");
    Find(this, ANext, "ANext");
    Find(this, APrior, "APrior");
    Find(this, ASelect, "ASelect");
    Find(this, ADateinBase, "ADateinBase");
    Find(this, TTime, "TTime");
    Find(this, GlobalTime, "GlobalTime");
}

void TFTest::AHandPostExecute(TObject*)
{
    DM->PostHandWhenEdited();
}

void TFTest::BExitClick(TObject*)
{
    // Stop is executed before the window closes, without asking first whether a run is going on.
    AStop->Execute();
    Close();
}

// The key arrives by reference and is left as it is, so typing is not filtered here.
void TFTest::DBTokKeyPress(TObject*, QChar&) {}

void TFTest::DBVoltageExit(TObject*)
{
    // Comes before the post, so that the editors are already filled in when the record is handed
    // over.
    ZeroEmptyEdits();
    DM->PostHandWhenEdited();
}

void TFTest::DBFregOutAExit(TObject*)
{
    DM->PostHandWhenEdited();
}

void TFTest::DBTokChange(TObject*)
{
    // The second editor is a percentage of the first: 5 with 120 % gives 6. With a limit of 5 both
    // editors turn red, since either may be the cause; a current equal to the limit stays white.
    const double current = EditValue(DBTok) * EditValue(DBPerTok) / 100;
    // The type captured for this work mode, whatever the main window shows meanwhile.
    const TColor color = current > FMain->Imax ? LightRed : clWhite;
    DBTok->SetColor(color);
    DBPerTok->SetColor(color);
}

void TFTest::DBPerTokChange(TObject* Sender)
{
    // Both editors enter the same product, so a change of the percentage repeats the whole check.
    DBTokChange(Sender);
}

void TFTest::DBkmChange(TObject*)
{
    // Only the operator's own edit counts. When DBAngleChange writes these editors the focus is on
    // the angle, and without this test the angle being typed could be overwritten. An emptied
    // factor leaves the angle alone.
    if (!(DBkm->Focused() || DBLC->Focused()) || DBkm->GetValue().IsNull())
        return;
    const double km = EditValue(DBkm);
    // No angle has such a cosine; the load kind and the angle keep their values while the entry is
    // out of range.
    if (km > 1 || km < -1)
        return;
    // At 0° and 180° the load is neither inductive nor capacitive, so the load kind becomes 0.
    if (km == 1 || km == -1) {
        DBLC->SetValue(Variant(0));
        DBAngle->SetValue(Variant(km == 1 ? 0 : 180));
        return;
    }
    int lc = KeyValue(DBLC);
    // A factor other than 1 or -1 needs a load kind to pick one of two angles. Coming from kind 0,
    // for example after a factor of 1, inductive is taken.
    if (lc == 0) {
        lc = 1;
        DBLC->SetValue(Variant(lc));
    }
    // The arc cosine itself for a positive factor with an inductive load or a negative one with a
    // capacitive load; the other half of the circle otherwise.
    const double angle = Degrees(std::acos(km));
    // Factor 0.5 gives 60 for kind 1 and 300 for kind 2; factor -0.5 has the arc cosine 120, which
    // stays for kind 2 and becomes 240 for kind 1. DBAngleChange assigns the same kinds to these
    // angles, so the two must be changed together.
    const bool firstHalf = (km >= 0) == (lc == 1);
    DBAngle->SetValue(Variant(firstHalf ? angle : 360 - angle));
}

void TFTest::DBAngleChange(TObject*)
{
    // The counterpart of the test in DBkmChange: an angle calculated there arrives without the
    // focus and is not converted back, which would rewrite the factor being typed.
    if (!DBAngle->Focused() || DBAngle->GetValue().IsNull())
        return;
    const double a = EditValue(DBAngle);
    // A full turn is entered as 0; 360 itself is refused and changes nothing.
    if (a < 0 || a >= 360)
        return;
    if (a == 0 || a == 180) {
        DBkm->SetValue(Variant(a == 0 ? 1.0 : -1.0));
        DBLC->SetValue(Variant(0));
        return;
    }
    // The first and third quarters are inductive. The right angles follow their factor of 0: 90
    // counts as inductive and 270 as capacitive, just as DBkmChange turns factor 0 into 90 for
    // kind 1 and 270 for kind 2.
    const bool inductive = (a > 0 && a <= 90) || (a > 180 && a < 270);
    DBLC->SetValue(Variant(inductive ? 1 : 2));
    DBkm->SetValue(Variant(Cosine(a)));
}

} // namespace bench
