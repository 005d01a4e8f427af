/*
 * Shows recorded pages on a white sheet inside a scrolling box and prints them. The box owns the
 * preview printer and follows its recording steps, which set the page count, trigger the layout
 * and hand over the set-up handlers. UpdatePageLayout derives the sheet's size and the scroll
 * ranges from the view mode and scrolls back to the start; keys, wheel, scroll bars and dragging
 * then go through SetHorzPosition and SetVertPosition, which clamp to those ranges and move the
 * sheet. The sheet paints itself by having the printer draw the current page. StartPreviewCursors
 * must run before a sheet is created, because the sheet takes its magnifier cursor in its
 * constructor.
 */
#include "grid/print/preview_box.h"

#include "grid/print/print_db_grid.h"
#include "grid/print/printer_preview.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/printer.h"
#include "platform/forms/screen.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/resources.h"
#include "platform/winapi/system_colors.h"

#include <QScopeGuard>

LT_BEGIN_CLASS(TDrawPanel, TCustomPanel)
LT_END_CLASS

LT_BEGIN_CLASS(TPreviewBox, TScrollBox)
    LT_EVENT(OnOpenPreviewer)
    LT_EVENT(OnPrinterPreviewChanged)
LT_END_CLASS

namespace {

// crDefault marks a cursor that is not registered; StartPreviewCursors and EndPreviewCursors both
// test for it.
TCursor MagnifierCursor = crDefault;
TCursor HandCursor = crDefault;

TCursor RegisterCursorResource(const char* Name)
{
    HCURSOR handle = LoadCursor(QString::fromLatin1(Name));
    if (!handle)
        throw EOutOfResources(QStringLiteral("Cannot load cursor resource"));
    // An index is free while the table holds no handle for it.
    for (TCursor index = 1; index <= 32767; ++index)
        if (!Screen->GetCursors(index)) {
            Screen->SetCursors(index, handle);
            return index;
        }
    DestroyCursor(handle);
    throw EOutOfResources(QStringLiteral("Too many user-defined cursors"));
}

// The scale of view modes 0-7, in percent.
constexpr int PreviewScales[] = {500, 200, 150, 100, 75, 50, 25, 10};

// The process-wide printer is the preview's own while its dialogs and printing run.
class TPrinterStandIn {
public:
    // SetPrinter hands back the printer it replaces, and the destructor puts that one back, also
    // when a dialog or a print job throws. Copying is deleted because a copy would restore it a
    // second time.
    explicit TPrinterStandIn(TPrinter* Own) : FPrevious(SetPrinter(Own)) {}
    ~TPrinterStandIn() { SetPrinter(FPrevious); }
    TPrinterStandIn(const TPrinterStandIn&) = delete;
    TPrinterStandIn& operator=(const TPrinterStandIn&) = delete;

private:
    TPrinter* FPrevious;
};

} // namespace

TCursor crMagnifierEh()
{
    return MagnifierCursor;
}

TCursor crHandEh()
{
    return HandCursor;
}

void StartPreviewCursors()
{
    // Each cursor has its own test, so a repeated call registers nothing twice, and a call after a
    // failure loads just what is still absent.
    if (MagnifierCursor == crDefault)
        MagnifierCursor = RegisterCursorResource("MAGNIFIEREH");
    if (HandCursor == crDefault)
        HandCursor = RegisterCursorResource("HANDEH");
}

void EndPreviewCursors()
{
    for (TCursor* cursor : {&MagnifierCursor, &HandCursor}) {
        // An unregistered cursor has no table entry to release. The reset to crDefault below lets
        // StartPreviewCursors register the cursor again.
        if (*cursor == crDefault)
            continue;
        DestroyCursor(Screen->GetCursors(*cursor));
        Screen->SetCursors(*cursor, nullptr);
        *cursor = crDefault;
    }
}

// ---- TDrawPanel

TDrawPanel::TDrawPanel(TComponent* AOwner) : TCustomPanel(AOwner)
{
    SetColor(clWhite);
    SetCursor(crMagnifierEh());
    SetBorderStyle(bsSingle);
    SetBevelOuter(bvNone);
    SetCtl3D(false);
    SetBounds(8, 8, GetWidth(), GetHeight());
}

