#pragma once
// TDBGridEhSelection: what is selected in a grid, one kind at a time. The selected records of a
// record selection live in the grid's bookmark list (Rows); a selection of everything stores
// nothing, as every cell counts as selected.
#include "grid/db_grid.h"

class TBookmarkListEh;

class TDBGridEhSelection {
public:
    explicit TDBGridEhSelection(TCustomDBGridEh* AGrid) : FGrid(AGrid) {}
    TDBGridEhSelection(const TDBGridEhSelection&) = delete;
    TDBGridEhSelection& operator=(const TDBGridEhSelection&) = delete;

    TDBGridEhSelectionType GetKind() const { return FKind; }
    void ChangeKind(TDBGridEhSelectionType Value) { FKind = Value; }
    // Empties what the kind holds; the kind becomes gstNon even when emptying fails. A grid that
    // always shows its editor shows it again.
    void Clear();
    // A record selection without records is no selection: the kind becomes gstNon.
    void DropIfEmpty();
    // The grid's data link became active or inactive: the selected rows and the selection go.
    void LinkActive(bool Value);
    // The selected records.
    TBookmarkListEh* Rows() const;

private:
    void ShowEditorWhenAlwaysShown();

    TCustomDBGridEh* FGrid;
    TDBGridEhSelectionType FKind = gstNon;
};
