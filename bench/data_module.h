#pragma once
// TDM: the bench program's data module, read from data_module.form. It holds the connection to
// the shared database file, the datasets of the meter types, test programs, working table,
// hand-mode row and stored runs with their master/detail links, the command of the test
// loading, and the in-memory datasets of the hand-mode results per place and of the protocol
// rows. It opens the type, test and hand datasets when it is created.
//
// The working table's PU and PI follow the nominal voltage and current captured when the run
// started (SetNominalValues), never the type selected on the main window afterwards.
#include "bench/records/protocol_header.h"
#include "bench/session/run_state.h"
#include "memtable/memory_dataset.h"
#include "platform/db/ado_command.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_source.h"
#include "platform/forms/data_module.h"

#include <cstdint>
#include <functional>
#include <optional>

class TStrings;
class TxlReportG2;
class Tg2DataSource;

namespace bench {

// The phase byte of a row with the columns PPhaseUA..PPhaseIC: from 0xBF, bits 0 to 5 cleared
// for the phases that are on (voltage A, B, C, current A, B, C); bit 6 is 0 and bit 7 is 1.
uint8_t PhaseMask(TDataSet* DataSet);
// The angle in degrees for a power factor and a load character (0 none, 1 L, 2 C); empty where
// none is defined (no load character for a factor other than ±1, a factor beyond ±1).
std::optional<double> PointAngle(double PKM, int PLC);

// A field of a dataset by its name; of the working table TTestBuf.
TField* Field(TDataSet* DataSet, const char* Name);
TField* BufField(const char* Name);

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
    void ADOTestBufCalcFields(TDataSet* DataSet);
    void ADOTipStend1AfterScroll(TDataSet* DataSet);
    // The protocol header source "TNumber" of xlReport: the field names, then each value by its
    // position (data_module_protocols.cpp).
    void xlReportNoDataSet0GetDataInfo(Tg2DataSource* DataSource, TStrings* FieldList,
                                       QString& DataSetName, int& RecordCount);
    void xlReportNoDataSet0GetFieldValue(Tg2DataSource* DataSource, int RecNo,
                                         const QString& FieldName, int FieldIndex, Variant& Value);

    // Fills RMResult from the working table for Place (0 all places, 1 to 3 one place), builds
    // the protocol from xlReport's template and, when the protocol-data dialog asks for it and
    // the workbook was built, raises the protocol number.
    void FillProtocolData(const TRunState& Run, int Place);

    // The nominal voltage and current of the type captured at the start of a run.
    void SetNominalValues(double Unom, double Inom);
    uint8_t HandPhaseMask() { return PhaseMask(ADOHand); }
    // Posts the hand row when an edit has changed it.
    void PostHandWhenEdited();
    uint8_t PointPhaseMask() { return PhaseMask(ADOTestBuf); }
    // After the connection was reopened: the datasets that keep their rows current after an
    // update get that again.
    void ResyncOpenDataSets();

    // The main window's notebook follows the current type: page 0 for a meter, 1 for a
    // transducer. Unset while there is no main window.
    std::function<void(int Page)> OnTypePage;

    TADOConnection* ADOConnection1 = nullptr;
    TADODataSet* ADOTipStend1 = nullptr;
    TDataSource* DSTipStend1 = nullptr;
    TADODataSet* ADOTest1 = nullptr;
    TDataSource* DSTest1 = nullptr;
    TADODataSet* ADOTestBuf = nullptr;
    TDataSource* DSTestBuf = nullptr;
    TADODataSet* ADOHand = nullptr;
    TDataSource* DSHand = nullptr;
    TADODataSet* ADOMeasure = nullptr;
    TDataSource* DSMeasure = nullptr;
    TADODataSet* ADOPositionCH = nullptr;
    TDataSource* DSPositionCH = nullptr;
    TADODataSet* ADOResult = nullptr;
    TADOQuery* ADOQuery1 = nullptr;
    TADOCommand* ADOCommand1 = nullptr;
    TRxMemoryData* RXchan1 = nullptr;
    TRxMemoryData* RXchan2 = nullptr;
    TRxMemoryData* RXchan3 = nullptr;
    TDataSource* DSchan1 = nullptr;
    TDataSource* DSChan2 = nullptr;
    TDataSource* DSChan3 = nullptr;
    TRxMemoryData* RMResult = nullptr;
    TDataSource* DSRMResult = nullptr;
    // Tag 1 group protocol, 0 single protocol.
    TxlReportG2* xlReport = nullptr;

private:
    void FindComponents();

    std::optional<double> FUnom;
    std::optional<double> FInom;
    // The header of the protocol being built, taken when the report asks for its field names.
    TProtocolHeader FHeader;
    // The run whose protocol is being built, while FillProtocolData builds it.
    const TRunState* FProtocolRun = nullptr;
};

} // namespace bench

// The program's one data module, made before every window and freed after them.
extern bench::TDM* DM;
