// TColumnEh: the column's drop-down grid. It is made on first use, owned by the column, and lent
// to the in-place editor of lookup cells; it keeps the events a form sets for the column's list.
#include "grid/columns/column.h"
#include "grid/lookup/popup_data_grid.h"

// Builds the grid on the first call and returns the same object afterwards. The list field,
// special row and options are handed over only in that first call, so a later change to any of
// them has to be passed on separately, as SetDropDownGridOptions does. The column keeps ownership,
// and callers must not delete the result.
TCustomDBGridEh* TColumnEh::GetDropDownGrid()
{
    if (!FDropDownGrid) {
        FDropDownGrid = std::make_unique<TPopupDataGridEh>(nullptr);
        FDropDownGrid->SetListField(GetLookupDisplayFields());
        FDropDownGrid->SetSpecRow(FDropDownSpecRow.get());
        FDropDownGrid->SetLookupOptions(FDropDownGridOptions);
    }
    return FDropDownGrid.get();
}

void TColumnEh::SetDropDownGridOptions(TDBLookupGridEhOptions Value)
{
    // Kept in the column as well, so options set before the grid exists are picked up when
    // GetDropDownGrid builds it.
    FDropDownGridOptions = Value;
    if (FDropDownGrid)
        FDropDownGrid->SetLookupOptions(Value);
}

TCheckTitleEhBtnEvent TColumnEh::GetOnDropDownBoxCheckButton() const
{
    // Reading an event does not build the grid. Without a grid no handler can have been set, so
    // null is the true answer.
    return FDropDownGrid ? FDropDownGrid->FOnCheckButton : nullptr;
}

void TColumnEh::SetOnDropDownBoxCheckButton(const TCheckTitleEhBtnEvent& Value)
{
    // The handler lives in the grid, not in the column, so setting one builds the grid, even when
    // Value is empty.
    GetDropDownGrid()->FOnCheckButton = Value;
}

TDrawColumnEhCellEvent TColumnEh::GetOnDropDownBoxDrawColumnCell() const
{
    return FDropDownGrid ? FDropDownGrid->FOnDrawColumnCell : nullptr;
}

void TColumnEh::SetOnDropDownBoxDrawColumnCell(const TDrawColumnEhCellEvent& Value)
{
    GetDropDownGrid()->FOnDrawColumnCell = Value;
}

TGetCellEhParamsEvent TColumnEh::GetOnDropDownBoxGetCellParams() const
{
    return FDropDownGrid ? FDropDownGrid->FOnGetCellParams : nullptr;
}

void TColumnEh::SetOnDropDownBoxGetCellParams(const TGetCellEhParamsEvent& Value)
{
    GetDropDownGrid()->FOnGetCellParams = Value;
}

TNotifyEvent TColumnEh::GetOnDropDownBoxSortMarkingChanged() const
{
    return FDropDownGrid ? FDropDownGrid->FOnSortMarkingChanged : nullptr;
}

void TColumnEh::SetOnDropDownBoxSortMarkingChanged(const TNotifyEvent& Value)
{
    GetDropDownGrid()->FOnSortMarkingChanged = Value;
}

TTitleEhClickEvent TColumnEh::GetOnDropDownBoxTitleBtnClick() const
{
    return FDropDownGrid ? FDropDownGrid->FOnTitleBtnClick : nullptr;
}

void TColumnEh::SetOnDropDownBoxTitleBtnClick(const TTitleEhClickEvent& Value)
{
    GetDropDownGrid()->FOnTitleBtnClick = Value;
}
