#pragma once
// A worksheet of a workbook, the collection of a workbook's worksheets and a sheet's page set-up.
#include "platform/spreadsheet/pivot_table.h"
#include "platform/spreadsheet/sheet_range.h"

#include <QString>
#include <memory>

class IWorksheets;
class IPageSetup;
using IWorksheetsPtr = std::shared_ptr<IWorksheets>;
using IPageSetupPtr = std::shared_ptr<IPageSetup>;

// A worksheet's Visible. The application has no sheet hidden from the user's own unhide
// command: svVeryHidden hides the sheet as svHidden does and reads back as svHidden.
enum TSheetVisibility : int { svHidden = 0, svVisible = -1, svVeryHidden = 2 };
enum TPageOrientation : int { poPortrait = 1, poLandscape = 2 };

class IPageSetup {
public:
    virtual ~IPageSetup() = default;
    // A zoom percentage, or False to scale by the fit-to-pages counts.
    virtual void SetZoom(const Variant& zoom) = 0;
    // Pages wide and tall the printout is fitted to; False leaves that direction free.
    virtual void SetFitToPagesWide(const Variant& pages) = 0;
    virtual void SetFitToPagesTall(const Variant& pages) = 0;
    virtual Variant Zoom() = 0;
    virtual Variant FitToPagesWide() = 0;
    virtual Variant FitToPagesTall() = 0;
    // A TPageOrientation value; the page's width and height change places with it.
    virtual void SetOrientation(int orientation) = 0;
    virtual int Orientation() = 0;
    // The page header and footer printed on every page (the application's own show the sheet's
    // name and the page number); false prints neither.
    virtual void SetHeaderFooterShown(bool shown) = 0;
    virtual bool HeaderFooterShown() = 0;
};

class IWorksheet {
public:
    virtual ~IWorksheet() = default;

    virtual QString Name() = 0;
    virtual void SetName(const QString& name) = 0;
    // The sheet's 1-based position in its workbook.
    virtual int Index() = 0;
    // A TSheetVisibility value.
    virtual int Visible() = 0;
    virtual void SetVisible(int visible) = 0;

    // A cell or an area in A1 notation ("B2", "A1:C4", "$A$1").
    virtual ISheetRangePtr Range(const QString& address) = 0;
    // The smallest area that holds both cells' addresses.
    virtual ISheetRangePtr Range(const QString& cell1, const QString& cell2) = 0;
    virtual ISheetRangePtr Cells(int row, int column) = 0;
    // From A1 to the last used row and column ("A1" alone on an empty sheet).
    virtual ISheetRangePtr UsedRange() = 0;

    // Protects the sheet's cells (and its drawings and scenarios where the application keeps
    // them apart) with the password.
    virtual void Protect(const QString& password, bool drawingObjects = true, bool contents = true,
                         bool scenarios = true) = 0;
    virtual bool ProtectContents() = 0;
    virtual IPageSetupPtr PageSetup() = 0;

    // Copies the sheet with its cells, merges and names of its own into the workbook of After,
    // right after that sheet; the copy gets the workbook's next free variant of the name.
    virtual void Copy(const IWorksheetPtr& after) = 0;
    virtual void Activate() = 0;
    virtual void Select() = 0;
    // Removes the sheet from its workbook without asking (whatever DisplayAlerts says); a name
    // that referred to it refers to no range after it. The last visible sheet cannot be deleted.
    virtual void Delete() = 0;
    // Shows RowLevels levels of the outline's rows and ColumnLevels of its columns, counted from
    // the outermost (1: the top level only), collapsing deeper ones; 0 leaves that direction as
    // it is. Over subtotals level 1 is the grand totals (all of them), level 1 + i also the totals
    // of the i-th subtotal level, the level after the last one the records.
    virtual void ShowLevels(int rowLevels, int columnLevels = 0) = 0;
    // The pivot tables laid out on the sheet.
    virtual IPivotTablesPtr PivotTables() = 0;
};

class IWorksheets {
public:
    virtual ~IWorksheets() = default;
    virtual int Count() = 0;
    // 1-based, in workbook order; ESpreadsheetError when out of range.
    virtual IWorksheetPtr Item(int index) = 0;
    // By name, without regard to case; ESpreadsheetError when there is none.
    virtual IWorksheetPtr Item(const QString& name) = 0;
    // A new empty worksheet after the last one; the active sheet stays active.
    virtual IWorksheetPtr Add() = 0;
    // The same, named Name; ESpreadsheetError when the name is empty or taken (in any case).
    virtual IWorksheetPtr Add(const QString& name) = 0;
    // Count new empty worksheets right before Before; returns the first of them. The active
    // sheet stays active.
    virtual IWorksheetPtr Add(const IWorksheetPtr& before, int count = 1) = 0;
};
