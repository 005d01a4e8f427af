#pragma once
// TxlReportG2: the report component. One run opens its template as a new workbook in the
// process's spreadsheet application, builds its data sources into it, carries out the option
// words of the sheets' A1 and A2 cells and of Options, saves or not, and leaves the finished
// workbook open for the user. Every failure of a run ends in one dialog (HandleError);
// MakeReport tells the caller whether the workbook was built.
#include "platform/rtl/component.h"
#include "platform/rtl/set.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/type_info.h"
#include "platform/rtl/variant.h"
#include "platform/spreadsheet/spreadsheet_application.h"
#include "sheetreport/report_error.h"

#include <array>
#include <functional>
#include <memory>

class TxlReportG2;
class Tg2DataSource;
class Tg2DataSources;
class Tg2DDEClient;

enum Tg2ReportOptions {
    roOptimizeLaunch,
    roNewInstance,
    roDisplayAlerts,
    roAddToMRU,
    roAutoSave,
    roUseTemp,
    roAutoSafe,
    roOnlyValues,
    roExtendOptions,
    roPivotTableSelection,
    roShowPivotBar,
    roAutoOpen,
    roAutoClose,
    roPivotMacro,
    roHideExcel
};
LT_REGISTER_ENUM(Tg2ReportOptions, roOptimizeLaunch, roNewInstance, roDisplayAlerts, roAddToMRU,
                 roAutoSave, roUseTemp, roAutoSafe, roOnlyValues, roExtendOptions,
                 roPivotTableSelection, roShowPivotBar, roAutoOpen, roAutoClose, roPivotMacro,
                 roHideExcel);
using Tg2ReportOptionsSet = TSet<Tg2ReportOptions>;
// Stored as 10245.
constexpr Tg2ReportOptionsSet g2DefaultReportOptions{roOptimizeLaunch, roDisplayAlerts, roAutoOpen,
                                                     roPivotMacro};

enum Tg2DataExportMode { demCSV, demVariant, demDDE };
LT_REGISTER_ENUM(Tg2DataExportMode, demCSV, demVariant, demDDE);

// The stage of a macro: 1 the generated pivot layout, 2 a "before" macro, 3 an "after" macro.
using Tg2Stage = int;
constexpr Tg2Stage g2StagePivot = 1;
constexpr Tg2Stage g2StageBefore = 2;
constexpr Tg2Stage g2StageAfter = 3;

// The thirty arguments a macro is run with; each starts as an omitted argument.
using Tg2MacroArgs = std::array<Variant, 30>;

// RunMode values.
enum : quint8 { rmIdle = 0, rmEditing = 1, rmBuilding = 2, rmFailed = 3 };

using Tg2ReportHandleEvent = std::function<void(TxlReportG2* Report)>;
using Tg2ReportExtOption =
    std::function<void(TxlReportG2* Report, const QString& Option, const IWorkbookPtr& AIWorkbook)>;
using Tg2SheetExtOption = std::function<void(TxlReportG2* Report, const QString& Option,
                                             const IWorksheetPtr& AIWorksheet)>;
using Tg2RangeExtOption = std::function<void(Tg2DataSource* DataSource, const QString& Option,
                                             const ISheetRangePtr& AIRange)>;
using Tg2ColumnExtOption = Tg2RangeExtOption;
using Tg2OnMacro =
    std::function<void(TxlReportG2* Report, Tg2DataSource* DataSource, Tg2Stage MacroType,
                       const QString& AMacroName, Tg2MacroArgs& Args)>;
using Tg2OnProgress = std::function<void(TxlReportG2* Report, int Position, int Max)>;
using Tg2OnBeforeWorkbookSave = std::function<void(TxlReportG2* Report, QString& WorkbookName,
                                                   QString& WorkbookPath, bool Save)>;
using Tg2OnTargetBookSheetName = std::function<void(
    TxlReportG2* Report, const IWorksheetPtr& ISheet, const IWorkbookPtr& ITargetWorkbook,
    QString& NewSheetName, bool& CloseTargetBook)>;
// The handler may change the exception's message, whether it is raised again to the caller and
// whether the dialog shows it.
using Tg2OnError = std::function<void(TxlReportG2* Report, Exception& AException, bool& IsRaised,
                                      bool& ShowMessage)>;

