// TDM's protocols: the header sources of the two reports and the building of the single and the
// group protocol from the run current in the archive.
#include "archive/data_module.h"
#include "archive/main_window.h"
#include "archive/records/stored_protocol_rows.h"
#include "platform/db/field.h"
#include "platform/forms/dialogs.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/strings.h"
#include "sheetreport/xl_report.h"

namespace archive {

namespace {

const QString NoResultsText =
    QString::fromUtf8("В архиве нет результатов этой проверки: протокол не создан.");

QString MissingTypeText(const QString& Type)
{
    return QString::fromUtf8("Тип счетчика этой проверки (код %1) удален из справочника типов: "
                             "протокол не создан.")
        .arg(Type);
}

// Without a main window the edited data keeps its default values. The date is the day the protocol
// is built, not the day of the run.
TArchiveProtocolHeader HeaderFromDialog(bool Group)
{
    TArchiveProtocolHeader header;
    header.Group = Group;
    if (FExpert)
        header.Data = FExpert->EditedProtocolData();
    header.Today = DateToStr(Date());
    return header;
}

} // namespace

bool TDM::LocateRunType(bool AlsoTest)
{
    const auto locate = [this](TDataSet* DataSet, const char* RunField) {
        return DataSet->Locate(QStringLiteral("PIndex"),
                               ADOMeasure->FieldByName(QLatin1String(RunField))->GetValue(), {});
    };
    // The type comes first and decides the result: when it is not found, the message shows the
    // code stored in the run and ADOTest is not moved.
    if (!locate(ADOTip, "PPointerTip")) {
        ShowMessage(
            MissingTypeText(ADOMeasure->FieldByName(QStringLiteral("PPointerTip"))->GetAsString()));
        return false;
    }
    // The result is not used: only a missing type stops a protocol.
    if (AlsoTest)
        locate(ADOTest, "PPointerTest");
    return true;
}

QString TDM::TemplatePath(const QString& Name) const
{
    // With the folder "T", the name "GReport.xls" becomes "T/GReport.xls".
    return TemplateFolder.isEmpty() ? Name : TemplateFolder + u'/' + Name;
}

bool TDM::MakeSingleProtocol()
{
    // This must come first, because the instrument kind, the scale and later the header are read
    // from the current row of ADOTip.
    if (!LocateRunType(true))
        return false;
    // The value 1 chooses Report.xls; any other value, such as 2 for a converter, chooses
    // ReportP.xls.
    const bool meter = ADOTip->FieldByName(QStringLiteral("PInstrument"))->GetAsInteger() == 1;
    xlReport1->SetXLSTemplate(
        TemplatePath(meter ? QStringLiteral("Report.xls") : QStringLiteral("ReportP.xls")));
    // RxMD has to hold the rows before MakeReport builds the workbook from them.
    FillSingleProtocolRows(RxMD, ADOPosition, ADOResult, ReadTypeScale(ADOTip), ADOQueryRep,
                           ADOMeasure->FieldByName(QStringLiteral("PIndex"))->GetAsString());
    return xlReport1->MakeReport(false);
}

bool TDM::MakeGroupProtocol()
{
    if (!LocateRunType(false))
        return false;
    const QString run = ADOMeasure->FieldByName(QStringLiteral("PIndex"))->GetAsString();
    // Besides the rows this fills FMeterNumbers, which AnswerHeaderInfo copies into the header
    // when the report asks for its fields. It must therefore run before MakeReport.
    if (!FillGroupProtocolRows(RxMD, ADOQueryRep, run, ReadTypeScale(ADOTip), FMeterNumbers)) {
        ShowMessage(NoResultsText);
        return false;
    }
    xlReport->SetXLSTemplate(TemplatePath(QStringLiteral("GReport.xls")));
    return xlReport->MakeReport(false);
}

void TDM::AnswerHeaderInfo(bool Group, TStrings* FieldList, QString& DataSetName, int& RecordCount)
{
    // The whole header is replaced, so no value of an earlier protocol remains in it.
    FHeader = HeaderFromDialog(Group);
    ReadHeaderType(FHeader, ADOTip);
    // The group header takes the numbers gathered with the rows, the single one the current row of
    // ADOPosition. With no places, the place number and total keep their defaults.
    if (Group)
        FHeader.MeterNumbers = FMeterNumbers;
    else if (ADOPosition->GetRecordCount() > 0) {
        FHeader.PlaceNumber = ADOPosition->FieldByName(QStringLiteral("PNumber"))->GetAsString();
        FHeader.PlaceTotal = ADOPosition->FieldByName(QStringLiteral("PTotal"))->GetAsInteger();
    }
    // The order of adding matters: the report later asks for a value by its position in this list.
    for (const QString& name : ArchiveHeaderFields(Group))
        FieldList->Add(name);
    DataSetName = QStringLiteral("TNumber");
    RecordCount = 1;
}

void TDM::xlReport1NoDataSet0GetDataInfo(Tg2DataSource* /*DataSource*/, TStrings* FieldList,
                                         QString& DataSetName, int& RecordCount)
{
    AnswerHeaderInfo(false, FieldList, DataSetName, RecordCount);
}

void TDM::xlReportNoDataSet0GetDataInfo(Tg2DataSource* /*DataSource*/, TStrings* FieldList,
                                        QString& DataSetName, int& RecordCount)
{
    AnswerHeaderInfo(true, FieldList, DataSetName, RecordCount);
}

// Both headers answer from the header read with their field list; the list tells the field by
// its position.
void TDM::xlReport1NoDataSet0GetFieldValue(Tg2DataSource* /*DataSource*/, int /*RecNo*/,
                                           const QString& /*FieldName*/, int FieldIndex,
                                           Variant& Value)
{
    // FHeader.Group selects the same list that AnswerHeaderInfo gave out, so the positions agree
    // for both reports.
    const QStringList fields = ArchiveHeaderFields(FHeader.Group);
    // For an index outside the list, Value stays as the caller passed it; the same holds for an
    // empty header value below.
    if (FieldIndex < 0 || FieldIndex >= fields.size())
        return;
    const Variant value = ArchiveHeaderValue(FHeader, fields[FieldIndex]);
    if (!value.IsEmpty())
        Value = value;
}

void TDM::xlReportNoDataSet0GetFieldValue(Tg2DataSource* DataSource, int RecNo,
                                          const QString& FieldName, int FieldIndex, Variant& Value)
{
    // One implementation can serve both reports, because the header itself records which kind it
    // is.
    xlReport1NoDataSet0GetFieldValue(DataSource, RecNo, FieldName, FieldIndex, Value);
}

} // namespace archive