// Gives null while the parent is not a preview box, so the callers test the result.
TPreviewBox* TDrawPanel::Box() const
{
    return ObjectAs<TPreviewBox>(GetParent());
}

void TDrawPanel::Paint()
{
    TCanvas* canvas = Canvas();
    // The sheet is filled first, so it is plain white when there is no page to draw.
    canvas->GetBrush()->SetColor(clWhite);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(GetClientRect());
    TPreviewBox* box = Box();
    if (!box || box->GetPageCount() == 0)
        return;
    TPrinterPreview* printer = box->Printer();
    const int width = ClientWidth();
    const int height = ClientHeight();
    // The client area stands for the full sheet, so offsets and sizes are scaled by client size
    // over full size, in 64 bits because the products can exceed an int. With a full width of
    // 2480, an offset of 50, a page width of 2380 and a panel 620 wide, left is 12 and the drawn
    // width 595.
    const int fullWidth = printer->GetFullPageWidth();
    const int fullHeight = printer->GetFullPageHeight();
    if (fullWidth <= 0 || fullHeight <= 0)
        return;
    // The printable area lands inside the sheet's unprintable border.
    const int left = int(qint64(printer->GetDeviceCaps(PHYSICALOFFSETX)) * width / fullWidth);
    const int top = int(qint64(printer->GetDeviceCaps(PHYSICALOFFSETY)) * height / fullHeight);
    const TRect page(left, top, left + int(qint64(printer->GetPageWidth()) * width / fullWidth),
                     top + int(qint64(printer->GetPageHeight()) * height / fullHeight));
    printer->DrawPage(canvas->GetHandle(), box->GetPageIndex(), page);
}

void TDrawPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // MouseMove measures the drag from this point, in the panel's own coordinates.
    FLastX = X;
    FLastY = Y;
    TCustomPanel::MouseDown(Button, Shift, X, Y);
}

void TDrawPanel::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseMove(Shift, X, Y);
    TPreviewBox* box = Box();
    if (!box || !Shift.Contains(ssLeft))
        return;
    // A move message without real movement must not start a drag, or MouseUp would take a plain
    // click for the end of one and not zoom.
    if (X == FLastX && Y == FLastY && GetCursor() == crMagnifierEh())
        return;
    // The button may have been pressed over another control; the drag belongs to this panel only
    // while it holds the capture.
    if (GetCaptureControl() != this)
        return;
    // The hand cursor is also the flag for a running drag, which MouseUp and Dispatch read.
    SetCursor(crHandEh());
    const int horz = box->HorzScroll().Position;
    const int vert = box->VertScroll().Position;
    // Pressed at Y 100 and now at 80, the position grows by 20 and the panel moves up by 20, which
    // brings the held point back under the mouse.
    box->SetVertPosition(vert + FLastY - Y);
    box->SetHorzPosition(horz + FLastX - X);
    // A scroll moves the panel under the mouse by as much, so the point held stays the same.
    if (box->HorzScroll().Position == horz)
        FLastX = X;
    // At the end of the range nothing scrolls, so the point is taken anew and a drag back scrolls
    // at once.
    if (box->VertScroll().Position == vert)
        FLastY = Y;
}

void TDrawPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    TPreviewBox* box = Box();
    if (!box)
        return;
    // This release ends a drag, so it restores the magnifier and does not change the view mode.
    if (GetCursor() == crHandEh()) {
        SetCursor(crMagnifierEh());
        return;
    }
    if (box->GetViewMode() != 9) {
        box->SetViewMode(9);
        return;
    }
    // The old bounds are read before SetViewMode, which resizes and moves the panel and sets both
    // scroll positions to 0.
    const int oldWidth = GetWidth();
    const int oldHeight = GetHeight();
    const int oldLeft = GetLeft();
    const int oldTop = GetTop();
    box->SetViewMode(2);
    if (oldWidth <= 0 || oldHeight <= 0)
        return;
    // The clicked point of the page stays under the mouse.
    box->SetVertPosition(8 + Y * GetHeight() / oldHeight - oldTop - Y);
    // The 8 is the margin of a page larger than the box. A click at X 100 on a page 400 wide at
    // left 50, which becomes 1200 wide, gives 8 + 300 - 50 - 100 = 158. The page then starts at 8
    // - 158 = -150, and the point lies at 150 as before. The setter clamps the result near the
    // edges.
    box->SetHorzPosition(8 + X * GetWidth() / oldWidth - oldLeft - X);
}

