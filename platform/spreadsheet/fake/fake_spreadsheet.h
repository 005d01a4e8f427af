#pragma once
// An in-memory spreadsheet application for unit tests: templates and files are workbook
// descriptions kept here, calls are logged, and a test can make a named call fail or the
// application die. No formulas are calculated: a formula cell's value is what the test put there,
// and moving cells (Insert, Delete, Sort) rewrites no formula; workbook names do follow the cells.
// Subtotal, AutoFilter and ShowLevels are recorded on the sheet, not carried out.
//
//   TFakeSpreadsheet sheet;
//   sheet.AddTemplate("/t/Report.xls").AddSheet("Sheet1").SetCell(1, 1, "AUTOSAFE");
//   auto previous = SetSpreadsheetFactory(sheet.Factory());
//
// Each call of the factory starts a new application (an earlier one keeps working until it dies
// or quits); a restart begins with no workbook open, as a real one does.
#include "platform/spreadsheet/detail/cell_reference.h"
#include "platform/spreadsheet/fake/fake_pivot_table.h"
#include "platform/spreadsheet/spreadsheet_application.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TFakeCell {
    QString Formula; // "=..." or the typed text of a constant
    Variant Value;
};

// A Subtotal call as the fake keeps it: it records the totals asked for instead of computing
// them.
struct TFakeSubtotal {
    TCellArea Area;
    int GroupBy = 0;
    int Function = 0;
    QList<int> TotalList;
    bool Replace = true;
};

struct TFakeSheet {
    QString Name;
    int Visible = svVisible;
    QMap<std::pair<int, int>, TFakeCell> Cells; // (row, column)
    QList<TCellArea> Merges;
    bool Protected = false;
    QString Password;
    Variant Zoom = 100;
    Variant FitToPagesWide = 1;
    Variant FitToPagesTall = 1;
    int Orientation = poPortrait;
    bool HeaderFooterShown = true;
    QMap<int, double> RowHeights;                     // rows of another height than StandardHeight
    QMap<std::pair<int, int>, QString> NumberFormats; // (row, column) of cells given a format
    QMap<int, double> ColumnWidths;                   // columns given a width, in points
    // Recorded, not carried out: the subtotals, the autofiltered area and the outline levels
    // shown (ShowLevels, counted as the interface counts them whatever the subtotals nest).
    QList<TFakeSubtotal> Subtotals;
    std::optional<TCellArea> AutoFilter;
    int OutlineRowLevels = 0;
    int OutlineColumnLevels = 0;
    std::vector<std::shared_ptr<TFakePivotTableData>> PivotTables;

    static constexpr double StandardHeight = 12.75;

    // A constant (its value: a number when the text is one, else the text) or a formula with the
    // value it shows.
    TFakeSheet& SetCell(int row, int column, const QString& formula, const Variant& value = {});
    TFakeCell Cell(int row, int column) const;
    TFakeSheet& Merge(const QString& a1Area);
};

struct TFakeWorkbookData {
    std::vector<std::shared_ptr<TFakeSheet>> Sheets;
    QList<std::pair<QString, QString>> Names; // name, R1C1 reference with its sheet
    bool ProtectedStructure = false;
    QString Password;
    int ActiveSheet = 1;

    TFakeSheet& AddSheet(const QString& name);
    TFakeSheet* Sheet(const QString& name) const;
    TFakeWorkbookData& AddName(const QString& name, const QString& refersToR1C1);
    // A copy whose sheets are new objects.
    TFakeWorkbookData Clone() const;
};

struct TFakeSavedFile {
    QString Name;     // file name with extension
    QString Path;     // folder, with a trailing separator
    QString FileName; // both joined
};

class TFakeSpreadsheet {
public:
    TFakeSpreadsheet();
    ~TFakeSpreadsheet();

    // A template or file the application can add or open; replaces one of the same path.
    TFakeWorkbookData& AddTemplate(const QString& path);
    // What was saved under a path (or registered there); nullptr when nothing.
    const TFakeWorkbookData* File(const QString& path) const;
    QList<TFakeSavedFile> SavedFiles() const;
    // Saving also writes a small text file at the path (for tests of files on disk).
    void SetWriteFiles(bool write);
    void SetDefaultFilePath(const QString& path);
    // Whether the application can show its windows (true by default, as on a desktop).
    void SetCanShow(bool canShow);
    // A macro Run can call, by its name as given to Run.
    void AddMacro(const QString& name, std::function<Variant(const QList<Variant>&)> macro);

    // Every call made so far, one entry each: "Object.Call(arg, ...)", e.g.
    // "Workbooks.Add(/t/Report.xls)", "Range.SetValue(Sheet1!B2, 5)".
    QStringList CallLog() const;
    int CallCount(const QString& prefix) const;
    void ClearCallLog();
    // Every call whose entry starts with Call ("Workbook.SaveAs") raises ESpreadsheetError with
    // the message, until ClearFailures.
    void FailOn(const QString& call, const QString& message = QStringLiteral("Fake failure."));
    void ClearFailures();
    // The next call raises ESpreadsheetDisconnected and the application stays gone.
    void DieAtNextCall();

    TSpreadsheetFactory Factory();
    int Launches() const;
    // The application the factory made last; nullptr before.
    ISpreadsheetApplicationPtr Application() const;

    struct TState;

private:
    std::shared_ptr<TState> FState;
};
