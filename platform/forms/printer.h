#pragma once
// TPrinter: the printer the programs print on, over QPrinter. Sizes are device pixels of the
// printable area, whose top-left corner is the canvas's origin. The installed printers are listed
// first and the last entry prints into a PDF file, so printing works on a machine without
// printers (it is then the default). One process-wide printer is reached through Printer();
// another may stand in for it for a while (SetPrinter), as a print preview does with its own.
#include "platform/forms/canvas.h"
#include "platform/rtl/exceptions.h"

#include <QStringList>
#include <memory>

class QPainter;
class QPrinter;

LT_EXCEPTION_CLASS(EPrinter, Exception);

enum TPrinterOrientation { poPortrait, poLandscape };
enum TPrinterCapability { pcCopies, pcOrientation, pcCollation };
using TPrinterCapabilities = TSet<TPrinterCapability>;

// The device capabilities of a printer beyond the screen's, for TPrinter::GetDeviceCaps.
enum : int {
    HORZSIZE = 4, // printable width in millimetres
    VERTSIZE = 6,
    PHYSICALWIDTH = 110, // the whole sheet in device pixels
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112, // the unprintable border at the left and top
    PHYSICALOFFSETY = 113,
};

class TPrinter {
public:
    TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;
    ~TPrinter();

    QStringList GetPrinters() const;
    // -1 selects the default printer. Raises EPrinter while printing or for an index out of range.
    int GetPrinterIndex() const;
    void SetPrinterIndex(int Value);
    // The file the PDF entry prints into; setting a name selects that entry, an empty one the
    // default printer.
    void SetOutputFileName(const QString& Value);

    // Starts a job with page 1 open. Raises EPrinter while printing, when the PDF entry has no
    // file, or when the device refuses the job.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    // Drops the job (a PDF file begun is removed); Aborted stays true until the next BeginDoc.
    void Abort();
    bool GetPrinting() const { return FPrinting; }
    bool GetAborted() const { return FAborted; }
    int GetPageNumber() const { return FPageNumber; }

    // Draws on the page while printing; drawing at any other time raises EPrinter.
    TCanvas* GetCanvas() const;
    // The canvas's DC while printing, else nullptr.
    HDC GetHandle() const;

    int GetPageWidth() const;
    int GetPageHeight() const;
    TPrinterOrientation GetOrientation() const;
    void SetOrientation(TPrinterOrientation Value);
    // The name of the job; it takes effect at the next BeginDoc.
    QString GetTitle() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    int GetCopies() const { return FCopies; }
    void SetCopies(int Value);
    // Dots per inch of the device (as a set-up dialog may change it); raises EPrinter while
    // printing.
    void SetResolution(int DotsPerInch);
    TPrinterCapabilities GetCapabilities() const;
    QStringList GetFonts() const;
    // LOGPIXELSX/Y, HORZRES/VERTRES, HORZSIZE/VERTSIZE and the PHYSICAL* values of the selected
    // printer, whether printing or not; 0 for anything else.
    int GetDeviceCaps(int Index) const;

    // For the print and printer set-up dialogs, which change it in place.
    QPrinter* QtPrinter() const { return FQtPrinter.get(); }

private:
    class TPrinterCanvas;
    void CheckPrinting(bool Value) const;
    bool IsPdfSelected() const;
    void SelectPdf();
    void SelectDevice(const QString& Name);
    void FinishJob();

    std::unique_ptr<QPrinter> FQtPrinter;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TPrinterCanvas> FCanvas;
    QString FTitle;
    int FCopies = 1;
    int FPageNumber = 0;
    bool FPrinting = false;
    bool FAborted = false;
};

// The current process-wide printer (the process's own unless another stands in).
TPrinter* Printer();
// Makes NewPrinter the current one (nullptr: the process's own again); returns the previous.
TPrinter* SetPrinter(TPrinter* NewPrinter);
