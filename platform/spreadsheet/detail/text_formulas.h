#pragma once
// Formulas of a text result entered again, so that a saved file stores their texts.
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>

namespace calc {

// A formula cell read from a file keeps the kind of result it was read with, and the export
// writes the cell's result by that kind: a text result (of a formula whose name was pointed
// elsewhere since, say) is stored as the number 0, which a reader that does not calculate shows.
// Entered again, a formula is calculated at once and learns its result's kind. The cells of an
// array formula cannot be entered one by one and stay as they are. The sheet must not be
// protected.
void ReenterTextFormulas(const css::uno::Reference<css::table::XCellRange>& sheet);
// The same in two steps, for a caller that asks something else only of a sheet that holds text
// formulas: the blocks of them, then those blocks entered again.
css::uno::Sequence<css::table::CellRangeAddress>
TextFormulaBlocks(const css::uno::Reference<css::table::XCellRange>& sheet);
void ReenterTextFormulas(const css::uno::Reference<css::table::XCellRange>& sheet,
                         const css::uno::Sequence<css::table::CellRangeAddress>& blocks);

} // namespace calc