void TDrawPanel::Dispatch(TMessage& Message)
{
    // A cancelled drag may get no MouseUp. Without this reset the hand would stay, and the next
    // click would count as the end of a drag.
    if ((Message.Msg == WM_CANCELMODE || Message.Msg == CM_CANCELMODE) && GetCursor() == crHandEh())
        SetCursor(crMagnifierEh());
    TCustomPanel::Dispatch(Message);
}

// ---- TPreviewBox

TPreviewBox::TPreviewBox(TComponent* AOwner)
    : TScrollBox(AOwner), FPrinter(std::make_unique<TPrinterPreview>())
{
    SetTabStop(true);
    // The shadow gets its parent before the sheet does, so the sheet lies on top and the shadow
    // shows only at its right and bottom edges.
    FShadowPanel = new TPanel(this);
    FShadowPanel->SetParent(this);
    FShadowPanel->SetColor(TColor(RGB(64, 64, 64)));
    FShadowPanel->SetBevelOuter(bvNone);
    FShadowPanel->SetEnabled(false);
    FDrawPanel = new TDrawPanel(this);
    FDrawPanel->SetParent(this);
    FPrinter->Subscribe(this, [this](TRecordingStep Step) { RecordingStepped(Step); });
}

TPreviewBox::~TPreviewBox()
{
    // The callback holds this box's pointer, so it is withdrawn before the members it uses are
    // destroyed.
    FPrinter->Subscribe(nullptr, nullptr);
}

void TPreviewBox::RecordingStepped(TRecordingStep Step)
{
    const int pages = FPrinter->RecordedPages();
    switch (Step) {
    case TRecordingStep::Begun:
        // The index is set without an event because the call at the end of this method reports the
        // step once.
        SetPageCount(1);
        SetPageIndexQuietly(1);
        break;
    case TRecordingStep::PageFinished:
        // The first page is finished: the layout can take its size.
        if (pages == 2)
            UpdatePageLayout();
        // The recorded count already includes the page begun after the finished one, so the first
        // finish comes with 2 recorded pages and gives a page count of 1.
        SetPageCount(pages - 1);
        OpenPreviewer();
        break;
    case TRecordingStep::Ended:
        SetPageCount(pages);
        // A run of one page has not been laid out by the step above, which waits for a second
        // page.
        if (pages == 1)
            UpdatePageLayout();
        // The handlers are set before the component, whose setter fires the change event, so a
        // listener already finds them in place.
        SetPrinterSetupDialog(FPrinter->TakePrinterSetupDialog());
        SetAfterSetupDialog(FPrinter->TakeAfterSetupDialog());
        SetPrintDBGridEh(FPrinter->TakePrintDBGridEh());
        OpenPreviewer();
        break;
    }
    PrinterPreviewChanged();
}

void TPreviewBox::OpenPreviewer()
{
    if (FOnOpenPreviewer)
        FOnOpenPreviewer(this);
}

void TPreviewBox::SetPageIndex(int Value)
{
    // The lower bound is applied last, so the index is 1 and not 0 while there are no pages.
    Value = std::max(1, std::min(Value, FPageCount));
    if (Value == FPageIndex)
        return;
    FPageIndex = Value;
    Invalidate();
    FDrawPanel->Invalidate();
    PrinterPreviewChanged();
}

void TPreviewBox::SetViewMode(int Value)
{
    // A value outside 0-8 is laid out like 9, the whole page.
    if (Value != FViewMode) {
        FViewMode = Value;
        UpdatePageLayout();
    }
    PrinterPreviewChanged();
}

