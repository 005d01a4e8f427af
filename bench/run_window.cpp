#include "bench/run_window.h"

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

template <class T> void FindOnTestWindow(TComponent* Owner, T*& Member, const char* Name)
{
    FindFormComponent(Owner, Member, Name, QStringLiteral("run_window.form"));
}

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
    ReadFormResourceFile(QStringLiteral(":/bench/run_window.form"), this);
    FindComponents();
}

void TFTest::FindComponents()
{
    FindOnTestWindow(this, PTools, "PTools");
    FindOnTestWindow(this, PBase, "PBase");
    FindOnTestWindow(this, BGo, "BGo");
    FindOnTestWindow(this, BStop, "BStop");
    FindOnTestWindow(this, BExit, "BExit");
    FindOnTestWindow(this, PNavigator, "PNavigator");
    FindOnTestWindow(this, BPrior, "BPrior");
    FindOnTestWindow(this, BSelect, "BSelect");
    FindOnTestWindow(this, BNext, "BNext");
    FindOnTestWindow(this, PNumber, "PNumber");
    FindOnTestWindow(this, BNumber, "BNumber");
    FindOnTestWindow(this, PReport, "PReport");
    FindOnTestWindow(this, BDateinBase, "BDateinBase");
    FindOnTestWindow(this, BReport, "BReport");
    FindOnTestWindow(this, BReportG, "BReportG");
    FindOnTestWindow(this, PView, "PView");
    FindOnTestWindow(this, BView, "BView");
    FindOnTestWindow(this, PTime, "PTime");
    FindOnTestWindow(this, LTime, "LTime");
    FindOnTestWindow(this, LTimeDec, "LTimeDec");
    FindOnTestWindow(this, PControl, "PControl");
    FindOnTestWindow(this, TSControl, "TSControl");
    FindOnTestWindow(this, TSView, "TSView");
    FindOnTestWindow(this, TSGraphic, "TSGraphic");
    FindOnTestWindow(this, GridView, "GridView");
    FindOnTestWindow(this, DBGridEh1, "DBGridEh1");
    FindOnTestWindow(this, DBGridEh2, "DBGridEh2");
    FindOnTestWindow(this, DBGridEh3, "DBGridEh3");
    FindOnTestWindow(this, Chart1, "Chart1");
    FindOnTestWindow(this, Series1, "Series1");
    FindOnTestWindow(this, Series2, "Series2");
    FindOnTestWindow(this, Series3, "Series3");
    FindOnTestWindow(this, Series4, "Series4");
    FindOnTestWindow(this, Series5, "Series5");
    FindOnTestWindow(this, Series6, "Series6");
    FindOnTestWindow(this, Series7, "Series7");
    FindOnTestWindow(this, Series8, "Series8");
    FindOnTestWindow(this, Series9, "Series9");
    FindOnTestWindow(this, Series10, "Series10");
    FindOnTestWindow(this, Series11, "Series11");
    FindOnTestWindow(this, CBDopusk, "CBDopusk");
    FindOnTestWindow(this, CBChan1, "CBChan1");
    FindOnTestWindow(this, CBChan2, "CBChan2");
    FindOnTestWindow(this, CBChan3, "CBChan3");
    FindOnTestWindow(this, RGChartMode, "RGChartMode");
    FindOnTestWindow(this, RGReg, "RGReg");
    FindOnTestWindow(this, RBPower, "RBPower");
    FindOnTestWindow(this, RBMeasureCH, "RBMeasureCH");
    FindOnTestWindow(this, RBMeasureP, "RBMeasureP");
    FindOnTestWindow(this, RBKalib, "RBKalib");
    FindOnTestWindow(this, RBEnergy, "RBEnergy");
    FindOnTestWindow(this, PHPower, "PHPower");
    FindOnTestWindow(this, RGtimePower, "RGtimePower");
    FindOnTestWindow(this, PHMistakeCH, "PHMistakeCH");
    FindOnTestWindow(this, GBTime, "GBTime");
    FindOnTestWindow(this, DBTimeS, "DBTimeS");
    FindOnTestWindow(this, DBDop, "DBDop");
    FindOnTestWindow(this, DBDopMin, "DBDopMin");
    FindOnTestWindow(this, PRGOut, "PRGOut");
    FindOnTestWindow(this, RGOutTelem, "RGOutTelem");
    FindOnTestWindow(this, PHMistakePR, "PHMistakePR");
    FindOnTestWindow(this, RGTimePreobr, "RGTimePreobr");
    FindOnTestWindow(this, GBParamPreobr, "GBParamPreobr");
    FindOnTestWindow(this, DBDopPreobr, "DBDopPreobr");
    FindOnTestWindow(this, DBDopMinPreobr, "DBDopMinPreobr");
    FindOnTestWindow(this, PHKalib, "PHKalib");
    FindOnTestWindow(this, RGKalib, "RGKalib");
    FindOnTestWindow(this, PHEnergy, "PHEnergy");
    FindOnTestWindow(this, EnergyGB, "EnergyGB");
    FindOnTestWindow(this, DBkEnergy, "DBkEnergy");
    FindOnTestWindow(this, GBParam, "GBParam");
    FindOnTestWindow(this, PHand, "PHand");
    FindOnTestWindow(this, DBVoltage, "DBVoltage");
    FindOnTestWindow(this, DBperVoltage, "DBperVoltage");
    FindOnTestWindow(this, DBUa, "DBUa");
    FindOnTestWindow(this, DBUb, "DBUb");
    FindOnTestWindow(this, DBUc, "DBUc");
    FindOnTestWindow(this, DBTok, "DBTok");
    FindOnTestWindow(this, DBPerTok, "DBPerTok");
    FindOnTestWindow(this, DBIa, "DBIa");
    FindOnTestWindow(this, DBIb, "DBIb");
    FindOnTestWindow(this, DBIc, "DBIc");
    FindOnTestWindow(this, DBLC, "DBLC");
    FindOnTestWindow(this, DBkm, "DBkm");
    FindOnTestWindow(this, DBAngle, "DBAngle");
    FindOnTestWindow(this, DBFictive, "DBFictive");
    FindOnTestWindow(this, DBFreg, "DBFreg");
    FindOnTestWindow(this, DBFregOut, "DBFregOut");
    FindOnTestWindow(this, PMistake, "PMistake");
    FindOnTestWindow(this, DBGrid, "DBGrid");
    FindOnTestWindow(this, PParam, "PParam");
    FindOnTestWindow(this, DBVoltM, "DBVoltM");
    FindOnTestWindow(this, DBTokM, "DBTokM");
    FindOnTestWindow(this, DBAngleM, "DBAngleM");
    FindOnTestWindow(this, DBFregOutA, "DBFregOutA");
    FindOnTestWindow(this, DBFictiveA, "DBFictiveA");
    FindOnTestWindow(this, GBResult, "GBResult");
    FindOnTestWindow(this, GridTest, "GridTest");
    FindOnTestWindow(this, PError, "PError");
    FindOnTestWindow(this, Lmode, "Lmode");
    FindOnTestWindow(this, ActionList1, "ActionList1");
    FindOnTestWindow(this, AHandPost, "AHandPost");
    FindOnTestWindow(this, AGo, "AGo");
    FindOnTestWindow(this, AStop, "AStop");
    FindOnTestWindow(this, ANext, "ANext");
    FindOnTestWindow(this, APrior, "APrior");
    FindOnTestWindow(this, ASelect, "ASelect");
    FindOnTestWindow(this, ADateinBase, "ADateinBase");
    FindOnTestWindow(this, TTime, "TTime");
    FindOnTestWindow(this, GlobalTime, "GlobalTime");
}

