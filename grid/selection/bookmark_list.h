#pragma once
// TBookmarkListEh: the selected rows of a grid in record selection. It keeps the bookmarks of the
// selected records in the dataset's order of bookmarks (CompareBookmarks), so that a binary
// search answers whether a record is selected and the items come in dataset order.
//
// A bookmark outlives its record: the record may be deleted elsewhere, filtered out, or the
// dataset may read its records anew, after which an old bookmark names another record or none.
// So the list empties itself when the dataset's fetch generation changes, and every walk that
// goes to the bookmarked records checks that the dataset really stands on each one.
#include "platform/db/db_types.h"
#include "platform/forms/grids.h"

#include <cstdint>
#include <deque>

class TCustomDBGridEh;
class TDataSet;

class TBookmarkListEh {
public:
    explicit TBookmarkListEh(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    TBookmarkListEh(const TBookmarkListEh&) = delete;
    TBookmarkListEh& operator=(const TBookmarkListEh&) = delete;

    int GetCount();
    // The Index-th selected record's bookmark in dataset order.
    TBookmark GetItem(int Index);
    // Empties a non-empty list, lets the selection drop its record kind and repaints the grid.
    void Clear();
    // Whether Bookmark is selected; Index is its place, or where it would be inserted. Asked
    // twice in a row for one bookmark, it compares only the first time.
    bool Find(const TBookmark& Bookmark, int& Index);
    // The place of Bookmark; -1 when it is not selected.
    int IndexOf(const TBookmark& Bookmark);

    // The current record's bookmark; raises "Cannot perform this operation on a closed dataset"
    // while the grid's data link is inactive.
    TBookmark CurrentRow();
    bool GetCurrentRowSelected();
    // Selects or deselects the current record; the first selected record makes the selection a
    // record selection. Nothing happens without a current record.
    void SetCurrentRowSelected(bool Value);

    // The grid's data link became active or inactive: the list empties.
    void SetLinkActive(bool Value);

    // Deletes the selected records, the last one first, with the dataset's controls disabled.
    // An item whose record the dataset cannot go to (deleted elsewhere, filtered out) is dropped
    // without deleting anything. A failing delete keeps the items not yet handled.
    void DeleteSelected();
    // The grid cells of the visible selected records (all columns, from the first to the last
    // selected row in view); all -1 when none is in view.
    TGridRect SelectedRowsRect();

private:
    TDataSet* DataSet() const;
    // Empties the list when the dataset has read its records anew since they were selected.
    void DropStaleItems();
    void InsertItem(int Index, const TBookmark& Bookmark);
    void DeleteItem(int Index);
    void DropCache();

    TBookmark FCachedBookmark;
    bool FCachedFound = false;
    int FCachedIndex = -1;
    TCustomDBGridEh* FGrid;
    bool FLinkActive = false;
    // Cheap inserts at both ends: selecting rows upwards adds each one in front.
    std::deque<TBookmark> FBookmarks;
    uint32_t FFetchGeneration = 0;
};