void TPreviewBox::SetPrintDBGridEh(TPrintDBGridEh* Value)
{
    if (Value == FPrintDBGridEh)
        return;
    // The box does not own the component. It asks to be told of its destruction, and Notification
    // then clears the pointer; the old component is released from this first.
    if (FPrintDBGridEh)
        FPrintDBGridEh->RemoveFreeNotification(this);
    FPrintDBGridEh = Value;
    if (FPrintDBGridEh)
        FPrintDBGridEh->FreeNotification(this);
    PrinterPreviewChanged();
}

void TPreviewBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TScrollBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPrintDBGridEh) {
        FPrintDBGridEh = nullptr;
        // The handlers were the freed component's.
        FPrinterSetupDialog = nullptr;
        FAfterSetupDialog = nullptr;
        PrinterPreviewChanged();
    }
}

void TPreviewBox::PrinterPreviewChanged()
{
    if (FOnPrinterPreviewChanged)
        FOnPrinterPreviewChanged(this);
}

int TPreviewBox::FormPixelsPerInch() const
{
    const TCustomForm* form = GetParentForm(this);
    return form ? form->GetPixelsPerInch() : Screen->PixelsPerInch();
}

void TPreviewBox::UpdatePageLayout()
{
    const int p = FormPixelsPerInch();
    // The lower bounds of 1 keep the divisions below from dividing by zero when a device value
    // comes back as 0.
    const int d = std::max(1, FPrinter->GetDeviceCaps(LOGPIXELSX));
    const int pageWidth = FPrinter->GetPageWidth();
    const int horzSize = std::max(1, FPrinter->GetDeviceCaps(HORZSIZE));
    const int vertSize = std::max(1, FPrinter->GetDeviceCaps(VERTSIZE));
    int width = 0;
    int height = 0;
    FHorz.Position = FVert.Position = 0;
    // The ranges go to the scroll bars before the client size is read: showing or hiding a bar
    // changes it.
    if (FViewMode >= 0 && FViewMode <= 7) {
        const int scale = PreviewScales[FViewMode];
        // Printer pixels become screen pixels at the chosen scale: 2400 pixels at 300 per inch,
        // shown at 96 per inch and 50 percent, give 50 * 2400 * 96 / 300 / 100 = 384. The height
        // follows from the sheet's proportions, and the 16 in the ranges is a margin of 8 on both
        // sides.
        width = int(qint64(scale) * pageWidth * p / d / 100);
        height = width * vertSize / horzSize;
        FVert.Range = height + 16;
        FHorz.Range = width + 16;
        ShowScrollState();
        // A page that fits with its margins is centred; a larger one starts at the margin of 8 and
        // is scrolled.
        FPageLeft = width + 16 < ClientWidth() ? (ClientWidth() - width) / 2 : 8;
        FPageTop = height + 16 < ClientHeight() ? (ClientHeight() - height) / 2 : 8;
        FPercent = scale;
    } else if (FViewMode == 8) {
        // The bar's width is taken off the outer width, so the result does not depend on whether
        // the bar is showing at the moment.
        width = GetWidth() - 20 - GetSystemMetrics(SM_CXVSCROLL);
        height = width * vertSize / horzSize;
        // The percentage compares with the page's unscaled width on screen: 576 against 2400 * 96
        // / 300 = 768 gives 75.
        FPercent = width * 100 / std::max(1, pageWidth * p / d);
        FVert.Range = height + 16;
        FHorz.Range = 0;
        ShowScrollState();
        FPageLeft = FPageTop = 8;
    } else {
        // With ranges of 0 the position setters clamp every request to 0, so this mode cannot
        // scroll.
        FHorz.Range = FVert.Range = 0;
        ShowScrollState();
        height = ClientHeight() - 16;
        // The height is tried first. A client area of 800 by 600 and a sheet of 200 by 280 give
        // 584 and 417, which fits; at a client width of 300 the width becomes 284 and the height
        // 397.
        width = height * horzSize / vertSize;
        if (width > ClientWidth() - 16) {
            width = ClientWidth() - 16;
            height = width * vertSize / horzSize;
        }
        FPageLeft = (ClientWidth() - width) / 2;
        FPageTop = (ClientHeight() - height) / 2;
        // A fixed figure in this mode, not the scale the page is really shown at.
        FPercent = 100;
    }
    FDrawPanel->Invalidate();
    // In a very small box the computed size can be negative, so it is cut off at 0.
    FDrawPanel->SetBounds(FPageLeft, FPageTop, std::max(width, 0), std::max(height, 0));
    FShadowPanel->SetBounds(FPageLeft + 4, FPageTop + 4, std::max(width, 0), std::max(height, 0));
}

