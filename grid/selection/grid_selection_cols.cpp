// The column holder of the grid's selection.
#include "grid/selection/grid_selection.h"

#include <algorithm>

namespace {

// A strict less-than on the position in the grid's collection. AddSorted and Purge share it, so
// that inserting and sorting agree on the order ToGridRect relies on.
bool ByCollectionIndex(const TColumnEh* A, const TColumnEh* B)
{
    return A->Index() < B->Index();
}

} // namespace

void TDBGridEhSelectionCols::AddSorted(TColumnEh* Column)
{
    int place = 0;
    // Passes the columns that are not greater than Column: with indexes 1, 4 and 6 in the list, a
    // column with index 5 stops at place 2, before the 6.
    while (place < FColumns.Count() && !ByCollectionIndex(Column, FColumns.Items(place)))
        ++place;
    FColumns.Insert(place, Column);
}

void TDBGridEhSelectionCols::Clear()
{
    // Repaints first, since the list is what tells which grid columns to repaint.
    for (int i = 0; i < FColumns.Count(); ++i)
        FGrid->InvalidateCol(FGrid->DataToRawColumn(FColumns.Items(i)->Index()));
    FColumns.Clear();
    FAnchorColumn = nullptr;
}

void TDBGridEhSelectionCols::Add(TColumnEh* Column)
{
    AddSorted(Column);
    FGrid->InvalidateCol(FGrid->DataToRawColumn(Column->Index()));
}

void TDBGridEhSelectionCols::Remove(TColumnEh* Column)
{
    FColumns.Remove(Column);
    FGrid->InvalidateCol(FGrid->DataToRawColumn(Column->Index()));
}

void TDBGridEhSelectionCols::UpdateKind()
{
    // Taking away the last column ends the column selection, as a kind without items counts as
    // none.
    FGrid->Selection()->ChangeKind(FColumns.Count() > 0 ? gstColumns : gstNon);
}

void TDBGridEhSelectionCols::ClearOtherKinds()
{
    TDBGridEhSelection* selection = FGrid->Selection();
    // Columns already selected must survive here: clearing the selection while its kind is
    // gstColumns would empty this very holder.
    if (selection->GetKind() != gstColumns)
        selection->Clear();
}

void TDBGridEhSelectionCols::SelectColumn(TColumnEh* Column, bool KeepOthers)
{
    ClearOtherKinds();
    if (!KeepOthers)
        Clear();
    if (!Contains(Column))
        Add(Column);
    FAnchorColumn = Column;
    FLastShiftColumn = Column;
    FGrid->Selection()->ChangeKind(gstColumns);
    // A new anchor starts a new range, so a later shrink must not undo columns that belonged to
    // the former one.
    FRangeChangedCols.Clear();
}

void TDBGridEhSelectionCols::ToggleColumn(TColumnEh* Column)
{
    ClearOtherKinds();
    if (Contains(Column))
        Remove(Column);
    else
        Add(Column);
    FAnchorColumn = Column;
    FLastShiftColumn = Column;
    UpdateKind();
    FRangeChangedCols.Clear();
}

void TDBGridEhSelectionCols::ExtendToColumn(TColumnEh* Column)
{
    ClearOtherKinds();
    if (!FAnchorColumn) {
        // With no anchor to extend from, Column joins the selected columns and becomes the anchor
        // itself.
        SelectColumn(Column, true);
    } else {
        const int anchor = FAnchorColumn->Index();
        const int last = FLastShiftColumn->Index();
        const int target = Column->Index();
        if (last == anchor)
            WalkRange(anchor, target, true, -1);
        else if (target != last && (target > last) == (last > anchor))
            // Further away from the anchor: the range grows.
            WalkRange(last, target, true, -1);
        else if (target != last) {
            // Back towards the anchor: undo; past it, the range grows on the other side.
            const int step = target > last ? 1 : -1;
            // With the anchor at 2 and the last column at 5, a target of 3 undoes 5 and 4 and
            // keeps 3. A target of 0 undoes 5, 4 and 3, flips at 2 and then adds 1 and 0.
            const bool pastAnchor = step > 0 ? target > anchor : target < anchor;
            WalkRange(last, pastAnchor ? target : target - step, false, pastAnchor ? anchor : -1);
        }
    }
    FLastShiftColumn = Column;
    UpdateKind();
}

