#pragma once
// Formulas of a text result entered again, so that a saved file stores their texts.
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/table/XCellRange.hpp>

namespace calc {

// A formula cell read from a file keeps the kind of result it was read with, and the export
// writes the cell's result by that kind: a text result (of a formula whose name was pointed
// elsewhere since, say) is stored as the number 0, which a reader that does not calculate shows.
// Entered again, a formula is calculated at once and learns its result's kind. The cells of an
// array formula stay as they are. The sheet must not be protected.
void ReenterTextFormulas(const css::uno::Reference<css::table::XCellRange>& sheet);
// The same in two steps, for a caller that asks something else only of a sheet that holds text
// formulas: the cells of them, then those cells entered again.
css::uno::Reference<css::sheet::XSheetCellRanges>
TextFormulaCells(const css::uno::Reference<css::table::XCellRange>& sheet);
void ReenterTextFormulas(const css::uno::Reference<css::sheet::XSheetCellRanges>& cells);

} // namespace calc
