/*
 * Works out what a cell shift and a row sort do to an in-memory sheet. AxisOf turns a shift of
 * rows or of columns into one axis with lanes across it, so that the arithmetic is written once.
 * ShiftCells moves the cells through MovedPosition and the merges through ShiftedArea, which takes
 * any area and so also serves references kept outside the sheet. SortRows sorts row numbers first
 * and then rewrites the cells from a copy of the sheet.
 */
#include "platform/spreadsheet/fake/detail/fake_sheet_edits.h"

#include <algorithm>

namespace {

// The shift seen along its axis: the first moved position, how many, and the lanes it spans.
struct TAxis {
    // Positions are 1-based, which leaves 0 free to mean deleted; the lane bounds are inclusive.
    int At = 0;
    int Count = 0;
    int LaneFrom = 0;
    int LaneTo = 0;
};

TAxis AxisOf(const TCellShift& shift)
{
    const TCellArea& a = shift.Area;
    return shift.AlongRows ? TAxis{a.Top, a.Rows(), a.Left, a.Right}
                           : TAxis{a.Left, a.Columns(), a.Top, a.Bottom};
}

// A position after the shift; 0 when it was deleted.
int MovedPosition(int position, const TAxis& axis, bool insert)
{
    // With At 3 and Count 2, an insertion takes row 3 to 5; a deletion takes row 5 to 3, gives 0
    // for rows 3 and 4 and leaves row 2.
    if (position < axis.At)
        return position;
    if (insert)
        return position + axis.Count;
    return position >= axis.At + axis.Count ? position - axis.Count : 0;
}

// The rank of a value in the sort order; empty cells are handled apart.
int Rank(const Variant& value)
{
    switch (value.VarType()) {
    case varString:
        return 1;
    case varBoolean:
        return 2;
    case varError:
        return 3;
    default:
        return 0;
    }
}

int Compare(const Variant& a, const Variant& b)
{
    if (Rank(a) != Rank(b))
        return Rank(a) - Rank(b);
    if (a.VarType() == varString)
        return VarToStr(a).compare(VarToStr(b), Qt::CaseInsensitive);
    const double x = a.AsDouble();
    const double y = b.AsDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

std::optional<TCellArea> ShiftedArea(const TCellArea& area, const TCellShift& shift)
{
    const TAxis axis = AxisOf(shift);
    TCellArea moved = area;
    int& first = shift.AlongRows ? moved.Top : moved.Left;
    int& last = shift.AlongRows ? moved.Bottom : moved.Right;
    const int laneFirst = shift.AlongRows ? area.Left : area.Top;
    const int laneLast = shift.AlongRows ? area.Right : area.Bottom;
    // An area that sticks out of the lanes stays as it is, since only a part of it would move.
    if (laneFirst < axis.LaneFrom || laneLast > axis.LaneTo)
        return area;
    if (shift.Insert) {
        first = MovedPosition(first, axis, true);
        last = MovedPosition(last, axis, true);
        return moved;
    }
    const int end = axis.At + axis.Count; // the first position after the deleted ones
    // Deleting rows 3 to 4 turns area 2..6 into 2..4 and 4..6 into 3..4; area 3..4 becomes 3..2,
    // and last before first means that nothing is left.
    first = first < axis.At ? first : (first >= end ? first - axis.Count : axis.At);
    last = last < axis.At ? last : (last >= end ? last - axis.Count : axis.At - 1);
    if (last < first)
        return std::nullopt;
    return moved;
}

void ShiftCells(TFakeSheet& sheet, const TCellShift& shift)
{
    const TAxis axis = AxisOf(shift);
    QMap<std::pair<int, int>, TFakeCell> cells;
    // The cells go into a new map, so a moved cell cannot overwrite one that has yet to move.
    for (auto it = sheet.Cells.cbegin(); it != sheet.Cells.cend(); ++it) {
        auto [row, column] = it.key();
        int& position = shift.AlongRows ? row : column;
        const int lane = shift.AlongRows ? column : row;
        if (lane >= axis.LaneFrom && lane <= axis.LaneTo)
            position = MovedPosition(position, axis, shift.Insert);
        if (position > 0)
            cells.insert({row, column}, it.value());
    }
    sheet.Cells = cells;
    QList<TCellArea> merges;
    for (const TCellArea& merge : sheet.Merges)
        if (const auto moved = ShiftedArea(merge, shift))
            merges.append(*moved);
    sheet.Merges = merges;
}

void SortRows(TFakeSheet& sheet, const TCellArea& area, const QList<TSortKey>& keys)
{
    QList<int> order;
    for (int row = area.Top; row <= area.Bottom; ++row)
        order.append(row);
    auto less = [&](int a, int b) {
        for (const TSortKey& key : keys) {
            const Variant x = sheet.Cell(a, key.Column).Value;
            const Variant y = sheet.Cell(b, key.Column).Value;
            // Handled before Descending is looked at, which keeps empty cells last in both orders;
            // two empty cells leave the decision to the next key.
            if (VarIsClear(x) || VarIsClear(y)) {
                if (VarIsClear(x) != VarIsClear(y))
                    return VarIsClear(y);
                continue;
            }
            const int c = Compare(x, y);
            if (c != 0)
                return key.Descending ? c > 0 : c < 0;
        }
        return false;
    };
    std::stable_sort(order.begin(), order.end(), less);
    // Rows are read from this copy, as the loop overwrites rows that it still needs.
    const TFakeSheet before = sheet;
    for (int i = 0; i < order.size(); ++i)
        for (int column = area.Left; column <= area.Right; ++column) {
            const TFakeCell cell = before.Cell(order[i], column);
            sheet.Cells.remove({area.Top + i, column});
            if (!cell.Formula.isEmpty() || !VarIsClear(cell.Value))
                sheet.Cells.insert({area.Top + i, column}, cell);
        }
}
