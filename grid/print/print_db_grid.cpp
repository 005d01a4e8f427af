/*
 * Holds the settings of a grid print and starts the runs. Print and Preview differ in the printer
 * they hand to PrintTo, which calls OnBeforePrint, looks up the grid's dataset and lets a
 * TDBGridEhPrintRun print with this component as its settings. A confirmed set-up from the preview
 * writes the dialog's values into the component and starts Preview again. The page, header, footer
 * and text objects are owned here and their setters copy into them, while the grid is only
 * referred to and watched through free notifications.
 */
#include "grid/print/print_db_grid.h"

#include "grid/db_grid.h"
#include "grid/print/detail/db_grid_print_run.h"
#include "grid/print/print_setup_dialog.h"
#include "grid/print/printer_preview.h"
#include "grid/print/rich_edit_strings.h"
#include "grid/print/virtual_printer.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/disabled_forms.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/type_registry.h"

// The default 2.0 is the fields' starting value in the class, 20000 ten-thousandths; the two must
// be changed together.
LT_BEGIN_CLASS(TPageParams, TPersistent)
    LT_PROPERTY_DEFAULT(BottomMargin, GetBottomMargin, SetBottomMargin, 2.0)
    LT_PROPERTY_DEFAULT(LeftMargin, GetLeftMargin, SetLeftMargin, 2.0)
    LT_PROPERTY_DEFAULT(RightMargin, GetRightMargin, SetRightMargin, 2.0)
    LT_PROPERTY_DEFAULT(TopMargin, GetTopMargin, SetTopMargin, 2.0)
LT_END_CLASS

LT_BEGIN_CLASS(TPrintDBGridEh, TComponent)
    LT_PROPERTY(AfterGridText, GetAfterGridText, SetAfterGridText)
    LT_PROPERTY(BeforeGridText, GetBeforeGridText, SetBeforeGridText)
    LT_PROPERTY(DBGridEh, GetDBGridEh, SetDBGridEh)
    LT_PROPERTY(Options, GetOptions, SetOptions)
    LT_PROPERTY(Page, GetPage, SetPage)
    LT_PROPERTY(PageFooter, GetPageFooter, SetPageFooter)
    LT_PROPERTY(PageHeader, GetPageHeader, SetPageHeader)
    LT_PROPERTY_DEFAULT(PrintFontName, GetPrintFontName, SetPrintFontName, QString())
    LT_PROPERTY(Title, GetTitle, SetTitle)
    LT_PROPERTY(Units, GetUnits, SetUnits)
    LT_EVENT(OnAfterPrint)
    LT_EVENT(OnBeforePrint)
    LT_EVENT(OnPrinterSetupDialog)
LT_END_CLASS

void TPageParams::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TPageParams>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    TopMargin = source->TopMargin;
    BottomMargin = source->BottomMargin;
    LeftMargin = source->LeftMargin;
    RightMargin = source->RightMargin;
}

TPrintDBGridEh::TPrintDBGridEh(TComponent* AOwner)
    : TComponent(AOwner), FPage(std::make_unique<TPageParams>()),
      FPageFooter(std::make_unique<TPageColontitle>()),
      FPageHeader(std::make_unique<TPageColontitle>()), FTitle(std::make_unique<TStringList>()),
      FBeforeGridText(std::make_unique<TRichEditStrings>()),
      FAfterGridText(std::make_unique<TRichEditStrings>())
{
}

// Defined here, where TRichEditStrings is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
TPrintDBGridEh::~TPrintDBGridEh() = default;

void TPrintDBGridEh::SetDBGridEh(TDBGridEh* Value)
{
    if (FDBGridEh == Value)
        return;
    // The old grid is given up before the new one is watched. Notification clears FDBGridEh when
    // the watched grid is removed, so the pointer does not outlive it.
    if (FDBGridEh)
        FDBGridEh->RemoveFreeNotification(this);
    FDBGridEh = Value;
    if (FDBGridEh)
        FDBGridEh->FreeNotification(this);
}

void TPrintDBGridEh::SetBeforeGridText(TStrings* Value)
{
    FBeforeGridText->Assign(Value);
}

void TPrintDBGridEh::SetAfterGridText(TStrings* Value)
{
    FAfterGridText->Assign(Value);
}

