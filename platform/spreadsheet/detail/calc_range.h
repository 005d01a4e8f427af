#pragma once
// TCalcRange: a range over office cells, the object model's range in the office. Its parts live
// in the files named after them: the place and the ranges taken from it (calc_range.cpp), values,
// formulas, blocks and names (calc_range_contents.cpp), merges, sizes and the cells' look
// (calc_range_format.cpp), inserting, deleting, copying and pasting cells (calc_range_moves.cpp),
// and sorting, subtotals and the autofilter (calc_range_sort_filter.cpp).
#include "platform/spreadsheet/detail/calc_session.h"
#include "platform/spreadsheet/detail/calc_sheet_cells.h"
#include "platform/spreadsheet/detail/range_cells.h"
#include "platform/spreadsheet/detail/title_names.h"

#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <optional>

namespace calc {

class TCalcRange : public ISheetRange {
public:
    TCalcRange(TCalcSessionPtr session, TDocumentPtr document, CellRangeRef range);
    // A range whose place its maker already knows: no calls to the office for it. Without the
    // office's cells, which are then made from the sheet when first needed, a range costs no
    // call until it is used.
    TCalcRange(TCalcSessionPtr session, TDocumentPtr document, CellRangeRef range,
               TSheetCellsPtr sheet, TCellArea area);
    IWorksheetPtr Worksheet() override;
    int Row() override { return FArea.Top; }
    int Column() override { return FArea.Left; }
    int RowsCount() override { return FArea.Rows(); }
    int ColumnsCount() override { return FArea.Columns(); }
    ISheetRangePtr Cells(int row, int column) override;
    QString Formula() override;
    void SetFormula(const QString& formula) override;
    void SetFormulaR1C1(const QString& formula) override;
    void SetFormulas(const TCellBlock& block) override;
    void SetValues(const TCellBlock& block) override;
    Variant Value() override;
    TCellBlock Formulas() override;
    // The data array gives an empty cell as an empty text and a formula's error as nothing:
    // the formula cells tell an empty text from an empty cell, and the error cells are asked
    // for their errors.
    TCellBlock Values() override;
    void SetValue(const Variant& value) override;
    void ClearContents() override;
    bool MergeCells() override;
    // The range grown to the merged areas it touches holds the top left cell of one of them,
    // which bears the merge mark, exactly when one touches the range.
    bool AnyMerged() override;
    ISheetRangePtr MergeArea() override;
    void Merge(bool across) override;
    void UnMerge() override;
    void AutoFitRows() override;
    void AutoFitColumns() override;
    ISheetRangePtr EntireRow() override;
    ISheetRangePtr EntireColumn() override;
    // The office's rows of a range give the height of their first row.
    double RowHeight() override;
    void SetRowHeight(double points) override;
    void SetColumnWidth(double points) override;
    void SetNumberFormat(const QString& format) override;
    void SetBold(bool bold) override;
    // Each cell's own four edges: the inner edges of the range are lined as its outline is.
    void SetCellBorders(bool shown) override;
    void SetLeftAligned(bool left) override;
    void SetWrapText(bool wrap) override;
    // The range keeps its address, as the fake's does; the office would move its own object.
    void Insert(TInsertShift shift) override;
    void Delete(TDeleteShift shift) override;
    // The office makes a name of any title, changing it silently where it must: the titles are
    // checked first.
    void CreateNames(bool top, bool left, bool bottom, bool right) override;
    void CreateNames(const TCellBlock& titles, bool top, bool left, bool bottom,
                     bool right) override;
    // A range whose cells are made now from its place keeps that place while no cells move.
    void Copy() override;
    void PasteSpecial(TPasteKind paste, TPasteOperation, bool skipBlanks, bool transpose) override;
    void PasteText() override;
    void Sort(const ISheetRangePtr& key1, int order1, const ISheetRangePtr& key2, int order2,
              const ISheetRangePtr& key3, int order3, int header, int orderCustom,
              int orientation) override;
    // The office applies the levels of one descriptor at once and replaces what it applied
    // before: a call that keeps the earlier levels applies them again with its own as the
    // innermost one.
    void Subtotal(int groupBy, int function, const QList<int>& totalList, bool replace,
                  bool pageBreaks, int summaryBelowData) override;
    // The sheet's one filter, as the spreadsheet keeps it: the sheet's unnamed database range,
    // which a later call takes away again.
    void AutoFilter() override;
    // The office activates the sheet of the cells it selects.
    void Select() override;

private:
    Reference<css::table::XCellRange> Area(const TCellArea& area) const;
    // Writes a block from the top left cell in one call; formulas, which the data array cannot
    // carry, go in cell by cell after it, booleans get the boolean format and typed dates the
    // format of their text.
    void WriteBlock(const TCellBlock& block, bool asFormula);
    // Writes the data array; the cells listed as kept keep their contents (their values are
    // written back, a formula among them is left out of the writes).
    void WriteData(const Reference<css::table::XCellRange>& target, DataArray& data,
                   const std::vector<std::pair<int, int>>& kept);
    Reference<css::util::XNumberFormatTypes> Formats() const;
    // The document's number format of the code, added when it has none. The codes are written as
    // in English, whatever the office's own locale: a Russian office would read the points of
    // "DD.MM.YYYY" otherwise.
    sal_Int32 FormatKey(const QString& code) const;
    // Cells of the block, placed on the sheet of that index.
    void SetNumberFormat(std::vector<CellRangeAddress>& cells, sal_Int16 sheet, sal_Int32 format);
    // The copied range's place, asked of the office unless it was known at the copy and no
    // cells moved since.
    CellRangeAddress CopiedAddress() const;
    // The area the copied block lands on: repeated down and across where this range is a whole
    // multiple of it.
    TCellArea PasteArea(const CellRangeAddress& source) const;
    // The office copies a range with formats, formulas moved, and merges to one target cell:
    // the block is copied once and then doubled until it covers the paste area, unless the
    // block is one row that can be filled upwards over the area.
    void CopyTiled(const CellRangeAddress& source);
    // A simple fill up from a row copies it over the rows above as a paste does (formulas moved,
    // constants, formats, merges and conditional formats, whatever the rows held) in one call,
    // but leaves the notes: the row's do not come along, and those of the rows stay. So only a
    // row right below the area is filled, and only where neither holds a note.
    bool FilledFromRowBelow(const CellRangeAddress& source, const TCellArea& area, sal_Int16 sheet);
    // Formulas (moved to their new cells) and constants of the copied block, repeated over the
    // paste area; skipBlanks keeps the cells under empty ones, and then only the columns under
    // the block's filled cells are read and written.
    void PasteContents(bool skipBlanks);
    // The copied block over the paste area with its formats and merges, and then the cells the
    // paste keeps given back what they held: every cell for formats alone (keepAll), else the
    // cells under the block's blank cells. A column is read as texts only where it holds
    // formulas or gets the block's filled cells; plain values go back as values, which the
    // office takes without parsing.
    void PasteKeeping(bool keepAll);
    // Gives the changed columns of Target back what they held: a column with formulas as its
    // texts, neighbouring ones without as values in one write.
    static void WriteBack(const CellRangeRef& target, const DataArray& values,
                          const TCellMask& formulas, const std::vector<FormulaArray>& texts,
                          const std::vector<bool>& changed);
    void PasteValues(bool skipBlanks, bool transpose);
    void ApplySubtotals(const QList<TSubtotalLevel>& levels, bool pageBreaks);
    int KeyColumn(const ISheetRangePtr& key) const;
    ISheetRangePtr At(int top, int left, int bottom, int right);
    // A range stays on its sheet, so the sheet is asked for once; the ranges taken from this
    // one share it.
    const TSheetCellsPtr& SheetCells() const;
    const CellRangeRef& Sheet() const { return SheetCells()->Cells(*FDocument); }
    // The office's cells of the range. Cells inserted or deleted move or shrink the office's
    // object; the range keeps its place, so its cells are then taken anew.
    CellRangeRef Uno() const;
    // The range's place in its sheet as the office counts, without the sheet's index.
    CellRangeAddress Place() const;
    // The range's place as the office addresses it; only its sheet's index is asked for.
    CellRangeAddress OwnAddress() const;
    // A range of one cell not used yet takes its cell from the sheet: it is all its cells, so a
    // place past the sheet's end is refused all the same.
    Reference<css::table::XCell> TopLeft() const;
    // The office makes the names from the titles in the cells; those in Contents are checked
    // first.
    void NamesFromTitles(const TCellBlock& contents, TTitleBorder border) const;
    // A cursor over the range grown to the merged areas it touches.
    Reference<css::sheet::XSheetCellCursor> MergesCursor(const CellRangeRef& range) const;
    // The range grown to the merged areas it touches.
    CellRangeAddress GrownToMerges(const CellRangeRef& range) const;
    // The merged area that holds the range's top left cell.
    std::optional<TCellArea> MergedArea() const;
    static DataArray Transposed(const DataArray& data);
    static DataArray OverExisting(DataArray data, const DataArray& existing);

    TCalcSessionPtr S;
    TDocumentPtr FDocument;
    mutable CellRangeRef FRange;
    TCellArea FArea;
    mutable TSheetCellsPtr FSheet;
};

} // namespace calc
