/*
 * Turns toolbar, menu and key events into calls on the preview box PreviewEh1 and its printer, and
 * keeps the controls in step with both. The constructor loads and binds the components, then calls
 * PreviewEh1PrinterPreviewChanged, which sets buttons, status text, scale mark and caption from
 * the printer's state. A held page button works through Timer1 and FHeldButton, and the timer's
 * interval also tells the click handlers whether a repeat has begun. A close during printing is
 * put off through FClosePending until a change call finds the run ended.
 */
#include "grid/print/preview_form.h"

#include "grid/print/preview_box.h"
#include "grid/print/printer_preview.h"
#include "platform/forms/application.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/canvas.h"
#include "platform/forms/image_list.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/forms/status_bar.h"
#include "platform/forms/timer_component.h"
#include "platform/forms/tool_bar.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/form_component.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"

LT_BEGIN_CLASS(TPreviewFormEh, TForm)
    LT_METHOD(FormCreate)
    LT_METHOD(tbtPrintClick)
    LT_METHOD(tbtPrintDialogClick)
    LT_METHOD(tbtPrinterSetupDialogClick)
    LT_METHOD(tbtScaleClick)
    LT_METHOD(mniScaleClick)
    LT_METHOD(tbtPrevPageClick)
    LT_METHOD(tbtNextPageClick)
    LT_METHOD(tbtPrevPageMouseDown)
    LT_METHOD(tbtNextPageMouseDown)
    LT_METHOD(tbtPrevPageMouseUp)
    LT_METHOD(tbtNextPageMouseUp)
    LT_METHOD(Timer1Timer)
    LT_METHOD(tbStopClick)
    LT_METHOD(tbCloseClick)
    LT_METHOD(FormKeyDown)
    LT_METHOD(FormClose)
    LT_METHOD(PreviewEh1OpenPreviewer)
    LT_METHOD(PreviewEh1PrinterPreviewChanged)
    LT_METHOD(SplitterCanResize)
LT_END_CLASS

namespace {

const QString PreviewFormResource = QStringLiteral(":/resources/preview_form.form");

// The page buttons' auto-repeat: the first page turns after this long, then one every
// RepeatInterval.
constexpr UINT RepeatDelay = 400;
constexpr UINT RepeatInterval = 100;

// The button size of the image looks.
constexpr int ImageButtonWidth = 39;
constexpr int ImageButtonHeight = 38;

} // namespace

TPreviewFormEh::TPreviewFormEh(TComponent* AOwner) : TForm(AOwner)
{
    // The toolbar's classes are in a library only this window uses.
    RegisterClasses(
        {TToolBar::StaticClass(), TToolButton::StaticClass(), TPreviewBox::StaticClass()});
    // The classes must be registered by now, since the resource names its components by class. The
    // binder below can fill the fields only after this has created the components.
    ReadFormResourceFile(PreviewFormResource, this);
    const TFormComponentBinder form(this, PreviewFormResource);
    LT_BIND_FORM_COMPONENTS(form, tbrMain, tbtPrint, tbtPrinterSetupDialog, tbtScale, tbtPrevPage,
                            tbtNextPage, tbStop, tbClose, Splitter, PreviewEh1, stbMain, imlMain,
                            pmnScale, Timer1);
    // The calls from here on use the bound fields (imlMain, Splitter, the buttons), so they must
    // stay after the binding.
    FillButtonImages();
    FormCreate(this);
    PreviewEh1PrinterPreviewChanged(PreviewEh1);
}

