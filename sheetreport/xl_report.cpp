/*
 * Carries a report from a template file to a finished workbook in the spreadsheet application.
 * MakeReport starts RunReport, which connects, opens the template as a new workbook, lets the data
 * sources fill it between the macros and options, then activates, saves or previews the result.
 * The application objects are member pointers set while connecting and building and dropped by
 * Disconnect, so the build steps work only between the two. FRunMode steers the run: progress is
 * reported only while it is rmBuilding, and a handled failure turns it to rmFailed. Success and
 * failure both lead to EndRun, which disconnects and returns the mode to idle.
 */
#include "sheetreport/xl_report.h"

#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/rtl/type_registry.h"
#include "sheetreport/data_sources.h"
#include "sheetreport/dde_client.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/sheet_utils.h"
#include "sheetreport/temp_files.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr auto TempSheetName = "G2TempSheet";

QString FileNamePart(const QString& Path)
{
    return QFileInfo(Path).fileName();
}

} // namespace

// The defaults given here for Options and DataExportMode repeat the initial values of FOptions and
// FDataExportMode in the class; change them together.
LT_BEGIN_CLASS(TxlReportG2, TComponent)
    LT_PROPERTY(DataSources, GetDataSources, SetDataSources)
    LT_PROPERTY(ActiveSheet, GetActiveSheet, SetActiveSheet)
    LT_PROPERTY(XLSTemplate, GetXLSTemplate, SetXLSTemplate)
    LT_PROPERTY(TempPath, GetTempPath, SetTempPath)
    LT_PROPERTY(MacroBefore, GetMacroBefore, SetMacroBefore)
    LT_PROPERTY(MacroAfter, GetMacroAfter, SetMacroAfter)
    LT_PROPERTY_DEFAULT(Options, GetOptions, SetOptions, g2DefaultReportOptions)
    LT_PROPERTY_DEFAULT(DataExportMode, GetDataExportMode, SetDataExportMode, demDDE)
    LT_PROPERTY(ExtReportOptions, GetExtReportOptions, SetExtReportOptions)
    LT_PROPERTY(ExtSheetOptions, GetExtSheetOptions, SetExtSheetOptions)
    LT_PROPERTY(ExtRangeOptions, GetExtRangeOptions, SetExtRangeOptions)
    LT_PROPERTY(ExtColumnOptions, GetExtColumnOptions, SetExtColumnOptions)
    LT_EVENT(OnBeforeBuild)
    LT_EVENT(OnAfterBuild)
    LT_EVENT(OnReportOption)
    LT_EVENT(OnSheetOption)
    LT_EVENT(OnRangeOption)
    LT_EVENT(OnColumnOption)
    LT_EVENT(OnMacro)
    LT_EVENT(OnProgress)
    LT_EVENT(OnBeforeWorkbookSave)
    LT_EVENT(OnTargetBookSheetName)
    LT_EVENT(OnError)
LT_END_CLASS

TxlReportG2::TxlReportG2(TComponent* AOwner)
    : TComponent(AOwner), FDataSources(std::make_unique<Tg2DataSources>(this)),
      FExtReportOptions(std::make_unique<TStringList>()),
      FExtSheetOptions(std::make_unique<TStringList>()),
      FExtRangeOptions(std::make_unique<TStringList>()),
      FExtColumnOptions(std::make_unique<TStringList>()),
      FCollectedReportOptions(std::make_unique<TStringList>()), FDDEClient(new Tg2DDEClient(this))
{
}

TxlReportG2* TxlReportG2::CreateWith(TComponent* AOwner, const QString& XLSTemplate,
                                     const QString& ActiveSheet, const QString& MacroBefore,
                                     const QString& MacroAfter, Tg2ReportOptionsSet Options,
                                     const QString& TempPath, Tg2ReportHandleEvent OnBeforeBuild,
                                     Tg2ReportHandleEvent OnAfterBuild)
{
    auto* report = new TxlReportG2(AOwner);
    report->SetXLSTemplate(XLSTemplate);
    report->SetActiveSheet(ActiveSheet);
    report->SetMacroBefore(MacroBefore);
    report->SetMacroAfter(MacroAfter);
    report->SetOptions(Options);
    report->SetTempPath(TempPath);
    report->FOnBeforeBuild = std::move(OnBeforeBuild);
    report->FOnAfterBuild = std::move(OnAfterBuild);
    report->SetDataExportMode(demDDE);
    return report;
}

