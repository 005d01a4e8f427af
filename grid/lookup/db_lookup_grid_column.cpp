/*
 * Keeps a lookup grid's list settings in step with its columns when one of them is moved. A move
 * enters through SetIndex, which leaves the layout's own moves to the base class and splits the
 * rest: an auto column goes through MoveAutoColumn, which rewrites the list field, its index and
 * the special row's texts, while another column only takes its special row text along. Two scope
 * classes hold the layout lock and the temporary persistent flag, so an exception undoes both.
 */
#include "grid/lookup/db_lookup_grid_column.h"

#include "editors/lookup_first_row.h"
#include "grid/columns/grid_column_special_cell.h"
#include "grid/grid_data_link.h"
#include "grid/lookup/db_lookup_grid.h"
#include "platform/db/field.h"
#include "platform/forms/graphics.h"
#include "platform/forms/image_list.h"
#include "platform/forms/menus.h"
#include "platform/rtl/type_registry.h"

#include <QStringList>

LT_BEGIN_CLASS(TDBLookupGridColumnEh, TColumnEh)
    LT_PROPERTY(Alignment, GetAlignment, SetAlignment)
    LT_STORED(&Self::IsAlignmentStored)
    LT_PROPERTY_DEFAULT(AutoFitColWidth, GetAutoFitColWidth, SetAutoFitColWidth, true)
    LT_PROPERTY(Checkboxes, GetCheckboxes, SetCheckboxes)
    LT_STORED(&Self::IsCheckboxesStored)
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_TYPE(ColorTypeInfo())
    LT_STORED(&Self::IsColorStored)
    LT_PROPERTY(EndEllipsis, GetEndEllipsis, SetEndEllipsis)
    LT_STORED(&Self::IsEndEllipsisStored)
    LT_PROPERTY_DEFAULT(FieldName, GetFieldName, SetFieldName, QString())
    LT_PROPERTY(Font, GetFont, SetFont)
    LT_STORED(&Self::IsFontStored)
    LT_PROPERTY(ImageList, GetImageList, SetImageList)
    LT_PROPERTY(ImeMode, GetImeMode, SetImeMode)
    LT_STORED(&Self::IsImeModeStored)
    LT_PROPERTY(ImeName, GetImeName, SetImeName)
    LT_STORED(&Self::IsImeNameStored)
    LT_PROPERTY(KeyList, GetKeyList, SetKeyList)
    LT_STORED(&Self::IsKeyListStored)
    LT_PROPERTY_DEFAULT(MaxWidth, GetMaxWidth, SetMaxWidth, 0)
    LT_PROPERTY_DEFAULT(MinWidth, GetMinWidth, SetMinWidth, 0)
    LT_PROPERTY_DEFAULT(NotInKeyListIndex, GetNotInKeyListIndex, SetNotInKeyListIndex, -1)
    LT_PROPERTY(PickList, GetPickList, SetPickList)
    LT_STORED(&Self::IsPickListStored)
    LT_PROPERTY(PopupMenu, GetPopupMenu, SetPopupMenu)
    LT_PROPERTY(SpecCell, GetSpecCell, SetSpecCell)
    LT_PROPERTY_DEFAULT(Tag, GetTag, SetTag, 0)
    LT_PROPERTY(Title, GetTitle, SetTitle)
    LT_PROPERTY(ToolTips, GetToolTips, SetToolTips)
    LT_STORED(&Self::IsToolTipsStored)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
    LT_PROPERTY(Width, GetWidth, SetWidth)
    LT_STORED(&Self::IsWidthStored)
    LT_PROPERTY(OnGetCellParams, GetOnGetCellParams, SetOnGetCellParams)
LT_END_CLASS

LT_BEGIN_CLASS(TDBLookupGridColumnDefValuesEh, TColumnDefValuesEh)
    LT_PROPERTY_DEFAULT(EndEllipsis, GetEndEllipsis, SetEndEllipsis, false)
    LT_PROPERTY(Title, GetTitle, SetTitle)
    LT_PROPERTY_DEFAULT(ToolTips, GetToolTips, SetToolTips, false)
LT_END_CLASS

TDBLookupGridColumnEh::TDBLookupGridColumnEh(TCollection* Collection)
    : TColumnEh(Collection), FSpecCell(std::make_unique<TGridColumnSpecCellEh>(this))
{
}

// Defined here because the header only forward-declares TGridColumnSpecCellEh, and unique_ptr
// needs the complete type to delete it.
TDBLookupGridColumnEh::~TDBLookupGridColumnEh() = default;

