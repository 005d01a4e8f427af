#pragma once
// A rectangular range of cells of one worksheet. Rows and columns are 1-based; Cells(r, c) counts
// from the range's top left cell. Values are Variants: numbers come back as doubles, texts as
// strings, an empty cell as Unassigned and an error cell as an error value.
#include "platform/rtl/variant.h"
#include "platform/spreadsheet/cell_block.h"

#include <QString>
#include <memory>

class ISheetRange;
class IWorksheet;
using ISheetRangePtr = std::shared_ptr<ISheetRange>;
using IWorksheetPtr = std::shared_ptr<IWorksheet>;

// What PasteSpecial takes from the copied range.
enum TPasteKind : int { pkAll = -4104, pkFormats = -4122, pkFormulas = -4123, pkValues = -4163 };
// Where Insert moves the cells in the way and Delete the cells after the deleted ones.
enum TInsertShift : int { isShiftDown = -4121, isShiftToRight = -4161 };
enum TDeleteShift : int { dsShiftUp = -4162, dsShiftToLeft = -4159 };
// Sort's orders, header switch and orientation.
enum TSortOrder : int { soAscending = 1, soDescending = 2 };
enum TSortHeader : int { shGuess = 0, shYes = 1, shNo = 2 };
enum TSortOrientation : int { soTopToBottom = 1, soLeftToRight = 2 };
// Subtotal's functions (the consolidation functions).
enum TConsolidationFunction : int {
    cfSum = -4157,
    cfAverage = -4106,
    cfCount = -4112,
    cfCountNums = -4113,
    cfMax = -4136,
    cfMin = -4139,
    cfProduct = -4149,
    cfStDev = -4155,
    cfStDevP = -4156,
    cfVar = -4164,
    cfVarP = -4165
};
// Subtotal's placement of the total rows.
enum TSummaryRow : int { srAbove = 0, srBelow = 1 };
// How pasted values combine with those already there.
enum TPasteOperation : int { poNone = -4142 };

// Whether the application takes the text as a name just as it stands: a letter or "_" first,
// then letters, digits and "_", and no start that may read as a cell reference (letters and then
// a digit: "A1", "R1C1", "R2_x"; "R", "C", "RC" alone). The application would change any other
// title of CreateNames.
bool IsPlainName(const QString& text);

class ISheetRange {
public:
    virtual ~ISheetRange() = default;

    virtual IWorksheetPtr Worksheet() = 0;
    // The first row and column of the range, and its size.
    virtual int Row() = 0;
    virtual int Column() = 0;
    virtual int RowsCount() = 0;
    virtual int ColumnsCount() = 0;
    // The cell at (row, column) counted from the range's top left cell; it may lie outside.
    virtual ISheetRangePtr Cells(int row, int column) = 0;

    // The top left cell's formula in A1 notation ("=SUM(A1:A3)"), or the typed text of a
    // constant; setting a text that starts with "=" enters a formula, anything else a constant.
    virtual QString Formula() = 0;
    virtual void SetFormula(const QString& formula) = 0;
    // Sets every cell of the range to the formula written with R1C1 references, relative ones
    // counted from each cell ("=SUBTOTAL(9, R[-20]C:R[-1]C)").
    virtual void SetFormulaR1C1(const QString& formula) = 0;
    // Writes the block from the range's top left cell (the block decides the size), as Formula
    // takes a value: a text starting with "=" is a formula, a text starting with "'" the text
    // after it, any other text as if typed (TRUE or FALSE a boolean, a number when it reads as
    // one), numbers, booleans and dates as such, Unassigned or Null empties the cell. One call for
    // the whole block (and one for each formula in it).
    virtual void SetFormulas(const TCellBlock& block) = 0;
    // Writes the block from the range's top left cell as values: a text is always a text (never a
    // formula or a number), numbers, booleans and dates as such, Unassigned or Null empties the
    // cell, and OmittedArgument() leaves the cell as it is.
    virtual void SetValues(const TCellBlock& block) = 0;
    // The formulas of every cell of the range, as Formula() gives them, in one call.
    virtual TCellBlock Formulas() = 0;
    // The top left cell's value; setting fills every cell of the range with it.
    virtual Variant Value() = 0;
    // The values of every cell of the range, as Value() gives them, in one call.
    virtual TCellBlock Values() = 0;
    virtual void SetValue(const Variant& value) = 0;
    virtual void ClearContents() = 0;

    // True when the top left cell belongs to a merged area.
    virtual bool MergeCells() = 0;
    // True when any cell of the range belongs to a merged area, also one reaching in from outside.
    virtual bool AnyMerged() = 0;
    // The merged area holding the top left cell, or that cell alone.
    virtual ISheetRangePtr MergeArea() = 0;
    // Merges the range into one area (across: one area per row).
    virtual void Merge(bool across) = 0;
    virtual void UnMerge() = 0;