TxlReportG2::~TxlReportG2()
{
    // A virtual call from a destructor runs this class's Disconnect, not that of a derived class,
    // which is already gone by now.
    Disconnect();
}

void TxlReportG2::SetDataSources(Tg2DataSources* Value)
{
    // The collection object stays the same and only takes over the contents of Value, so a pointer
    // got from GetDataSources remains valid.
    FDataSources->Assign(Value);
}

// Passes a change of the auto-open and auto-close options on to every data source. Only an option
// that differs from the current set is passed on, so a source's own setting survives when other
// options change: adding roAutoSave leaves each source's rgoAutoOpen as it was.
void TxlReportG2::SetOptions(Tg2ReportOptionsSet Value)
{
    if (Value == FOptions)
        return;
    const auto mirror = [&](Tg2ReportOptions Option, Tg2RangeOptions RangeOption) {
        if (Value.Contains(Option) == FOptions.Contains(Option))
            return;
        for (int i = 0; i < FDataSources->Count(); ++i) {
            Tg2DataSource* source = FDataSources->Items(i);
            Tg2RangeOptionsSet options = source->GetOptions();
            if (Value.Contains(Option))
                options.Include(RangeOption);
            else
                options.Exclude(RangeOption);
            source->SetOptions(options);
        }
    };
    mirror(roAutoOpen, rgoAutoOpen);
    mirror(roAutoClose, rgoAutoClose);
    // Stored last, because mirror compares the new set with the old one in FOptions.
    FOptions = Value;
}

// Keeps the option words in upper case, whatever case they were given in: "Total" is stored as
// "TOTAL". A null Value empties the list. The early return compares with the stored upper-case
// text, so giving "Total" again assigns it once more with the same result.
void TxlReportG2::SetExtOptions(TStringList& Target, TStrings* Value)
{
    if (Value && Target.Text() == Value->Text())
        return;
    Target.BeginUpdate();
    if (Value)
        Target.Assign(Value);
    else
        Target.Clear();
    Target.SetText(Target.Text().toUpper());
    Target.EndUpdate();
}

void TxlReportG2::SetExtReportOptions(TStrings* Value)
{
    SetExtOptions(*FExtReportOptions, Value);
}

void TxlReportG2::SetExtSheetOptions(TStrings* Value)
{
    SetExtOptions(*FExtSheetOptions, Value);
}

void TxlReportG2::SetExtRangeOptions(TStrings* Value)
{
    SetExtOptions(*FExtRangeOptions, Value);
}

void TxlReportG2::SetExtColumnOptions(TStrings* Value)
{
    SetExtOptions(*FExtColumnOptions, Value);
}

bool TxlReportG2::IsMultisheet() const
{
    // The sheet is found by the scan at the start of BuildReport, so the answer means something
    // only after that.
    return FDataSources->MasterSource() && FMultisheetSheet;
}

