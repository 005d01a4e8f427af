/*
 * Copies the protocol values between a dialog's controls and a TProtocolData. The controls are
 * plain pointers used without a check, so all eight must be set before Show or Edited is called.
 */
#include "shared/forms/protocol_data_edits.h"

#include "platform/forms/check_buttons.h"
#include "platform/forms/edits.h"
#include "shared/protocol_number.h"

namespace shared {

void TProtocolDataEdits::Show(const TProtocolData& Data) const
{
    AutoInc->SetChecked(Data.AutoInc);
    NumProt->SetText(Data.NumProt);
    PPover->SetText(Data.PPover);
    MakerPov->SetText(Data.MakerPov);
    NumUst->SetText(Data.NumUst);
    NumSv->SetText(Data.NumSv);
    Ot->SetText(Data.Ot);
    Do->SetText(Data.Do);
}

TProtocolData TProtocolDataEdits::Edited() const
{
    // Filled by position: the order must follow TProtocolData's members, or texts land in the
    // wrong fields.
    return {AutoInc->GetChecked(), NumProt->GetText(), PPover->GetText(), MakerPov->GetText(),
            NumUst->GetText(),     NumSv->GetText(),   Ot->GetText(),     Do->GetText()};
}

void TProtocolDataEdits::KeepNumberDigits() const
{
    const QString text = NumProt->GetText();
    const QString digits = ProtocolNumberDigits(text);
    if (digits != text)
        NumProt->SetText(digits);
}

} // namespace shared
