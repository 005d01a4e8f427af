#pragma once
// TPrinterPreview: a virtual printer that records every page instead of printing it, against a
// printer of its own (the one it imitates, and the one its pages are printed on later). It raises
// an event at every step of a run, to which the box that shows the pages (TPreviewBox)
// subscribes, so the pages can be browsed while the print run goes on; the recorder knows
// nothing of the box.
#include "grid/print/virtual_printer.h"
#include "platform/rtl/events.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TControl;
class TCustomForm;
class TDisplayList;
class TPrintDBGridEh;
class TRecordingCanvas;

// A step of a print run into the recorder: the run began (no page finished yet), a page was
// finished and the next one begun, the run ended (every page finished).
enum class TRecordingStep { Begun, PageFinished, Ended };
using TRecordingEvent = std::function<void(TRecordingStep)>;

class TPrinterPreview : public TVirtualPrinter {
public:
    TPrinterPreview();
    ~TPrinterPreview() override;

    bool GetAborted() override { return FAborted; }
    TCanvas* GetCanvas() override;
    TPrinterCapabilities GetCapabilities() override;
    QStringList GetFonts() override;
    HDC GetHandle() override;
    int GetCopies() override;
    TPrinterOrientation GetOrientation() override;
    int GetPageHeight() override;
    int GetPageWidth() override;
    int GetPageNumber() override { return FPageNumber; }
    bool GetPrinting() override { return FPrinting; }
    QString GetTitle() override;
    int GetFullPageWidth() override;
    int GetFullPageHeight() override;
    int GetPrinterIndex() override;
    QStringList GetPrinters() override;
    void SetPrinterIndex(int Value) override;
    void SetCopies(int Value) override;
    void SetOrientation(TPrinterOrientation Value) override;
    void SetTitle(const QString& Value) override;
    // Only marks the run aborted: the run notices it at its next page.
    void Abort() override { FAborted = true; }
    void BeginDoc() override;
    void EndDoc() override;
    void NewPage() override;
    void GetPrinter(QString& Device, QString& Driver, QString& Port, intptr_t& DeviceMode) override;
    void SetPrinter(const QString& Device, const QString& Driver, const QString& Port,
                    intptr_t DeviceMode) override;
    int GetDeviceCaps(int Index) override;

    // Plays recorded page Page (1 the first) scaled into Dest of the DC.
    void DrawPage(HDC Dc, int Page, const TRect& Dest) const;
    // Where recorded page Page lands at (0, 0) on a device of the resolutions given, keeping its
    // size on paper.
    TRect PhysicalPageRect(int Page, int ResolutionX, int ResolutionY) const;
    int RecordedPages() const { return int(FPages.size()); }
    // The handler behind the preview window's printer set-up button, taken by the subscriber
    // when the run ends; each run passes its own.
    void SetPrinterSetupDialog(TNotifyEvent Handler) { FPrinterSetupDialog = std::move(Handler); }
    void SetAfterSetupDialog(TNotifyEvent Handler) { FAfterSetupDialog = std::move(Handler); }
    // The component printing into the preview, taken by the subscriber when the run ends.
    void SetPrintDBGridEh(TPrintDBGridEh* Value) { FPrintDBGridEh = Value; }
    // Each hands over what the run passed and leaves nothing behind.
    TNotifyEvent TakePrinterSetupDialog() { return std::exchange(FPrinterSetupDialog, nullptr); }
    TNotifyEvent TakeAfterSetupDialog() { return std::exchange(FAfterSetupDialog, nullptr); }
    TPrintDBGridEh* TakePrintDBGridEh() { return std::exchange(FPrintDBGridEh, nullptr); }
    // The one subscriber, the box that shows the pages: Handler hears each step of a run as soon
    // as it is recorded, and Viewer's form is the window whose input goes on while a run records.
    // Subscribing again replaces it; an empty Handler and no Viewer end the subscription.
    void Subscribe(TControl* Viewer, TRecordingEvent Handler);
    TPrinter* OwnPrinter() const { return FPrinter.get(); }
    // The window whose input goes on while a run records pages: the viewer's form.
    TCustomForm* InputWindow() const;

private:
    void StartPage();
    void FinishPage();
    void Raise(TRecordingStep Step);

    std::unique_ptr<TPrinter> FPrinter;
    std::vector<std::unique_ptr<TDisplayList>> FPages;
    std::unique_ptr<TRecordingCanvas> FCanvas;
    TNotifyEvent FAfterSetupDialog;
    TNotifyEvent FPrinterSetupDialog;
    TControl* FViewer = nullptr;
    TRecordingEvent FOnRecording;
    TPrintDBGridEh* FPrintDBGridEh = nullptr;
    int FPageNumber = 0;
    bool FAborted = false;
    bool FPrinting = false;
};

// The preview printer of the program's preview window, which is made (hidden) on the first call
// and lives until the application ends.
TPrinterPreview* PrinterPreview();