void TPrintDBGridEh::DefineProperties(TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    for (const auto& property :
         {std::pair{QStringLiteral("BeforeGridText_Data"), FBeforeGridText.get()},
          std::pair{QStringLiteral("AfterGridText_Data"), FAfterGridText.get()}}) {
        // A named variable, not a structured binding: the lambdas capture it, which clang takes
        // of a binding only from version 16 on.
        TRichEditStrings* text = property.second;
        Filer->DefineBinaryProperty(
            property.first, [text](TStream* Stream) { text->LoadFromStream(Stream); },
            [text](TStream* Stream) { text->SaveToStream(Stream); }, text->Count() > 0);
    }
}

void TPrintDBGridEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDBGridEh)
        FDBGridEh = nullptr;
}

namespace {

// Factor is ten-thousandths; the result keeps four decimals, halves going to the even one.
Currency ConvertMargin(Currency Margin, qint64 Factor)
{
    // 2 cm is 20000, and 20000 * 3937 / 10000 = 7874, which is 0.7874 inches. Back again, 7874 *
    // 25400 / 10000 = 19999.96, which rounds to 20000.
    return Currency{Round(double(Margin.Value * Factor) / 10000)};
}

} // namespace

void TPrintDBGridEh::SetUnits(TMeasureUnits Value)
{
    // Without this test, setting the same unit again would convert the margins once more.
    if (FUnits == Value)
        return;
    FUnits = Value;
    // Margins read from a form are already in the form's unit, so only the unit is taken.
    if (GetComponentState().Contains(csLoading))
        return;
    // Inches in a centimetre (0.3937) or centimetres in an inch (2.54), as ten-thousandths.
    const qint64 factor = Value == Inches ? 3937 : 25400;
    for (Currency* margin :
         {&FPage->TopMargin, &FPage->BottomMargin, &FPage->LeftMargin, &FPage->RightMargin})
        *margin = ConvertMargin(*margin, factor);
}

void TPrintDBGridEh::SetTextSubstitutions(const QStringList& Values)
{
    // Checked before the old pairs are cleared, so a refused list leaves them in force.
    if (Values.size() % 2 != 0)
        throw EPrintDBGridEhError(QStringLiteral("Text substitutions come in pairs"));
    FSubstitutionSearches.clear();
    FSubstitutionReplacements.clear();
    // A pair shares one index in both lists: a, b, c, d gives the searches a, c and the
    // replacements b, d.
    for (qsizetype i = 0; i < Values.size(); i += 2) {
        FSubstitutionSearches.append(Values.at(i));
        FSubstitutionReplacements.append(Values.at(i + 1));
    }
}

void TPrintDBGridEh::Print()
{
    PrintTo(VirtualPrinter());
}

void TPrintDBGridEh::Preview()
{
    TPrinterPreview* preview = PrinterPreview();
    // The preview window is shared, so each call replaces the handler and the component that an
    // earlier preview left there.
    if (FOnPrinterSetupDialog)
        preview->SetPrinterSetupDialog(FOnPrinterSetupDialog);
    else
        preview->SetPrinterSetupDialog([this](TObject*) { PrinterSetupDialogPreview(); });
    preview->SetPrintDBGridEh(this);
    PrintTo(preview, preview->InputWindow());
}

bool TPrintDBGridEh::PrinterSetupDialog()
{
    // One dialog for the program's run, refilled each time.
    static TfPrnDBGridEhSetupDialog* dialog = nullptr;
    if (!dialog)
        dialog = new TfPrnDBGridEhSetupDialog(Application);
    dialog->Fill(*this);
    // Cancelling returns before WriteBack, so the component keeps its settings.
    if (dialog->ShowModal() != mrOk)
        return false;
    dialog->WriteBack(*this);
    return true;
}

void TPrintDBGridEh::PrinterSetupDialogPreview()
{
    if (PrinterSetupDialog())
        Preview();
}

void TPrintDBGridEh::PrintTo(TVirtualPrinter* Printer, TCustomForm* InputWindow)
{
    if (FOnBeforePrint)
        FOnBeforePrint(this);
    // Read after OnBeforePrint, whose handler can still set the grid or open the dataset. Without
    // a grid, a source or an active dataset nothing is printed and OnAfterPrint is not called.
    TDataSource* source = FDBGridEh ? FDBGridEh->GetDataSource() : nullptr;
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    if (!dataSet || !dataSet->GetActive())
        return;
    {
        // The run lets messages through after every cell; only InputWindow may act on them.
        TDisabledForms disabled(InputWindow);
        TDBGridEhPrintRun run(*this, Printer, InputWindow);
        run.Execute();
    }
    // Reached after the block has destroyed the run and then the TDisabledForms; an exception from
    // the run skips it.
    if (FOnAfterPrint)
        FOnAfterPrint(this);
}
