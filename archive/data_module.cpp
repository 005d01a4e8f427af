/*
 * Sets up the archive's data module and controls the life of its datasets. The constructor
 * registers the component classes, reads the form resource and calls AfterConstruction, which
 * binds the members; DataModuleCreate then creates the missing indexes and opens the datasets.
 * DatabaseDataSets gives the one list that opening, refreshing, closing and the search for unsaved
 * edits share. Settings made on a recordset belong to that recordset, so ApplyRecordsetProperties
 * runs after the first opening and again after a refresh.
 */
#include "archive/data_module.h"

#include "archive/records/missing_indexes.h"
#include "grid/grid_registration.h"
#include "grid/print/print_db_grid.h"
#include "grid/storage/reg_prop_storage_manager.h"
#include "platform/db/db_registration.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "shared/forms/protocol_failures.h"
#include "sheetreport/sheetreport_registration.h"
#include "sheetreport/xl_report.h"

// The resource of a static library is registered by name, outside any namespace.
static void InitArchiveDataModuleResource()
{
    Q_INIT_RESOURCE(data_module);
}

namespace archive {

LT_BEGIN_CLASS(TDM, TDataModule)
    LT_METHOD(DataModuleCreate)
    LT_METHOD(DataModuleDestroy)
    LT_METHOD(ADOTipAfterInsert)
    LT_METHOD(ADOTipBeforePost)
    LT_METHOD(ADOTestBeforePost)
    LT_METHOD(ADOTestPointBeforePost)
    LT_METHOD(ADOTestPointAfterDelete)
    LT_METHOD(xlReport1NoDataSet0GetDataInfo)
    LT_METHOD(xlReport1NoDataSet0GetFieldValue)
    LT_METHOD(xlReportNoDataSet0GetDataInfo)
    LT_METHOD(xlReportNoDataSet0GetFieldValue)
LT_END_CLASS

namespace {

const QString ArchiveDataModuleResource = QStringLiteral("data_module.form");

// Reads one run back by its key, the single parameter. The LEFT JOINs keep a run whose type or
// test row is gone; its joined columns are then null.
const QString MeasureResyncCommand = QStringLiteral(
    "select TMeasure.PIndex, TMeasure.PDate, TMeasure.PPointerTip, "
    "TMeasure.PPointerTest,TTip.PTip, TTip.PIdentificator, TTest.PNameTable  from (TMeasure "
    "LEFT JOIN TTip ON TMeasure.PPointerTip = TTip.PIndex) LEFT JOIN TTest ON "
    "TMeasure.PPointerTest = TTest.PIndex where (TMeasure.PIndex=?)");

} // namespace

TDM::TDM(TComponent* AOwner) : TDataModule(AOwner)
{
    // The classes must be registered before the resource is read, since the reader creates the
    // components by their class names.
    RegisterDbClasses();
    RegisterClasses({TRxMemoryData::StaticClass()});
    RegisterGridClasses();
    RegisterSheetReportClasses();
    InitArchiveDataModuleResource();
    ReadFormResourceFile(QStringLiteral(":/archive/data_module.form"), this);
    AfterConstruction();
}

void TDM::AfterConstruction()
{
    // The members are null until this call, so it comes before the reports are used and before the
    // base class step.
    FindComponents();
    // The protocols' failures that the operator can mend are told in Russian.
    shared::TellProtocolFailuresInRussian(xlReport1);
    shared::TellProtocolFailuresInRussian(xlReport);
    TDataModule::AfterConstruction();
}

TDM::~TDM()
{
    // Called here, while the members of TDM still exist; in the base destructor they would already
    // be gone.
    BeforeDestruction();
}

void TDM::FindComponents()
{
    const TFormComponentBinder form(this, ArchiveDataModuleResource);
    LT_BIND_FORM_COMPONENTS(form, ADOConnectionLT001, ADOTip, DSTip, ADOTest, DSTest, ADOTestPoint,
                            DSTestPoint, ADOMeasure, DSMeasure, ADOPosition, DSPosition, ADOResult,
                            DSResult, ADOTipDis, DSTipDis, ADOPositionDis, DSPositionDis, ADOSQL,
                            DSSQL, ADOQueryRep, ADOExport, ADOConImp, RxMD, DSRxMD, RxCopy,
                            PrintDBGridEh1, xlReport1, xlReport, RegPropStorageManEh1);
}

void TDM::DataModuleCreate(TObject* /*Sender*/)
{
    try {
        // Both steps share one try block: a failure in either shows the message and ends the
        // program.
        CreateMissingIndexes(ADOConnectionLT001);
        OpenDataSets();
    } catch (const Exception& E) {
        // The program creates no window after this: they would only read closed datasets.
        MessageDlg(QStringLiteral("You have lost data due to ") + E.Message(), mtError, {mbOK});
        if (Application)
            Application->Terminate();
    }
}

std::vector<TCustomADODataSet*> TDM::DatabaseDataSets() const
{
    // Masters stand before their details. Entries can be null when reading the resource failed, so
    // code that may run then, such as DataModuleDestroy, must test them. ADOSQL, the scratch query
    // and the in-memory datasets are not in the list.
    return {ADOTip,      ADOTest,   ADOTestPoint,   ADOMeasure,
            ADOPosition, ADOResult, ADOPositionDis, ADOTipDis};
}

std::vector<TDataSet*> TDM::EditedDataSets() const
{
    std::vector<TDataSet*> edited;
    for (TCustomADODataSet* dataSet : DatabaseDataSets())
        if (dataSet && (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert))
            edited.push_back(dataSet);
    return edited;
}

void TDM::OpenDataSets()
{
    for (TCustomADODataSet* dataSet : DatabaseDataSets()) {
        // The dataset is opened first, because ApplyRecordsetProperties works on the recordset of
        // an open dataset.
        dataSet->Open();
        ApplyRecordsetProperties(dataSet);
    }
    RxMD->Open();
    RxCopy->Open();
}

void TDM::ApplyRecordsetProperties(TCustomADODataSet* DataSet)
{
    TADORecordset* recordset = DataSet->GetRecordset();
    // After an update the row is read again from the database, so the dataset shows what was
    // really stored.
    recordset->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
    if (DataSet == ADOTestPoint)
        DataSet->SetSort(QStringLiteral("PSecIndex,PNumPoint1"));
    else if (DataSet == ADOMeasure) {
        // Edits and deletes of a run act on its own table; a changed run is read back by its key.
        recordset->SetProperty(QStringLiteral("Unique Table"), QStringLiteral("TMeasure"));
        recordset->SetProperty(QStringLiteral("Resync Command"), MeasureResyncCommand);
    } else if (DataSet == ADOResult)
        DataSet->SetSort(QStringLiteral("PSecIndex,PPointNumber"));
}

void TDM::RefreshData()
{
    TADOConnection* connection = ADOConnectionLT001;
    std::vector<std::pair<TCustomADODataSet*, QString>> active;
    // The active datasets and their sort orders are noted before the connection closes, since
    // closing it closes its datasets too. The list comes from the connection, so an open query
    // outside DatabaseDataSets is also reopened.
    for (int i = 0; i < connection->GetDataSetCount(); ++i) {
        TCustomADODataSet* dataSet = connection->GetDataSets(i);
        if (dataSet->GetActive())
            active.emplace_back(dataSet, dataSet->GetSort());
    }
    connection->Close();
    connection->Open();
    for (const auto& [dataSet, sort] : active)
        dataSet->Open();
    // This comes before the user's orders are restored, because it sets sorts of its own. If
    // ADOTestPoint was sorted by another column, it first gets "PSecIndex,PNumPoint1" here, and
    // the last loop then sees the difference and sets the user's order back.
    for (TCustomADODataSet* dataSet : DatabaseDataSets())
        if (dataSet->GetActive())
            ApplyRecordsetProperties(dataSet);
    // The order the user chose by a column title (the types by name) is shown again: the rows
    // read anew come in the file's order.
    for (const auto& [dataSet, sort] : active)
        if (dataSet->GetSort() != sort)
            dataSet->SetSort(sort);
}

// Also runs when reading the module's resource failed half-way: only what was made is closed.
void TDM::DataModuleDestroy(TObject* /*Sender*/)
{
    for (TDataSet* dataSet : DatabaseDataSets())
        if (dataSet)
            dataSet->Close();
    for (TDataSet* dataSet : {static_cast<TDataSet*>(RxMD), static_cast<TDataSet*>(RxCopy)})
        if (dataSet)
            dataSet->Close();
}

} // namespace archive