class TxlReportG2 : public TComponent {
    LT_DECLARE_CLASS(TxlReportG2)
public:
    explicit TxlReportG2(TComponent* AOwner);
    // The plain constructor, then these properties (Options and TempPath through their setters).
    static TxlReportG2* CreateWith(TComponent* AOwner, const QString& XLSTemplate,
                                   const QString& ActiveSheet, const QString& MacroBefore,
                                   const QString& MacroAfter, Tg2ReportOptionsSet Options,
                                   const QString& TempPath, Tg2ReportHandleEvent OnBeforeBuild,
                                   Tg2ReportHandleEvent OnAfterBuild);
    ~TxlReportG2() override;

    // Builds the report; true when the workbook was built (a failure has shown its dialog).
    // With Preview (and without roHideExcel) the workbook ends in the print preview.
    bool MakeReport(bool Preview);

    // Published properties.
    Tg2DataSources* GetDataSources() const { return FDataSources.get(); }
    void SetDataSources(Tg2DataSources* Value);
    QString GetActiveSheet() const { return FActiveSheet; }
    void SetActiveSheet(const QString& Value) { FActiveSheet = Value; }
    QString GetXLSTemplate() const { return FXLSTemplate; }
    void SetXLSTemplate(const QString& Value) { FXLSTemplate = Value; }
    QString GetTempPath() const { return FTempPath; }
    virtual void SetTempPath(const QString& Value);
    QString GetMacroBefore() const { return FMacroBefore; }
    void SetMacroBefore(const QString& Value) { FMacroBefore = Value; }
    QString GetMacroAfter() const { return FMacroAfter; }
    void SetMacroAfter(const QString& Value) { FMacroAfter = Value; }
    Tg2ReportOptionsSet GetOptions() const { return FOptions; }
    void SetOptions(Tg2ReportOptionsSet Value);
    Tg2DataExportMode GetDataExportMode() const { return FDataExportMode; }
    void SetDataExportMode(Tg2DataExportMode Value) { FDataExportMode = Value; }
    TStrings* GetExtReportOptions() const { return FExtReportOptions.get(); }
    void SetExtReportOptions(TStrings* Value);
    TStrings* GetExtSheetOptions() const { return FExtSheetOptions.get(); }
    void SetExtSheetOptions(TStrings* Value);
    TStrings* GetExtRangeOptions() const { return FExtRangeOptions.get(); }
    void SetExtRangeOptions(TStrings* Value);
    TStrings* GetExtColumnOptions() const { return FExtColumnOptions.get(); }
    void SetExtColumnOptions(TStrings* Value);

    Tg2ReportHandleEvent FOnBeforeBuild;
    Tg2ReportHandleEvent FOnAfterBuild;
    Tg2ReportExtOption FOnReportOption;
    Tg2SheetExtOption FOnSheetOption;
    Tg2RangeExtOption FOnRangeOption;
    Tg2ColumnExtOption FOnColumnOption;
    Tg2OnMacro FOnMacro;
    Tg2OnProgress FOnProgress;
    Tg2OnBeforeWorkbookSave FOnBeforeWorkbookSave;
    Tg2OnTargetBookSheetName FOnTargetBookSheetName;
    Tg2OnError FOnError;

    // Working state that the data sources and the option routines read during a build.
    quint8 RunMode() const { return FRunMode; }
    int Position() const { return FPosition; }
    int Max() const { return FMax; }
    int NamedRowCounter() const { return FNamedRowCounter; }
    void SetNamedRowCounter(int Value) { FNamedRowCounter = Value; }
    QString MultisheetAlias() const { return FMultisheetAlias; }
    QString MultisheetNameField() const { return FMultisheetNameField; }
    IWorksheetPtr MultisheetSheet() const { return FMultisheetSheet; }
    // The next template sheet of a multi-sheet build.
    void SetMultisheetSheet(const IWorksheetPtr& Value) { FMultisheetSheet = Value; }
    TStringList* CollectedReportOptions() const { return FCollectedReportOptions.get(); }
    // The application and its objects, held from ConnectExcel to Disconnect.
    const ISpreadsheetApplicationPtr& Application() const { return FIXLSApp; }
    const IWorkbooksPtr& Workbooks() const { return FIWorkbooks; }
    const IWorkbookPtr& Workbook() const { return FIWorkbook; }
    const IWorksheetsPtr& Worksheets() const { return FIWorksheets; }
    // The current worksheet.
    const IWorksheetPtr& Worksheet() const { return FIWorksheet; }
    // The hidden sheet "G2TempSheet".
    const IWorksheetPtr& TempSheet() const { return FITempSheet; }
    const IWorkbookNamesPtr& Names() const { return FINames; }
    // The one table-format client of the report's transfers.
    Tg2DDEClient* DDEClient() const { return FDDEClient; }
    // A master source exists and a sheet holds the MULTISHEET option.
    bool IsMultisheet() const;

