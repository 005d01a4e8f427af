#pragma once
// TVirtualPrinter: what the grid's print run draws through. Every operation goes to the current
// process-wide printer, looked up anew on each call, so a print preview can stand its own printer
// in for a while (or derive its own virtual printer that records pages instead).
#include "platform/forms/printer.h"

#include <QString>
#include <QStringList>

class TVirtualPrinter {
public:
    TVirtualPrinter() = default;
    TVirtualPrinter(const TVirtualPrinter&) = delete;
    TVirtualPrinter& operator=(const TVirtualPrinter&) = delete;
    virtual ~TVirtualPrinter() = default;

    virtual bool GetAborted();
    virtual TCanvas* GetCanvas();
    virtual TPrinterCapabilities GetCapabilities();
    virtual QStringList GetFonts();
    virtual HDC GetHandle();
    virtual int GetCopies();
    virtual TPrinterOrientation GetOrientation();
    virtual int GetPageHeight();
    virtual int GetPageWidth();
    virtual int GetPageNumber();
    virtual bool GetPrinting();
    virtual QString GetTitle();
    // The whole sheet, taking the unprintable border as alike on both sides.
    virtual int GetFullPageWidth();
    virtual int GetFullPageHeight();
    virtual int GetPrinterIndex();
    virtual QStringList GetPrinters();
    virtual void SetPrinterIndex(int Value);
    virtual void SetCopies(int Value);
    virtual void SetOrientation(TPrinterOrientation Value);
    virtual void SetTitle(const QString& Value);
    virtual void Abort();
    virtual void BeginDoc();
    virtual void EndDoc();
    virtual void NewPage();
    // A printer is known here by its name alone: the driver and the port are empty and there is
    // no device mode (0).
    virtual void GetPrinter(QString& Device, QString& Driver, QString& Port, intptr_t& DeviceMode);
    // Selects the printer named Device (EPrinter when there is none); the others are not used.
    virtual void SetPrinter(const QString& Device, const QString& Driver, const QString& Port,
                            intptr_t DeviceMode);
    // LOGPIXELSX, LOGPIXELSY and the PHYSICAL* values of the selected printer, also before a job
    // starts (the print run checks its margins before it starts the job).
    virtual int GetDeviceCaps(int Index);
};

// The one virtual printer of the process, made on first use.
TVirtualPrinter* VirtualPrinter();
