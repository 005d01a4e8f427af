// Cells inserted, deleted, copied and pasted over a range: contents, values, or text from the
// clipboard, kept or repeated over a larger area.
#include "platform/spreadsheet/detail/calc_range.h"

#include "platform/spreadsheet/detail/office_formula.h"
#include "platform/spreadsheet/detail/pasted_text.h"

#include <algorithm>
#include <com/sun/star/sheet/CellDeleteMode.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/CellInsertMode.hpp>
#include <com/sun/star/sheet/FillDateMode.hpp>
#include <com/sun/star/sheet/FillDirection.hpp>
#include <com/sun/star/sheet/FillMode.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellSeries.hpp>

namespace calc {

namespace {

// The range's contents as texts that give them back when written as formulas: formulas as
// they are, texts behind an apostrophe, numbers as the office writes them, "" for empty cells.
FormulaArray ContentsAsFormulas(const Reference<css::table::XCellRange>& range)
{
    // Without the apostrophe, a text such as 007 or =A1 would turn into a number or a formula when
    // the texts are written back with setFormulaArray. The mask is needed because the formula
    // array alone does not tell the text 12 from the number 12.
    FormulaArray texts = Query<css::sheet::XCellRangeFormula>(range)->getFormulaArray();
    const DataArray data = Query<css::sheet::XCellRangeData>(range)->getDataArray();
    const TCellMask strings(range, css::sheet::CellFlags::STRING);
    for (sal_Int32 row = 0; row < texts.getLength(); ++row)
        for (sal_Int32 column = 0; column < texts[row].getLength(); ++column)
            if (strings.At(row, column))
                texts.getArray()[row].getArray()[column] =
                    "'" + data[row][column].get<rtl::OUString>();
    return texts;
}

// Which columns of a block hold at least one filled cell.
std::vector<bool> FilledColumns(const FormulaArray& texts)
{
    // The width is taken from the first row, and a grid without rows gives an empty list.
    std::vector<bool> filled(texts.getLength() > 0 ? size_t(texts[0].getLength()) : 0);
    for (const auto& row : texts)
        for (sal_Int32 column = 0; column < row.getLength(); ++column)
            if (!row[column].isEmpty())
                filled[size_t(column)] = true;
    return filled;
}

// Columns first to end - 1 of a grid.
template <typename T>
Sequence<Sequence<T>> Columns(const Sequence<Sequence<T>>& grid, int first, int end)
{
    Sequence<Sequence<T>> part(grid.getLength());
    for (sal_Int32 row = 0; row < grid.getLength(); ++row)
        part.getArray()[row] = Sequence<T>(grid[row].getConstArray() + first, end - first);
    return part;
}

// How often a copied block of Size cells repeats over Target cells: only a whole multiple
// repeats it.
int Repeats(int target, int size)
{
    // A block of 3 repeats twice over 6 cells, but is laid down once over 5 and once over 2, where
    // it reaches past the target. The size must not be zero.
    return target % size == 0 ? target / size : 1;
}

// Whether a column of cells read as values holds anything: a formula may show an empty text.
bool HasContents(const DataArray& values, const TCellMask& formulas, int column)
{
    for (sal_Int32 row = 0; row < values.getLength(); ++row)
        if (!IsBlank(values[row][column]) || formulas.At(row, column))
            return true;
    return false;
}

} // namespace

void TCalcRange::Insert(TInsertShift shift)
{
    S->Guard([&] {
        // OwnAddress is used because the sheet's mover needs the real sheet index. It also makes
        // sure that FSheet is set, which the range depends on once FRange is cleared below.
        MoveCells(*FDocument, [&] {
            SheetCells()
                ->Mover(*FDocument)
                ->insertCells(OwnAddress(), shift == isShiftToRight
                                                ? css::sheet::CellInsertMode_RIGHT
                                                : css::sheet::CellInsertMode_DOWN);
        });
        // The office's range object follows its cells when they shift, while this range stands for
        // a fixed place. Dropping the object makes Uno fetch the cells that now lie at FArea.
        FRange.clear();
    });
}

void TCalcRange::Delete(TDeleteShift shift)
{
    S->Guard([&] {
        MoveCells(*FDocument, [&] {
            SheetCells()
                ->Mover(*FDocument)
                ->removeRange(OwnAddress(), shift == dsShiftToLeft ? css::sheet::CellDeleteMode_LEFT
                                                                   : css::sheet::CellDeleteMode_UP);
        });
        // As after an insertion, the old office object no longer stands for this place, so Uno has
        // to fetch a new one from FArea.
        FRange.clear();
    });
}

void TCalcRange::Copy()
{
    // This must be noted before Uno is called, because Uno sets FRange. Only a range known by its
    // place alone passes its sheet on; for the others CopiedSheet stays null, and CopiedAddress
    // asks the office object where it lies.
    const bool placed = !FRange.is();
    S->CopiedRange = S->Guard([&] { return Uno(); });
    S->CopiedDocument = FDocument;
    S->CopiedSheet = placed ? FSheet : nullptr;
    S->CopiedArea = FArea;
    S->CopiedCellMoves = FDocument->CellMoves;
}

void TCalcRange::PasteSpecial(TPasteKind paste, TPasteOperation, bool skipBlanks, bool transpose)
{
    if (!S->CopiedRange.is())
        throw ESpreadsheetError(QStringLiteral("Nothing was copied to paste."));
    // Values are handled before the checks below, as they travel through memory as plain data:
    // they alone may be transposed or come from another workbook. The other kinds copy inside one
    // document or move formulas within it.
    if (paste == pkValues)
        return S->Guard([&] { PasteValues(skipBlanks, transpose); });
    if (transpose)
        throw ESpreadsheetError(QStringLiteral("Only values can be pasted transposed."));
    if (S->CopiedDocument != FDocument)
        throw ESpreadsheetError(QStringLiteral("Only values can be pasted from another workbook."));
    S->Guard([&] {
        // Pasting formats is a full copy after which all the old contents are put back. Any kind
        // not named here is a full paste, which keeps the old contents only under blank cells, and
        // only if blanks are to be skipped.
        switch (paste) {
        case pkFormulas:
            return PasteContents(skipBlanks);
        case pkFormats:
            return PasteKeeping(true);
        default:
            return skipBlanks ? PasteKeeping(false) : CopyTiled(CopiedAddress());
        }
    });
}

void TCalcRange::PasteText()
{
    // The text is handled like typed input, so a cell starting with an equals sign becomes a
    // formula. It fills an area of its own size from the range's top left cell.
    const TCellBlock block = ClipboardTextBlock();
    S->Guard([&] { WriteBlock(block, true); });
}

CellRangeAddress TCalcRange::CopiedAddress() const
{
    const TDocument& document = *S->CopiedDocument;
    // The place noted by Copy is used only while it is sure to hold: the sheet was passed on, the
    // document is not shown, and its count of cell moves is the same as at the time of copying.
    // Otherwise the office object is asked for its present address.
    if (!S->CopiedSheet || document.Shown || S->CopiedCellMoves != document.CellMoves)
        return Address(S->CopiedRange);
    const TCellArea& area = S->CopiedArea;
    return CellRangeAddress(S->CopiedSheet->Index(document), area.Left - 1, area.Top - 1,
                            area.Right - 1, area.Bottom - 1);
}

TCellArea TCalcRange::PasteArea(const CellRangeAddress& source) const
{
    // The source's ends are inclusive, hence the added one. A block of 2 rows pasted over 6 rows
    // from row 5 repeats three times and ends at row 5 + 2 * 3 - 1 = 10; over 5 rows it is laid
    // down once and ends at row 6.
    const int rows = source.EndRow - source.StartRow + 1;
    const int columns = source.EndColumn - source.StartColumn + 1;
    return {QString(), FArea.Top, FArea.Left, FArea.Top + rows * Repeats(FArea.Rows(), rows) - 1,
            FArea.Left + columns * Repeats(FArea.Columns(), columns) - 1};
}

void TCalcRange::CopyTiled(const CellRangeAddress& source)
{
    const TCellArea area = PasteArea(source);
    const sal_Int16 sheet = SheetCells()->Index(*FDocument);
    // The short way through a fill is tried first; if it does not apply, nothing has been written
    // yet and the copying below does the whole work.
    if (FilledFromRowBelow(source, area, sheet))
        return;
    const auto mover = SheetCells()->Mover(*FDocument);
    // Only this first copy reads the source. The later ones read what already lies in the target,
    // so it does not matter if the target overlaps the source and has overwritten part of it.
    mover->copyRange(css::table::CellAddress(sheet, area.Left - 1, area.Top - 1), source);
    const int rows = source.EndRow - source.StartRow + 1;
    const int columns = source.EndColumn - source.StartColumn + 1;
    // The finished part doubles with each copy. For 2 rows over 10, the copies bring 2, then 4,
    // then the last 2 rows, so the calls grow with the logarithm of the repeats. The finished part
    // is always a whole number of blocks, which keeps the pattern in step.
    for (int done = rows; done < area.Rows(); done *= 2) {
        const int count = std::min(done, area.Rows() - done);
        mover->copyRange(css::table::CellAddress(sheet, area.Left - 1, area.Top - 1 + done),
                         CellRangeAddress(sheet, area.Left - 1, area.Top - 1,
                                          area.Left + columns - 2, area.Top + count - 2));
    }
    // The columns follow the rows because each copy here takes the full height of the area, which
    // the loop above has just filled.
    for (int done = columns; done < area.Columns(); done *= 2) {
        const int count = std::min(done, area.Columns() - done);
        mover->copyRange(css::table::CellAddress(sheet, area.Left - 1 + done, area.Top - 1),
                         CellRangeAddress(sheet, area.Left - 1, area.Top - 1, area.Left + count - 2,
                                          area.Bottom - 1));
    }
}

bool TCalcRange::FilledFromRowBelow(const CellRangeAddress& source, const TCellArea& area,
                                    sal_Int16 sheet)
{
    // Applies only to a single source row on the same sheet, with the same columns, directly below
    // the target. StartRow counts from zero and Bottom from one, so equal numbers mean neighbours:
    // a target ending at row 5 needs a source in row 6, whose zero-based index is 5.
    if (source.Sheet != sheet || source.StartRow != source.EndRow ||
        source.StartRow != area.Bottom || source.StartColumn != area.Left - 1 ||
        source.EndColumn != area.Right - 1)
        return false;
    // The area includes the source row at its lower end, as the fill takes its content from there.
    const auto rows = Area({QString(), area.Top, area.Left, area.Bottom + 1, area.Right});
    const CellRangeAddress place(sheet, source.StartColumn, area.Top - 1, source.EndColumn,
                                 source.EndRow);
    // With a cell note in the target or in the source row the fill is not used, and CopyTiled
    // copies in the ordinary way.
    if (TCellMask(rows, css::sheet::CellFlags::ANNOTATION, place).Any())
        return false;
    // A simple fill repeats the row upwards instead of counting on from it, so the step and the
    // end value have no effect.
    Query<css::sheet::XCellSeries>(rows)->fillSeries(css::sheet::FillDirection_TO_TOP,
                                                     css::sheet::FillMode_SIMPLE,
                                                     css::sheet::FillDateMode_FILL_DATE_DAY, 1, 0);
    return true;
}

void TCalcRange::PasteContents(bool skipBlanks)
{
    const CellRangeAddress source = Address(S->CopiedRange);
    // All the texts are read before anything is written, so a target that overlaps the source
    // still gets the original contents.
    const FormulaArray copied = ContentsAsFormulas(S->CopiedRange);
    const TCellArea area = PasteArea(source);
    const int rows = source.EndRow - source.StartRow + 1;
    const int columns = source.EndColumn - source.StartColumn + 1;
    const std::vector<bool> filled = FilledColumns(copied);
    for (int first = 0; first < area.Columns(); ++first) {
        // The columns are taken in runs, each written with one call. When blanks are skipped, a
        // column whose block column is empty throughout is left out, so its cells are not
        // rewritten at all.
        if (skipBlanks && !filled[size_t(first % columns)])
            continue;
        int end = first + 1;
        while (end < area.Columns() && (!skipBlanks || filled[size_t(end % columns)]))
            ++end;
        const TCellArea part{QString(), area.Top, area.Left + first, area.Bottom,
                             area.Left + end - 1};
        const auto target = Area(part);
        // When blanks are skipped, the target's own contents are the starting point, so cells
        // under a blank are written back as they were. Otherwise every text is filled in below.
        FormulaArray texts = skipBlanks ? ContentsAsFormulas(target)
                                        : Grid<rtl::OUString>(part.Rows(), part.Columns());
        for (int row = 0; row < part.Rows(); ++row)
            for (int column = 0; column < part.Columns(); ++column) {
                // Counted from the start of the area, not of the run, so that the right column of
                // the block is used: with a block 3 columns wide and a run starting at 4, the
                // first cell takes block column 1.
                const int inBlock = (first + column) % columns;
                const rtl::OUString& text = copied[row % rows][inBlock];
                if (skipBlanks && text.isEmpty())
                    continue;
                // The references are moved from the cell's own place in the source to its place in
                // the target, both counted from one. The row is wrapped for the source, as a
                // repeated block starts again from its first row.
                texts.getArray()[row].getArray()[column] = ToOUString(ToOfficeFormula(MoveFormula(
                    FromOfficeFormula(ToQString(text)), source.StartRow + 1 + row % rows,
                    source.StartColumn + 1 + inBlock, part.Top + row, part.Left + column)));
            }
        Query<css::sheet::XCellRangeFormula>(target)->setFormulaArray(texts);
        // The column at end is either blank in the block or past the area, so the loop's own step
        // may pass over it.
        first = end;
    }
}

// The office copies formats and contents together, so this copies everything and then repairs the
// contents. What has to survive is read before the copy and written back after it, as far as it
// changed. With keepAll all cells of the target keep their contents; without it, only those under
// a blank cell of the block.
void TCalcRange::PasteKeeping(bool keepAll)
{
    // Of the copied block only which cells are blank matters here.
    const TCellMask copied(S->CopiedRange, ContentFlags);
    const int blockRows = copied.Rows();
    const auto target = Area(PasteArea(copied.Origin()));
    const DataArray values = Query<css::sheet::XCellRangeData>(target)->getDataArray();
    const TCellMask formulas(target, css::sheet::CellFlags::FORMULA);
    const int rows = int(values.getLength());
    const int columns = rows > 0 ? int(values[0].getLength()) : 0;
    auto column = [&](int index) {
        return target->getCellRangeByPosition(index, 0, index, rows - 1);
    };
    std::vector<bool> filled(size_t(copied.Columns()));
    for (size_t index = 0; index < filled.size(); ++index)
        filled[index] = copied.AnyInColumn(sal_Int32(index));
    auto underFilled = [&](int index) { return filled[size_t(index) % filled.size()]; };
    // The row and column are wrapped to the block's size, so the answer also holds for a block
    // that repeats over the target.
    auto kept = [&](int row, int index) {
        return keepAll || !copied.At(row % blockRows, index % int(filled.size()));
    };
    // Columns whose every cell keeps its contents, and columns where only some do.
    std::vector<bool> whole(static_cast<size_t>(columns));
    std::vector<bool> partly(static_cast<size_t>(columns));
    std::vector<FormulaArray> texts(static_cast<size_t>(columns));
    for (int index = 0; index < columns; ++index) {
        // One block's height is enough, since the pattern repeats down the target.
        int keptRows = 0;
        for (int row = 0; row < blockRows; ++row)
            keptRows += kept(row, index) ? 1 : 0;
        whole[size_t(index)] = keptRows == blockRows;
        partly[size_t(index)] = keptRows > 0 && keptRows < blockRows;
        // The texts are saved only where they are needed later: to mix old and new rows, to
        // compare after the copy, or to restore formulas. For the remaining whole columns the
        // values read above are enough.
        if (partly[size_t(index)] ||
            (whole[size_t(index)] && (underFilled(index) || formulas.AnyInColumn(index))))
            texts[size_t(index)] = ContentsAsFormulas(column(index));
    }
    CopyTiled(copied.Origin());
    std::vector<bool> changed(static_cast<size_t>(columns));
    for (int index = 0; index < columns; ++index) {
        // Under a filled block column the contents are compared before and after the copy. Under
        // an empty one the copy has blanked the column, so it needs writing back only if it held
        // something before.
        if (whole[size_t(index)])
            changed[size_t(index)] = underFilled(index)
                                         ? texts[size_t(index)] != ContentsAsFormulas(column(index))
                                         : HasContents(values, formulas, index);
        if (!partly[size_t(index)])
            continue;
        // Read after the copy, so it holds the pasted contents with their references already
        // moved; the rows to keep are then replaced by the texts saved before.
        FormulaArray merged = ContentsAsFormulas(column(index));
        for (int row = 0; row < rows; ++row)
            if (kept(row, index))
                merged.getArray()[row] = texts[size_t(index)][row];
        Query<css::sheet::XCellRangeFormula>(column(index))->setFormulaArray(merged);
    }
    WriteBack(target, values, formulas, texts, changed);
}

void TCalcRange::WriteBack(const CellRangeRef& target, const DataArray& values,
                           const TCellMask& formulas, const std::vector<FormulaArray>& texts,
                           const std::vector<bool>& changed)
{
    const int columns = int(changed.size());
    const int rows = int(values.getLength());
    for (int first = 0; first < columns; ++first) {
        if (!changed[size_t(first)])
            continue;
        // A column with formulas goes back as texts, because the values hold only the results.
        // PasteKeeping has saved the texts of each such column that it marks as changed.
        if (formulas.AnyInColumn(first)) {
            Query<css::sheet::XCellRangeFormula>(
                target->getCellRangeByPosition(first, 0, first, rows - 1))
                ->setFormulaArray(texts[size_t(first)]);
            continue;
        }
        // Neighbouring columns without formulas go back in one call. If columns 0 to 3 have
        // changed and only column 2 has formulas, the writes are 0 to 1, then 2, then 3.
        int end = first + 1;
        while (end < columns && changed[size_t(end)] && !formulas.AnyInColumn(end))
            ++end;
        Query<css::sheet::XCellRangeData>(
            target->getCellRangeByPosition(first, 0, end - 1, rows - 1))
            ->setDataArray(Columns(values, first, end));
        // Steps back by one, as the column at end has not been handled yet and may be a changed
        // one with formulas. PasteContents can skip its column there, this loop cannot.
        first = end - 1;
    }
}

void TCalcRange::PasteValues(bool skipBlanks, bool transpose)
{
    DataArray data = Query<css::sheet::XCellRangeData>(S->CopiedRange)->getDataArray();
    if (transpose)
        data = Transposed(data);
    const int rows = int(data.getLength());
    const int columns = rows > 0 ? int(data[0].getLength()) : 0;
    if (rows == 0 || columns == 0)
        return;
    // Only a block pasted the way it was copied repeats over the range; a transposed one is laid
    // down once.
    const int down = transpose ? 1 : Repeats(FArea.Rows(), rows);
    const int across = transpose ? 1 : Repeats(FArea.Columns(), columns);
    auto tiled = Grid<Any>(rows * down, columns * across);
    for (int row = 0; row < rows * down; ++row)
        for (int column = 0; column < columns * across; ++column)
            tiled.getArray()[row].getArray()[column] = data[row % rows][column % columns];
    const auto target = Uno()->getCellRangeByPosition(0, 0, columns * across - 1, rows * down - 1);
    if (skipBlanks)
        tiled = OverExisting(tiled, Query<css::sheet::XCellRangeData>(target)->getDataArray());
    Query<css::sheet::XCellRangeData>(target)->setDataArray(tiled);
}

DataArray TCalcRange::Transposed(const DataArray& data)
{
    const int rows = int(data.getLength());
    const int columns = rows > 0 ? int(data[0].getLength()) : 0;
    // The result has a row for each column of the data: 2 rows of 3 cells become 3 rows of 2. Data
    // without rows gives an empty result.
    DataArray result(columns);
    for (int column = 0; column < columns; ++column) {
        result.getArray()[column].realloc(rows);
        for (int row = 0; row < rows; ++row)
            result.getArray()[column].getArray()[row] = data[row][column];
    }
    return result;
}

DataArray TCalcRange::OverExisting(DataArray data, const DataArray& existing)
{
    // Both arrays are walked by the same indexes, so existing must have at least the size of data.
    for (sal_Int32 row = 0; row < data.getLength(); ++row)
        for (sal_Int32 column = 0; column < data[row].getLength(); ++column)
            if (IsBlank(data[row][column]))
                data.getArray()[row].getArray()[column] = existing[row][column];
    return data;
}

} // namespace calc
