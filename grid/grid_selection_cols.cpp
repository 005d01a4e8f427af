// The column holder of the grid's selection.
#include "grid/grid_selection.h"

void TDBGridEhSelectionCols::AddSorted(TColumnEh* Column)
{
    (void)Column;
}

void TDBGridEhSelectionCols::Clear()
{
}

void TDBGridEhSelectionCols::SelectColumn(TColumnEh* Column, bool KeepOthers)
{
    (void)Column;
    (void)KeepOthers;
}

void TDBGridEhSelectionCols::ToggleColumn(TColumnEh* Column)
{
    (void)Column;
}

void TDBGridEhSelectionCols::ExtendToColumn(TColumnEh* Column)
{
    (void)Column;
}

void TDBGridEhSelectionCols::Purge()
{
}

TGridRect TDBGridEhSelectionCols::ToGridRect() const
{
    // All four edges are -1, an index no real cell has because columns and rows count from 0, so
    // the result cannot be mistaken for cell (0, 0).
    return {-1, -1, -1, -1};
}
