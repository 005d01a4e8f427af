/*
 * Carries print settings from a TPrintDBGridEh into the dialog's controls and back. Between Fill
 * and WriteBack the controls are the only place where the edited values live, so cancelling needs
 * no undoing. bOkClick lets the dialog end with OK only after every margin has been converted
 * once, and WriteBack, called after that, converts them again and stores them. The margin boxes
 * are handled in the order MarginEdits gives: top, bottom, left, right.
 */
#include "grid/print/print_setup_dialog.h"

#include "grid/print/print_db_grid.h"
#include "platform/forms/buttons.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/edits.h"
#include "platform/forms/printer.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TfPrnDBGridEhSetupDialog, TForm)
    LT_METHOD(fPrnDBGridEHSetupDialogShow)
    LT_METHOD(cbFitWidthToPageClick)
    LT_METHOD(seMarginExit)
    LT_METHOD(bPrintFontClick)
    LT_METHOD(bPrinterSetupDialogClick)
    LT_METHOD(bOkClick)
LT_END_CLASS

namespace {

const QString SetupDialogResource = QStringLiteral(":/resources/print_setup_dialog.form");

void SetOption(TPrintDBGridEhOptions& Options, TPrintDBGridEhOption Option, bool On)
{
    if (On)
        Options.Include(Option);
    else
        Options.Exclude(Option);
}

} // namespace

TfPrnDBGridEhSetupDialog::TfPrnDBGridEhSetupDialog(TComponent* AOwner) : TForm(AOwner)
{
    // Reading the resource creates the components; the binder can point the fields at them only
    // afterwards.
    ReadFormResourceFile(SetupDialogResource, this);
    const TFormComponentBinder form(this, SetupDialogResource);
    LT_BIND_FORM_COMPONENTS(form, seUpMargin, seLowMargin, seLeftMargin, seRightMargin,
                            cbFitWidthToPage, rgFitingType, cbOptimalColWidths, cbAutoStretch,
                            cbColored, ePrintFont, bPrintFont, bPrinterSetupDialog, bOk, bCancel,
                            FontDialog1, PrinterSetupDialog1);
}

void TfPrnDBGridEhSetupDialog::Fill(const TPrintDBGridEh& Print)
{
    const TPageParams& page = *Print.GetPage();
    seUpMargin->SetText(FloatToStr(page.GetTopMargin()));
    seLowMargin->SetText(FloatToStr(page.GetBottomMargin()));
    seLeftMargin->SetText(FloatToStr(page.GetLeftMargin()));
    seRightMargin->SetText(FloatToStr(page.GetRightMargin()));
    const TPrintDBGridEhOptions options = Print.GetOptions();
    cbFitWidthToPage->SetChecked(options.Contains(pghFitGridToPageWidth));
    // Called directly, so that rgFitingType is enabled or disabled to match without depending on
    // whether SetChecked reports a click.
    cbFitWidthToPageClick(cbFitWidthToPage);
    ePrintFont->SetText(Print.GetPrintFontName());
    cbAutoStretch->SetChecked(options.Contains(pghRowAutoStretch));
    cbColored->SetChecked(options.Contains(pghColored));
    // Item 1 stands for pghFitingByColWidths and item 0 for its absence; WriteBack tests for 1 in
    // the same way.
    rgFitingType->SetItemIndex(options.Contains(pghFitingByColWidths) ? 1 : 0);
    cbOptimalColWidths->SetChecked(options.Contains(pghOptimalColWidths));
}

void TfPrnDBGridEhSetupDialog::WriteBack(TPrintDBGridEh& Print) const
{
    // All four are converted before any is written, so a bad one changes nothing.
    std::array<double, 4> margins{};
    const std::array<TEdit*, 4> edits = MarginEdits();
    for (size_t i = 0; i < edits.size(); ++i)
        margins[i] = StrToFloat(edits[i]->GetText());
    // Each keeps four decimals.
    TPageParams& page = *Print.GetPage();
    // The indexes follow MarginEdits, so a change of order there must be repeated here.
    page.SetTopMargin(margins[0]);
    page.SetBottomMargin(margins[1]);
    page.SetLeftMargin(margins[2]);
    page.SetRightMargin(margins[3]);
    TPrintDBGridEhOptions options = Print.GetOptions();
    SetOption(options, pghFitGridToPageWidth, cbFitWidthToPage->GetChecked());
    SetOption(options, pghRowAutoStretch, cbAutoStretch->GetChecked());
    SetOption(options, pghColored, cbColored->GetChecked());
    SetOption(options, pghFitingByColWidths, rgFitingType->GetItemIndex() == 1);
    SetOption(options, pghOptimalColWidths, cbOptimalColWidths->GetChecked());
    // GetOptions returned a copy, so the set has to be stored again, while the margins above went
    // straight into the component's own page object.
    Print.SetOptions(options);
    Print.SetPrintFontName(ePrintFont->GetText());
}

void TfPrnDBGridEhSetupDialog::fPrnDBGridEHSetupDialogShow(TObject* Sender)
{
    (void)Sender;
    // Asked at each showing, because the dialog is kept and reused and the printers may have
    // changed since the last time.
    bPrinterSetupDialog->SetEnabled(!Printer()->GetPrinters().isEmpty());
}

void TfPrnDBGridEhSetupDialog::cbFitWidthToPageClick(TObject* Sender)
{
    (void)Sender;
    // The kind of fitting matters only when the grid is fitted to the page width. The chosen item
    // is kept while the group is disabled.
    rgFitingType->SetEnabled(cbFitWidthToPage->GetChecked());
}

void TfPrnDBGridEhSetupDialog::seMarginExit(TObject* Sender)
{
    if (auto* edit = ObjectAs<TEdit>(Sender))
        StrToFloat(edit->GetText());
}

void TfPrnDBGridEhSetupDialog::bPrintFontClick(TObject* Sender)
{
    (void)Sender;
    // The dialog starts from the name in the box, and only the name is taken back; a size or style
    // chosen there is dropped.
    FontDialog1->GetFont()->SetName(ePrintFont->GetText());
    if (FontDialog1->Execute())
        ePrintFont->SetText(FontDialog1->GetFont()->GetName());
}

void TfPrnDBGridEhSetupDialog::bPrinterSetupDialogClick(TObject* Sender)
{
    (void)Sender;
    PrinterSetupDialog1->Execute();
}

void TfPrnDBGridEhSetupDialog::bOkClick(TObject* Sender)
{
    (void)Sender;
    // Stops at the first margin that does not convert. Returning without a modal result keeps
    // ShowModal running, so PrinterSetupDialog does not reach WriteBack with a bad margin.
    for (TEdit* edit : MarginEdits()) {
        try {
            StrToFloat(edit->GetText());
        } catch (const EConvertError& e) {
            edit->SetFocus();
            MessageDlg(e.Message(), mtError, {mbOK});
            return;
        }
    }
    SetModalResult(mrOk);
}
