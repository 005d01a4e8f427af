// The rectangle holder of the grid's selection.
#include "grid/grid_selection.h"

void TDBGridEhSelectionRect::Clear()
{
    // Both ends are reset together, so the getters do not mix an old corner with a new one. The
    // whole grid is repainted, because the old corners are gone by then.
    FAnchor = {};
    FShiftCell = {};
    FGrid->Invalidate();
}

void TDBGridEhSelectionRect::MoveCorner(int DataCol, const TBookmark& Bookmark, bool Extend)
{
    (void)DataCol;
    (void)Bookmark;
    (void)Extend;
}

bool TDBGridEhSelectionRect::CellSelected(int DataCol, const TBookmark& Bookmark) const
{
    (void)DataCol;
    (void)Bookmark;
    return false;
}

TBookmark TDBGridEhSelectionRect::GetTopRow() const
{
    return FAnchor.Bookmark;
}

TBookmark TDBGridEhSelectionRect::GetBottomRow() const
{
    return FShiftCell.Bookmark;
}

int TDBGridEhSelectionRect::GetLeftCol() const
{
    return FAnchor.Col;
}

int TDBGridEhSelectionRect::GetRightCol() const
{
    return FShiftCell.Col;
}

bool TDBGridEhSelectionRect::HasDataSet() const
{
    return false;
}

TGridRect TDBGridEhSelectionRect::ToGridRect() const
{
    // As in the column holder, -1 on every edge stands apart from the valid cell (0, 0).
    return {-1, -1, -1, -1};
}
