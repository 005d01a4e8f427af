// A range's rows sorted, their subtotals and the sheet's autofilter.
#include "platform/spreadsheet/detail/calc_range.h"

#include "platform/spreadsheet/detail/uno_properties.h"

#include <algorithm>
#include <com/sun/star/sheet/GeneralFunction.hpp>
#include <com/sun/star/sheet/SubTotalColumn.hpp>
#include <com/sun/star/sheet/XSubTotalCalculatable.hpp>
#include <com/sun/star/sheet/XUnnamedDatabaseRanges.hpp>
#include <com/sun/star/table/TableSortField.hpp>
#include <com/sun/star/util/XSortable.hpp>

namespace calc {

namespace {

// Sorts a range's rows, stacks up to three levels of subtotals on it and switches its sheet's
// autofilter on or off, all through the office's own services. Sorting and subtotals check their
// arguments first, so a bad one throws before the office is asked for anything. Subtotal levels
// build up in the document across calls: each call adds one and then has the whole list applied
// again. Both the check of a subtotal function and its later translation go through the function
// below, which throws for a value it doesn't map.
css::sheet::GeneralFunction OfficeFunction(int function)
{
    using namespace css::sheet;
    switch (function) {
    case cfSum:
        return GeneralFunction_SUM;
    case cfAverage:
        return GeneralFunction_AVERAGE;
    case cfCount:
        return GeneralFunction_COUNT;
    case cfCountNums:
        return GeneralFunction_COUNTNUMS;
    case cfMax:
        return GeneralFunction_MAX;
    case cfMin:
        return GeneralFunction_MIN;
    case cfProduct:
        return GeneralFunction_PRODUCT;
    case cfStDev:
        return GeneralFunction_STDEV;
    case cfStDevP:
        return GeneralFunction_STDEVP;
    case cfVar:
        return GeneralFunction_VAR;
    case cfVarP:
        return GeneralFunction_VARP;
    default:
        throw ESpreadsheetError(QStringLiteral("%1 is no subtotal function.").arg(function));
    }
}

} // namespace

// Null keys are skipped and the others keep their order, so the first key given decides and later
// ones break ties. Any order but soDescending sorts ascending, and any header value but shYes
// sorts the first row along with the rest.
void TCalcRange::Sort(const ISheetRangePtr& key1, int order1, const ISheetRangePtr& key2,
                      int order2, const ISheetRangePtr& key3, int order3, int header,
                      int orderCustom, int orientation)
{
    if (orientation != soTopToBottom || orderCustom != 1)
        throw ESpreadsheetError(QStringLiteral("Only rows in the plain order can be sorted."));
    std::vector<css::table::TableSortField> fields;
    for (const auto& [key, order] : {std::pair{key1, order1}, {key2, order2}, {key3, order3}})
        if (key) {
            css::table::TableSortField field;
            // The office counts sort fields from the range's first column, starting at 0: with
            // Left 3 and a key in column 5, the field is 2.
            field.Field = KeyColumn(key) - FArea.Left;
            field.IsAscending = order != soDescending;
            field.IsCaseSensitive = false;
            field.FieldType = css::table::TableSortFieldType_AUTOMATIC;
            fields.push_back(field);
        }
    S->Guard([&] {
        Query<css::util::XSortable>(Uno())->sort(Properties(
            Property("SortFields", Any(Sequence<css::table::TableSortField>(
                                       fields.data(), sal_Int32(fields.size())))),
            Property("ContainsHeader", Any(header == shYes)), Property("IsSortColumns", Any(false)),
            Property("BindFormatsToContent", Any(true))));
    });
}

void TCalcRange::Subtotal(int groupBy, int function, const QList<int>& totalList, bool replace,
                          bool pageBreaks, int summaryBelowData)
{
    if (summaryBelowData != srBelow)
        throw ESpreadsheetError(QStringLiteral("Totals can only go below the data."));
    // Columns count from 1 within the range, not the sheet: a range four columns wide takes 1 to
    // 4.
    const auto inside = [&](int column) { return column >= 1 && column <= FArea.Columns(); };
    if (FArea.Rows() < 2 || !inside(groupBy) || totalList.isEmpty() ||
        !std::all_of(totalList.begin(), totalList.end(), inside))
        throw ESpreadsheetError(
            QStringLiteral("Subtotal needs a header and data rows and columns inside the "
                           "range."));
    // The result is dropped: the call is here to throw on an unknown function before the stored
    // levels change.
    OfficeFunction(function);
    S->Guard([&] {
        const TCellArea area = AreaOf(Uno());
        auto& levels = FDocument->SubtotalLevels;
        // Only the sheet and the top left corner are compared, because total rows make the list
        // longer between calls. Another corner, or replace, starts again from no levels.
        if (replace || FDocument->SubtotalArea.Sheet != area.Sheet ||
            FDocument->SubtotalArea.Top != area.Top || FDocument->SubtotalArea.Left != area.Left)
            levels.clear();
        if (levels.size() == 3)
            throw ESpreadsheetError(QStringLiteral("At most three levels of subtotals."));
        levels.append({groupBy, function, totalList});
        FDocument->SubtotalArea = area;
        MoveCells(*FDocument, [&] { ApplySubtotals(levels, pageBreaks); });
    });
}

// The switch belongs to the sheet: if its unnamed database range is already filtered, a call from
// any range on that sheet turns the filter off and leaves that range's address alone.
void TCalcRange::AutoFilter()
{
    S->Guard([&] {
        const CellRangeAddress address = Address(Uno());
        const auto ranges = GetProperty<Reference<css::sheet::XUnnamedDatabaseRanges>>(
            Query<css::uno::XInterface>(FDocument->Doc), "UnnamedDatabaseRanges");
        // The order matters: the range is fetched only once the sheet is known to have one.
        const bool filtered =
            ranges->hasByTable(address.Sheet) &&
            GetProperty<bool>(Query<css::uno::XInterface>(ranges->getByTable(address.Sheet)),
                              "AutoFilter");
        if (!filtered)
            ranges->setByTable(address);
        SetProperty(Query<css::uno::XInterface>(ranges->getByTable(address.Sheet)), "AutoFilter",
                    Any(!filtered));
    });
}

void TCalcRange::ApplySubtotals(const QList<TSubtotalLevel>& levels, bool pageBreaks)
{
    const auto calculator = Query<css::sheet::XSubTotalCalculatable>(Uno());
    // True asks for an empty descriptor, without the settings of earlier subtotals, so it holds
    // just the levels added below.
    const auto descriptor = calculator->createSubTotalDescriptor(true);
    // The rows come sorted; the office must not order them again.
    SetProperty(descriptor, "EnableSort", Any(false));
    SetProperty(descriptor, "InsertPageBreaks", Any(pageBreaks));
    for (const TSubtotalLevel& level : levels) {
        std::vector<css::sheet::SubTotalColumn> columns;
        for (int column : level.TotalList)
            columns.push_back({column - 1, OfficeFunction(level.Function)});
        // Levels nest in the order they are added, the first outermost. Both kinds of column
        // become zero-based: GroupBy 1 with totals in 3 and 4 groups by 0 and totals 2 and 3.
        descriptor->addNew(
            Sequence<css::sheet::SubTotalColumn>(columns.data(), sal_Int32(columns.size())),
            level.GroupBy - 1);
    }
    // True replaces the totals already in the range, which is why every level is passed again and
    // not just the newest.
    calculator->applySubTotals(descriptor, true);
}

// Gives the key's left column as a sheet column, so a key several columns wide sorts by its first.
// A key that isn't a TCalcRange fails the cast and is refused like one outside the columns.
int TCalcRange::KeyColumn(const ISheetRangePtr& key) const
{
    auto* range = dynamic_cast<TCalcRange*>(key.get());
    if (!range || range->FArea.Left < FArea.Left || range->FArea.Left > FArea.Right)
        throw ESpreadsheetError(QStringLiteral("A sort key must be a cell of the sorted range."));
    return range->FArea.Left;
}

} // namespace calc
