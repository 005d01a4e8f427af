#pragma once
// TPrintDBGridEh: prints a data grid on paper: its rows (all or the grid's selection), its
// columns with their widths, fonts and colours, the titles (also of several levels), the footer
// rows with their sums over the printed rows, and around them the page margins, a page header
// and footer with page macros and a title block. Columns wider than the page are scaled down,
// narrowed or continued on further pages.
#include "grid/print/page_colontitle.h"
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/set.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/type_info.h"
#include "platform/rtl/variant.h"

#include <memory>

class TCustomForm;
class TDBGridEh;
class TDBGridEhPrintRun;
class TRichEditStrings;
class TVirtualPrinter;

// Refused print settings: margins without room, substitutions not in pairs.
LT_EXCEPTION_CLASS(EPrintDBGridEhError, Exception);

enum TPrintDBGridEhOption {
    pghFitGridToPageWidth,
    pghColored,
    pghRowAutoStretch,
    pghFitingByColWidths,
    pghOptimalColWidths
};
LT_REGISTER_ENUM(TPrintDBGridEhOption, pghFitGridToPageWidth, pghColored, pghRowAutoStretch,
                 pghFitingByColWidths, pghOptimalColWidths);
using TPrintDBGridEhOptions = TSet<TPrintDBGridEhOption>;

// MM measures margins in centimetres (2 is 2 cm), Inches in inches.
enum TMeasureUnits { MM, Inches };
LT_REGISTER_ENUM(TMeasureUnits, MM, Inches);

// The four page margins, fixed-point with four decimals. Published as numbers.
class TPageParams : public TPersistent {
    LT_DECLARE_CLASS(TPageParams)
public:
    TPageParams() = default;
    void Assign(TPersistent* Source) override;

    Currency TopMargin{20000};
    Currency BottomMargin{20000};
    Currency LeftMargin{20000};
    Currency RightMargin{20000};

    double GetBottomMargin() const { return BottomMargin.ToDouble(); }
    void SetBottomMargin(double Value) { BottomMargin = Currency::FromDouble(Value); }
    double GetLeftMargin() const { return LeftMargin.ToDouble(); }
    void SetLeftMargin(double Value) { LeftMargin = Currency::FromDouble(Value); }
    double GetRightMargin() const { return RightMargin.ToDouble(); }
    void SetRightMargin(double Value) { RightMargin = Currency::FromDouble(Value); }
    double GetTopMargin() const { return TopMargin.ToDouble(); }
    void SetTopMargin(double Value) { TopMargin = Currency::FromDouble(Value); }
};

class TPrintDBGridEh : public TComponent {
    LT_DECLARE_CLASS(TPrintDBGridEh)
public:
    explicit TPrintDBGridEh(TComponent* AOwner);
    ~TPrintDBGridEh() override;

    // Prints on the current printer through the process's virtual printer.
    void Print();
    // Prints into the program's preview window, whose printer set-up button then runs
    // OnPrinterSetupDialog, or else PrinterSetupDialogPreview.
    void Preview();
    // The set-up dialog filled from this component; true when the user confirmed it and its
    // values were written back.
    bool PrinterSetupDialog();
    // The set-up dialog, and a new preview when it was confirmed.
    void PrinterSetupDialogPreview();
    // The whole run into Printer. Other forms take no input meanwhile, all but InputWindow (a
    // preview window whose Stop and page buttons work while it prints). Raises
    // EPrintDBGridEhError "Поля не оставляют места на странице" before the printer starts.
    void PrintTo(TVirtualPrinter* Printer, TCustomForm* InputWindow = nullptr);
    // Values are pairs of a search text and its replacement for the texts before and after the
    // grid; they replace the pairs given before. Raises EPrintDBGridEhError "Text substitutions
    // come in pairs" for an odd count.
    void SetTextSubstitutions(const QStringList& Values);
    const QStringList& SubstitutionSearches() const { return FSubstitutionSearches; }
    const QStringList& SubstitutionReplacements() const { return FSubstitutionReplacements; }

    TDBGridEh* GetDBGridEh() const { return FDBGridEh; }
    void SetDBGridEh(TDBGridEh* Value);
    TPrintDBGridEhOptions GetOptions() const { return FOptions; }
    void SetOptions(TPrintDBGridEhOptions Value) { FOptions = Value; }
    TPageParams* GetPage() const { return FPage.get(); }
    void SetPage(TPageParams* Value) { FPage->Assign(Value); }
    TPageColontitle* GetPageFooter() const { return FPageFooter.get(); }
    void SetPageFooter(TPageColontitle* Value) { FPageFooter->Assign(Value); }
    TPageColontitle* GetPageHeader() const { return FPageHeader.get(); }
    void SetPageHeader(TPageColontitle* Value) { FPageHeader->Assign(Value); }
    const QString& GetPrintFontName() const { return FPrintFontName; }
    void SetPrintFontName(const QString& Value) { FPrintFontName = Value; }
    TStrings* GetTitle() const { return FTitle.get(); }
    void SetTitle(TStrings* Value) { FTitle->Assign(Value); }
    TMeasureUnits GetUnits() const { return FUnits; }
    // Converts the margins so that they keep their size, unless a form is being read.
    void SetUnits(TMeasureUnits Value);
    // The rich texts printed above the first row and below the last one. Assigned plain lines
    // become rich text; a form stores each as one RTF document ("BeforeGridText_Data",
    // "AfterGridText_Data"), only when it has a line.
    TRichEditStrings* GetBeforeGridText() const { return FBeforeGridText.get(); }
    void SetBeforeGridText(TStrings* Value);
    TRichEditStrings* GetAfterGridText() const { return FAfterGridText.get(); }
    void SetAfterGridText(TStrings* Value);

    TNotifyEvent FOnAfterPrint;
    TNotifyEvent FOnBeforePrint;
    // Stands in for the set-up step behind a print preview's printer set-up button.
    TNotifyEvent FOnPrinterSetupDialog;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DefineProperties(TFiler* Filer) override;

private:
    TDBGridEh* FDBGridEh = nullptr;
    TPrintDBGridEhOptions FOptions;
    std::unique_ptr<TPageParams> FPage;
    std::unique_ptr<TPageColontitle> FPageFooter;
    std::unique_ptr<TPageColontitle> FPageHeader;
    QString FPrintFontName;
    std::unique_ptr<TStringList> FTitle;
    TMeasureUnits FUnits = MM;
    std::unique_ptr<TRichEditStrings> FBeforeGridText;
    std::unique_ptr<TRichEditStrings> FAfterGridText;
    QStringList FSubstitutionSearches;
    QStringList FSubstitutionReplacements;
};