void TPreviewFormEh::FillButtonImages()
{
    // Nine 32 x 32 pictures (a page with the button's initial), used in the image looks.
    const char initials[] = "PAPSPNNSC";
    for (char initial : initials) {
        // The array also holds the string's closing zero, which must not become a tenth picture.
        if (!initial)
            break;
        TBitmap bitmap;
        bitmap.SetSize(32, 32);
        TCanvas* canvas = bitmap.GetCanvas();
        // Fuchsia is the mask colour given to AddMasked below, so what the page leaves free, 6
        // pixels at the left and right and 2 above and below, becomes transparent.
        canvas->GetBrush()->SetColor(clFuchsia);
        canvas->FillRect(TRect(0, 0, 32, 32));
        canvas->GetBrush()->SetColor(clWhite);
        canvas->GetPen()->SetColor(clNavy);
        canvas->Rectangle(6, 2, 26, 30);
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->GetFont()->SetColor(clNavy);
        canvas->GetFont()->SetStyle({fsBold});
        TRect text(6, 2, 26, 30);
        DrawText(canvas->GetHandle(), QString(QChar(initial)), &text,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        imlMain->AddMasked(&bitmap, clFuchsia);
    }
}

void TPreviewFormEh::FormCreate(TObject* Sender)
{
    (void)Sender;
    Splitter->FOnCanResize = [this](TObject* S, int& NewSize, bool& Accept) {
        SplitterCanResize(S, NewSize, Accept);
    };
    Splitter->SetResizeStyle(rsUpdate);
}

void TPreviewFormEh::tbtPrintClick(TObject* Sender)
{
    (void)Sender;
    PreviewEh1->PrintDialog();
}

void TPreviewFormEh::tbtPrintDialogClick(TObject* Sender)
{
    tbtPrintClick(Sender);
}

void TPreviewFormEh::tbtPrinterSetupDialogClick(TObject* Sender)
{
    (void)Sender;
    PreviewEh1->PrinterSetupDialog();
}

void TPreviewFormEh::tbtScaleClick(TObject* Sender)
{
    (void)Sender;
    tbtScale->ShowDropdown();
}

void TPreviewFormEh::mniScaleClick(TObject* Sender)
{
    auto* item = ObjectAs<TMenuItem>(Sender);
    if (!item)
        return;
    item->SetChecked(true);
    PreviewEh1->SetViewMode(item->GetTag());
    PreviewEh1->UpdatePageLayout();
}

void TPreviewFormEh::tbtPrevPageClick(TObject* Sender)
{
    // The timer passes null as Sender and so gets past this test. A real click is dropped once the
    // first tick has set the interval to 100; a press shorter than 400 ms leaves it at 400, and
    // its click turns one page.
    if (Sender && Timer1->GetInterval() == RepeatInterval)
        return;
    PreviewEh1->SetPageIndex(PreviewEh1->GetPageIndex() - 1);
}

void TPreviewFormEh::tbtNextPageClick(TObject* Sender)
{
    if (Sender && Timer1->GetInterval() == RepeatInterval)
        return;
    PreviewEh1->SetPageIndex(PreviewEh1->GetPageIndex() + 1);
}

void TPreviewFormEh::HoldPageButton(TToolButton* Button)
{
    // Going back to the long delay also clears the mark of an earlier repeat. With 100 left over,
    // the click of a short press would be ignored.
    Timer1->SetInterval(RepeatDelay);
    Timer1->SetEnabled(true);
    FHeldButton = Button;
}

void TPreviewFormEh::ReleasePageButton()
{
    // The interval keeps its value, because the click handlers still read it to recognise the
    // click that ends a repeat.
    Timer1->SetEnabled(false);
    FHeldButton = nullptr;
}

void TPreviewFormEh::tbtPrevPageMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    HoldPageButton(tbtPrevPage);
}

void TPreviewFormEh::tbtNextPageMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    HoldPageButton(tbtNextPage);
}

void TPreviewFormEh::tbtPrevPageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ReleasePageButton();
}

void TPreviewFormEh::tbtNextPageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ReleasePageButton();
}

void TPreviewFormEh::Timer1Timer(TObject* Sender)
{
    (void)Sender;
    // From the first tick on, the click handlers see a repeat, even when the check below turns no
    // page.
    Timer1->SetInterval(RepeatInterval);
    // The button holds the mouse capture while it is pressed. Without it a tick turns nothing,
    // though the timer runs on until it is disabled.
    if (!FHeldButton || GetCaptureControl() != FHeldButton)
        return;
    try {
        if (FHeldButton == tbtPrevPage)
            tbtPrevPageClick(nullptr);
        else
            tbtNextPageClick(nullptr);
    } catch (...) {
        // Left running, the timer would call the failing page turn again 100 ms later.
        Timer1->SetEnabled(false);
        throw;
    }
}

void TPreviewFormEh::tbStopClick(TObject* Sender)
{
    (void)Sender;
    PreviewEh1->Printer()->Abort();
}

void TPreviewFormEh::tbCloseClick(TObject* Sender)
{
    (void)Sender;
    Close();
}

void TPreviewFormEh::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift)
{
    (void)Sender;
    (void)Shift;
    if (Key != VK_ESCAPE)
        return;
    if (PreviewEh1->Printer()->GetPrinting())
        PreviewEh1->Printer()->Abort();
    else
        Close();
}

