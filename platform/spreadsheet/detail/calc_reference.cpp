/*
 * Reads a range's place from the office's own objects and turns a known place into reference text
 * without asking the office.
 */
#include "platform/spreadsheet/detail/calc_reference.h"

#include "platform/spreadsheet/detail/uno_properties.h"

#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>

namespace calc {

TCellArea AreaOf(const css::uno::Reference<css::table::XCellRange>& range)
{
    const auto address = Query<css::sheet::XCellRangeAddressable>(range)->getRangeAddress();
    const auto sheet = Query<css::sheet::XSheetCellRange>(range)->getSpreadsheet();
    // The office counts from 0 with the end included: A1:C4 comes as rows 0 to 3, columns 0 to 2.
    return {ToQString(Query<css::container::XNamed>(sheet)->getName()), address.StartRow + 1,
            address.StartColumn + 1, address.EndRow + 1, address.EndColumn + 1};
}

QString OfficeReference(const TCellArea& area)
{
    // An undoubled quote would end the name early: It's becomes 'It''s'.
    const QString sheet = u'\'' + QString(area.Sheet).replace(u'\'', QStringLiteral("''")) + u'\'';
    auto cell = [](int row, int column) {
        // Row comes first, letters are written first: (4, 3) gives $C$4.
        return QStringLiteral("$%1$%2").arg(ColumnLetters(column)).arg(row);
    };
    return u'$' + sheet + u'.' + cell(area.Top, area.Left) + u':' + cell(area.Bottom, area.Right);
}

int SheetIndex(const css::uno::Reference<css::table::XCellRange>& range)
{
    return Query<css::sheet::XCellRangeAddressable>(range)->getRangeAddress().Sheet;
}

} // namespace calc