void TxlReportG2::AssignTo(TPersistent* Dest)
{
    auto* dest = ObjectAs<TxlReportG2>(Dest);
    if (!dest) {
        TComponent::AssignTo(Dest);
        return;
    }
    dest->SetActiveSheet(FActiveSheet);
    dest->SetXLSTemplate(FXLSTemplate);
    dest->SetTempPath(FTempPath);
    dest->SetMacroBefore(FMacroBefore);
    dest->SetMacroAfter(FMacroAfter);
    // Set before the sources are added below, so that the change is not passed on to the added
    // ones and they keep the range options copied from their originals.
    dest->SetOptions(FOptions);
    dest->SetDataExportMode(FDataExportMode);
    dest->SetExtReportOptions(FExtReportOptions.get());
    dest->SetExtSheetOptions(FExtSheetOptions.get());
    dest->SetExtRangeOptions(FExtRangeOptions.get());
    dest->SetExtColumnOptions(FExtColumnOptions.get());
    dest->FOnBeforeBuild = FOnBeforeBuild;
    dest->FOnAfterBuild = FOnAfterBuild;
    dest->FOnReportOption = FOnReportOption;
    dest->FOnSheetOption = FOnSheetOption;
    dest->FOnRangeOption = FOnRangeOption;
    dest->FOnColumnOption = FOnColumnOption;
    dest->FOnMacro = FOnMacro;
    dest->FOnProgress = FOnProgress;
    dest->SetTag(GetTag());
    dest->FOnBeforeWorkbookSave = FOnBeforeWorkbookSave;
    for (int i = 0; i < FDataSources->Count(); ++i)
        dest->GetDataSources()->Add()->Assign(FDataSources->Items(i));
}

void TxlReportG2::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent == this)
        return;
    for (int i = 0; i < FDataSources->Count(); ++i) {
        Tg2DataSource* source = FDataSources->Items(i);
        // A dataset on its way out must not stay referenced by a source, which would otherwise
        // read a dead object in the next build.
        if (source->GetDataSet() == AComponent)
            source->SetDataSet(nullptr);
    }
}

bool TxlReportG2::MakeReport(bool Preview)
{
    RunReport(rmBuilding, Preview);
    return FBuilt;
}

// Two levels of handling: the inner one sees failures while connecting and building and closes the
// half-built workbook, the outer one reports the error. A failure in FinishReport passes only the
// outer level, so a complete workbook that could not be saved stays open.
void TxlReportG2::RunReport(quint8 Mode, bool Preview)
{
    // With two data sources the maximum starts at 35. It may still grow, since DoProgress also
    // takes a change of the maximum.
    FMax = 10 * FDataSources->Count() + 15;
    FPosition = 0;
    FRunMode = Mode;
    FBuilt = false;
    try {
        DoProgress(1, 0);
        try {
            ConnectExcel();
            DoProgress(1, 0);
            if (Mode == rmBuilding)
                BuildReport();
            else if (TxlEventsSink* sink = TxlEventsSink::Instance())
                sink->ForgetHideExcel();
        } catch (Exception&) {
            // Has to happen here: HandleError disconnects and so drops the pointer needed to close
            // the workbook.
            if (Mode == rmBuilding)
                CloseUnfinishedWorkbook();
            throw;
        }
        DoProgress(1, 0);
        FinishReport(Preview);
        DoProgress(1, 0);
        // Set only after FinishReport has returned, so a failed save or a missing active sheet
        // also makes MakeReport return false.
        FBuilt = true;
    } catch (Exception& E) {
        try {
            HandleError(E);
        } catch (...) {
            // Reached when HandleError raises the error again or a handler it calls throws; the
            // run is still ended before the caller sees the exception.
            EndRun();
            throw;
        }
    } catch (...) {
        EndRun();
        throw;
    }
    EndRun();
}

void TxlReportG2::EndRun()
{
    if (TxlEventsSink* sink = TxlEventsSink::Instance())
        sink->ForgetHideExcel();
    Disconnect();
    DoProgress(1, 0);
    FMax = 0;
    FPosition = 0;
    // Position 0 of 0 tells a progress display that the run is over. The mode must still be
    // rmBuilding for this to be reported, so rmIdle comes after it. After HandleError the mode is
    // rmFailed and the counters are only cleared.
    DoProgress(0, 0);
    FRunMode = rmIdle;
}

void TxlReportG2::DoProgress(int DeltaPosition, int DeltaMax)
{
    if (FRunMode != rmBuilding) {
        FPosition = 0;
        FMax = 0;
        return;
    }
    FPosition += DeltaPosition;
    FMax += DeltaMax;
    if (FOnProgress)
        FOnProgress(this, FPosition, FMax);
}