void TPreviewFormEh::FormClose(TObject* Sender, TCloseAction& Action)
{
    (void)Sender;
    if (!PreviewEh1->Printer()->GetPrinting())
        return;
    PreviewEh1->Printer()->Abort();
    // caNone keeps the window for now. PreviewEh1PrinterPreviewChanged finds the flag once
    // printing is over and calls Close again, which then passes the test above.
    FClosePending = true;
    Action = caNone;
}

void TPreviewFormEh::PreviewEh1OpenPreviewer(TObject* Sender)
{
    (void)Sender;
    if (GetWindowState() == wsMinimized)
        SetWindowState(wsNormal);
    BringToFront();
    if (!GetVisible())
        Show();
}

void TPreviewFormEh::PreviewEh1PrinterPreviewChanged(TObject* Sender)
{
    (void)Sender;
    TPrinterPreview* printer = PreviewEh1->Printer();
    const bool printing = printer->GetPrinting();
    // The flag is cleared before Close, so a change reported during the closing does not close a
    // second time.
    if (!printing && FClosePending) {
        FClosePending = false;
        Close();
    }
    tbStop->SetEnabled(printing);
    tbClose->SetEnabled(!printing);
    tbtPrint->SetEnabled(!printing && !printer->GetPrinters().isEmpty());
    // Set-up needs a handler to run and a print component to work on, and it waits until the run
    // has ended.
    tbtPrinterSetupDialog->SetEnabled(
        !printing && (PreviewEh1->HasPrinterSetupDialog() || PreviewEh1->HasAfterSetupDialog()) &&
        PreviewEh1->GetPrintDBGridEh());
    // Page numbers start at 1: on page 1 of 3 only the next button is enabled, on page 3 only the
    // previous one.
    tbtPrevPage->SetEnabled(PreviewEh1->GetPageIndex() > 1);
    tbtNextPage->SetEnabled(PreviewEh1->GetPageIndex() < PreviewEh1->GetPageCount());
    stbMain->SetSimpleText(QStringLiteral("Page %1 of %2")
                               .arg(PreviewEh1->GetPageIndex())
                               .arg(PreviewEh1->GetPageCount()));
    // A view mode that no menu item carries as its tag leaves the marks as they are.
    if (TMenuItem* item = ScaleItem(PreviewEh1->GetViewMode()))
        item->SetChecked(true);
    SetCaption(QStringLiteral("Preview - ") + printer->GetTitle());
}

TMenuItem* TPreviewFormEh::ScaleItem(int ViewMode) const
{
    for (int i = 0; i < pmnScale->Items()->Count(); ++i)
        if (pmnScale->Items()->Items(i)->GetTag() == ViewMode)
            return pmnScale->Items()->Items(i);
    return nullptr;
}

void TPreviewFormEh::SplitterCanResize(TObject* Sender, int& NewSize, bool& Accept)
{
    (void)Sender;
    (void)Accept;
    // The present look is read from the toolbar itself, and one call moves it by one step at most.
    // The limits for growing and shrinking differ, so a small movement around a limit does not
    // switch back and forth. From captions alone, 60 gives images, and the next call with 60 adds
    // captions; these stay down to 42, and images alone stay down to 25.
    const bool images = tbrMain->GetImages() != nullptr;
    const bool captions = tbrMain->GetShowCaptions();
    if (!images && NewSize > 40) {
        tbrMain->SetShowCaptions(false);
        tbrMain->SetImages(imlMain);
        tbrMain->SetButtonWidth(ImageButtonWidth);
        tbrMain->SetButtonHeight(ImageButtonHeight);
    } else if (images && !captions && NewSize > 54) {
        tbrMain->SetShowCaptions(true);
    } else if (images && !captions && NewSize <= 24) {
        tbrMain->SetImages(nullptr);
        tbrMain->SetShowCaptions(true);
    } else if (images && captions && NewSize <= 41) {
        tbrMain->SetShowCaptions(false);
        tbrMain->SetButtonWidth(ImageButtonWidth);
        tbrMain->SetButtonHeight(ImageButtonHeight);
    }
}

TPrinterPreview* PrinterPreview()
{
    // The window lives until the application ends; its box owns the printer.
    static TPreviewFormEh* window = nullptr;
    if (!window)
        window = new TPreviewFormEh(Application);
    return window->PreviewEh1->Printer();
}
