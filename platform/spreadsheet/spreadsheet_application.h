#pragma once
// The spreadsheet application as the report generator drives it: one object model of workbooks,
// worksheets, ranges and names behind abstract classes. The process's application is a private
// LibreOffice Calc (platform/spreadsheet keeps UNO to itself); unit tests put an in-memory fake
// (TFakeSpreadsheet) in its place through SetSpreadsheetFactory.
//
// Every call may raise ESpreadsheetError with the application's message, and
// ESpreadsheetDisconnected once the application is gone; objects taken from a dead application
// stay dead, a new application comes from CreateSpreadsheetApplication.
#include "platform/spreadsheet/spreadsheet_errors.h"
#include "platform/spreadsheet/workbook.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class ISpreadsheetApplication;
using ISpreadsheetApplicationPtr = std::shared_ptr<ISpreadsheetApplication>;

enum TSheetWindowState : int { swsMaximized = -4137, swsMinimized = -4140, swsNormal = -4143 };
// Reference styles of ConvertFormula.
enum TReferenceStyle : int { rsA1 = 1, rsR1C1 = -4150 };

// The value that stands for an optional argument left out (of Run).
Variant OmittedArgument();
bool IsOmittedArgument(const Variant& value);

class ISpreadsheetApplication {
public:
    virtual ~ISpreadsheetApplication() = default;

    virtual IWorkbooksPtr Workbooks() = 0;
    // The workbook activated, added or opened last; nullptr when none is open.
    virtual IWorkbookPtr ActiveWorkbook() = 0;

    // Runs a macro of the open workbooks ("Module1.Fill", "Standard.Module1.Fill" or a bare
    // routine name) with the arguments, trailing omitted ones dropped; returns its result.
    virtual Variant Run(const QString& macro, const QList<Variant>& args) = 0;
    // Converts the cell references of a formula or address between A1 and R1C1 notation;
    // absolute references when asked (1), else as written.
    virtual QString ConvertFormula(const QString& formula, TReferenceStyle fromStyle,
                                   TReferenceStyle toStyle, int toAbsolute = 1) = 0;

    // Switches that take effect at once.
    virtual bool DisplayAlerts() = 0;
    virtual void SetDisplayAlerts(bool value) = 0;
    virtual bool Interactive() = 0;
    virtual void SetInteractive(bool value) = 0;
    virtual bool ScreenUpdating() = 0;
    virtual void SetScreenUpdating(bool value) = 0;
    // Visible shows the application's windows (a headless application stays hidden).
    virtual bool Visible() = 0;
    virtual void SetVisible(bool value) = 0;
    // Whether the application can show its windows here at all (a display and a desktop office);
    // when not, Visible shows nothing and a workbook left open is seen by nobody.
    virtual bool CanShow() = 0;
    // A TSheetWindowState value.
    virtual int WindowState() = 0;
    virtual void SetWindowState(int value) = 0;
    virtual bool IgnoreRemoteRequests() = 0;
    virtual void SetIgnoreRemoteRequests(bool value) = 0;
    virtual bool PivotTableSelection() = 0;
    virtual void SetPivotTableSelection(bool value) = 0;
    // False forgets the copied range.
    virtual void SetCutCopyMode(bool value) = 0;
    // The folder a new workbook is saved in by default (with a trailing separator).
    virtual QString DefaultFilePath() = 0;
    virtual bool CommandBarVisible(const QString& name) = 0;
    virtual void SetCommandBarVisible(const QString& name, bool visible) = 0;

    // Called when a workbook is about to close (by the user or by Close).
    virtual void SetOnWorkbookBeforeClose(std::function<void(const IWorkbookPtr&)> handler) = 0;
    // Ends the application; open workbooks are closed unsaved.
    virtual void Quit() = 0;
};

// The process's application: a private instance started on first use (about a second) and
// kept; when the previous one is gone, its processes are ended and a new one is started.
ISpreadsheetApplicationPtr CreateSpreadsheetApplication();

// The application CreateSpreadsheetApplication returned last, while someone holds it; nullptr
// else. It serves the DDE conversations (dde_client_conv.h).
ISpreadsheetApplicationPtr RunningSpreadsheetApplication();

using TSpreadsheetFactory = std::function<ISpreadsheetApplicationPtr()>;
// Puts another source of applications in place (a fake in unit tests); an empty factory brings
// back the default. Returns the one replaced.
TSpreadsheetFactory SetSpreadsheetFactory(TSpreadsheetFactory factory);
