// The rectangle holder of the grid's selection.
#include "grid/grid_data_link.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/dataset.h"
#include "platform/winapi/handles.h"

#include <algorithm>

namespace {

// The records of the grid's buffer between Top and Bottom (in the grid's order): the first and
// the last buffer row; false when none is in the buffer. The active record stays.
bool BufferRowsBetween(TCustomDBGridEh* Grid, const TBookmark& Top, const TBookmark& Bottom,
                       int& First, int& Last)
{
    // The final test depends on -1 for a bound that no row has met.
    First = -1;
    Last = -1;
    TGridDataLinkEh* link = Grid->DataLink();
    if (!link->GetActive())
        return false;
    TDataSet* dataSet = link->GetDataSet();
    // The dataset's bookmark follows the link's active record, so the loop has to move that
    // record. It is put back on both ways out, since the grid would otherwise stay on another row.
    const int saved = link->GetActiveRecord();
    try {
        for (int row = 0; row < link->GetRecordCount(); ++row) {
            link->SetActiveRecord(row);
            const TBookmark bookmark = dataSet->GetBookmark();
            // First is the first row not before Top, Last the last row not after Bottom. With
            // records 3 to 6 in the buffer and a block from 1 to 4, they become 0 and 1.
            if (First < 0 && Grid->CompareRowBookmarks(bookmark, Top) >= 0)
                First = row;
            if (Grid->CompareRowBookmarks(bookmark, Bottom) <= 0)
                Last = row;
        }
    } catch (...) {
        link->SetActiveRecord(saved);
        throw;
    }
    link->SetActiveRecord(saved);
    // A block wholly above the buffer leaves Last at -1, one wholly below leaves First at -1; both
    // fail here.
    return First >= 0 && Last >= First;
}

// What lies in the union of A and B but not in both: at most four strips around the overlap,
// or both rectangles when they do not overlap.
void InvalidateDifference(HWND Wnd, const TRect& A, const TRect& B)
{
    const TRect overlap{std::max(A.left, B.left), std::max(A.top, B.top),
                        std::min(A.right, B.right), std::min(A.bottom, B.bottom)};
    // Rectangles that merely touch have an overlap without width or height and are repainted
    // separately.
    if (overlap.left >= overlap.right || overlap.top >= overlap.bottom) {
        for (const TRect& r : {A, B})
            if (!r.IsEmpty())
                InvalidateRect(Wnd, &r, FALSE);
        return;
    }
    const TRect all{std::min(A.left, B.left), std::min(A.top, B.top), std::max(A.right, B.right),
                    std::max(A.bottom, B.bottom)};
    // The side strips take the full height and the other two just the width of the overlap, so no
    // strip covers another. When a block grows to the right from 0..10 to 0..20 at the same
    // height, the strip 10..20 is the one that is not empty.
    const TRect strips[] = {{all.left, all.top, overlap.left, all.bottom},
                            {overlap.right, all.top, all.right, all.bottom},
                            {overlap.left, all.top, overlap.right, overlap.top},
                            {overlap.left, overlap.bottom, overlap.right, all.bottom}};
    for (const TRect& r : strips)
        if (!r.IsEmpty())
            InvalidateRect(Wnd, &r, FALSE);
}

} // namespace

void TDBGridEhSelectionRect::Clear()
{
    FAnchor = {};
    FShiftCell = {};
    FGrid->Invalidate();
}

void TDBGridEhSelectionRect::MoveCorner(int DataCol, const TBookmark& Bookmark, bool Extend)
{
    TDBGridEhSelection* selection = FGrid->Selection();
    // After a move that left one cell the kind is gstNon, and Clear then does not touch this
    // holder. The anchor of a plain click thus survives for the extension that follows it.
    if (selection->GetKind() != gstRectangle)
        selection->Clear();
    // The old corners are needed after the update, to work out which cells changed.
    const TDBCell oldAnchor = FAnchor;
    const TDBCell oldShiftCell = FShiftCell;
    if (FAnchor.Col == -1 || !Extend)
        FAnchor = {DataCol, Bookmark};
    FShiftCell = {DataCol, Bookmark};
    // With a dataset the grid's own comparison decides whether both bookmarks mean the same row;
    // without one, the bookmark values are compared directly.
    const bool oneCell =
        FAnchor.Col == FShiftCell.Col &&
        (HasDataSet() ? FGrid->CompareRowBookmarks(FAnchor.Bookmark, FShiftCell.Bookmark) == 0
                      : FAnchor.Bookmark == FShiftCell.Bookmark);
    // From an anchor in column 2, extending to column 3 of the same record makes a rectangle;
    // going back to column 2 ends it but keeps the anchor.
    if (!oneCell)
        selection->ChangeKind(gstRectangle);
    else if (selection->GetKind() == gstRectangle)
        selection->ChangeKind(gstNon);
    // The corners and the kind are kept up to date even without a window; just the repainting
    // needs a handle.
    if (!FGrid->HandleAllocated())
        return;
    InvalidateDifference(FGrid->Handle(), CellRangeRect(oldAnchor, oldShiftCell),
                         CellRangeRect(FAnchor, FShiftCell));
}

