/*
 * Runs print jobs through a QPrinter that either drives an installed device or writes a PDF, and
 * offers the page as a canvas over a QPainter. BeginDoc opens the painter and gives the canvas a
 * DC made from it, NewPage moves on within the job, and EndDoc and Abort both tear it down through
 * FinishJob. FPrinting decides which calls are allowed: the printer, orientation, copies and
 * resolution are set between jobs, pages are added inside one. The current printer is a plain
 * pointer, kept apart from the owner of the process's own printer.
 */
#include "platform/forms/printer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

const QString PdfPrinterName = QStringLiteral("Печать в файл PDF");
constexpr int PdfResolution = 600;
// An unprintable border like an office printer's, so that a PDF looks as the paper would.
const QMarginsF PdfMargins(16, 18, 16, 18); // points

QString NotPrintingText()
{
    return QStringLiteral("Printer is not currently printing");
}

} // namespace

// Drawing outside a job has no page to go to.
class TPrinter::TPrinterCanvas : public TCanvas {
protected:
    // Reached when the canvas needs a handle and holds none; during a job BeginDoc has already
    // supplied one.
    void CreateHandle() override { throw EPrinter(NotPrintingText()); }
};

TPrinter::TPrinter()
    : FQtPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      FCanvas(std::make_unique<TPrinterCanvas>())
{
    SetPrinterIndex(-1);
}

// A job still open is dropped, not printed.
TPrinter::~TPrinter()
{
    if (FPrinting)
        Abort();
}

QStringList TPrinter::GetPrinters() const
{
    QStringList printers = QPrinterInfo::availablePrinterNames();
    printers.append(PdfPrinterName);
    return printers;
}

// The PDF entry is known by its place, not its name: with two printers installed they are 0 and 1,
// and PDF is 2. The list is queried anew on each call, so an index holds only while the installed
// printers stay the same. A device no longer listed gives -1.
int TPrinter::GetPrinterIndex() const
{
    const QStringList printers = GetPrinters();
    return IsPdfSelected() ? int(printers.size() - 1)
                           : int(printers.indexOf(FQtPrinter->printerName()));
}

void TPrinter::SetPrinterIndex(int Value)
{
    CheckPrinting(false);
    const QStringList printers = GetPrinters();
    if (Value < -1 || Value >= printers.size())
        throw EPrinter(QStringLiteral("Printer selected is not valid"));
    if (Value == -1) {
        const QString name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty())
            SelectPdf();
        else
            SelectDevice(name);
    } else if (Value == printers.size() - 1) {
        SelectPdf();
    } else {
        SelectDevice(printers.at(Value));
    }
}

void TPrinter::SetOutputFileName(const QString& Value)
{
    CheckPrinting(false);
    if (Value.isEmpty()) {
        // Cleared here because SelectPdf, which the default may lead to, leaves the file name
        // alone.
        FQtPrinter->setOutputFileName(QString());
        SetPrinterIndex(-1);
        return;
    }
    // An already selected PDF entry is not selected again, which would reset its resolution, paper
    // and margins.
    if (!IsPdfSelected())
        SelectPdf();
    FQtPrinter->setOutputFileName(Value);
}

void TPrinter::BeginDoc()
{
    CheckPrinting(false);
    if (IsPdfSelected() && FQtPrinter->outputFileName().isEmpty())
        throw EPrinter(QStringLiteral("No file was chosen to print into"));
    FQtPrinter->setDocName(FTitle);
    FQtPrinter->setCopyCount(FCopies);
    // Held locally until begin succeeds, so a refused job leaves FPainter and FPrinting as they
    // were.
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(FQtPrinter.get()))
        throw EPrinter(
            QStringLiteral("Cannot print on \"%1\"")
                .arg(IsPdfSelected() ? FQtPrinter->outputFileName() : FQtPrinter->printerName()));
    FPainter = std::move(painter);
    FCanvas->SetHandle(CreatePainterDC(FPainter.get()));
    // The font keeps its point size at the printer's resolution.
    TFont* font = FCanvas->GetFont();
    // Read before the resolution changes and set again after it, so the pixel height is worked out
    // anew: 10 points at 600 dots per inch are about 83 pixels.
    const int size = font->GetSize();
    font->SetPixelsPerInch(GetDeviceCaps(LOGPIXELSY));
    font->SetSize(size);
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
}

void TPrinter::NewPage()
{
    CheckPrinting(true);
    // On failure the page number stays and the job remains open, so the caller still has to end or
    // abort it.
    if (!FQtPrinter->newPage())
        throw EPrinter(QStringLiteral("Cannot start a new page"));
    ++FPageNumber;
    FCanvas->Refresh();
}

void TPrinter::EndDoc()
{
    CheckPrinting(true);
    FinishJob();
}

void TPrinter::Abort()
{
    CheckPrinting(true);
    // Set before FinishJob, which otherwise reports a failed end of painting as an error.
    FAborted = true;
    FQtPrinter->abort();
    FinishJob();
    if (IsPdfSelected())
        QFile::remove(FQtPrinter->outputFileName());
}

TCanvas* TPrinter::GetCanvas() const
{
    return FCanvas.get();
}

HDC TPrinter::GetHandle() const
{
    // Checked first because asking the canvas for a handle outside a job raises EPrinter.
    return FPrinting ? FCanvas->GetHandle() : nullptr;
}