void TxlReportG2::ConnectExcel()
{
    TxlEventsSink* sink = TxlEventsSink::Obtain(this);
    FIXLSApp = sink->Application();
    if (!FIXLSApp)
        throw Eg2ReportError(sg2CreateApplication);
    FIXLSApp->SetDisplayAlerts(FOptions.Contains(roDisplayAlerts));
    FIXLSApp->SetInteractive(false);
    FIXLSApp->SetScreenUpdating(false);
    FIWorkbooks = FIXLSApp->Workbooks();
    // Workbooks are compared by file name without folder and without regard to case: a template
    // "reports/Sales.xlt" conflicts with an open "SALES.XLT" from any folder.
    const QString templateName = FileNamePart(FXLSTemplate);
    for (int i = 1; i <= FIWorkbooks->Count(); ++i) {
        if (FIWorkbooks->Item(i)->Name().toUpper() == templateName.toUpper())
            throw Eg2ReportError(sg2TemplateOpen, templateName);
    }
    if (FRunMode == rmBuilding)
        OpenTemplate();
    if (!FIWorkbook)
        throw Eg2ReportError(sg2WorkbookNotFound, templateName);
    FIWorksheet = FIWorkbook->ActiveSheet();
    FIWorksheets = FIWorkbook->Worksheets();
    FINames = FIWorkbook->Names();
    FIXLSApp->SetPivotTableSelection(FOptions.Contains(roPivotTableSelection));
    // While this flag is on, the application ignores DDE requests, which the default export mode
    // demDDE relies on.
    if (FIXLSApp->IgnoreRemoteRequests())
        FIXLSApp->SetIgnoreRemoteRequests(false);
    InitR1C1Letters(*FIXLSApp);
    FMultisheetSheet.reset();
}

void TxlReportG2::OpenTemplate()
{
    const QString path = GetTemplateFileName();
    // The whole path tells the operator where the template was looked for.
    if (!QFileInfo(path).isFile())
        throw Eg2ReportError(sg2TemplateNotFound, path);
    FIWorkbook = FIWorkbooks->Add(path);
}

// A report whose build failed is no report: left open, it would outlive the program in the
// application, holding what the template became halfway (a template that is no workbook, read
// as text).
void TxlReportG2::CloseUnfinishedWorkbook()
{
    if (!FIWorkbook)
        return;
    // A failed close is swallowed, so that the caller rethrows the error that stopped the build
    // and not this one.
    try {
        FIWorkbook->Close(false);
    } catch (Exception&) {
    }
    FIWorkbook.reset();
}

// An absolute path is used as it is, a relative one with a slash starts from the current
// directory, and a bare name is looked for in the program folder: "sub/Sales.xlt" depends on the
// working directory, "Sales.xlt" does not. The last case simply joins two strings, so
// ProgramFolder must end with a separator.
QString TxlReportG2::GetTemplateFileName() const
{
    if (FXLSTemplate.isEmpty())
        throw Eg2ReportError(sg2XLSTemplateEmpty);
    const QFileInfo info(FXLSTemplate);
    if (info.isAbsolute())
        return FXLSTemplate;
    if (FXLSTemplate.contains(QLatin1Char('/')))
        return QDir::current().absoluteFilePath(FXLSTemplate);
    return ProgramFolder() + FXLSTemplate;
}

