/*
 * Routes clearing and queries by FKind, which names the one holder that counts at the moment: the
 * bookmark list, the columns or the rectangle. Changes run the other way: the column and rectangle
 * holders first clear a selection of another kind, update their own data and then report the new
 * kind through ChangeKind. Clear therefore has to run while FKind still names the holder to be
 * emptied.
 */
#include "grid/selection/grid_selection.h"

#include "grid/grid_data_link.h"
#include "grid/selection/bookmark_list.h"
#include "platform/db/dataset.h"
#include "platform/winapi/handles.h"

#include <algorithm>

// ---- the selection

TDBGridEhSelection::TDBGridEhSelection(TCustomDBGridEh* AGrid)
    : FColumns(std::make_unique<TDBGridEhSelectionCols>(AGrid)), FGrid(AGrid),
      FRectangle(std::make_unique<TDBGridEhSelectionRect>(AGrid))
{
}

TDBGridEhSelection::~TDBGridEhSelection() = default;

TBookmarkListEh* TDBGridEhSelection::Rows() const
{
    return FGrid->SelectedRows();
}

void TDBGridEhSelection::ChangeKind(TDBGridEhSelectionType Value)
{
    // Returning early spares the editor a refresh when a growing range reports the same kind again
    // and again.
    if (FKind == Value)
        return;
    FKind = Value;
    FGrid->InvalidateEditor();
}

void TDBGridEhSelection::Clear()
{
    try {
        switch (FKind) {
        case gstRecordBookmarks:
            Rows()->Clear();
            break;
        case gstRectangle:
            FRectangle->Clear();
            break;
        case gstColumns:
            FColumns->Clear();
            break;
        case gstAll:
            FGrid->Invalidate();
            break;
        case gstNon:
            break;
        }
    } catch (...) {
        // The kind is reset before the error travels on, so that queries no longer ask a holder
        // that may be half emptied.
        FKind = gstNon;
        ShowEditorWhenAlwaysShown();
        throw;
    }
    FKind = gstNon;
    ShowEditorWhenAlwaysShown();
}

void TDBGridEhSelection::SelectAll()
{
    if (FKind == gstAll)
        return;
    // Goes before ChangeKind: once FKind is gstAll, Clear would no longer reach the old holder and
    // its items would stay behind.
    if (FKind != gstNon)
        Clear();
    ChangeKind(gstAll);
    FGrid->Invalidate();
}

void TDBGridEhSelection::ShowEditorWhenAlwaysShown()
{
    // The grid shows its editor only where it may.
    if (FGrid->GetOptions().Contains(dgAlwaysShowEditor))
        FGrid->ShowEditor();
}

void TDBGridEhSelection::DropIfEmpty()
{
    if ((FKind == gstRecordBookmarks && Rows()->GetCount() == 0) ||
        (FKind == gstColumns && FColumns->Count() == 0)) {
        FKind = gstNon;
        FGrid->Invalidate();
    }
}

void TDBGridEhSelection::LinkActive(bool Value)
{
    Rows()->SetLinkActive(Value);
    Clear();
}

bool TDBGridEhSelection::IsCellSelected(int DataCol, const TBookmark& Bookmark) const
{
    switch (FKind) {
    case gstRecordBookmarks:
        return Rows()->IndexOf(Bookmark) >= 0;
    case gstRectangle:
        // The column test comes first because the rectangle raises an error when the grid has no
        // active dataset.
        return DataCol >= 0 && FRectangle->CellSelected(DataCol, Bookmark);
    case gstColumns:
        return DataCol >= 0 && DataCol < FGrid->GetColumns()->Count() &&
               FColumns->Contains(FGrid->GetColumns()->Items(DataCol));
    case gstAll:
        return true;
    case gstNon:
        break;
    }
    return false;
}

TGridRect TDBGridEhSelection::ToGridRect() const
{
    switch (FKind) {
    case gstRecordBookmarks:
        return Rows()->SelectedRowsRect();
    case gstRectangle:
        return FRectangle->ToGridRect();
    case gstColumns:
        return FColumns->ToGridRect();
    default:
        return {-1, -1, -1, -1};
    }
}