TRect TDBGridEhSelectionRect::CellRangeRect(const TDBCell& A, const TDBCell& B) const
{
    // A corner that was never set gives an empty rectangle, so the first move after Clear repaints
    // the new block alone.
    if (A.Col < 0 || B.Col < 0)
        return {};
    // The corner may lie above the anchor, while BufferRowsBetween expects the earlier bookmark
    // first.
    const bool ordered = FGrid->CompareRowBookmarks(A.Bookmark, B.Bookmark) <= 0;
    int first = 0;
    int last = 0;
    if (!BufferRowsBetween(FGrid, ordered ? A.Bookmark : B.Bookmark,
                           ordered ? B.Bookmark : A.Bookmark, first, last))
        return {};
    // Buffer rows count from 0 below the titles: with one title row, buffer row 2 is grid row 3.
    const int titles = FGrid->TitleOffset();
    return FGrid->BoxRect(FGrid->DataToRawColumn(std::min(A.Col, B.Col)), titles + first,
                          FGrid->DataToRawColumn(std::max(A.Col, B.Col)), titles + last);
}

void TDBGridEhSelectionRect::CheckDataSet(const char* Operation) const
{
    if (!HasDataSet())
        throw EInvalidGridOperation(QStringLiteral("Error in ") + QLatin1String(Operation));
}

bool TDBGridEhSelectionRect::CellSelected(int DataCol, const TBookmark& Bookmark) const
{
    CheckDataSet("function TDBGridEhSelectionRect.CellSelected");
    // Both ends belong to the block. An anchor in column 4 and a corner in column 2 select columns
    // 2, 3 and 4.
    return FGrid->CompareRowBookmarks(Bookmark, GetTopRow()) >= 0 &&
           FGrid->CompareRowBookmarks(Bookmark, GetBottomRow()) <= 0 && DataCol >= GetLeftCol() &&
           DataCol <= GetRightCol();
}

TBookmark TDBGridEhSelectionRect::GetTopRow() const
{
    CheckDataSet("TDBGridEhSelectionRect.GetTopRow");
    // On a tie the anchor's bookmark is returned, here and in GetBottomRow, so a block within one
    // record has the same top and bottom.
    return FGrid->CompareRowBookmarks(FShiftCell.Bookmark, FAnchor.Bookmark) < 0
               ? FShiftCell.Bookmark
               : FAnchor.Bookmark;
}

TBookmark TDBGridEhSelectionRect::GetBottomRow() const
{
    CheckDataSet("TDBGridEhSelectionRect.GetBottomRow");
    return FGrid->CompareRowBookmarks(FShiftCell.Bookmark, FAnchor.Bookmark) > 0
               ? FShiftCell.Bookmark
               : FAnchor.Bookmark;
}

int TDBGridEhSelectionRect::GetLeftCol() const
{
    CheckDataSet("TDBGridEhSelectionRect.GetLeftCol");
    return std::min(FAnchor.Col, FShiftCell.Col);
}

int TDBGridEhSelectionRect::GetRightCol() const
{
    CheckDataSet("TDBGridEhSelectionRect.GetRightCol");
    return std::max(FAnchor.Col, FShiftCell.Col);
}

bool TDBGridEhSelectionRect::HasDataSet() const
{
    TGridDataLinkEh* link = FGrid->DataLink();
    return link->GetActive() && link->GetDataSet();
}

TGridRect TDBGridEhSelectionRect::ToGridRect() const
{
    int first = 0;
    int last = 0;
    // The dataset is tested first because GetTopRow and GetBottomRow raise an error without one;
    // here its absence just means no rectangle.
    if (!HasDataSet() || !BufferRowsBetween(FGrid, GetTopRow(), GetBottomRow(), first, last))
        return {-1, -1, -1, -1};
    const int titles = FGrid->TitleOffset();
    return {FGrid->DataToRawColumn(GetLeftCol()), titles + first,
            FGrid->DataToRawColumn(GetRightCol()), titles + last};
}
