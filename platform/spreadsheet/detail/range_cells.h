#pragma once
// What the parts of an office range share: its address, the mask of the cells that hold
// something, blank values and grids of values.
#include "platform/spreadsheet/detail/calc_reference.h"
#include "platform/spreadsheet/detail/uno_properties.h"

#include <algorithm>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <vector>

namespace calc {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using CellRangeRef = Reference<css::table::XCellRange>;
using DataArray = Sequence<Sequence<Any>>;
using FormulaArray = Sequence<Sequence<rtl::OUString>>;
using css::table::CellRangeAddress;

// What a cell holding something holds: a value, a date, a text or a formula.
constexpr sal_Int16 ContentFlags = css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                                   css::sheet::CellFlags::STRING | css::sheet::CellFlags::FORMULA;

template <typename T> Sequence<Sequence<T>> Grid(int rows, int columns)
{
    Sequence<Sequence<T>> grid(rows);
    for (sal_Int32 row = 0; row < rows; ++row)
        grid.getArray()[row].realloc(columns);
    return grid;
}

inline CellRangeAddress Address(const Reference<css::table::XCellRange>& range)
{
    return Query<css::sheet::XCellRangeAddressable>(range)->getRangeAddress();
}

// Which cells of a range hold what Flags select, by their place in the range.
class TCellMask {
public:
    TCellMask(const Reference<css::table::XCellRange>& range, sal_Int16 flags)
        : TCellMask(range, flags, Address(range))
    {
    }
    // A range whose place the caller knows.
    TCellMask(const Reference<css::table::XCellRange>& range, sal_Int16 flags,
              const CellRangeAddress& origin)
        : FOrigin(origin)
    {
        FColumns = FOrigin.EndColumn - FOrigin.StartColumn + 1;
        FCells.resize(size_t(FColumns) * size_t(Rows()));
        const auto areas = Query<css::sheet::XSheetCellRanges>(
                               Query<css::sheet::XCellRangesQuery>(range)->queryContentCells(flags))
                               ->getRangeAddresses();
        for (const auto& area : areas)
            for (sal_Int32 row = area.StartRow; row <= area.EndRow; ++row)
                for (sal_Int32 column = area.StartColumn; column <= area.EndColumn; ++column)
                    FCells[Index(row - FOrigin.StartRow, column - FOrigin.StartColumn)] = true;
    }
    // Where the range lies.
    const CellRangeAddress& Origin() const { return FOrigin; }
    int Rows() const { return FOrigin.EndRow - FOrigin.StartRow + 1; }
    int Columns() const { return FColumns; }
    bool At(sal_Int32 row, sal_Int32 column) const { return FCells[Index(row, column)]; }
    bool Any() const { return std::find(FCells.begin(), FCells.end(), true) != FCells.end(); }
    bool AnyInColumn(sal_Int32 column) const
    {
        for (size_t index = size_t(column); index < FCells.size(); index += size_t(FColumns))
            if (FCells[index])
                return true;
        return false;
    }

private:
    size_t Index(sal_Int32 row, sal_Int32 column) const
    {
        return size_t(row) * size_t(FColumns) + size_t(column);
    }
    CellRangeAddress FOrigin;
    sal_Int32 FColumns = 0;
    std::vector<bool> FCells;
};

inline bool IsBlank(const Any& value)
{
    return !value.hasValue() || (value.getValueTypeClass() == css::uno::TypeClass_STRING &&
                                 value.get<rtl::OUString>().isEmpty());
}

} // namespace calc
