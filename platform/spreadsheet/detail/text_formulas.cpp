#include "platform/spreadsheet/detail/text_formulas.h"

#include "platform/spreadsheet/detail/uno_properties.h"

#include <algorithm>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XCell.hpp>

namespace calc {

namespace {

using css::uno::Reference;
using css::uno::Sequence;

bool IsArrayFormula(const rtl::OUString& formula)
{
    return formula.startsWith("{");
}

// A block of formulas in one call, or cell by cell around the cells of an array formula.
void ReenterBlock(const Reference<css::table::XCellRange>& block)
{
    const auto blockFormulas = Query<css::sheet::XCellRangeFormula>(block);
    const Sequence<Sequence<rtl::OUString>> formulas = blockFormulas->getFormulaArray();
    const bool holdsArrayFormula =
        std::any_of(formulas.begin(), formulas.end(), [](const Sequence<rtl::OUString>& row) {
            return std::any_of(row.begin(), row.end(), IsArrayFormula);
        });
    if (!holdsArrayFormula) {
        blockFormulas->setFormulaArray(formulas);
        return;
    }
    for (sal_Int32 row = 0; row < formulas.getLength(); ++row)
        for (sal_Int32 column = 0; column < formulas[row].getLength(); ++column)
            if (!IsArrayFormula(formulas[row][column]))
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
    for (const auto& area : blocks)
        ReenterBlock(sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn,
                                                   area.EndRow));
}

} // namespace calc
