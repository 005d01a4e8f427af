/*
 * Steps through the rows of a print run by moving the grid's dataset and describing each stop in a
 * TPolyBookmark. First picks the starting record by the kind of selection, Next advances through
 * the records and then the numbered footer rows until AtEnd is set. The dataset's cursor is shared
 * state: while in the records, Next goes on from where the cursor stands and not from the bookmark
 * in Position, so a caller that moved the cursor has to call Goto first.
 */
#include "grid/selection/poly_bookmark.h"

#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"

namespace {

TDataSet* WalkedDataSet(TCustomDBGridEh* Grid)
{
    return Grid->GetDataSource()->GetDataSet();
}

} // namespace

TPolyBookmark TPolyBookmarkWalk::FirstFooter() const
{
    TPolyBookmark position;
    // Without footer rows the walk is over as soon as the records are.
    if (FGrid->GetFooterRowCount() > 0)
        position.Bookmark = "0";
    else
        position.AtEnd = true;
    return position;
}

TPolyBookmark TPolyBookmarkWalk::CurrentRecord() const
{
    return TPolyBookmark{WalkedDataSet(FGrid)->GetBookmark(), true, false};
}

TPolyBookmark TPolyBookmarkWalk::First() const
{
    TDataSet* dataSet = WalkedDataSet(FGrid);
    // End of data right after moving to the first record means there are no records, so the
    // footers come at once.
    if (dataSet->GetEof())
        return FirstFooter();
    switch (FGrid->Selection()->GetKind()) {
    case gstRecordBookmarks: {
        TBookmarkListEh* rows = FGrid->SelectedRows();
        if (rows->IndexOf(dataSet->GetBookmark()) < 0)
            dataSet->GotoBookmark(rows->GetItem(0));
        break;
    }
    case gstRectangle:
        dataSet->GotoBookmark(FGrid->Selection()->Rectangle()->GetTopRow());
        break;
    default:
        break;
    }
    return CurrentRecord();
}

void TPolyBookmarkWalk::NextSelectedRecord(TPolyBookmark& Position) const
{
    TDataSet* dataSet = WalkedDataSet(FGrid);
    TBookmarkListEh* rows = FGrid->SelectedRows();
    const int index = rows->IndexOf(dataSet->GetBookmark());
    // A record outside the list has index -1, passes this test and leads to item 0. With three
    // items, index 2 ends the records.
    if (index >= 0 && index + 1 >= rows->GetCount()) {
        Position = FirstFooter();
        return;
    }
    dataSet->GotoBookmark(rows->GetItem(index + 1));
    Position = CurrentRecord();
}

void TPolyBookmarkWalk::Next(TPolyBookmark& Position) const
{
    if (Position.AtEnd)
        return;
    if (!Position.InData) {
        // With two footer rows the number goes from "0" to "1", and the next step sets AtEnd.
        const int row = Position.Bookmark.toInt();
        if (row < FGrid->GetFooterRowCount() - 1)
            Position.Bookmark = QByteArray::number(row + 1);
        else
            Position = TPolyBookmark{"0", false, true};
        return;
    }
    const TDBGridEhSelectionType kind = FGrid->Selection()->GetKind();
    if (kind == gstRecordBookmarks) {
        NextSelectedRecord(Position);
        return;
    }
    TDataSet* dataSet = WalkedDataSet(FGrid);
    dataSet->Next();
    // The end of the data is tested before the comparison, so a bookmark is compared just while
    // the cursor is on a further record.
    const bool pastRectangle =
        kind == gstRectangle && !dataSet->GetEof() &&
        FGrid->CompareRowBookmarks(FGrid->Selection()->Rectangle()->GetBottomRow(),
                                   dataSet->GetBookmark()) < 0;
    Position = dataSet->GetEof() || pastRectangle ? FirstFooter() : CurrentRecord();
}

void TPolyBookmarkWalk::Goto(const TPolyBookmark& Position) const
{
    // A footer's bookmark holds a row number, which must not reach the dataset as a record's
    // bookmark.
    if (Position.InData)
        WalkedDataSet(FGrid)->GotoBookmark(Position.Bookmark);
}