void TDBGridEhSelectionCols::WalkRange(int From, int To, bool Adding, int ToggleIndex)
{
    // Both ends are handled, so From equal to To still visits one column. Revisiting the end of
    // the former range does no harm, as AddInRange skips columns already in the wanted state.
    const int step = To >= From ? 1 : -1;
    for (int index = From;; index += step) {
        // The flip comes before the column is handled, so the column at ToggleIndex is already
        // treated in the new mode. A ToggleIndex of -1 matches no column and keeps one mode
        // throughout.
        if (index == ToggleIndex)
            Adding = !Adding;
        if (Adding)
            AddInRange(FGrid->GetColumns()->Items(index));
        else
            UndoInRange(FGrid->GetColumns()->Items(index));
        if (index == To)
            break;
    }
}

void TDBGridEhSelectionCols::AddInRange(TColumnEh* Column)
{
    // A range from an unselected anchor removes what it spans.
    const bool removing = !Contains(FAnchorColumn);
    // Leaves out columns whose state would not change. One that was selected before the range
    // reached it is thus not recorded, and shrinking the range leaves it selected. Hidden columns
    // are not added.
    if (removing ? !Contains(Column) || Column == FAnchorColumn
                 : Contains(Column) || !Column->GetVisible())
        return;
    if (removing)
        Remove(Column);
    else
        Add(Column);
    if (FRangeChangedCols.IndexOf(Column) < 0)
        FRangeChangedCols.Add(Column);
}

void TDBGridEhSelectionCols::UndoInRange(TColumnEh* Column)
{
    if (FRangeChangedCols.IndexOf(Column) < 0)
        return;
    // The anchor's state tells what the range did: an unselected anchor means that columns were
    // removed, so undoing adds them back.
    if (!Contains(FAnchorColumn)) {
        if (Contains(Column) || !Column->GetVisible())
            return;
        Add(Column);
    } else {
        if (!Contains(Column) || Column == FAnchorColumn)
            return;
        Remove(Column);
    }
    FRangeChangedCols.Remove(Column);
}

void TDBGridEhSelectionCols::Purge()
{
    TDBGridColumnsEh* columns = FGrid->GetColumns();
    // Runs backwards, so that a removal does not shift the columns still to be checked.
    for (int i = FColumns.Count() - 1; i >= 0; --i) {
        TColumnEh* column = FColumns.Items(i);
        const int index = column->Index();
        // A valid index is not enough, as that place may now hold another column; the pointer has
        // to match too.
        if (index < 0 || index >= columns->Count() || columns->Items(index) != column)
            FColumns.Remove(column);
    }
    FColumns.Sort(ByCollectionIndex);
}

void TDBGridEhSelectionCols::Forget(const TColumnEh* Column)
{
    FColumns.Remove(Column);
    FRangeChangedCols.Remove(Column);
    if (FAnchorColumn == Column)
        FAnchorColumn = nullptr;
    // Falls back to the anchor after the anchor itself was checked, so it becomes either a
    // remaining column or null, and the next extension starts afresh from the anchor.
    if (FLastShiftColumn == Column)
        FLastShiftColumn = FAnchorColumn;
}

TGridRect TDBGridEhSelectionCols::ToGridRect() const
{
    if (FColumns.Count() == 0)
        return {-1, -1, -1, -1};
    // The list is kept in collection order.
    return {FGrid->DataToRawColumn(FColumns.Items(0)->Index()), 0,
            FGrid->DataToRawColumn(FColumns.Items(FColumns.Count() - 1)->Index()),
            FGrid->GetRowCount() - 1};
}