void TPreviewBox::PlacePage()
{
    // The place is worked out from the unscrolled origin each time, not from the panel's present
    // one, so repeated scrolling adds up no error.
    FDrawPanel->SetBounds(FPageLeft - FHorz.Position, FPageTop - FVert.Position,
                          FDrawPanel->GetWidth(), FDrawPanel->GetHeight());
    FShadowPanel->SetBounds(FDrawPanel->GetLeft() + 4, FDrawPanel->GetTop() + 4,
                            FDrawPanel->GetWidth(), FDrawPanel->GetHeight());
    ShowScrollState();
}

void TPreviewBox::ShowScrollState()
{
    SetScrollState(SB_HORZ, FHorz.Range, FHorz.Position);
    SetScrollState(SB_VERT, FVert.Range, FVert.Position);
}

void TPreviewBox::ScrollByBar(int Bar, int ScrollCode, int Pos)
{
    const bool vertical = Bar == SB_VERT;
    const TPreviewScroll& scroll = vertical ? FVert : FHorz;
    const int page = vertical ? ClientHeight() : ClientWidth();
    int target = scroll.Position;
    switch (ScrollCode) {
    case SB_LINEUP:
        target -= scroll.Increment;
        break;
    case SB_LINEDOWN:
        target += scroll.Increment;
        break;
    case SB_PAGEUP:
        target -= page;
        break;
    case SB_PAGEDOWN:
        target += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        target = ThumbMessagePos(Bar, Pos);
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        // The full range lies beyond the last valid position; the setter brings it back to the
        // range less the client size.
        target = scroll.Range;
        break;
    default:
        return;
    }
    if (vertical)
        SetVertPosition(target);
    else
        SetHorzPosition(target);
}

void TPreviewBox::SetHorzPosition(int Value)
{
    // With a range of 1000 and a client width of 600 the position stays within 0..400. If the
    // content is narrower than the box the upper limit is negative, and the outer bound makes it
    // 0.
    Value = std::max(0, std::min(Value, FHorz.Range - ClientWidth()));
    if (Value == FHorz.Position)
        return;
    FHorz.Position = Value;
    PlacePage();
}

void TPreviewBox::SetVertPosition(int Value)
{
    Value = std::max(0, std::min(Value, FVert.Range - ClientHeight()));
    if (Value == FVert.Position)
        return;
    FVert.Position = Value;
    PlacePage();
}

void TPreviewBox::BoundsChanged()
{
    TScrollBox::BoundsChanged();
    if (!FDrawPanel)
        return;
    // A page that already fills the box keeps its scroll position.
    if (FViewMode >= 8 || FDrawPanel->GetWidth() + 16 < ClientWidth() ||
        FDrawPanel->GetHeight() + 16 < ClientHeight())
        UpdatePageLayout();
}

void TPreviewBox::KeyDown(WORD& Key, TShiftState Shift)
{
    TScrollBox::KeyDown(Key, Shift);
    const bool ctrl = Shift.Contains(ssCtrl);
    const int vert = FVert.Position;
    const int horz = FHorz.Position;
    // A page step leaves one increment of the old view visible: 600 - 8 = 592.
    const int pageDown = ClientHeight() - FVert.Increment;
    const int pageRight = ClientWidth() - FHorz.Increment;
    switch (Key) {
    case VK_PRIOR:
        SetVertPosition(ctrl ? 0 : vert - pageDown);
        break;
    case VK_NEXT:
        SetVertPosition(ctrl ? FVert.Range : vert + pageDown);
        break;
    case VK_UP:
        SetVertPosition(vert - (ctrl ? pageDown : FVert.Increment));
        break;
    case VK_DOWN:
        SetVertPosition(vert + (ctrl ? pageDown : FVert.Increment));
        break;
    case VK_HOME:
        SetHorzPosition(0);
        if (ctrl)
            SetVertPosition(0);
        break;
    case VK_END:
        SetHorzPosition(FHorz.Range);
        if (ctrl)
            SetVertPosition(FVert.Range);
        break;
    case VK_LEFT:
        SetHorzPosition(horz - (ctrl ? pageRight : FHorz.Increment));
        break;
    case VK_RIGHT:
        SetHorzPosition(horz + (ctrl ? pageRight : FHorz.Increment));
        break;
    default:
        break;
    }
}

