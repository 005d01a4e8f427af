#pragma once
// TFdataReport, "Данные для протокола": the protocol header's data that does not come from a run
// (the protocol number and its auto-increment, the verifying organisation and person, the
// installation's number and certificate). The values live in the shared "confUst" settings: the
// dialog loads them when it is created and each time it shows, and stores them however it closes.
#include "platform/forms/form.h"

#include <QChar>

class TCheckBox;
class TEdit;

namespace shared {
struct TProtocolData;
struct TProtocolDataEdits;
} // namespace shared

namespace bench {

class TFdataReport : public TForm {
    LT_DECLARE_CLASS(TFdataReport)
public:
    explicit TFdataReport(TComponent* AOwner);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    // The protocol number takes digits only (and backspace), typed or pasted.
    void ENumProtKeyPress(TObject* Sender, QChar& Key);
    void ENumProtChange(TObject* Sender);

    // What the controls hold now.
    shared::TProtocolData ProtocolData() const;

    TCheckBox* CBAuto = nullptr;
    TEdit* ENumProt = nullptr;
    TEdit* EPPover = nullptr;
    TEdit* EMakerPov = nullptr;
    TEdit* ENumUst = nullptr;
    TEdit* ENumSv = nullptr;
    TEdit* Eot = nullptr;
    TEdit* EDo = nullptr;

private:
    void FindControls();
    shared::TProtocolDataEdits Edits() const;
    void LoadFromSettings();
};

// The dialog's single instance, made at start-up.
extern TFdataReport* FdataReport;

// Registers the classes that the dialog's resource names.
void RegisterProtocolDataDialogClasses();

} // namespace bench
