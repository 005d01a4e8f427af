#pragma once
// TxlEventsSink: the process's one spreadsheet application, shared by every report and kept from
// one run to the next. The instance is always a private one started here; the sink listens to
// its workbooks closing, lets the instance go when no report asks to keep it, and at its end
// quits an instance with no workbook open (else shows it to the user) and deletes the temporary
// workbooks of the folders the reports registered.
#include "platform/spreadsheet/spreadsheet_application.h"
#include "sheetreport/xl_report.h"

#include <QStringList>

class TxlEventsSink {
public:
    TxlEventsSink(ISpreadsheetApplicationPtr Application, bool CreatedHere);
    TxlEventsSink(const TxlEventsSink&) = delete;
    TxlEventsSink& operator=(const TxlEventsSink&) = delete;
    ~TxlEventsSink();

    // The process's sink; nullptr before the first run and after a sink let its instance go.
    static TxlEventsSink* Instance();
    // The process's sink with a living application, registering Report with it: a sink whose
    // instance has died (the user quit it) is dropped and a new instance started, once.
    static TxlEventsSink* Obtain(TxlReportG2* Report);
    // Ends the process's sink (at the program's end, or when a run let the connection go).
    static void Release();

    const ISpreadsheetApplicationPtr& Application() const { return FApplication; }
    bool CreatedHere() const { return FCreatedHere; }
    bool Connected() const { return FConnected; }
    Tg2ReportOptionsSet CollectedOptions() const { return FCollectedOptions; }
    const QStringList& TempPaths() const { return FTempPaths; }

    // Adds the report's options and temporary folder.
    void AddReport(TxlReportG2* Report);
    // After a run (and before finishing in any mode but building) a hidden run is forgotten.
    void ForgetHideExcel() { FCollectedOptions.Exclude(roHideExcel); }
    // Makes the application usable and visible, unless a report asked to keep it hidden.
    void ShowExcel();
    // Stops listening; the process's sink is let go at the next Release or Obtain.
    void Unadvise();
    bool CanUnadvise() const;
    bool CanShow() const;
    bool CanQuit() const;

private:
    // A workbook of the application is about to close.
    void WorkbookBeforeClose();
    bool IsAlive() const;

    bool FDesigning = false;
    bool FCreatedHere;
    QStringList FTempPaths;
    bool FConnected = false;
    // Set when the application was found gone: nothing is asked of it any more.
    bool FDead = false;
    Tg2ReportOptionsSet FCollectedOptions;
    ISpreadsheetApplicationPtr FApplication;
};
