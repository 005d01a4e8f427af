/*
 * Keeps the selected records' bookmarks sorted by the dataset's own comparison and finds them by
 * binary search. Find is the centre: it tells whether a bookmark is present and where it belongs,
 * and toggling the current row inserts or deletes at just that place. The last answer is
 * remembered, so a change to the list must drop it. Questions from outside first empty a list that
 * belongs to an earlier fetch, and changes are passed on to the grid's selection and painting.
 */
#include "grid/selection/bookmark_list.h"

#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/rtl/list.h"

namespace {

// Whether the dataset's current record is the one Bookmark names.
bool StandsOn(TDataSet* DataSet, const TBookmark& Bookmark)
{
    return DataSet->CompareBookmarks(DataSet->GetBookmark(), Bookmark) == 0;
}

} // namespace

TDataSet* TBookmarkListEh::DataSet() const
{
    return FGrid->DataLink()->GetDataSet();
}

void TBookmarkListEh::DropStaleItems()
{
    TDataSet* dataSet = DataSet();
    if (!dataSet || dataSet->GetFetchGeneration() == FFetchGeneration)
        return;
    // Stored before Clear, so a call that comes back to the list from there finds the generation
    // current and does not start over.
    FFetchGeneration = dataSet->GetFetchGeneration();
    DropCache();
    Clear();
}

void TBookmarkListEh::DropCache()
{
    FCachedBookmark.clear();
    FCachedIndex = -1;
}

void TBookmarkListEh::InsertItem(int Index, const TBookmark& Bookmark)
{
    // Index has to be the place Find gave for this bookmark; another one would break the order
    // that the binary search relies on.
    FBookmarks.insert(FBookmarks.begin() + Index, Bookmark);
    DropCache();
}

void TBookmarkListEh::DeleteItem(int Index)
{
    FBookmarks.erase(FBookmarks.begin() + Index);
    DropCache();
}

int TBookmarkListEh::GetCount()
{
    DropStaleItems();
    return int(FBookmarks.size());
}

TBookmark TBookmarkListEh::GetItem(int Index)
{
    DropStaleItems();
    CheckListIndex(Index, int(FBookmarks.size()));
    return FBookmarks[Index];
}

void TBookmarkListEh::Clear()
{
    if (FBookmarks.empty())
        return;
    FBookmarks.clear();
    DropCache();
    FGrid->Selection()->DropIfEmpty();
    FGrid->Invalidate();
}

bool TBookmarkListEh::Find(const TBookmark& Bookmark, int& Index)
{
    DropStaleItems();
    // An index of -1 marks an empty cache. A remembered "not found" is as good as a hit, since its
    // insertion place is kept too.
    if (FCachedIndex >= 0 && Bookmark == FCachedBookmark) {
        Index = FCachedIndex;
        return FCachedFound;
    }
    bool found = false;
    int low = 0;
    int high = int(FBookmarks.size()) - 1;
    // Rows selected one after another land at either end: those places need no search.
    if (high >= 0 && DataSet()->CompareBookmarks(Bookmark, FBookmarks.front()) < 0)
        high = -1;
    else if (high >= 0 && DataSet()->CompareBookmarks(FBookmarks.back(), Bookmark) < 0)
        low = high + 1;
    // Of items ordered 10, 20, 30, a search for 25 looks at 20 (low becomes 2), then at 30 (high
    // becomes 1), and ends with Index 2, the place before 30. An empty list skips the loop and
    // gives 0.
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = DataSet()->CompareBookmarks(FBookmarks[middle], Bookmark);
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (order == 0) {
                found = true;
                // High is already middle - 1, so this ends the loop with Index on the match.
                low = middle;
            }
        }
    }
    Index = low;
    FCachedBookmark = Bookmark;
    FCachedIndex = Index;
    FCachedFound = found;
    return found;
}

int TBookmarkListEh::IndexOf(const TBookmark& Bookmark)
{
    int index = -1;
    return Find(Bookmark, index) ? index : -1;
}

TBookmark TBookmarkListEh::CurrentRow()
{
    if (!FLinkActive)
        throw EInvalidGridOperation(QString::fromLatin1(SDataSetClosed));
    return DataSet()->GetBookmark();
}

bool TBookmarkListEh::GetCurrentRowSelected()
{
    int index = -1;
    return Find(CurrentRow(), index);
}

void TBookmarkListEh::SetCurrentRowSelected(bool Value)
{
    const TBookmark current = CurrentRow();
    // An empty dataset or a record not yet posted has no bookmark to keep.
    if (current.isEmpty())
        return;
    int index = -1;
    // Past this check index is the insertion place when selecting and the item's own place when
    // deselecting.
    if (Find(current, index) == Value)
        return;
    if (Value)
        InsertItem(index, current);
    else
        DeleteItem(index);
    FGrid->InvalidateRow(FGrid->GetRow());
    TDBGridEhSelection* selection = FGrid->Selection();
    // Another kind of selection gives way only once a row is in the list; an emptied list is left
    // to DropIfEmpty below.
    if (selection->GetKind() != gstRecordBookmarks && !FBookmarks.empty()) {
        selection->Clear();
        selection->ChangeKind(gstRecordBookmarks);
    }
    selection->DropIfEmpty();
}

void TBookmarkListEh::SetLinkActive(bool Value)
{
    Clear();
    // Clear returns early on an empty list, so the selection is told here as well.
    FGrid->Selection()->DropIfEmpty();
    FLinkActive = Value;
}

void TBookmarkListEh::DeleteSelected()
{
    DropStaleItems();
    TDataSet* dataSet = DataSet();
    if (!dataSet)
        return;
    dataSet->DisableControls();
    try {
        // Going backwards, removing item i leaves the places of the items still to come unchanged.
        for (int i = int(FBookmarks.size()) - 1; i >= 0; --i) {
            // Going to a bookmark the dataset no longer knows leaves the cursor where it was:
            // only the record the bookmark names may be deleted.
            dataSet->GotoBookmark(FBookmarks[i]);
            if (StandsOn(dataSet, FBookmarks[i]))
                dataSet->Delete();
            // Reached only when Delete did not throw, so a record that failed to delete stays
            // selected.
            DeleteItem(i);
        }
    } catch (...) {
        // DisableControls must be matched on the failing path as well, or the controls would stay
        // disabled.
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
    FGrid->Selection()->DropIfEmpty();
}

TGridRect TBookmarkListEh::SelectedRowsRect()
{
    int first = -1;
    int last = -1;
    TGridDataLinkEh* link = FGrid->DataLink();
    if (link->GetActive()) {
        // Reading a visible row's bookmark means moving the link's active record there, so the old
        // one is put back on both ways out.
        const int saved = link->GetActiveRecord();
        try {
            for (int row = 0; row < link->GetRecordCount(); ++row) {
                link->SetActiveRecord(row);
                if (IndexOf(DataSet()->GetBookmark()) < 0)
                    continue;
                if (first < 0)
                    first = row;
                // Unselected rows in between do not end the range: with rows 1 and 4 selected and
                // a title offset of 1, the rectangle spans grid rows 2 to 5.
                last = row;
            }
        } catch (...) {
            link->SetActiveRecord(saved);
            throw;
        }
        link->SetActiveRecord(saved);
    }
    if (first < 0)
        return {-1, -1, -1, -1};
    return {0, first + FGrid->TitleOffset(), FGrid->GetColCount() - 1, last + FGrid->TitleOffset()};
}
