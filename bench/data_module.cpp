/*
 * Builds the module from its form resource, opens and closes its datasets, and derives the
 * calculated columns of the working table. The constructor registers the component classes, reads
 * the resource and then binds the pointers that the handlers work through. Values stored by
 * SetNominalValues feed the calculated PU and PI, while PointAngle supplies PAngle. BufField
 * reaches the working table through the global DM, so that pointer must be set before it is
 * called.
 */
#include "bench/data_module.h"

#include "platform/db/db_registration.h"
#include "platform/db/field.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "shared/forms/protocol_failures.h"
#include "sheetreport/sheetreport_registration.h"
#include "sheetreport/xl_report.h"

#include <cmath>

// The resource of a static library is registered by name, outside any namespace.
static void InitDataModuleResource()
{
    Q_INIT_RESOURCE(data_module);
}

namespace bench {

LT_BEGIN_CLASS(TDM, TDataModule)
    LT_METHOD(DataModuleCreate)
    LT_METHOD(DataModuleDestroy)
    LT_METHOD(ADOTestBufCalcFields)
    LT_METHOD(ADOTipStend1AfterScroll)
    LT_METHOD(xlReportNoDataSet0GetDataInfo)
    LT_METHOD(xlReportNoDataSet0GetFieldValue)
LT_END_CLASS

namespace {

constexpr double DegreesPerRadian = 57.295779513082320877;
constexpr int AllResync = 15;

// The dataset reads an updated row back from the file.
void Resync(TADODataSet* DataSet)
{
    // The property belongs to the recordset, not the dataset, so it is set after Open and again
    // once a reopened connection has replaced the recordset.
    DataSet->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), AllResync);
}

void OpenResynced(TADODataSet* DataSet)
{
    DataSet->Open();
    Resync(DataSet);
}

} // namespace

// With only PPhaseUA and PPhaseIA on, bits 0 and 3 are cleared and 0xBF becomes 0xB6. The order of
// the names fixes the bit numbers.
uint8_t PhaseMask(TDataSet* DataSet)
{
    static const char* const phases[] = {"PPhaseUA", "PPhaseUB", "PPhaseUC",
                                         "PPhaseIA", "PPhaseIB", "PPhaseIC"};
    uint8_t mask = 0xBF;
    for (int bit = 0; bit < 6; ++bit)
        if (DataSet->FieldByName(QString::fromLatin1(phases[bit]))->GetAsBoolean())
            mask &= uint8_t(~(1u << bit));
    return mask;
}

// A factor of 0.5 gives 60 degrees for load character 1 and 300 for 2; -0.5 gives 240 for 1 and
// 120 for 2. At exactly 1 or -1 the load character is ignored.
std::optional<double> PointAngle(double PKM, int PLC)
{
    if (PKM == 1)
        return 0.0;
    if (PKM == -1)
        return 180.0;
    if (PKM > 1 || PKM < -1)
        return std::nullopt;
    const double angle = std::acos(PKM) * DegreesPerRadian;
    // Inductive and capacitive swap sides when the factor is negative.
    const int direct = PKM >= 0 ? 1 : 2;
    const int mirrored = PKM >= 0 ? 2 : 1;
    if (PLC == direct)
        return angle;
    if (PLC == mirrored)
        return 360 - angle;
    return std::nullopt;
}

TDM::TDM(TComponent* AOwner) : TDataModule(AOwner)
{
    // The classes named in the form must be registered before the resource is read, since the
    // reader creates components by class name.
    RegisterDbClasses();
    RegisterClasses({TRxMemoryData::StaticClass()});
    RegisterSheetReportClasses();
    InitDataModuleResource();
    ReadFormResourceFile(QStringLiteral(":/bench/data_module.form"), this);
    AfterConstruction();
}

void TDM::AfterConstruction()
{
    // Binding comes first: the report is used on the next line, and DataModuleCreate needs the
    // dataset pointers.
    FindComponents();
    // The protocols' failures that the operator can mend are told in Russian.
    shared::TellProtocolFailuresInRussian(xlReport);
    TDataModule::AfterConstruction();
}

TDM::~TDM()
{
    // Called here while the object is still a complete TDM, with its fields alive.
    BeforeDestruction();
}