void TFTest::AHandPostExecute(TObject*)
{
    DM->PostHandWhenEdited();
}

void TFTest::BExitClick(TObject*)
{
    AStop->Execute();
    Close();
}

void TFTest::DBTokKeyPress(TObject*, QChar&) {}

void TFTest::DBVoltageExit(TObject*)
{
    ZeroEmptyEdits();
    DM->PostHandWhenEdited();
}

void TFTest::DBFregOutAExit(TObject*)
{
    DM->PostHandWhenEdited();
}

void TFTest::DBTokChange(TObject*)
{
    const double current = EditValue(DBTok) * EditValue(DBPerTok) / 100;
    // The type captured for this work mode, whatever the main window shows meanwhile.
    const TColor color = current > FMain->Imax ? LightRed : clWhite;
    DBTok->SetColor(color);
    DBPerTok->SetColor(color);
}

void TFTest::DBPerTokChange(TObject* Sender)
{
    DBTokChange(Sender);
}

void TFTest::DBkmChange(TObject*)
{
    if (!(DBkm->Focused() || DBLC->Focused()) || DBkm->GetValue().IsNull())
        return;
    const double km = EditValue(DBkm);
    if (km > 1 || km < -1)
        return;
    if (km == 1 || km == -1) {
        DBLC->SetValue(Variant(0));
        DBAngle->SetValue(Variant(km == 1 ? 0 : 180));
        return;
    }
    int lc = KeyValue(DBLC);
    if (lc == 0) {
        lc = 1;
        DBLC->SetValue(Variant(lc));
    }
    // The arc cosine itself for a positive factor with an inductive load or a negative one with a
    // capacitive load; the other half of the circle otherwise.
    const double angle = Degrees(std::acos(km));
    const bool firstHalf = (km >= 0) == (lc == 1);
    DBAngle->SetValue(Variant(firstHalf ? angle : 360 - angle));
}

void TFTest::DBAngleChange(TObject*)
{
    if (!DBAngle->Focused() || DBAngle->GetValue().IsNull())
        return;
    const double a = EditValue(DBAngle);
    if (a < 0 || a >= 360)
        return;
    if (a == 0 || a == 180) {
        DBkm->SetValue(Variant(a == 0 ? 1.0 : -1.0));
        DBLC->SetValue(Variant(0));
        return;
    }
    const bool inductive = (a > 0 && a <= 90) || (a > 180 && a < 270);
    DBLC->SetValue(Variant(inductive ? 1 : 2));
    DBkm->SetValue(Variant(Cosine(a)));
}

} // namespace bench
