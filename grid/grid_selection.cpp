/*
 * Ends a grid's selection and keeps its kind in step with the bookmark list, which is reached
 * through the grid on each call.
 */
#include "grid/grid_selection.h"

#include "grid/bookmark_list.h"

TBookmarkListEh* TDBGridEhSelection::Rows() const
{
    return FGrid->SelectedRows();
}

void TDBGridEhSelection::Clear()
{
    try {
        if (FKind == gstRecordBookmarks)
            Rows()->Clear();
        else if (FKind == gstAll)
            FGrid->Invalidate();
    } catch (...) {
        // Resetting the kind before the rethrow keeps a failed emptying from leaving a selection
        // behind.
        FKind = gstNon;
        ShowEditorWhenAlwaysShown();
        throw;
    }
    FKind = gstNon;
    ShowEditorWhenAlwaysShown();
}

void TDBGridEhSelection::ShowEditorWhenAlwaysShown()
{
    // The grid shows its editor only where it may.
    if (FGrid->GetOptions().Contains(dgAlwaysShowEditor))
        FGrid->ShowEditor();
}

void TDBGridEhSelection::DropIfEmpty()
{
    if (FKind == gstRecordBookmarks && Rows()->GetCount() == 0) {
        FKind = gstNon;
        FGrid->Invalidate();
    }
}

void TDBGridEhSelection::LinkActive(bool Value)
{
    // The list learns the link state first, so Clear() works on an updated list.
    Rows()->SetLinkActive(Value);
    Clear();
}
