#include "platform/spreadsheet/detail/text_formulas.h"

#include "platform/spreadsheet/detail/uno_properties.h"

#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/util/XReplaceable.hpp>

namespace calc {

using css::uno::Reference;

void ReenterTextFormulas(const Reference<css::table::XCellRange>& sheet)
{
    ReenterTextFormulas(TextFormulaCells(sheet));
}

Reference<css::sheet::XSheetCellRanges>
TextFormulaCells(const Reference<css::table::XCellRange>& sheet)
{
    return Query<css::sheet::XCellRangesQuery>(sheet)->queryFormulaCells(
        css::sheet::FormulaResult::STRING);
}

// Every "=" of the formulas replaced by itself, in one call for all the cells: the office enters
// each formula it replaced in again from its unchanged text, and keeps an array formula whole.
void ReenterTextFormulas(const Reference<css::sheet::XSheetCellRanges>& cells)
{
    const auto replaceable = Query<css::util::XReplaceable>(cells);
    const auto descriptor = replaceable->createReplaceDescriptor();
    descriptor->setSearchString("=");
    descriptor->setReplaceString("=");
    replaceable->replaceAll(Query<css::util::XSearchDescriptor>(descriptor));
}

} // namespace calc
