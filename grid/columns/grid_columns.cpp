/*
 * Turns changes in a grid's column collection into repaint, width and layout work on the grid.
 * Update receives either one changed item, handled by ColumnChanged, or nullptr for a change of
 * the whole collection, and afterwards repairs the current column and the editor. TColumnsEhList
 * is separate: it holds raw column pointers in a chosen order and does not free them.
 */
#include "grid/columns/grid_columns.h"

#include "grid/db_grid.h"
#include "platform/rtl/math_utils.h"

#include <algorithm>

LT_DEFINE_CLASS(TDBGridColumnsEh, TCollection)

TDBGridColumnsEh::TDBGridColumnsEh(TCustomDBGridEh* Grid, const TClass* ItemClass,
                                   TCollectionItemFactory Factory)
    : TCollection(Grid, ItemClass, std::move(Factory)), FGrid(Grid)
{
}

TColumnEh* TDBGridColumnsEh::AddAutoColumn()
{
    TColumnEh* column = Add();
    column->SetPersistent(false);
    return column;
}

TDBGridColumnsState TDBGridColumnsEh::State() const
{
    // The first column decides for the whole collection, and an empty collection counts as
    // default.
    return Count() > 0 && Items(0)->GetPersistent() ? csCustomized : csDefault;
}

TPersistent* TDBGridColumnsEh::GetOwner()
{
    return FGrid;
}

void TDBGridColumnsEh::Update(TCollectionItem* Item)
{
    if (!FGrid || FGrid->GetComponentState().Contains(csLoading))
        return;
    if (Item) {
        ColumnChanged(static_cast<TColumnEh*>(Item));
    } else {
        FGrid->RebuildSortMarkedColumns();
        FGrid->LayoutChanged();
    }
    TColumnEh* current = FGrid->CurrentColumn();
    const TColumnsEhList& visible = FGrid->VisibleColumns();
    // The current column may just have been hidden; the first visible one then takes its place.
    // With no visible column left, the current one stays.
    if (Count() > 0 && current && !current->GetVisible() && visible.Count() > 0)
        FGrid->SetCurrentDataColumn(visible.Items(0)->Index());
    if (FGrid->UpdateLock() == 0)
        FGrid->InvalidateEditor();
}

void TDBGridColumnsEh::ColumnChanged(TColumnEh* Column)
{
    const int rawCol = FGrid->DataToRawColumn(Column->Index());
    if (rawCol >= FGrid->GetColCount())
        return; // not laid out yet: the next layout sizes it
    FGrid->InvalidateCol(rawCol);
    const int gridWidth = FGrid->GetColWidths(rawCol);
    // Without auto-fit, or in the designer, the column's width goes straight to the grid. A hidden
    // column gets -1 with column lines and 0 without. With auto-fit, the new width changes the
    // shares instead, and the layout works out the widths.
    if (!FGrid->GetAutoFitColWidths() || FGrid->GetComponentState().Contains(csDesigning)) {
        if (gridWidth != Column->GetWidth()) {
            int width = Column->GetWidth();
            if (!Column->GetVisible())
                width = FGrid->GetOptions().Contains(dgColLines) ? -1 : 0;
            FGrid->SetColWidths(rawCol, width);
        } else if (FGrid->GetUseMultiTitle()) {
            FGrid->LayoutChanged();
        }
    } else if (gridWidth != -1) {
        RescaleFitBaseWidth(Column, gridWidth);
        FGrid->LayoutChanged();
    }
}

void TDBGridColumnsEh::RescaleFitBaseWidth(TColumnEh* Column, int GridWidth)
{
    // A hidden column without column lines is 0 wide and has no share to rescale.
    if (GridWidth <= 0)
        return;
    const int oldShare = Column->GetFitBaseWidth();
    // The share grows in the ratio of wanted to present width, and the next column by index makes
    // up the difference. With shares of 100 and 100, a present width of 100 and a wanted one of
    // 150, they become 150 and 50. The neighbour stops at 0, and the last column has none to
    // adjust.
    const int newShare = MulDiv(oldShare, Column->GetWidth(), GridWidth);
    Column->SetFitBaseWidth(newShare);
    const int next = Column->Index() + 1;
    if (next < Count()) {
        TColumnEh* neighbour = Items(next);
        neighbour->SetFitBaseWidth(std::max(0, neighbour->GetFitBaseWidth() + oldShare - newShare));
    }
}

// ---- TColumnsEhList

int TColumnsEhList::IndexOf(const TColumnEh* Column) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), Column);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TColumnsEhList::Remove(const TColumnEh* Column)
{
    const int index = IndexOf(Column);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}

void TColumnsEhList::Exchange(int Index1, int Index2)
{
    std::swap(FItems.at(Index1), FItems.at(Index2));
}

void TColumnsEhList::Put(int Index, TColumnEh* Column)
{
    // In a list of 2, putting a column at index 4 makes the count 5 and leaves entries 2 and 3 as
    // nullptr.
    if (Index >= Count())
        FItems.resize(std::size_t(Index) + 1, nullptr);
    FItems[std::size_t(Index)] = Column;
}
