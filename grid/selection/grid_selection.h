#pragma once
// TDBGridEhSelection: what is selected in a grid, one kind at a time. The selected records of a
// record selection live in the grid's bookmark list (Rows); the selected columns in the columns
// holder (TDBGridEhSelectionCols); a block of cells in the rectangle holder
// (TDBGridEhSelectionRect); a selection of everything stores nothing, as every cell counts as
// selected.
#include "grid/db_grid.h"

class TBookmarkListEh;

// A cell given by a data column (-1 for none) and a record's bookmark (empty for none).
struct TDBCell {
    int Col = -1;
    TBookmark Bookmark;
};

// The selected columns, kept in the order of the grid's column collection. A range extension
// (a shift-click or a drag over the titles) remembers the columns it changed, so that shrinking
// the range undoes exactly those.
class TDBGridEhSelectionCols {
public:
    explicit TDBGridEhSelectionCols(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    TDBGridEhSelectionCols(const TDBGridEhSelectionCols&) = delete;
    TDBGridEhSelectionCols& operator=(const TDBGridEhSelectionCols&) = delete;

    int Count() const { return FColumns.Count(); }
    TColumnEh* Items(int Index) const { return FColumns.Items(Index); }
    bool Contains(const TColumnEh* Column) const { return FColumns.IndexOf(Column) >= 0; }

    // Inserts Column before the first selected column with a greater collection index.
    void AddSorted(TColumnEh* Column);
    // Repaints the selected columns, empties the list and forgets the anchor.
    void Clear();
    // Column alone (or added to the others with KeepOthers) becomes the selection and the anchor.
    void SelectColumn(TColumnEh* Column, bool KeepOthers);
    // Inverts Column's state; it becomes the anchor.
    void ToggleColumn(TColumnEh* Column);
    // Extends the range from the anchor to Column: adds when the anchor is selected, removes when
    // it is not, and undoes what the last extension did when the range shrinks.
    void ExtendToColumn(TColumnEh* Column);
    // Drops the columns no longer in the grid's collection and sorts the rest.
    void Purge();
    // Column is going away: it leaves the selection, the range and the anchor.
    void Forget(const TColumnEh* Column);
    // The grid cells from the leftmost to the rightmost selected column, all rows.
    TGridRect ToGridRect() const;

private:
    void Add(TColumnEh* Column);
    void Remove(TColumnEh* Column);
    void UpdateKind();
    // A selection of another kind goes before columns are selected.
    void ClearOtherKinds();
    // Walks the collection indexes From..To, adding or undoing; the mode flips at ToggleIndex.
    void WalkRange(int From, int To, bool Adding, int ToggleIndex);
    void AddInRange(TColumnEh* Column);
    void UndoInRange(TColumnEh* Column);

    TCustomDBGridEh* FGrid;
    TColumnsEhList FColumns;
    TColumnEh* FAnchorColumn = nullptr;
    TColumnEh* FLastShiftColumn = nullptr;
    TColumnsEhList FRangeChangedCols;
};

// A block of cells between an anchor cell and a moving corner. The block spans the records
// between the two bookmarks as the grid shows them (see TCustomDBGridEh::CompareRowBookmarks).
class TDBGridEhSelectionRect {
public:
    explicit TDBGridEhSelectionRect(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    TDBGridEhSelectionRect(const TDBGridEhSelectionRect&) = delete;
    TDBGridEhSelectionRect& operator=(const TDBGridEhSelectionRect&) = delete;

    const TDBCell& Anchor() const { return FAnchor; }

    // Both corners become (-1, empty); the grid repaints.
    void Clear();
    // Moves the corner to (DataCol, Bookmark); without Extend (or without an anchor) the anchor
    // goes there too. A block of one cell is no selection. Only the cells whose state changed
    // are repainted.
    void MoveCorner(int DataCol, const TBookmark& Bookmark, bool Extend);
    bool CellSelected(int DataCol, const TBookmark& Bookmark) const;
    // The earlier and the later of the two bookmarks, the smaller and the larger column.
    TBookmark GetTopRow() const;
    TBookmark GetBottomRow() const;
    int GetLeftCol() const;
    int GetRightCol() const;
    // The grid has an active data link to a dataset.
    bool HasDataSet() const;
    // The grid cells of the block's part in view; all -1 when none is in view.
    TGridRect ToGridRect() const;

private:
    void CheckDataSet(const char* Operation) const;
    // The client rectangle of the cells between two corners, clipped to the rows in view.
    TRect CellRangeRect(const TDBCell& A, const TDBCell& B) const;

    TDBCell FAnchor;
    TCustomDBGridEh* FGrid;
    TDBCell FShiftCell;
};

class TDBGridEhSelection {
public:
    explicit TDBGridEhSelection(TCustomDBGridEh* AGrid);
    ~TDBGridEhSelection();
    TDBGridEhSelection(const TDBGridEhSelection&) = delete;
    TDBGridEhSelection& operator=(const TDBGridEhSelection&) = delete;

    TDBGridEhSelectionType GetKind() const { return FKind; }
    // A new kind makes the grid refresh its editor.
    void ChangeKind(TDBGridEhSelectionType Value);
    // Empties what the kind holds; the kind becomes gstNon even when emptying fails. A grid that
    // always shows its editor shows it again.
    void Clear();
    // Every cell becomes selected; nothing when that is already so.
    void SelectAll();
    // A record or column selection without items is no selection: the kind becomes gstNon.
    void DropIfEmpty();
    // The grid's data link became active or inactive: the selected rows and the selection go.
    void LinkActive(bool Value);
    bool IsCellSelected(int DataCol, const TBookmark& Bookmark) const;
    // The grid cells that cover the selection in view; all -1 for none. A selection of
    // everything is repainted as a whole and has no rectangle.
    TGridRect ToGridRect() const;

    TBookmarkListEh* Rows() const;
    TDBGridEhSelectionCols* Columns() const { return FColumns.get(); }
    TDBGridEhSelectionRect* Rectangle() const { return FRectangle.get(); }

private:
    void ShowEditorWhenAlwaysShown();

    std::unique_ptr<TDBGridEhSelectionCols> FColumns;
    TCustomDBGridEh* FGrid;
    std::unique_ptr<TDBGridEhSelectionRect> FRectangle;
    TDBGridEhSelectionType FKind = gstNon;
};