void TDBLookupGridColumnEh::SetSpecCell(TGridColumnSpecCellEh* Value)
{
    FSpecCell->Assign(Value);
}

TDBLookupGridEh* TDBLookupGridColumnEh::LookupGrid() const
{
    return dynamic_cast<TDBLookupGridEh*>(GetGrid());
}

namespace {
// The column counts as persistent while it lives, so the grid's field order and the fields'
// display widths stay as they are.
class TPersistentScope {
public:
    explicit TPersistentScope(TColumnEh* Column)
        : FColumn(Column), FWasPersistent(Column->GetPersistent())
    {
        FColumn->SetPersistent(true);
    }
    // Puts back the flag found at the start instead of clearing it, so a column that was
    // persistent before stays so.
    ~TPersistentScope() { FColumn->SetPersistent(FWasPersistent); }
    TPersistentScope(const TPersistentScope&) = delete;
    TPersistentScope& operator=(const TPersistentScope&) = delete;

private:
    TColumnEh* FColumn;
    bool FWasPersistent;
};

class TLayoutLockScope {
public:
    explicit TLayoutLockScope(TCustomDBGridEh* Grid) : FGrid(Grid) { FGrid->LockLayout(); }
    ~TLayoutLockScope() { FGrid->UnlockLayout(); }
    TLayoutLockScope(const TLayoutLockScope&) = delete;
    TLayoutLockScope& operator=(const TLayoutLockScope&) = delete;

private:
    TCustomDBGridEh* FGrid;
};
} // namespace

void TDBLookupGridColumnEh::SetWidth(int Value)
{
    if (!IsAutoColumn())
        return TColumnEh::SetWidth(Value);
    TPersistentScope persistent(this);
    TColumnEh::SetWidth(Value);
}

void TDBLookupGridColumnEh::SetIndex(int Value)
{
    // Null outside a lookup grid. MoveAutoColumn and MoveSpecRowText use the grid unchecked and
    // rely on the test below.
    TDBLookupGridEh* grid = LookupGrid();
    const int from = Index();
    // The grid's own layout puts its columns in field order; only other moves are the user's.
    if (!grid || grid->LayoutRunning() || !grid->DataLink()->GetActive() || Value == from)
        return TColumnEh::SetIndex(Value);
    if (IsAutoColumn()) {
        MoveAutoColumn(Value);
        // The field map follows the new order once the layout is free again.
        return grid->LayoutChanged();
    }
    MoveSpecRowText(from, Value);
    TColumnEh::SetIndex(Value);
}

// Runs under one layout lock, so the grid is not laid out while the index, the texts and the field
// list are only partly changed.
void TDBLookupGridColumnEh::MoveAutoColumn(int Value)
{
    TDBLookupGridEh* grid = LookupGrid();
    const int from = Index();
    TLayoutLockScope lock(grid);
    // The index must go on naming the same field. Taking the column out shifts later ones down,
    // putting it in shifts those at or after Value up: with index 1, a move from 0 to 2 gives 0,
    // and a move from 3 to 1 gives 2.
    int listFieldIndex = grid->GetListFieldIndex();
    if (listFieldIndex == from) {
        listFieldIndex = Value;
    } else {
        if (from < listFieldIndex)
            --listFieldIndex;
        if (listFieldIndex >= Value)
            ++listFieldIndex;
    }
    grid->SetListFieldIndex(listFieldIndex);
    MoveSpecRowText(from, Value);
    {
        TPersistentScope persistent(this);
        TColumnEh::SetIndex(Value);
    }
    // Read after the move, so the names come in the new order; a column without a field adds none.
    // Moving the first of A;B;C to index 2 gives B;C;A.
    QStringList names;
    TDBGridColumnsEh* columns = grid->GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (TField* field = columns->Items(i)->GetField())
            names.append(field->GetFieldName());
    grid->SetListField(names.join(QLatin1Char(';')));
}

// Takes one text per column, so an empty text still holds its place: a;;c moved from 0 to 2
// becomes ;c;a. Both arguments must be valid column indexes, as QStringList::move requires.
void TDBLookupGridColumnEh::MoveSpecRowText(int From, int To)
{
    TDBLookupGridEh* grid = LookupGrid();
    TSpecRowEh* specRow = grid->GetSpecRow();
    QStringList texts;
    for (int k = 0; k < grid->GetColumns()->Count(); ++k)
        texts.append(specRow->GetCellText(k));
    texts.move(From, To);
    specRow->SetCellsText(texts.join(QLatin1Char(';')));
}
