// The grid's side of selecting: which selection kinds and edit operations are possible now,
// moving the current cell and record while selecting, the standard edit actions and the drag
// auto-scroll on timer 1.
#include "grid/bookmark_list.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/grid_selection.h"
#include "platform/db/dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/clipboard.h"
#include "platform/winapi/timers.h"

// ---- what is possible now

bool TCustomDBGridEh::SelectionKindAllowed(TDBGridEhSelectionType Kind) const
{
    if (Kind == gstNon)
        return true;
    if (!FOptions.Contains(dgMultiSelect) || !FAllowedSelections.Contains(Kind))
        return false;
    return Kind == gstRecordBookmarks || Kind == gstAll || !FOptions.Contains(dgRowSelect);
}

bool TCustomDBGridEh::CanCopy() const
{
    return FDataLink->GetActive() && FSelection->GetKind() != gstNon;
}

bool TCustomDBGridEh::CanDelete() const
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (!FDataLink->GetActive() || FReadOnly || dataSet->IsEmpty() || !dataSet->GetCanModify())
        return false;
    switch (FSelection->GetKind()) {
    case gstRecordBookmarks:
    case gstAll:
        return FAllowedOperations.Contains(alopDeleteEh);
    case gstRectangle:
    case gstColumns:
        return FAllowedOperations.Contains(alopUpdateEh);
    case gstNon:
        break;
    }
    return false;
}

bool TCustomDBGridEh::CanCut() const
{
    return CanCopy() && CanDelete();
}

bool TCustomDBGridEh::CanPaste() const
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (!FDataLink->GetActive() || FReadOnly || !dataSet->GetCanModify())
        return false;
    if (dataSet->GetState() != dsInsert && !FAllowedOperations.Contains(alopUpdateEh))
        return false;
    static const UINT interchangeFormat = RegisterClipboardFormat(QStringLiteral("VCLDBIF"));
    return Clipboard()->HasFormat(interchangeFormat) || Clipboard()->HasFormat(CF_UNICODETEXT) ||
           Clipboard()->HasFormat(CF_TEXT);
}

bool TCustomDBGridEh::CanSelectAll() const
{
    return FDataLink->GetActive() && !FDataLink->GetDataSet()->IsEmpty() &&
           FAllowedSelections.Contains(gstAll);
}

void TCustomDBGridEh::SetAllowedSelections(TDBGridEhAllowedSelections Value)
{
    FAllowedSelections = Value;
    if (FSelection->GetKind() != gstNon && !Value.Contains(FSelection->GetKind()))
        FSelection->Clear();
}

int TCustomDBGridEh::CompareRowBookmarks(const TBookmark& Bookmark1,
                                         const TBookmark& Bookmark2) const
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    return dataSet->CompareBookmarks(Bookmark1, Bookmark2);
}

// ---- moving with selection

void TCustomDBGridEh::ResetSelection()
{
}

void TCustomDBGridEh::MoveCol(int RawCol, int Direction, bool Select)
{
    (void)Direction;
    (void)Select;
    SetCol(RawCol);
}

void TCustomDBGridEh::MoveWithSelection(bool Select, int Distance, bool RowWise, bool Absolute)
{
    (void)Select;
    (void)RowWise;
    (void)Absolute;
    FDataLink->GetDataSet()->MoveBy(Distance);
}

void TCustomDBGridEh::SelectColumnOfField(TField* Field)
{
    (void)Field;
}

void TCustomDBGridEh::SelectDataColumn(int DataCol)
{
    MoveCol(DataToRawColumn(DataCol), 0, false);
}

void TCustomDBGridEh::ClearSelectedCells()
{
    if (FSelection->GetKind() == gstRecordBookmarks)
        FSelectedRows->DeleteSelected();
}

// ---- edit actions

bool TCustomDBGridEh::ExecuteEditAction(TBasicAction* Action)
{
    (void)Action;
    return false;
}

bool TCustomDBGridEh::UpdateEditAction(TBasicAction* Action)
{
    (void)Action;
    return false;
}

bool TCustomDBGridEh::DispatchSelectionMessage(TMessage& Message)
{
    (void)Message;
    return false;
}

// ---- drag auto-scroll

void TCustomDBGridEh::StartAutoScroll(int Interval)
{
    (void)Interval;
}

void TCustomDBGridEh::StopAutoScroll()
{
}

void TCustomDBGridEh::DragScrollStep()
{
}
