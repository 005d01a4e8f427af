#include "platform/spreadsheet/detail/text_formulas.h"

#include "platform/spreadsheet/detail/uno_properties.h"

#include <algorithm>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <numeric>
#include <vector>

namespace calc {

namespace {

using css::uno::Reference;
using css::uno::Sequence;

using css::table::CellRangeAddress;
using FormulaArray = Sequence<Sequence<rtl::OUString>>;

bool IsArrayFormula(const rtl::OUString& formula)
{
    return formula.startsWith("{");
}

// The most cells read at once around the blocks of text formulas.
constexpr qint64 MaxAreaCells = 65536;

qint64 CellCount(const CellRangeAddress& area)
{
    return qint64(area.EndRow - area.StartRow + 1) * (area.EndColumn - area.StartColumn + 1);
}

CellRangeAddress Around(const CellRangeAddress& a, const CellRangeAddress& b)
{
    return CellRangeAddress(a.Sheet, std::min(a.StartColumn, b.StartColumn),
                            std::min(a.StartRow, b.StartRow), std::max(a.EndColumn, b.EndColumn),
                            std::max(a.EndRow, b.EndRow));
}

// The formulas of the cells around all the blocks, read in one call; the places are counted from
// the area's top left cell.
class TFormulaArea {
public:
    TFormulaArea(const Reference<css::table::XCellRange>& sheet,
                 const Sequence<CellRangeAddress>& blocks)
        : FArea(std::accumulate(blocks.begin(), blocks.end(), blocks[0], Around)),
          FFormulas(Query<css::sheet::XCellRangeFormula>(
                        sheet->getCellRangeByPosition(FArea.StartColumn, FArea.StartRow,
                                                      FArea.EndColumn, FArea.EndRow))
                        ->getFormulaArray()),
          FInBlock(size_t(Rows() * Columns()), false), FRowEntered(size_t(Rows()), false)
    {
        for (const CellRangeAddress& block : blocks)
            for (sal_Int32 row = block.StartRow; row <= block.EndRow; ++row) {
                FRowEntered[size_t(row - FArea.StartRow)] = true;
                for (sal_Int32 column = block.StartColumn; column <= block.EndColumn; ++column)
                    FInBlock[Index(row, column)] = true;
            }
    }
    // True when every cell of the block is a text formula or empty, and every row of it holds a
    // text formula: an empty text entered into an empty cell leaves it as it was, but a row
    // entered into takes the height its contents need, unless its height was set.
    bool Reenterable(const CellRangeAddress& block) const
    {
        for (sal_Int32 row = block.StartRow; row <= block.EndRow; ++row) {
            if (!FRowEntered[size_t(row - FArea.StartRow)])
                return false;
            for (sal_Int32 column = block.StartColumn; column <= block.EndColumn; ++column)
                if (!FInBlock[Index(row, column)] && !Formula(row, column).isEmpty())
                    return false;
        }
        return true;
    }
    FormulaArray Formulas(const CellRangeAddress& block) const
    {
        FormulaArray formulas(block.EndRow - block.StartRow + 1);
        for (sal_Int32 row = block.StartRow; row <= block.EndRow; ++row) {
            Sequence<rtl::OUString>& line = formulas.getArray()[row - block.StartRow];
            line.realloc(block.EndColumn - block.StartColumn + 1);
            for (sal_Int32 column = block.StartColumn; column <= block.EndColumn; ++column)
                line.getArray()[column - block.StartColumn] = Formula(row, column);
        }
        return formulas;
    }

private:
    sal_Int32 Rows() const { return FArea.EndRow - FArea.StartRow + 1; }
    sal_Int32 Columns() const { return FArea.EndColumn - FArea.StartColumn + 1; }
    size_t Index(sal_Int32 row, sal_Int32 column) const
    {
        return size_t((row - FArea.StartRow) * Columns() + column - FArea.StartColumn);
    }
    const rtl::OUString& Formula(sal_Int32 row, sal_Int32 column) const
    {
        return FFormulas[row - FArea.StartRow][column - FArea.StartColumn];
    }

    CellRangeAddress FArea;
    FormulaArray FFormulas;
    std::vector<bool> FInBlock;
    std::vector<bool> FRowEntered;
};

// Blocks joined wherever the rectangle around two of them holds nothing but text formulas and
// empty cells of rows that hold text formulas: each write costs a call, whatever its size.
std::vector<CellRangeAddress> Joined(const Sequence<CellRangeAddress>& blocks,
                                     const TFormulaArea& area)
{
    std::vector<CellRangeAddress> joined(blocks.begin(), blocks.end());
    for (size_t i = 0; i < joined.size(); ++i)
        for (size_t j = i + 1; j < joined.size(); ++j) {
            const CellRangeAddress around = Around(joined[i], joined[j]);
            if (!area.Reenterable(around))
                continue;
            joined[i] = around;
            joined.erase(joined.begin() + std::ptrdiff_t(j));
            j = i; // the grown block may now reach the ones passed over
        }
    return joined;
}

// A block of formulas in one call, or cell by cell around the cells of an array formula.
void ReenterBlock(const Reference<css::table::XCellRange>& block, const FormulaArray& formulas)
{
    const bool holdsArrayFormula =
        std::any_of(formulas.begin(), formulas.end(), [](const Sequence<rtl::OUString>& row) {
            return std::any_of(row.begin(), row.end(), IsArrayFormula);
        });
    if (!holdsArrayFormula) {
        Query<css::sheet::XCellRangeFormula>(block)->setFormulaArray(formulas);
        return;
    }
    for (sal_Int32 row = 0; row < formulas.getLength(); ++row)
        for (sal_Int32 column = 0; column < formulas[row].getLength(); ++column)
            if (!IsArrayFormula(formulas[row][column]) && !formulas[row][column].isEmpty())
                block->getCellByPosition(column, row)->setFormula(formulas[row][column]);
}

} // namespace

void ReenterTextFormulas(const Reference<css::table::XCellRange>& sheet)
{
    ReenterTextFormulas(sheet, TextFormulaBlocks(sheet));
}

Sequence<css::table::CellRangeAddress>
TextFormulaBlocks(const Reference<css::table::XCellRange>& sheet)
{
    return Query<css::sheet::XCellRangesQuery>(sheet)
        ->queryFormulaCells(css::sheet::FormulaResult::STRING)
        ->getRangeAddresses();
}

void ReenterTextFormulas(const Reference<css::table::XCellRange>& sheet,
                         const Sequence<css::table::CellRangeAddress>& blocks)
{
    if (!blocks.hasElements())
        return;
    const auto range = [&](const CellRangeAddress& block) {
        return sheet->getCellRangeByPosition(block.StartColumn, block.StartRow, block.EndColumn,
                                             block.EndRow);
    };
    // Blocks far apart are read one by one: the cells around them all would be too many.
    if (CellCount(std::accumulate(blocks.begin(), blocks.end(), blocks[0], Around)) >
        MaxAreaCells) {
        for (const CellRangeAddress& block : blocks)
            ReenterBlock(range(block),
                         Query<css::sheet::XCellRangeFormula>(range(block))->getFormulaArray());
        return;
    }
    const TFormulaArea area(sheet, blocks);
    for (const CellRangeAddress& block : Joined(blocks, area))
        ReenterBlock(range(block), area.Formulas(block));
}

} // namespace calc
