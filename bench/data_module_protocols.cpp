// TDM's protocols: the header handlers of the report component and the building of the rows and
// the workbook of one place or of all, then the raising of the protocol number.
#include "bench/data_module.h"
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/protocol_data_dialog.h"
#include "bench/protocol_rows.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/edits.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/winapi/registry.h"
#include "sheetreport/data_source.h"

namespace bench {

namespace {

TProtocolHeader CurrentProtocolHeader(bool Group)
{
    TProtocolHeader h;
    h.Group = Group;
    if (FdataReport)
        h.Data = FdataReport->ProtocolData();
    h.Today = DateToStr(Date());
    if (FMain) {
        h.TipName = FMain->TipName;
        h.TipIdent = FMain->TipIdent;
        h.TipMaker = FMain->TipMaker;
        h.Unom = FMain->Unom;
        h.Inom = FMain->Inom;
        h.ReductRate = FMain->ReductRate;
        h.IdentReductRate = FMain->IdentReductRate;
        h.Diapason = FMain->Diapason;
        h.ClassT = FMain->ClassT;
        h.CenaDel = FMain->CenaDel;
        h.Imax = FMain->Imax;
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
    FHeader = CurrentProtocolHeader(xlReport->GetTag() == 1);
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

void TDM::FillProtocolData(int Place)
{
    const std::array<bool, 3> use{FMain->Use1 != 0, FMain->Use2 != 0, FMain->Use3 != 0};
    FillProtocolRows(ADOTestBuf, RMResult, use, FMain->PointStats, Place);
    // A failed report has shown its own dialog; the number stays for the protocol to come.
    if (!xlReport->MakeReport(false) || !FdataReport || !FdataReport->CBAuto->GetChecked())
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