    // Moves the progress while building; in any other mode resets it and tells nobody.
    virtual void DoProgress(int DeltaPosition, int DeltaMax);
    // Runs a macro of the workbook (nothing for a blank name) after the OnMacro of the source, or
    // without a source of the report.
    virtual void RunMacro(Tg2DataSource* DataSource, Tg2Stage MacroType, const QString& MacroName);
    virtual void DoRangeOption(Tg2DataSource* DataSource, const QString& Option,
                               const ISheetRangePtr& Range);
    virtual void DoColumnOption(Tg2DataSource* DataSource, const QString& Option,
                                const ISheetRangePtr& Range);

    void Notification(TComponent* AComponent, TOperation Operation) override;

    // The run: connect, build (Mode 2), finish, and always disconnect; failures go to HandleError.
    void RunReport(quint8 Mode, bool Preview);
    // The template file to open; Eg2ReportError when XLSTemplate is empty.
    QString GetTemplateFileName() const;

    virtual void BuildReport();
    // Option cells and report options (their own source file).
    virtual void ApplySheetOptions(const IWorksheetPtr& Worksheet);
    virtual void ApplyReportOptions();
    virtual bool ReadMultisheetOption(const IWorksheetPtr& Worksheet);
    virtual void CopySheetToTargetBook(const QString& Path, const IWorksheetPtr& Worksheet);
    virtual void ConnectExcel();
    virtual void FinishReport(bool Preview);
    virtual void Disconnect();
    virtual void HandleError(Exception& E);
    virtual void DoBeforeBuild();
    virtual void DoAfterBuild();
    virtual void DoBeforeWorkbookSave(QString& Name, QString& Path, bool Save);
    // Saving the finished workbook (its own source file).
    virtual void SaveWorkbook();
    virtual void DoReportOption(const QString& Option, const IWorkbookPtr& Workbook);
    virtual void DoSheetOption(const QString& Option, const IWorksheetPtr& Worksheet);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void SetExtOptions(TStringList& Target, TStrings* Value);
    // The last steps of every run, also after a failure.
    void EndRun();
    void OpenTemplate();
    void CloseUnfinishedWorkbook();
    // Every worksheet of the workbook but the hidden sheet, in order.
    void ForEachReportSheet(const std::function<void(const IWorksheetPtr&)>& Action);
    void ActivateFinishedSheet();
    // The workbook left to the user in an application that cannot show it would end unseen with
    // the application: it is saved (unless saving it was asked for) and the user told where.
    void KeepUnshownWorkbook();

    std::unique_ptr<Tg2DataSources> FDataSources;
    QString FActiveSheet;
    QString FXLSTemplate;
    QString FTempPath;
    QString FMacroBefore;
    QString FMacroAfter;
    Tg2ReportOptionsSet FOptions = g2DefaultReportOptions;
    Tg2DataExportMode FDataExportMode = demDDE;
    std::unique_ptr<TStringList> FExtReportOptions;
    std::unique_ptr<TStringList> FExtSheetOptions;
    std::unique_ptr<TStringList> FExtRangeOptions;
    std::unique_ptr<TStringList> FExtColumnOptions;

    quint8 FRunMode = rmIdle;
    // The last run built its workbook.
    bool FBuilt = false;
    // Read from a MULTISHEET option.
    QString FMultisheetAlias;
    QString FMultisheetNameField;
    int FNamedRowCounter = 0;
    int FPosition = 0;
    int FMax = 0;
    std::unique_ptr<TStringList> FCollectedReportOptions;
    ISpreadsheetApplicationPtr FIXLSApp;
    IWorkbooksPtr FIWorkbooks;
    IWorkbookPtr FIWorkbook;
    IWorksheetsPtr FIWorksheets;
    IWorksheetPtr FITempSheet;
    IWorksheetPtr FIWorksheet;
    IWorkbookNamesPtr FINames;
    IWorksheetPtr FMultisheetSheet;
    // Owned as a component.
    Tg2DDEClient* FDDEClient;
};
