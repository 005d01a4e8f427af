#pragma once
// TPreviewBox: shows one page recorded by its preview printer at a time, at a chosen scale
// (ViewMode 0-7: 500 % down to 10 %; 8: the page's width fills the box; 9: the whole page fits),
// scrolled by keys, the wheel and dragging, and prints the recorded pages on a real printer.
// TDrawPanel is the white page inside it: a drag moves the page, a click zooms in whole-page mode
// and returns to it otherwise.
#include "platform/forms/panels.h"
#include "platform/rtl/events.h"

#include <memory>

class TPrinterPreview;
class TPrintDBGridEh;
enum class TRecordingStep;

// The preview's two cursors in the screen's cursor table, registered by StartPreviewCursors().
TCursor crMagnifierEh();
TCursor crHandEh();
// Loads the magnifier and the hand, each into the first free index of the screen's cursor table
// from 1 up. Raises EOutOfResources "Cannot load cursor resource" or "Too many user-defined
// cursors".
void StartPreviewCursors();
// Destroys both and frees their indexes.
void EndPreviewCursors();

class TPreviewBox;

class TDrawPanel : public TCustomPanel {
    LT_DECLARE_CLASS(TDrawPanel)
public:
    explicit TDrawPanel(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TPreviewBox* Box() const;
    int FLastX = 0;
    int FLastY = 0;
};

// One scroll direction of the box: the content's extent and how far it is scrolled.
struct TPreviewScroll {
    int Range = 0;
    int Position = 0;
    int Increment = 8;
};

class TPreviewBox : public TScrollBox {
    LT_DECLARE_CLASS(TPreviewBox)
public:
    explicit TPreviewBox(TComponent* AOwner);
    ~TPreviewBox() override;

    int GetPageCount() const { return FPageCount; }
    void SetPageCount(int Value) { FPageCount = Value; }
    int GetPageIndex() const { return FPageIndex; }
    // Kept within 1..PageCount; a change repaints and fires OnPrinterPreviewChanged.
    void SetPageIndex(int Value);
    // For a new run: the first page without an event.
    void SetPageIndexQuietly(int Value) { FPageIndex = Value; }
    int GetViewMode() const { return FViewMode; }
    // Lays the page out anew on a change; fires OnPrinterPreviewChanged always.
    void SetViewMode(int Value);
    int GetPercent() const { return FPercent; }
    TPrintDBGridEh* GetPrintDBGridEh() const { return FPrintDBGridEh; }
    void SetPrintDBGridEh(TPrintDBGridEh* Value);
    TPrinterPreview* Printer() const { return FPrinter.get(); }
    TDrawPanel* DrawPanel() const { return FDrawPanel; }
    TPanel* ShadowPanel() const { return FShadowPanel; }
    const TPreviewScroll& HorzScroll() const { return FHorz; }
    const TPreviewScroll& VertScroll() const { return FVert; }
    void SetHorzPosition(int Value);
    void SetVertPosition(int Value);
    // When set, stands in for the platform's printer set-up dialog.
    void SetPrinterSetupDialog(TNotifyEvent Handler) { FPrinterSetupDialog = std::move(Handler); }
    bool HasPrinterSetupDialog() const { return bool(FPrinterSetupDialog); }
    void SetAfterSetupDialog(TNotifyEvent Handler) { FAfterSetupDialog = std::move(Handler); }
    bool HasAfterSetupDialog() const { return bool(FAfterSetupDialog); }

    // Prints pages of the print dialog's range on the preview's own printer, each scaled to the
    // chosen printer's page at its recorded size.
    void PrintDialog();
    void PrinterSetupDialog();
    void UpdatePageLayout();
    void PrinterPreviewChanged();

    void Dispatch(TMessage& Message) override;

    TNotifyEvent FOnOpenPreviewer;
    TNotifyEvent FOnPrinterPreviewChanged;

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void BoundsChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Follows its recorder's run: the page count, the layout once the first page is finished,
    // the window shown from the first finished page on, and at the end what the run handed over.
    void RecordingStepped(TRecordingStep Step);
    // Asks the box's window to show.
    void OpenPreviewer();
    int FormPixelsPerInch() const;
    void PlacePage();
    // The bars show the page's scroll ranges and positions; a press or drag on them scrolls.
    void ShowScrollState();
    void ScrollByBar(int Bar, int ScrollCode, int Pos);
    void PrintPages(int From, int To);

    TDrawPanel* FDrawPanel;
    TPanel* FShadowPanel;
    std::unique_ptr<TPrinterPreview> FPrinter;
    TPrintDBGridEh* FPrintDBGridEh = nullptr;
    TNotifyEvent FAfterSetupDialog;
    TNotifyEvent FPrinterSetupDialog;
    int FPageCount = 0;
    int FPageIndex = 1;
    int FViewMode = 9;
    int FPercent = 100;
    TPreviewScroll FHorz;
    TPreviewScroll FVert;
    // The page's place before scrolling.
    int FPageLeft = 8;
    int FPageTop = 8;
};
