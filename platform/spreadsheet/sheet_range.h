#pragma once
// A rectangular range of cells of one worksheet. Rows and columns are 1-based; Cells(r, c) counts
// from the range's top left cell. Values are Variants: numbers come back as doubles, texts as
// strings, an empty cell as Unassigned and an error cell as an error value.
#include "platform/rtl/variant.h"

#include <QString>
#include <memory>

class ISheetRange;
class IWorksheet;
using ISheetRangePtr = std::shared_ptr<ISheetRange>;
using IWorksheetPtr = std::shared_ptr<IWorksheet>;

// What PasteSpecial takes from the copied range.
enum TPasteKind : int { pkAll = -4104, pkFormats = -4122, pkValues = -4163 };
// How pasted values combine with those already there.
enum TPasteOperation : int { poNone = -4142 };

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
    // The top left cell's value; setting fills every cell of the range with it.
    virtual Variant Value() = 0;
    virtual void SetValue(const Variant& value) = 0;
    virtual void ClearContents() = 0;

    // True when the top left cell belongs to a merged area.
    virtual bool MergeCells() = 0;
    // The merged area holding the top left cell, or that cell alone.
    virtual ISheetRangePtr MergeArea() = 0;
    // Merges the range into one area (across: one area per row).
    virtual void Merge(bool across) = 0;
    virtual void UnMerge() = 0;

    // Fits the heights of the range's rows / the widths of its columns to their contents.
    virtual void AutoFitRows() = 0;
    virtual void AutoFitColumns() = 0;

    // Marks the range as the application's copied range (the cut-copy mode).
    virtual void Copy() = 0;
    // Pastes the copied range onto this one, starting at its top left cell.
    virtual void PasteSpecial(TPasteKind paste = pkValues, TPasteOperation operation = poNone,
                              bool skipBlanks = false, bool transpose = false) = 0;
    // Activates the range's worksheet and selects the range.
    virtual void Select() = 0;
};
