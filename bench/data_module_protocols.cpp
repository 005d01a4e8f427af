// TDM's protocols: the header handlers of the report component and the building of the rows and
// the workbook of one place or of all, then the raising of the protocol number.
#include "bench/data_module.h"
#include "bench/number_dialog.h"
#include "bench/protocol_data_dialog.h"
#include "bench/records/run_protocol_rows.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/edits.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/winapi/registry.h"
#include "sheetreport/data_source.h"

namespace bench {

namespace {

TProtocolHeader CurrentProtocolHeader(bool Group, const TRunState* Run)
{
    TProtocolHeader h;
    h.Group = Group;
    if (FdataReport)
        h.Data = FdataReport->ProtocolData();
    h.Today = DateToStr(Date());
    if (Run) {
        h.TipName = Run->TipName;
        h.TipIdent = Run->TipIdent;
        h.TipMaker = Run->TipMaker;
        h.Unom = Run->Unom;
        h.Inom = Run->Inom;
        h.ReductRate = Run->ReductRate;
        h.IdentReductRate = Run->IdentReductRate;
        h.Diapason = Run->Diapason;
        h.ClassT = Run->ClassT;
        h.CenaDel = Run->CenaDel;
        h.Imax = Run->Imax;
    }
    if (FNumber) {
        h.MeterNumbers = {FNumber->Number(1), FNumber->Number(2), FNumber->Number(3)};
        h.ChosenPlace = FNumber->CheckedPlace();
    }
    return h;
}

} // namespace

void TDM::xlReportNoDataSet0GetDataInfo(Tg2DataSource* /*DataSource*/, TStrings* FieldList,
                                        QString& DataSetName, int& RecordCount)
{
    FHeader = CurrentProtocolHeader(xlReport->GetTag() == 1, FProtocolRun);
    for (const QString& name : ProtocolHeaderFields())
        FieldList->Add(name);
    DataSetName = QStringLiteral("TNumber");
    RecordCount = 1;
}

void TDM::xlReportNoDataSet0GetFieldValue(Tg2DataSource* /*DataSource*/, int /*RecNo*/,
                                          const QString& /*FieldName*/, int FieldIndex,
                                          Variant& Value)
{
    const Variant value = ProtocolHeaderValue(FHeader, FieldIndex);
    if (!value.IsEmpty())
        Value = value;
}

void TDM::FillProtocolData(const TRunState& Run, int Place)
{
    const std::array<bool, 3> use{Run.Use1 != 0, Run.Use2 != 0, Run.Use3 != 0};
    FillProtocolRows(ADOTestBuf, RMResult, use, Run.PointStats, Place);
    // The report asks for the header while it builds: the run is at hand only meanwhile.
    FProtocolRun = &Run;
    const bool made = xlReport->MakeReport(false);
    FProtocolRun = nullptr;
    // A failed report has shown its own dialog; the number stays for the protocol to come.
    if (!made || !FdataReport || !FdataReport->CBAuto->GetChecked())
        return;
    const QString number = FdataReport->ENumProt->GetText();
    const std::optional<QString> raised = RaisedProtocolNumber(number);
    if (!raised) {
        ShowMessage(NumberNotRaisedText(number));
        return;
    }
    FdataReport->ENumProt->SetText(*raised);
    TRegIniFile ini{QString()};
    shared::WriteProtocolNumber(ini, *raised);
}

} // namespace bench