    // Fits the heights of the range's rows / the widths of its columns to their contents.
    virtual void AutoFitRows() = 0;
    virtual void AutoFitColumns() = 0;
    // The whole sheet rows / columns the range spans.
    virtual ISheetRangePtr EntireRow() = 0;
    virtual ISheetRangePtr EntireColumn() = 0;
    // The height of the range's first row in points; setting it sets every row of the range.
    virtual double RowHeight() = 0;
    virtual void SetRowHeight(double points) = 0;
    // Sets the width of every column of the range in points.
    virtual void SetColumnWidth(double points) = 0;
    // Sets the number format of every cell of the range, its code written as the office's English
    // locale reads it ("0.0##", "DD.MM.YYYY", "@" for text, "General").
    virtual void SetNumberFormat(const QString& format) = 0;
    // The font weight of every cell of the range.
    virtual void SetBold(bool bold) = 0;
    // A thin line around every cell of the range (true), or none (false).
    virtual void SetCellBorders(bool shown) = 0;
    // Numbers and texts alike to the cell's left edge (true), or each as the application places
    // it (false: numbers right, texts left).
    virtual void SetLeftAligned(bool left) = 0;
    // Texts broken into lines at the cell's width (true), or kept on one line (false).
    virtual void SetWrapText(bool wrap) = 0;

    // Inserts empty cells in the range's place, moving the cells there down or to the right;
    // Delete removes the range's cells and moves the following ones up or left. Workbook names
    // follow the moved cells: a name that starts at the inserted row moves, one that spans it
    // grows (and shrinks when some of its cells are deleted).
    virtual void Insert(TInsertShift shift = isShiftDown) = 0;
    virtual void Delete(TDeleteShift shift = dsShiftUp) = 0;

    // Makes a workbook name of each title on one border of the range (exactly one of the four is
    // true), referring to the range's other cells beside it: a title in the top row names the
    // cells below it in its column, one in the left column the cells right of it in its row, and
    // so on. An empty cell makes no name; a name that exists already, in any case, is defined
    // anew in the title's case. One call for all the names; ESpreadsheetError, and no name made,
    // when any other title is no plain name (IsPlainName).
    virtual void CreateNames(bool top, bool left, bool bottom, bool right) = 0;
    // The same, from the titles the caller has just written on that border, given as Titles (one
    // row or column along it): they are not read back.
    virtual void CreateNames(const TCellBlock& titles, bool top, bool left, bool bottom,
                             bool right) = 0;

    // Marks the range as the application's copied range (the cut-copy mode).
    virtual void Copy() = 0;
    // Pastes the copied range onto this one, starting at its top left cell. pkFormulas takes
    // formulas (their relative references moved with them) and constants without formats;
    // skipBlanks leaves the cells under the copied range's empty ones as they are. Where this
    // range is taller or wider than the copied one by a whole multiple, the copied block is
    // repeated over it (the office copies once and doubles the copies; the fake repeats).
    virtual void PasteSpecial(TPasteKind paste = pkValues, TPasteOperation operation = poNone,
                              bool skipBlanks = false, bool transpose = false) = 0;
    // Pastes the platform clipboard's Unicode text from the range's top left cell, as the
    // application's own paste of tab-separated text does: a TAB starts the next cell, a LF (or
    // CR LF) the next row; a field in double quotes keeps its TABs and line breaks, "" in it
    // standing for one quote. Each field goes in as if typed. Nothing on the clipboard: an error.
    virtual void PasteText() = 0;

    // Sorts the range's rows (or columns) by up to three keys, each a cell of the key's column
    // (row) or nullptr; orders are TSortOrder values, header a TSortHeader (shNo: the first row is
    // sorted too), orientation a TSortOrientation. OrderCustom 1 is the plain order.
    virtual void Sort(const ISheetRangePtr& key1, int order1, const ISheetRangePtr& key2,
                      int order2, const ISheetRangePtr& key3, int order3, int header,
                      int orderCustom = 1, int orientation = soTopToBottom) = 0;
    // Adds total rows to the range, whose first row is the header: a total row after every run
    // of equal values in column GroupBy (1-based within the range) and a grand total, computed by
    // the TConsolidationFunction over the columns of TotalList (1-based within the range), and
    // the rows grouped in an outline. Replace false keeps earlier totals as outer levels (at most
    // three levels in all).
    virtual void Subtotal(int groupBy, int function, const QList<int>& totalList,
                          bool replace = true, bool pageBreaks = false,
                          int summaryBelowData = srBelow) = 0;
    // Puts filter buttons on the range's first row (its header) for the rows below it; on a
    // sheet that has them already, takes them away (a sheet has one filter).
    virtual void AutoFilter() = 0;
    // Activates the range's worksheet and selects the range.
    virtual void Select() = 0;
};
