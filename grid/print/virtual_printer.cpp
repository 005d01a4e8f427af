/*
 * Passes the print run's requests to whatever Printer() returns at that moment and keeps no state
 * of its own, so a printer exchanged between two calls takes effect with the next one. Beyond
 * plain forwarding it works out the size of the whole sheet from the printable page and its
 * border, and it translates between a printer's name and its index in the printer list.
 */
#include "grid/print/virtual_printer.h"

bool TVirtualPrinter::GetAborted()
{
    return Printer()->GetAborted();
}

TCanvas* TVirtualPrinter::GetCanvas()
{
    return Printer()->GetCanvas();
}

TPrinterCapabilities TVirtualPrinter::GetCapabilities()
{
    return Printer()->GetCapabilities();
}

QStringList TVirtualPrinter::GetFonts()
{
    return Printer()->GetFonts();
}

HDC TVirtualPrinter::GetHandle()
{
    return Printer()->GetHandle();
}

int TVirtualPrinter::GetCopies()
{
    return Printer()->GetCopies();
}

TPrinterOrientation TVirtualPrinter::GetOrientation()
{
    return Printer()->GetOrientation();
}

int TVirtualPrinter::GetPageHeight()
{
    return Printer()->GetPageHeight();
}

int TVirtualPrinter::GetPageWidth()
{
    return Printer()->GetPageWidth();
}

int TVirtualPrinter::GetPageNumber()
{
    return Printer()->GetPageNumber();
}

bool TVirtualPrinter::GetPrinting()
{
    return Printer()->GetPrinting();
}

QString TVirtualPrinter::GetTitle()
{
    return Printer()->GetTitle();
}

int TVirtualPrinter::GetFullPageWidth()
{
    // The offset is the left border in device pixels, counted twice: a page 4760 wide with an
    // offset of 100 gives 4960.
    return Printer()->GetPageWidth() + 2 * Printer()->GetDeviceCaps(PHYSICALOFFSETX);
}

int TVirtualPrinter::GetFullPageHeight()
{
    return Printer()->GetPageHeight() + 2 * Printer()->GetDeviceCaps(PHYSICALOFFSETY);
}

int TVirtualPrinter::GetPrinterIndex()
{
    return Printer()->GetPrinterIndex();
}

QStringList TVirtualPrinter::GetPrinters()
{
    return Printer()->GetPrinters();
}

void TVirtualPrinter::SetPrinterIndex(int Value)
{
    Printer()->SetPrinterIndex(Value);
}

void TVirtualPrinter::SetCopies(int Value)
{
    Printer()->SetCopies(Value);
}

void TVirtualPrinter::SetOrientation(TPrinterOrientation Value)
{
    Printer()->SetOrientation(Value);
}

void TVirtualPrinter::SetTitle(const QString& Value)
{
    Printer()->SetTitle(Value);
}

void TVirtualPrinter::Abort()
{
    Printer()->Abort();
}

void TVirtualPrinter::BeginDoc()
{
    Printer()->BeginDoc();
}

void TVirtualPrinter::EndDoc()
{
    Printer()->EndDoc();
}

void TVirtualPrinter::NewPage()
{
    Printer()->NewPage();
}

void TVirtualPrinter::GetPrinter(QString& Device, QString& Driver, QString& Port,
                                 intptr_t& DeviceMode)
{
    const int index = Printer()->GetPrinterIndex();
    const QStringList printers = Printer()->GetPrinters();
    // An index outside the list, such as -1, gives an empty name instead of a read past the list.
    Device = index >= 0 && index < printers.size() ? printers.at(index) : QString();
    Driver.clear();
    Port.clear();
    DeviceMode = 0;
}

void TVirtualPrinter::SetPrinter(const QString& Device, const QString&, const QString&, intptr_t)
{
    // The name must match exactly, case included. An unknown name throws before the index is set,
    // so the selected printer stays as it was.
    const int index = int(Printer()->GetPrinters().indexOf(Device));
    if (index < 0)
        throw EPrinter(QStringLiteral("Printer selected is not valid"));
    Printer()->SetPrinterIndex(index);
}

int TVirtualPrinter::GetDeviceCaps(int Index)
{
    return Printer()->GetDeviceCaps(Index);
}

TVirtualPrinter* VirtualPrinter()
{
    // Constructed on the first call and owned by this function, so callers must not delete it.
    static TVirtualPrinter printer;
    return &printer;
}
