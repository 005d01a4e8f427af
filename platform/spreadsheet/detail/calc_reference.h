#pragma once
// Where a UNO cell range lies, as the object model counts (1-based, with its sheet's name), and
// references in the office's own notation ("$'My sheet'.$A$1:$C$4").
#include "platform/spreadsheet/detail/cell_reference.h"

#include <com/sun/star/table/XCellRange.hpp>

namespace calc {

TCellArea AreaOf(const css::uno::Reference<css::table::XCellRange>& range);
QString OfficeReference(const TCellArea& area);
// The sheet's 0-based position in its document.
int SheetIndex(const css::uno::Reference<css::table::XCellRange>& range);

} // namespace calc
