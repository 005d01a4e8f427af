#pragma once
// TfPrnDBGridEhSetupDialog: the dialog in which the user sets a grid print's margins, fitting,
// row stretching, colours, optimal widths and print font, and reaches the printer set-up.
// TPrintDBGridEh::PrinterSetupDialog fills it from the component and writes it back.
#include "platform/forms/form.h"

#include <array>

class TButton;
class TCheckBox;
class TEdit;
class TFontDialog;
class TPrintDBGridEh;
class TPrinterSetupDialog;
class TRadioGroup;

class TfPrnDBGridEhSetupDialog : public TForm {
    LT_DECLARE_CLASS(TfPrnDBGridEhSetupDialog)
public:
    explicit TfPrnDBGridEhSetupDialog(TComponent* AOwner);

    // Shows the component's settings.
    void Fill(const TPrintDBGridEh& Print);
    // Writes the settings back (the margins are known to be numbers once the dialog closed
    // with OK).
    void WriteBack(TPrintDBGridEh& Print) const;

    void fPrnDBGridEHSetupDialogShow(TObject* Sender);
    void cbFitWidthToPageClick(TObject* Sender);
    // Raises EConvertError "'%s' is not a valid floating point value" for a margin that is not
    // a number.
    void seMarginExit(TObject* Sender);
    void bPrintFontClick(TObject* Sender);
    void bPrinterSetupDialogClick(TObject* Sender);
    // Closes with OK only when every margin is a number; else the first bad one is named and
    // takes the focus, and the dialog stays.
    void bOkClick(TObject* Sender);

    TEdit* seUpMargin = nullptr;
    TEdit* seLowMargin = nullptr;
    TEdit* seLeftMargin = nullptr;
    TEdit* seRightMargin = nullptr;
    TCheckBox* cbFitWidthToPage = nullptr;
    TRadioGroup* rgFitingType = nullptr;
    TCheckBox* cbOptimalColWidths = nullptr;
    TCheckBox* cbAutoStretch = nullptr;
    TCheckBox* cbColored = nullptr;
    TEdit* ePrintFont = nullptr;
    TButton* bPrintFont = nullptr;
    TButton* bPrinterSetupDialog = nullptr;
    TButton* bOk = nullptr;
    TButton* bCancel = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    TPrinterSetupDialog* PrinterSetupDialog1 = nullptr;

private:
    std::array<TEdit*, 4> MarginEdits() const
    {
        return {seUpMargin, seLowMargin, seLeftMargin, seRightMargin};
    }
};
