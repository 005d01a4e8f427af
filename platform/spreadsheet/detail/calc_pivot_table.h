#pragma once
// The pivot tables of an office sheet (its data pilot tables).
#include "platform/spreadsheet/detail/calc_session.h"
#include "platform/spreadsheet/pivot_table.h"

namespace calc {

IPivotTablesPtr MakePivotTables(const TCalcSessionPtr& session, const TDocumentPtr& document,
                                const Reference<css::table::XCellRange>& sheet);

} // namespace calc