void TxlReportG2::BuildReport()
{
    if (!FIXLSApp)
        return;
    // Clears the collected options on every way out of the build, exceptions included, so none
    // leak into the next run.
    struct TBuildEnd {
        TxlReportG2* Report;
        ~TBuildEnd() { Report->FCollectedReportOptions->Clear(); }
    } buildEnd{this};
    FITempSheet = FIWorksheets->Add(QString::fromLatin1(TempSheetName));
    FITempSheet->SetVisible(svVeryHidden);
    DoProgress(1, 0);
    // Must come before the choice between BuildMultisheet and BuildAll below, which depends on
    // FMultisheetSheet. If several sheets hold the option, the last one is kept.
    ForEachReportSheet([this](const IWorksheetPtr& sheet) {
        if (ReadMultisheetOption(sheet))
            FMultisheetSheet = sheet;
    });
    DoBeforeBuild();
    DoProgress(1, 0);
    // Anything an OnBeforeBuild handler put into this list is dropped here.
    FCollectedReportOptions->Clear();
    DoProgress(1, 0);
    RunMacro(nullptr, g2StageBefore, FMacroBefore);
    DoProgress(1, 0);
    FNamedRowCounter = 4;
    if (IsMultisheet())
        FDataSources->BuildMultisheet();
    else
        FDataSources->BuildAll();
    DoProgress(1, 0);
    // The sheets are counted anew for this pass, so those added while the data was built get their
    // options too.
    ForEachReportSheet([this](const IWorksheetPtr& sheet) { ApplySheetOptions(sheet); });
    DoProgress(1, 0);
    ApplyReportOptions();
    DoProgress(1, 0);
    RunMacro(nullptr, g2StageAfter, FMacroAfter);
    DoProgress(1, 0);
    DoAfterBuild();
    DoProgress(1, 0);
}

// The hidden sheet is told by its place, asked once: asking every sheet its name would cost a
// call to the application per sheet. The sheets are counted once too, before the first action.
void TxlReportG2::ForEachReportSheet(const std::function<void(const IWorksheetPtr&)>& Action)
{
    const int tempIndex = FITempSheet->Index();
    const int count = FIWorksheets->Count();
    // With four sheets and the hidden one in second place, the action gets sheets 1, 3 and 4. An
    // action that adds, removes or moves sheets shifts these positions under the loop.
    for (int i = 1; i <= count; ++i) {
        if (i != tempIndex)
            Action(FIWorksheets->Item(i));
    }
}

void TxlReportG2::FinishReport(bool Preview)
{
    if (!FIXLSApp)
        return;
    if (TxlEventsSink* sink = TxlEventsSink::Instance())
        sink->ShowExcel();
    if (FRunMode != rmBuilding)
        return;
    // Activation precedes saving, so the saved file carries the chosen sheet and cell. With
    // roHideExcel the workbook is only saved, neither activated nor previewed.
    if (!FOptions.Contains(roHideExcel))
        ActivateFinishedSheet();
    SaveWorkbook();
    if (FOptions.Contains(roHideExcel))
        return;
    if (!FIXLSApp->CanShow())
        KeepUnshownWorkbook();
    else if (Preview)
        FIWorkbook->PrintPreview(false);
}

// Selecting a cell activates its sheet too.
void TxlReportG2::ActivateFinishedSheet()
{
    if (!FActiveSheet.trimmed().isEmpty()) {
        try {
            FIWorksheet = FIWorksheets->Item(FActiveSheet);
            FIWorksheet->Range(QStringLiteral("A1"), QStringLiteral("A1"))->Select();
        } catch (Exception&) {
            // A sheet named by the user is a demand, unlike the courtesy below: any failure here,
            // even of the selection itself, is reported as a missing sheet and ends the run before
            // saving.
            throw Eg2ReportError(sg2WorksheetNotFound, FActiveSheet);
        }
        return;
    }
    // Only a courtesy: the report is complete whichever cell is selected.
    try {
        if (FIWorksheet && !FIWorkbook->HasActiveChart())
            FIWorksheet->Range(QStringLiteral("A1"), QStringLiteral("A1"))->Select();
    } catch (Exception&) {
    }
}

// May run twice in a failed run, from HandleError and again from EndRun; the second time the
// pointers are already empty. Dropping the workbook pointer does not close the workbook, which is
// left to the user.
void TxlReportG2::Disconnect()
{
    FIWorksheets.reset();
    FMultisheetSheet.reset();
    FINames.reset();
    FIWorksheet.reset();
    FITempSheet.reset();
    FIWorkbook.reset();
    FIWorkbooks.reset();
    FIXLSApp.reset();
    TxlEventsSink* sink = TxlEventsSink::Instance();
    if (sink && sink->CanUnadvise()) {
        sink->Unadvise();
        TxlEventsSink::Release();
    }
}

