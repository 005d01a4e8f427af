/*
 * Holds the drop-down settings of a lookup column and passes the grid-related ones on to the
 * owner's drop-down grid. Columns, column defaults and options are looked up again through
 * OwnerInterface on each call, so no grid pointer is cached here. Without such an owner or grid,
 * reads give nullptr or an empty set and writes are dropped. The list source is a borrowed
 * pointer: SetListSource asks for word of its removal, and Notification then clears it.
 */
#include "grid/columns/drop_down_box.h"

#include "grid/columns/column_defaults.h"
#include "grid/columns/grid_columns.h"
#include "grid/db_grid.h"
#include "platform/db/data_source.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TColumnDropDownBoxEh, TPersistent)
    LT_PROPERTY_DEFAULT(AutoFitColWidths, GetAutoFitColWidths, SetAutoFitColWidths, true)
    LT_PROPERTY(ColumnDefValues, GetColumnDefValues, SetColumnDefValues)
    LT_PROPERTY(Columns, GetColumns, SetColumns)
    LT_STORED(&TColumnDropDownBoxEh::IsColumnsStored)
    LT_PROPERTY(ListSource, GetListSource, SetListSource)
    LT_PROPERTY_DEFAULT(Options, GetOptions, SetOptions, TDBLookupGridEhOptions{dlgColLinesEh})
    LT_PROPERTY_DEFAULT(UseMultiTitle, GetUseMultiTitle, SetUseMultiTitle, false)
LT_END_CLASS

TColumnDropDownBoxEh::TColumnDropDownBoxEh(TPersistent* Owner)
    : FOwner(Owner), FSpecRow(std::make_unique<TSpecRowEh>(this))
{
}

TColumnDropDownBoxEh::~TColumnDropDownBoxEh() = default;

IDropDownGridOwnerEh* TColumnDropDownBoxEh::OwnerInterface() const
{
    // A cross-cast from TPersistent to the interface: nullptr comes back for a null owner as well
    // as for one that does not implement the interface.
    return dynamic_cast<IDropDownGridOwnerEh*>(FOwner);
}

TCustomDBGridEh* TColumnDropDownBoxEh::DropDownGrid() const
{
    IDropDownGridOwnerEh* owner = OwnerInterface();
    return owner ? owner->GetDropDownGrid() : nullptr;
}

TDBGridColumnsEh* TColumnDropDownBoxEh::GetColumns() const
{
    TCustomDBGridEh* grid = DropDownGrid();
    return grid ? grid->GetColumns() : nullptr;
}

void TColumnDropDownBoxEh::SetColumns(TDBGridColumnsEh* Value)
{
    if (TDBGridColumnsEh* columns = GetColumns())
        columns->Assign(Value);
}

TColumnDefValuesEh* TColumnDropDownBoxEh::GetColumnDefValues() const
{
    TCustomDBGridEh* grid = DropDownGrid();
    return grid ? grid->GetColumnDefValues() : nullptr;
}

void TColumnDropDownBoxEh::SetColumnDefValues(TColumnDefValuesEh* Value)
{
    if (TColumnDefValuesEh* defaults = GetColumnDefValues())
        defaults->Assign(Value);
}

TDBLookupGridEhOptions TColumnDropDownBoxEh::GetOptions() const
{
    IDropDownGridOwnerEh* owner = OwnerInterface();
    return owner ? owner->GetDropDownGridOptions() : TDBLookupGridEhOptions();
}

void TColumnDropDownBoxEh::SetOptions(TDBLookupGridEhOptions Value)
{
    if (IDropDownGridOwnerEh* owner = OwnerInterface())
        owner->SetDropDownGridOptions(Value);
}

void TColumnDropDownBoxEh::SetListSource(TDataSource* Value)
{
    if (Value == FListSource)
        return;
    FListSource = Value;
    // A source set earlier may still report its removal; Notification compares with the current
    // FListSource, so a late report does not clear the new one.
    if (IDropDownGridOwnerEh* owner = OwnerInterface())
        owner->RequestFreeNotification(Value);
}

bool TColumnDropDownBoxEh::IsColumnsStored() const
{
    TDBGridColumnsEh* columns = GetColumns();
    // State looks at the first column only: a list filled through AddAutoColumn counts as default
    // and is not stored, nor is an empty one.
    return columns && columns->State() == csCustomized;
}

void TColumnDropDownBoxEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TColumnDropDownBoxEh>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    FAlign = source->FAlign;
    FAutoDrop = source->FAutoDrop;
    FAutoFitColWidths = source->FAutoFitColWidths;
    if (TColumnDefValuesEh* defaults = source->GetColumnDefValues())
        SetColumnDefValues(defaults);
    // Default columns are the grid's own making from the list's fields: the copy starts empty.
    if (source->IsColumnsStored())
        SetColumns(source->GetColumns());
    else if (TDBGridColumnsEh* columns = GetColumns())
        columns->Clear();
    // Goes through both owners: a source box whose owner lacks the interface yields an empty set,
    // which clears the options here.
    SetOptions(source->GetOptions());
    FRows = source->FRows;
    FWidth = source->FWidth;
    FSizable = source->FSizable;
    FShowTitles = source->FShowTitles;
    FUseMultiTitle = source->FUseMultiTitle;
    // The setter is used instead of a plain field copy because this box's owner must ask for the
    // free notification itself; otherwise FListSource could dangle.
    SetListSource(source->FListSource);
}

void TColumnDropDownBoxEh::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent == FListSource)
        FListSource = nullptr;
}
