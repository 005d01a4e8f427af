/*
 * Splits a print run in two: questions about the device go to a printer object of its own, while
 * drawing goes to a canvas that records one display list per page. A run is BeginDoc, NewPage
 * between pages, then EndDoc, and a canvas exists only while a page is open. Each step updates the
 * state first and raises its event last, so a handler reads the new state. The recorded lists
 * outlive the run and are played back by page number until the next BeginDoc drops them.
 */
#include "grid/print/printer_preview.h"

#include "platform/forms/form.h"
#include "platform/forms/recording_canvas.h"
#include "platform/winapi/display_list.h"

TPrinterPreview::TPrinterPreview() : FPrinter(std::make_unique<TPrinter>()) {}

TPrinterPreview::~TPrinterPreview() = default;

TCanvas* TPrinterPreview::GetCanvas()
{
    return FCanvas.get();
}

TPrinterCapabilities TPrinterPreview::GetCapabilities()
{
    return FPrinter->GetCapabilities();
}

QStringList TPrinterPreview::GetFonts()
{
    return FPrinter->GetFonts();
}

HDC TPrinterPreview::GetHandle()
{
    return FCanvas ? FCanvas->GetHandle() : nullptr;
}

int TPrinterPreview::GetCopies()
{
    return FPrinter->GetCopies();
}

TPrinterOrientation TPrinterPreview::GetOrientation()
{
    return FPrinter->GetOrientation();
}

int TPrinterPreview::GetPageHeight()
{
    return FPrinter->GetPageHeight();
}

int TPrinterPreview::GetPageWidth()
{
    return FPrinter->GetPageWidth();
}

QString TPrinterPreview::GetTitle()
{
    return FPrinter->GetTitle();
}

// One offset is counted twice, so both side margins are taken as equal: a printable width of 4800
// with an offset of 100 gives 5000.
int TPrinterPreview::GetFullPageWidth()
{
    return GetPageWidth() + 2 * GetDeviceCaps(PHYSICALOFFSETX);
}

int TPrinterPreview::GetFullPageHeight()
{
    return GetPageHeight() + 2 * GetDeviceCaps(PHYSICALOFFSETY);
}

int TPrinterPreview::GetPrinterIndex()
{
    return FPrinter->GetPrinterIndex();
}

QStringList TPrinterPreview::GetPrinters()
{
    return FPrinter->GetPrinters();
}

void TPrinterPreview::SetPrinterIndex(int Value)
{
    FPrinter->SetPrinterIndex(Value);
}

void TPrinterPreview::SetCopies(int Value)
{
    FPrinter->SetCopies(Value);
}

void TPrinterPreview::SetOrientation(TPrinterOrientation Value)
{
    FPrinter->SetOrientation(Value);
}

void TPrinterPreview::SetTitle(const QString& Value)
{
    FPrinter->SetTitle(Value);
}

// An index outside the list gives an empty Device, since QStringList::value returns a default
// there.
void TPrinterPreview::GetPrinter(QString& Device, QString& Driver, QString& Port,
                                 intptr_t& DeviceMode)
{
    Device = FPrinter->GetPrinters().value(FPrinter->GetPrinterIndex());
    Driver.clear();
    Port.clear();
    DeviceMode = 0;
}

// The printer is found by its name alone, and an unknown name raises before anything has changed.
void TPrinterPreview::SetPrinter(const QString& Device, const QString& Driver, const QString& Port,
                                 intptr_t DeviceMode)
{
    (void)Driver;
    (void)Port;
    (void)DeviceMode;
    const int index = int(FPrinter->GetPrinters().indexOf(Device));
    if (index < 0)
        throw EPrinter(QStringLiteral("Printer selected is not valid"));
    FPrinter->SetPrinterIndex(index);
}

int TPrinterPreview::GetDeviceCaps(int Index)
{
    return FPrinter->GetDeviceCaps(Index);
}

// Size and resolution are read anew for each page and stored with it. The canvas draws into a list
// that FPages owns; the list sits behind a pointer, so it stays put when the vector grows.
void TPrinterPreview::StartPage()
{
    FPages.push_back(std::make_unique<TDisplayList>(QSize(GetPageWidth(), GetPageHeight()),
                                                    GetDeviceCaps(LOGPIXELSX),
                                                    GetDeviceCaps(LOGPIXELSY)));
    FCanvas = std::make_unique<TRecordingCanvas>(FPages.back().get());
}

// Does nothing when no page is open, so BeginDoc can call it on a fresh recorder.
void TPrinterPreview::FinishPage()
{
    if (FCanvas)
        FCanvas->EndRecording();
    FCanvas.reset();
}

void TPrinterPreview::Raise(TRecordingStep Step)
{
    if (FOnRecording)
        FOnRecording(Step);
}

void TPrinterPreview::BeginDoc()
{
    // The canvas must go before the lists are cleared, because it records into the last of them.
    FinishPage();
    FPages.clear();
    StartPage();
    FPageNumber = 1;
    FAborted = false;
    FPrinting = true;
    Raise(TRecordingStep::Begun);
}

void TPrinterPreview::NewPage()
{
    FinishPage();
    StartPage();
    ++FPageNumber;
    Raise(TRecordingStep::PageFinished);
}

void TPrinterPreview::EndDoc()
{
    FinishPage();
    --FPageNumber;
    // Cleared before the event, so a handler of Ended already reads GetPrinting as false.
    FPrinting = false;
    Raise(TRecordingStep::Ended);
}

void TPrinterPreview::DrawPage(HDC Dc, int Page, const TRect& Dest) const
{
    if (Page >= 1 && Page <= int(FPages.size()))
        PlayDisplayList(Dc, *FPages[size_t(Page - 1)], Dest);
}

TRect TPrinterPreview::PhysicalPageRect(int Page, int ResolutionX, int ResolutionY) const
{
    if (Page < 1 || Page > int(FPages.size()))
        return {};
    const TDisplayList& list = *FPages[size_t(Page - 1)];
    // A page 4800 wide recorded at 600 per inch is 1200 wide at 150. The product is taken in 64
    // bits so that it cannot overflow before the division.
    return TRect(0, 0, int(qint64(list.Size().width()) * ResolutionX / list.PixelsPerInchX()),
                 int(qint64(list.Size().height()) * ResolutionY / list.PixelsPerInchY()));
}

void TPrinterPreview::Subscribe(TControl* Viewer, TRecordingEvent Handler)
{
    // Kept as a plain pointer that InputWindow follows, so the subscription has to end before the
    // viewer is destroyed.
    FViewer = Viewer;
    FOnRecording = std::move(Handler);
}

TCustomForm* TPrinterPreview::InputWindow() const
{
    return FViewer ? GetParentForm(FViewer) : nullptr;
}
