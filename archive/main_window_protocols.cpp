// The protocol commands of the main window: they build the protocols of the run current in the
// archive through the data module.
#include "archive/data_module.h"
#include "archive/main_window.h"
#include "platform/db/field.h"
#include "platform/forms/busy_cursor.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/edits.h"
#include "platform/winapi/registry.h"
#include "shared/protocol_number.h"

namespace archive {

namespace {

constexpr int ConverterInstrument = 2;

} // namespace

void TFExpert::AReportXlExecute(TObject* /*Sender*/)
{
    if (DM->ADOMeasure->GetRecordCount() == 0 || DM->ADOPosition->GetRecordCount() == 0)
        return;
    BuildProtocol(&TDM::MakeSingleProtocol);
}

void TFExpert::AGReportXLExecute(TObject* /*Sender*/)
{
    if (DM->ADOMeasure->GetRecordCount() == 0)
        return;
    if (DM->ADOMeasure->FieldByName(QStringLiteral("PInstrument"))->GetAsInteger() ==
        ConverterInstrument) {
        ShowMessage(
            QString::fromUtf8("Для преобразователя невозможно создать групповой протокол."));
        return;
    }
    BuildProtocol(&TDM::MakeGroupProtocol);
}

void TFExpert::BuildProtocol(bool (TDM::*Make)())
{
    // The bench may have raised the number meanwhile: the protocol takes the stored one.
    ReadProtocolData();
    TBusyCursor busy;
    Repaint();
    if ((DM->*Make)())
        RaiseProtocolNumber();
}

void TFExpert::RaiseProtocolNumber()
{
    if (!CBAuto->GetChecked())
        return;
    const QString number = ENumProt->GetText();
    const std::optional<QString> raised = shared::RaisedProtocolNumber(number);
    if (!raised) {
        ShowMessage(shared::NumberNotRaisedText(number));
        return;
    }
    ENumProt->SetText(*raised);
    if (!FSettings)
        FSettings = std::make_unique<TRegIniFile>(QString());
    shared::WriteProtocolNumber(*FSettings, *raised);
}

} // namespace archive