bool TPreviewBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (TScrollBox::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    const bool down = WheelDelta < 0;
    // When the page's height needs no scrolling, the wheel turns pages instead, and SetPageIndex
    // stops at the first and the last one.
    if (FVert.Range < ClientHeight()) {
        SetPageIndex(FPageIndex + (down ? 1 : -1));
        return true;
    }
    // The 3 stays in force if the system setting cannot be read.
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // The step grows with the scale: 8 * 3 * 150 / 100 = 36 pixels at 150 percent. Only the sign
    // of WheelDelta counts, not its size.
    const int step = FVert.Increment * int(lines) * FPercent / 100;
    SetVertPosition(FVert.Position + (down ? step : -step));
    return true;
}

void TPreviewBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Asks for the arrow keys, which a dialog would otherwise use to move the focus, so that
        // they reach KeyDown.
        Message.Result = DLGC_WANTARROWS;
        return;
    case WM_LBUTTONDOWN:
        if (CanFocus())
            SetFocus();
        break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        TWMScroll scroll(Message);
        return ScrollByBar(Message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, scroll.ScrollCode(),
                           scroll.Pos());
    }
    default:
        break;
    }
    TScrollBox::Dispatch(Message);
}

void TPreviewBox::PrintDialog()
{
    // The dialog works on the process-wide printer, so the preview's own one stands in until this
    // method ends, printing included.
    TPrinterStandIn standIn(FPrinter->OwnPrinter());
    TPrintDialog dialog(GetOwner());
    if (FPageCount > 0) {
        dialog.SetOptions({poPageNums});
        dialog.SetMinPage(1);
        dialog.SetMaxPage(FPageCount);
        dialog.SetFromPage(1);
        dialog.SetToPage(FPageCount);
    }
    // The dialog also opens without pages, but then nothing is printed.
    if (!dialog.Execute() || FPageCount < 1)
        return;
    // The dialog's page numbers count only if the user chose a page range; otherwise the whole
    // recording is printed.
    const bool range = dialog.GetPrintRange() == prPageNums;
    PrintPages(range ? dialog.GetFromPage() : 1, range ? dialog.GetToPage() : FPageCount);
}

void TPreviewBox::PrintPages(int From, int To)
{
    TPrinter* printer = FPrinter->OwnPrinter();
    // This stands outside the try block: if the job cannot begin, there is none to abort.
    printer->BeginDoc();
    try {
        for (int page = From; page <= To; ++page) {
            const TRect dest = FPrinter->PhysicalPageRect(page, printer->GetDeviceCaps(LOGPIXELSX),
                                                          printer->GetDeviceCaps(LOGPIXELSY));
            FPrinter->DrawPage(printer->GetCanvas()->GetHandle(), page, dest);
            // BeginDoc has already opened the first page, so a new one is needed only between
            // pages; one after the last would come out blank.
            if (page < To)
                printer->NewPage();
        }
    } catch (...) {
        // The job is dropped instead of ended, and the caller still gets the exception.
        printer->Abort();
        throw;
    }
    printer->EndDoc();
}

void TPreviewBox::PrinterSetupDialog()
{
    TPrinterStandIn standIn(FPrinter->OwnPrinter());
    // A handler replaces the whole sequence below, including the new layout and the after-setup
    // event.
    if (FPrinterSetupDialog) {
        FPrinterSetupDialog(this);
        return;
    }
    TPrinterSetupDialog dialog(GetOwner());
    if (!dialog.Execute())
        return;
    // Another printer or paper can change the page size, so the layout is renewed before the
    // handler runs.
    UpdatePageLayout();
    if (FAfterSetupDialog)
        FAfterSetupDialog(this);
}