void TDM::FindComponents()
{
    const TFormComponentBinder form(this, QStringLiteral("data_module.form"));
    LT_BIND_FORM_COMPONENTS(form, ADOConnection1, ADOTipStend1, DSTipStend1, ADOTest1, DSTest1,
                            ADOTestBuf, DSTestBuf, ADOHand, DSHand, ADOMeasure, DSMeasure,
                            ADOPositionCH, DSPositionCH, ADOResult, ADOQuery1, ADOCommand1, RXchan1,
                            RXchan2, RXchan3, DSchan1, DSChan2, DSChan3, RMResult, DSRMResult,
                            xlReport);
}

void TDM::DataModuleCreate(TObject* /*Sender*/)
{
    // A second bench on the same file (another login, another user) loads its own program: the
    // working table is each bench's own, so a save never stores another bench's points.
    ADOConnection1->SetPrivateTables({QStringLiteral("TTestBuf")});
    // The first failure skips the remaining datasets, and the constructor still returns normally
    // after asking the application to terminate.
    try {
        OpenResynced(ADOTipStend1);
        ADOTipStend1->SetSort(QStringLiteral("PTip ASC"));
        OpenResynced(ADOTest1);
        OpenResynced(ADOHand);
    } catch (const Exception& E) {
        MessageDlg(QStringLiteral("You have lost data due to ") + E.Message(), mtError, {mbOK});
        if (Application)
            Application->Terminate();
    }
}

void TDM::ResyncOpenDataSets()
{
    // Closed datasets are passed over, as they have no open recordset to carry the property.
    for (TADODataSet* dataSet :
         {ADOTipStend1, ADOTest1, ADOMeasure, ADOPositionCH, ADOResult, ADOHand})
        if (dataSet->GetActive())
            Resync(dataSet);
}

void TDM::DataModuleDestroy(TObject* /*Sender*/)
{
    ADOTipStend1->Close();
    ADOTest1->Close();
    ADOMeasure->Close();
    ADOPositionCH->Close();
    ADOResult->Close();
    ADOTestBuf->Close();
    ADOHand->Close();
}

void TDM::PostHandWhenEdited()
{
    // Post is valid only in an edit or insert state, so a row merely being browsed is left alone.
    if (ADOHand->GetState() == dsEdit || ADOHand->GetState() == dsInsert)
        ADOHand->Post();
}

void TDM::SetNominalValues(double Unom, double Inom)
{
    FUnom = Unom;
    FInom = Inom;
}

void TDM::ADOTestBufCalcFields(TDataSet* DataSet)
{
    TField* percentU = DataSet->FieldByName(QStringLiteral("PPersentU"));
    TField* percentI = DataSet->FieldByName(QStringLiteral("PPersentI"));
    TField* factor = DataSet->FieldByName(QStringLiteral("PKM"));
    // With a nominal of 220 and 50 percent, PU becomes 110. Before SetNominalValues has run, or
    // with a null percentage, the column is not written.
    if (FUnom && !percentU->IsNull())
        DataSet->FieldByName(QStringLiteral("PU"))
            ->SetAsFloat(percentU->GetAsFloat() * *FUnom / 100);
    if (FInom && !percentI->IsNull())
        DataSet->FieldByName(QStringLiteral("PI"))
            ->SetAsFloat(*FInom * percentI->GetAsFloat() / 100);
    if (factor->IsNull())
        return;
    const std::optional<double> angle = PointAngle(
        factor->GetAsFloat(), DataSet->FieldByName(QStringLiteral("PLC"))->GetAsInteger());
    // An undefined angle leaves PAngle unwritten instead of storing 0, which is a real angle.
    if (angle)
        DataSet->FieldByName(QStringLiteral("PAngle"))->SetAsFloat(*angle);
}

void TDM::ADOTipStend1AfterScroll(TDataSet* DataSet)
{
    // Calling an empty std::function would throw, and scrolling can happen before a window has set
    // it.
    if (!OnTypePage)
        return;
    const int instrument = DataSet->FieldByName(QStringLiteral("PInstrument"))->GetAsInteger();
    // Instrument 1 selects page 0 and 2 selects page 1; other values, including a null read as 0,
    // keep the current page.
    if (instrument == 1 || instrument == 2)
        OnTypePage(instrument - 1);
}

TField* Field(TDataSet* DataSet, const char* Name)
{
    return DataSet->FieldByName(QString::fromLatin1(Name));
}

TField* BufField(const char* Name)
{
    return Field(DM->ADOTestBuf, Name);
}

} // namespace bench
