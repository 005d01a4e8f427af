#pragma once
// TDM: the archive program's data module, read from data_module.form. It holds the one connection
// to the shared database file, the datasets of the meter types, test programs with their points,
// and runs with their places and results (master/detail), the lists of the query builder, the
// scratch query of the checks, the in-memory datasets of the protocol rows and of the copied
// points, the grid printing and the two protocol reports. It opens everything when it is created.
//
// It also carries the editing rules of the reference tables: the checks before a type, a test or
// a point is stored, the default of a new type and the renumbering of a test's points after one
// is deleted.
#include "archive/records/protocol_header.h"
#include "memtable/memory_dataset.h"
#include "platform/db/ado_command.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_source.h"
#include "platform/forms/data_module.h"

#include <array>
#include <vector>

class TDBGridEh;
class TPrintDBGridEh;
class TRegPropStorageManEh;
class TStrings;
class Tg2DataSource;
class TxlReportG2;

namespace archive {

class TDM : public TDataModule {
    LT_DECLARE_CLASS(TDM)
public:
    // Reads the module from its resource and runs DataModuleCreate.
    explicit TDM(TComponent* AOwner);
    ~TDM() override;
    void AfterConstruction() override;

    // Published handlers, bound by the resource.
    void DataModuleCreate(TObject* Sender);
    void DataModuleDestroy(TObject* Sender);
    void ADOTipAfterInsert(TDataSet* DataSet);
    void ADOTipBeforePost(TDataSet* DataSet);
    void ADOTestBeforePost(TDataSet* DataSet);
    void ADOTestPointBeforePost(TDataSet* DataSet);
    void ADOTestPointAfterDelete(TDataSet* DataSet);
    // The header source "TNumber" of the single (xlReport1) and the group protocol (xlReport).
    void xlReport1NoDataSet0GetDataInfo(Tg2DataSource* DataSource, TStrings* FieldList,
                                        QString& DataSetName, int& RecordCount);
    void xlReport1NoDataSet0GetFieldValue(Tg2DataSource* DataSource, int RecNo,
                                          const QString& FieldName, int FieldIndex, Variant& Value);
    void xlReportNoDataSet0GetDataInfo(Tg2DataSource* DataSource, TStrings* FieldList,
                                       QString& DataSetName, int& RecordCount);
    void xlReportNoDataSet0GetFieldValue(Tg2DataSource* DataSource, int RecNo,
                                         const QString& FieldName, int FieldIndex, Variant& Value);

    // The protocols of the run current in the archive: the single one of its current place and
    // the group one of all its places. Each locates the run's type (the single one its test
    // too), fills RxMD and builds the workbook; true when the workbook was built. A run without
    // results gets a message instead of a group protocol.
    bool MakeSingleProtocol();
    bool MakeGroupProtocol();
    // The folder of the protocol templates; empty: the program's own folder, where the report
    // looks for a bare template name.
    QString TemplateFolder;

    // Closes the connection and opens it again, then makes active again the datasets that were
    // active, with their recordset properties and the orders they were shown in, so the grids
    // show what the bench program has stored meanwhile.
    void RefreshData();

    // The datasets over the file in edit or insert state, each master before its details.
    std::vector<TDataSet*> EditedDataSets() const;

    // The grid of the test editor that shows the points: its row position outlives the
    // renumbering. None while that window does not exist.
    TDBGridEh* TestPointGrid = nullptr;

    TADOConnection* ADOConnectionLT001 = nullptr;
    TADODataSet* ADOTip = nullptr;
    TDataSource* DSTip = nullptr;
    TADODataSet* ADOTest = nullptr;
    TDataSource* DSTest = nullptr;
    TADODataSet* ADOTestPoint = nullptr;
    TDataSource* DSTestPoint = nullptr;
    TADODataSet* ADOMeasure = nullptr;
    TDataSource* DSMeasure = nullptr;
    TADODataSet* ADOPosition = nullptr;
    TDataSource* DSPosition = nullptr;
    TADODataSet* ADOResult = nullptr;
    TDataSource* DSResult = nullptr;
    TADODataSet* ADOTipDis = nullptr;
    TDataSource* DSTipDis = nullptr;
    TADOQuery* ADOPositionDis = nullptr;
    TDataSource* DSPositionDis = nullptr;
    TADODataSet* ADOSQL = nullptr;
    TDataSource* DSSQL = nullptr;
    TADOQuery* ADOQueryRep = nullptr;
    TADOCommand* ADOExport = nullptr;
    TADOConnection* ADOConImp = nullptr;
    TRxMemoryData* RxMD = nullptr;
    TDataSource* DSRxMD = nullptr;
    TRxMemoryData* RxCopy = nullptr;
    TPrintDBGridEh* PrintDBGridEh1 = nullptr;
    TxlReportG2* xlReport1 = nullptr;
    TxlReportG2* xlReport = nullptr;
    TRegPropStorageManEh* RegPropStorageManEh1 = nullptr;
    // The meter numbers of places 1 to 3 of the last group protocol.
    std::array<QString, 3> FMeterNumbers;

private:
    void FindComponents();
    // The datasets over the file that the module opens, in their opening order.
    std::vector<TCustomADODataSet*> DatabaseDataSets() const;
    // Opens the database datasets in their order, each with its recordset properties.
    void OpenDataSets();
    // The recordset properties and the order the module gives an open dataset.
    void ApplyRecordsetProperties(TCustomADODataSet* DataSet);
    // Replaces the scratch query's text and opens it with the values bound by name.
    void OpenCheckQuery(const QStringList& Lines,
                        const std::vector<std::pair<QString, Variant>>& Values);
    void CheckTypeFields(TDataSet* DataSet);
    void CheckTypeIsUnique(TDataSet* DataSet);
    void CheckTestPointNumbers(TDataSet* DataSet);
    void CheckPointNumber(TDataSet* DataSet);
    static void CheckPointMeasures(TDataSet* DataSet);
    void RenumberPoints();
    // Moves ADOTip (and ADOTest) to the type (and test) of the current run. A run whose type is
    // no longer in the list is said and false is returned: ADOTip stays on another type, whose
    // values no protocol of this run may show.
    bool LocateRunType(bool AlsoTest);
    QString TemplatePath(const QString& Name) const;
    // The header field list of the report's header source.
    void AnswerHeaderInfo(bool Group, TStrings* FieldList, QString& DataSetName, int& RecordCount);

    // The header of the protocol being built, read when the report asks for its field list.
    TArchiveProtocolHeader FHeader;
};

} // namespace archive

// The program's data module, made before the windows that show its datasets.
extern archive::TDM* DM;