int TPrinter::GetPageWidth() const
{
    return GetDeviceCaps(HORZRES);
}

int TPrinter::GetPageHeight() const
{
    return GetDeviceCaps(VERTRES);
}

TPrinterOrientation TPrinter::GetOrientation() const
{
    return FQtPrinter->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape
                                                                            : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    CheckPrinting(false);
    FQtPrinter->setPageOrientation(Value == poLandscape ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
}

void TPrinter::SetCopies(int Value)
{
    CheckPrinting(false);
    // Zero and negative counts become 1; BeginDoc passes the count to the device.
    FCopies = std::max(1, Value);
}

void TPrinter::SetResolution(int DotsPerInch)
{
    CheckPrinting(false);
    FQtPrinter->setResolution(DotsPerInch);
}

TPrinterCapabilities TPrinter::GetCapabilities() const
{
    return TPrinterCapabilities{pcCopies, pcOrientation, pcCollation};
}

QStringList TPrinter::GetFonts() const
{
    return QFontDatabase::families();
}

int TPrinter::GetDeviceCaps(int Index) const
{
    const int resolution = FQtPrinter->resolution();
    const QRect page = FQtPrinter->pageRect(QPrinter::DevicePixel).toRect();
    const QRect paper = FQtPrinter->paperRect(QPrinter::DevicePixel).toRect();
    switch (Index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return resolution;
    case HORZRES:
        return page.width();
    case VERTRES:
        return page.height();
    case HORZSIZE:
        // Pixels to millimetres at 25.4 per inch: 4800 pixels at 600 dots per inch give 203.
        return qRound(page.width() * 25.4 / resolution);
    case VERTSIZE:
        return qRound(page.height() * 25.4 / resolution);
    case PHYSICALWIDTH:
        return paper.width();
    case PHYSICALHEIGHT:
        return paper.height();
    case PHYSICALOFFSETX:
        return page.left() - paper.left();
    case PHYSICALOFFSETY:
        return page.top() - paper.top();
    default:
        return 0;
    }
}

// Value is the state the caller requires: true inside a job, false between jobs.
void TPrinter::CheckPrinting(bool Value) const
{
    if (FPrinting != Value)
        throw EPrinter(Value ? NotPrintingText() : QStringLiteral("Printing in progress"));
}

bool TPrinter::IsPdfSelected() const
{
    return FQtPrinter->outputFormat() == QPrinter::PdfFormat;
}

void TPrinter::SelectPdf()
{
    // Read before the output format changes and applied last, so the chosen orientation survives
    // the switch.
    const QPageLayout::Orientation orientation = FQtPrinter->pageLayout().orientation();
    FQtPrinter->setOutputFormat(QPrinter::PdfFormat);
    FQtPrinter->setResolution(PdfResolution);
    FQtPrinter->setPageSize(QPageSize(QPageSize::A4));
    FQtPrinter->setPageMargins(PdfMargins, QPageLayout::Point);
    FQtPrinter->setPageOrientation(orientation);
}

void TPrinter::SelectDevice(const QString& Name)
{
    const QPageLayout::Orientation orientation = FQtPrinter->pageLayout().orientation();
    // A file name left from the PDF entry would send the device's output to that file.
    FQtPrinter->setOutputFileName(QString());
    FQtPrinter->setOutputFormat(QPrinter::NativeFormat);
    FQtPrinter->setPrinterName(Name);
    FQtPrinter->setPageOrientation(orientation);
}

void TPrinter::FinishJob()
{
    // HandleAllocated is asked first because GetHandle on an empty canvas would raise EPrinter.
    // The canvas lets go of the DC before it is deleted, and the DC goes before the painter it
    // draws through.
    HDC dc = FCanvas->HandleAllocated() ? FCanvas->GetHandle() : nullptr;
    FCanvas->SetHandle(nullptr);
    if (dc)
        DeleteDC(dc);
    const bool written = FPainter->end();
    FPainter.reset();
    // The state is reset before any error is raised, so a new job can begin after a failed one.
    FPrinting = false;
    FPageNumber = 0;
    if (!written && !FAborted)
        throw EPrinter(QStringLiteral("The printer did not accept the job"));
}

namespace {

std::unique_ptr<TPrinter>& OwnPrinter()
{
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

TPrinter*& CurrentPrinter()
{
    static TPrinter* printer = nullptr;
    return printer;
}

// The printer's device goes before the application does.
void FreeOwnPrinter()
{
    CurrentPrinter() = nullptr;
    OwnPrinter().reset();
}

} // namespace

TPrinter* Printer()
{
    if (!CurrentPrinter()) {
        if (!OwnPrinter()) {
            OwnPrinter() = std::make_unique<TPrinter>();
            qAddPostRoutine(FreeOwnPrinter);
        }
        CurrentPrinter() = OwnPrinter().get();
    }
    return CurrentPrinter();
}

TPrinter* SetPrinter(TPrinter* NewPrinter)
{
    // Creates the process's own printer if there is none yet, so the result is never null and can
    // be passed back to restore it. NewPrinter stays owned by the caller and must outlive its time
    // as the current one.
    TPrinter* previous = Printer();
    CurrentPrinter() = NewPrinter;
    return previous;
}