void TxlReportG2::HandleError(Exception& E)
{
    // Set first, so that DoProgress stays silent from here on.
    FRunMode = rmFailed;
    bool isRaised = false;
    bool showMessage = true;
    // Called before the dialog, so a handler can reword the message, suppress the dialog or ask
    // for the error to be raised again.
    if (FOnError)
        FOnError(this, E, isRaised, showMessage);
    if (showMessage)
        MessageDlg(E.Message(), mtError, TMsgDlgButtons{mbCancel});
    // The user is to see what was built so far; an application that refuses (it died, which
    // may be the very failure) must not hide the first error behind a second one.
    try {
        if (TxlEventsSink* sink = TxlEventsSink::Instance())
            sink->ShowExcel();
    } catch (Exception&) {
    }
    if (FIXLSApp)
        Disconnect();
    if (::Application && !::Application->GetComponentState().Contains(csDestroying) &&
        ::Application->MainForm())
        ::Application->MainForm()->BringToFront();
    // Rethrows the exception being handled by the caller, so HandleError may only be called from
    // inside a catch block; elsewhere this would terminate the program.
    if (isRaised)
        throw;
}

void TxlReportG2::DoBeforeBuild()
{
    if (FOnBeforeBuild)
        FOnBeforeBuild(this);
}

void TxlReportG2::DoAfterBuild()
{
    if (FOnAfterBuild)
        FOnAfterBuild(this);
}

void TxlReportG2::DoBeforeWorkbookSave(QString& Name, QString& Path, bool Save)
{
    // Name and Path are passed by reference: what the handler writes into them reaches the caller.
    if (FOnBeforeWorkbookSave)
        FOnBeforeWorkbookSave(this, Name, Path, Save);
}

void TxlReportG2::DoReportOption(const QString& Option, const IWorkbookPtr& Workbook)
{
    if (FOnReportOption)
        FOnReportOption(this, Option, Workbook);
}

void TxlReportG2::DoSheetOption(const QString& Option, const IWorksheetPtr& Worksheet)
{
    if (FOnSheetOption)
        FOnSheetOption(this, Option, Worksheet);
}

void TxlReportG2::DoRangeOption(Tg2DataSource* DataSource, const QString& Option,
                                const ISheetRangePtr& Range)
{
    if (FOnRangeOption)
        FOnRangeOption(DataSource, Option, Range);
}

void TxlReportG2::DoColumnOption(Tg2DataSource* DataSource, const QString& Option,
                                 const ISheetRangePtr& Range)
{
    if (FOnColumnOption)
        FOnColumnOption(DataSource, Option, Range);
}

// With a data source only that source's OnMacro is asked, with no fallback to the report's.
// Without one, the report's handler is asked for the before and after stages only. The macro
// itself runs in every case, handler or not.
void TxlReportG2::RunMacro(Tg2DataSource* DataSource, Tg2Stage MacroType, const QString& MacroName)
{
    if (MacroName.trimmed().isEmpty())
        return;
    Tg2MacroArgs args;
    // A handler sets just the arguments its macro takes; the rest of the thirty stay omitted.
    args.fill(OmittedArgument());
    try {
        if (DataSource) {
            if (DataSource->FOnMacro)
                DataSource->FOnMacro(this, DataSource, MacroType, MacroName, args);
        } else if ((MacroType == g2StageBefore || MacroType == g2StageAfter) && FOnMacro) {
            FOnMacro(this, nullptr, MacroType, MacroName, args);
        }
        FIXLSApp->Run(MacroName, QList<Variant>(args.begin(), args.end()));
    } catch (Exception&) {
        // The handler runs inside the same try, so an Exception it throws is also reported as an
        // error of this macro.
        throw Eg2ReportError(sg2MacroError, MacroName);
    }
}
