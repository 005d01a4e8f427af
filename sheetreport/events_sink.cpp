#include "sheetreport/events_sink.h"

#include "platform/rtl/collation.h"
#include "sheetreport/temp_files.h"

#include <cstdlib>

namespace {

TxlEventsSink* ProcessSink = nullptr;

// A new private instance; one that cannot be started is the report's own error.
ISpreadsheetApplicationPtr StartApplication()
{
    ISpreadsheetApplicationPtr application;
    try {
        application = CreateSpreadsheetApplication();
    } catch (ESpreadsheetError&) {
        throw Eg2ReportError(sg2CreateApplication);
    }
    if (!application)
        throw Eg2ReportError(sg2CreateApplication);
    return application;
}

void ReleaseAtExit()
{
    TxlEventsSink::Release();
}

} // namespace

TxlEventsSink::TxlEventsSink(ISpreadsheetApplicationPtr Application, bool CreatedHere)
    : FCreatedHere(CreatedHere), FApplication(std::move(Application))
{
    if (!FApplication)
        throw Eg2ReportError(sg2SinkNotConnected);
    FApplication->SetOnWorkbookBeforeClose([this](const IWorkbookPtr&) { WorkbookBeforeClose(); });
    FConnected = true;
}

TxlEventsSink::~TxlEventsSink()
{
    Unadvise();
    if (!FDead) {
        // Nothing may leave a destructor; an application that fails here is gone anyway.
        try {
            FApplication->SetOnWorkbookBeforeClose(nullptr);
            if (CanQuit())
                FApplication->Quit();
            else
                ShowExcel();
        } catch (Exception&) {
        }
    }
    FApplication.reset();
    for (const QString& folder : FTempPaths) {
        // One folder that cannot be cleaned keeps no other from being cleaned.
        try {
            DeleteTempFiles(folder, TempWorkbookMask, TempWorkbookMarker);
        } catch (Exception&) {
        }
    }
}

TxlEventsSink* TxlEventsSink::Instance()
{
    return ProcessSink;
}

TxlEventsSink* TxlEventsSink::Obtain(TxlReportG2* Report)
{
    if (ProcessSink && !ProcessSink->Connected())
        Release();
    if (ProcessSink && !ProcessSink->IsAlive()) {
        ProcessSink->FDead = true;
        Release();
    }
    if (!ProcessSink) {
        // The application is made before the exit handler is registered, so the handler runs
        // while what the application stands on still exists.
        auto sink = std::make_unique<TxlEventsSink>(StartApplication(), true);
        static const bool registered = std::atexit(ReleaseAtExit) == 0;
        (void)registered;
        ProcessSink = sink.release();
    }
    ProcessSink->AddReport(Report);
    return ProcessSink;
}

void TxlEventsSink::Release()
{
    delete std::exchange(ProcessSink, nullptr);
}

bool TxlEventsSink::IsAlive() const
{
    try {
        FApplication->Workbooks()->Count();
        return true;
    } catch (ESpreadsheetDisconnected&) {
        return false;
    }
}

void TxlEventsSink::AddReport(TxlReportG2* Report)
{
    FDesigning = FDesigning || Report->GetComponentState().Contains(csDesigning);
    FCollectedOptions = FCollectedOptions | Report->GetOptions();
    // The program's folder is resolved now: the sink may end after the program's application
    // object, which knows the folder.
    QString path = Report->GetTempPath();
    if (path.trimmed().isEmpty())
        path = ProgramFolder();
    for (const QString& known : FTempPaths) {
        if (AnsiSameText(known, path))
            return;
    }
    FTempPaths.append(path);
}

void TxlEventsSink::ShowExcel()
{
    if (!CanShow() || !FApplication || FDead)
        return;
    FApplication->SetInteractive(true);
    FApplication->SetVisible(true);
    if (FApplication->WindowState() == swsMinimized)
        FApplication->SetWindowState(swsNormal);
    FApplication->SetScreenUpdating(true);
    FApplication->SetDisplayAlerts(true);
}

void TxlEventsSink::Unadvise()
{
    FConnected = false;
}

bool TxlEventsSink::CanUnadvise() const
{
    return !FCollectedOptions.Contains(roOptimizeLaunch) || FDesigning;
}

bool TxlEventsSink::CanShow() const
{
    return !(FCollectedOptions.Contains(roHideExcel) && FCreatedHere);
}

bool TxlEventsSink::CanQuit() const
{
    return FApplication && !FDead && FCreatedHere && FApplication->Workbooks()->Count() == 0;
}

void TxlEventsSink::WorkbookBeforeClose()
{
    if (FConnected && CanUnadvise())
        Unadvise();
}
