// How a column turns its field's value into cell text and back: the column kinds, the text and
// check state of a cell, whether it may change, the one write path and the stepping through values.
#include "editors/button_face_paint.h"
#include "editors/db_check_box.h"
#include "editors/edit_button.h"
#include "editors/field_lists.h"
#include "editors/key_values.h"
#include "editors/lookup_first_row.h"
#include "editors/mru_list.h"
#include "grid/columns/column.h"
#include "grid/columns/drop_down_box.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/inplace_edit.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/number_format.h"
#include "platform/winapi/system_colors.h"

#include <algorithm>

namespace {

// The key fields of a lookup field; none when the list is empty or names a field the dataset
// lacks, so that a badly named key neither raises nor lets the cell change.
QList<TField*> LookupKeyFieldList(TField* Field)
{
    QList<TField*> keys;
    TDataSet* dataSet = Field->GetDataSet();
    if (!dataSet || !FindFieldsEh(dataSet, Field->GetKeyFields(), keys).isEmpty())
        return {};
    return keys;
}

// Whether a lookup cell shows the special row instead of its value: the record's key is the
// row's value, or the row stands in for keys that the lookup does not find.
bool ShowsSpecialRow(TField* Field, TSpecRowEh* Row)
{
    bool keyIsRowValue = !LookupKeyFieldList(Field).isEmpty() &&
                         VariantsEqualEh(Field->GetDataSet()->GetFieldValues(Field->GetKeyFields()),
                                         Row->GetValue());
    return keyIsRowValue || (Row->GetShowIfNotInKeyList() && !TColumnEh::LookupValueFound(Field));
}

bool AllCanModify(const QList<TField*>& Fields)
{
    return std::all_of(Fields.begin(), Fields.end(),
                       [](TField* field) { return field->GetCanModify(); });
}

bool LinkAllowsChanges(TCustomDBGridEh* Grid)
{
    return !Grid->GetReadOnly() && Grid->DataLink()->GetActive() &&
           !Grid->DataLink()->GetReadOnly();
}

// How a display format applies to a field's value.
enum class FormatKind { None, Number, Date };

FormatKind FormatKindOf(TField* Field)
{
    if (ObjectAs<TNumericField>(Field))
        return FormatKind::Number;
    if (ObjectAs<TDateTimeField>(Field))
        return FormatKind::Date;
    if (auto* aggregate = ObjectAs<TAggregateField>(Field)) {
        switch (aggregate->GetResultType()) {
        case ftFloat:
        case ftCurrency:
            return FormatKind::Number;
        case ftDate:
        case ftTime:
        case ftDateTime:
            return FormatKind::Date;
        default:
            break;
        }
    }
    return FormatKind::None;
}

bool IsSteppedNumber(TFieldType Type)
{
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return true;
    default:
        return false;
    }
}

// The line after Index, wrapping to the first, or the one before it, wrapping to the last; an
// Index not in the list (-1) wraps either way.
int NextLine(int Index, int Count, bool Forward)
{
    if (Forward)
        return Index == -1 || Index == Count - 1 ? 0 : Index + 1;
    return Index == -1 || Index == 0 ? Count - 1 : Index - 1;
}

// Whether the grid (when there is one), the column and the field let the current cell change;
// a blob only through its OnSetText or, with MemoText, as the memo text that the grid draws.
bool FieldMayChange(const TColumnEh* Column, bool MemoText)
{
    TCustomDBGridEh* grid = Column->GetGrid();
    if (grid && !LinkAllowsChanges(grid))
        return false;
    TField* field = Column->GetField();
    if (Column->GetReadOnly() || !field)
        return false;
    TField* tested = field;
    if (field->GetFieldKind() == fkLookup) {
        QList<TField*> keys = LookupKeyFieldList(field);
        if (keys.isEmpty() || !AllCanModify(keys))
            return false;
        tested = keys.first();
    }
    if (!tested->GetCanModify())
        return false;
    bool memoText = MemoText && grid && grid->GetDrawMemoText() && tested->GetDataType() == ftMemo;
    if (tested->IsBlob() && !tested->GetOnSetText() && !memoText)
        return false;
    return !grid || grid->CanEditRecord();
}

// Puts the grid's dataset into edit state; a link that is then editing marks the cell modified.
bool EditCurrentRecord(TCustomDBGridEh* Grid)
{
    TGridDataLinkEh* link = Grid->DataLink();
    link->Edit();
    if (link->GetEditing())
        link->MarkModified();
    return link->GetEditing();
}

void StepPickList(TColumnEh* Column, bool Forward)
{
    TField* field = Column->GetField();
    TStrings* pickList = Column->GetPickList();
    int line = NextLine(pickList->IndexOf(field->GetText()), pickList->Count(), Forward);
    QString text = pickList->Strings(line);
    // Wrapping around writes the field directly, past OnUpdateData and the MRU list.
    if (line == (Forward ? 0 : pickList->Count() - 1))
        field->SetText(text);
    else
        Column->WriteCellValue(text, Variant(text), true);
}

void StepLookupList(TColumnEh* Column, TDataSet* List, const QString& Current, bool Forward)
{
    TField* field = Column->GetField();
    const QString& listKeys = field->GetLookupKeyFields();
    if (LookupKeyFieldList(field).first()->IsNull() ||
        !List->Locate(listKeys, field->GetDataSet()->GetFieldValues(field->GetKeyFields()),
                      TLocateOptions())) {
        List->First();
    } else if (Forward) {
        if (!List->GetEof())
            List->Next();
        if (List->GetEof())
            List->First();
    } else {
        if (!List->GetBof())
            List->Prior();
        if (List->GetBof())
            List->Last();
    }
    Column->WriteCellValue(Current, List->GetFieldValues(listKeys), false);
    field->SetText(List->FieldByName(field->GetLookupResultField())->GetText());
}

void StepNumber(TColumnEh* Column, const QString& Current, double Step)
{
    TField* field = Column->GetField();
    if (!IsSteppedNumber(field->GetDataType()))
        return;
    // From Null the first step lands on 0.
    double value = field->IsNull() ? -Step : field->GetAsFloat();
    // A step beyond what the field takes leaves the value as it was, without a message.
    try {
        Column->WriteCellValue(Current, Variant(value + Step), false);
    } catch (const EDatabaseError&) {
    }
}

} // namespace

TColumnKindEh TColumnEh::ColumnKind() const
{
    if (GetCheckboxes())
        return ckCheckBoxes;
    TField* field = GetField();
    if (field && field->GetFieldKind() == fkLookup)
        return ckLookup;
    if (HasPickList() && !HasKeyList())
        return ckPickList;
    if (HasKeyList() && FImageList)
        return ckKeyedImages;
    // An empty pick list counts once it was made; a key list alone shows plain values.
    if (HasKeyList() && FPickList)
        return ckKeyedPickList;
    return ckPlain;
}

QString TColumnEh::CellDisplayText(TColumnKindEh Kind) const
{
    TField* field = GetField();
    if (!field || Kind == ckKeyedImages)
        return QString();
    if (HasKeyList()) {
        int texts = HasPickList() ? FPickList->Count() : 0;
        int line = FKeyList->IndexOf(field->GetText());
        if (line < 0 || line >= texts)
            line = FNotInKeyListIndex;
        return line >= 0 && line < texts ? FPickList->Strings(line) : QString();
    }
    // The field's type first: finding the grid costs more, and most fields are no memos.
    if (field->GetDataType() == ftMemo) {
        TCustomDBGridEh* grid = GetGrid();
        if (grid && grid->GetDrawMemoText())
            return field->GetAsString();
    }
    if (Kind == ckLookup && FDropDownSpecRow->GetVisible() &&
        ShowsSpecialRow(field, FDropDownSpecRow.get()))
        return FDropDownSpecRow->GetCellText(0);
    return FormatDisplayText(field, FDisplayFormat);
}

QString TColumnEh::FormatDisplayText(TField* Field, const QString& Format)
{
    if (Format.isEmpty())
        return Field->GetDisplayText();
    if (Field->IsNull())
        return QString();
    switch (FormatKindOf(Field)) {
    case FormatKind::Number:
        return FormatFloat(Format, Field->GetAsFloat());
    case FormatKind::Date:
        return FormatDateTime(Format, Field->GetAsDateTime());
    case FormatKind::None:
        break;
    }
    return QString();
}

bool TColumnEh::LookupValueFound(TField* Field)
{
    TDataSet* lookup = Field->GetLookupDataSet();
    return lookup && lookup->GetActive() && !Field->IsNull();
}

TCheckBoxState TColumnEh::CheckboxState() const
{
    // Line 0 of the key list holds the values meaning checked, line 1 those meaning unchecked.
    TStrings* keys = GetKeyList();
    return FieldCheckState(GetField(), keys->Count() > 0 ? keys->Strings(0) : QString(),
                           keys->Count() > 1 ? keys->Strings(1) : QString());
}

void TColumnEh::SetCheckboxState(TCheckBoxState Value)
{
    TField* field = GetField();
    if (!field)
        return;
    if (Value == cbGrayed)
        return WriteCellValue(QString(), Variant::Null(), false);
    if (field->GetDataType() == ftBoolean)
        return WriteCellValue(QString(), Variant(Value == cbChecked), false);
    int line = Value == cbChecked ? 0 : 1;
    TStrings* keys = GetKeyList();
    QString text = FirstValueInList(line < keys->Count() ? keys->Strings(line) : QString());
    WriteCellValue(text, Variant(text), true);
}

bool TColumnEh::ListContainsName(const QString& List, const QString& Name)
{
    return ValueInList(List, Name);
}

int TColumnEh::KeyImageIndex() const
{
    TField* field = GetField();
    if (ColumnKind() != ckKeyedImages || !field)
        return -1;
    int line = FKeyList->IndexOf(field->GetText());
    return line >= 0 ? line : FNotInKeyListIndex;
}

void TColumnEh::FillCellParams(TColCellParamsEh& Params) const
{
    FillColumnCellParams(Params);
    FillRecordCellParams(Params);
}

void TColumnEh::FillColumnCellParams(TColCellParamsEh& Params) const
{
    Params.Row = -1;
    Params.Col = -1;
    Params.State = TGridDrawState();
    Params.Font = GetFont();
    Params.Background = GetColor();
    Params.Alignment = GetAlignment();
    Params.ReadOnly = GetReadOnly();
}

void TColumnEh::FillRecordCellParams(TColCellParamsEh& Params, TColumnKindEh Kind) const
{
    Params.ImageIndex = Kind == ckKeyedImages ? KeyImageIndex() : -1;
    Params.Text = CellDisplayText(Kind);
    // Only a check-box column shows the state, and working it out costs a text conversion.
    Params.CheckboxState = Kind == ckCheckBoxes ? CheckboxState() : cbUnchecked;
}

TDataSet* TColumnEh::ListDataSet() const
{
    TDataSource* listSource = FDropDownBox ? FDropDownBox->GetListSource() : nullptr;
    if (listSource && listSource->GetDataSet())
        return listSource->GetDataSet();
    TField* field = GetField();
    return field ? field->GetLookupDataSet() : nullptr;
}

bool TColumnEh::CanModifyField(bool TryEdit)
{
    if (!FieldMayChange(this, true))
        return false;
    TCustomDBGridEh* grid = GetGrid();
    return TryEdit && grid ? EditCurrentRecord(grid) : true;
}

void TColumnEh::WriteCellValue(QString Text, Variant Value, bool UseText)
{
    TCustomDBGridEh* grid = GetGrid();
    if (!grid)
        return;
    bool handled = false;
    if (FOnUpdateData)
        FOnUpdateData(this, Text, Value, UseText, handled);
    TField* field = GetField();
    if (handled || !field)
        return;
    if (UseText) {
        if (grid->GetDrawMemoText() && field->GetDataType() == ftMemo)
            field->SetAsString(Text);
        else
            field->SetText(Text);
    } else if (field->GetFieldKind() == fkLookup && !field->GetKeyFields().isEmpty()) {
        SetFieldsValueEh(field->GetDataSet(), field->GetKeyFields(), Value);
    } else {
        field->SetValue(Value);
    }
    if (FMRUList->GetActive() && grid->EditorVisible())
        FMRUList->Add(Text);
}

void TColumnEh::StepFieldValue(double Step)
{
    TCustomDBGridEh* grid = GetGrid();
    if (!grid || !FieldMayChange(this, false) || !EditCurrentRecord(grid))
        return;
    TField* field = GetField();
    QString current = grid->EditorVisible() ? grid->InplaceEditor()->GetText() : field->GetText();
    bool forward = Step == 1;
    switch (ColumnKind()) {
    case ckCheckBoxes:
        return SetCheckboxState(CheckboxState() == cbChecked ? cbUnchecked : cbChecked);
    case ckKeyedPickList:
    case ckKeyedImages: {
        int line = NextLine(FKeyList->IndexOf(field->GetText()), FKeyList->Count(), forward);
        return WriteCellValue(current, Variant(FKeyList->Strings(line)), false);
    }
    case ckPickList:
        return StepPickList(this, forward);
    case ckLookup:
        if (TDataSet* list = ListDataSet())
            return StepLookupList(this, list, current, forward);
        break;
    case ckPlain:
        break;
    }
    StepNumber(this, current, Step);
}

TEditButtonKindEh TColumnEh::DefaultEditButtonKind() const
{
    switch (FButtonStyle) {
    case cbsEllipsis:
        return ebkEllipsis;
    case cbsUpDown:
        return ebkUpDown;
    case cbsDropDown:
        return ebkDropDown;
    case cbsNone:
        return ebkNone;
    case cbsAuto:
        break;
    }
    TField* field = GetField();
    if (!field)
        return ebkNone;
    if (field->GetFieldKind() == fkLookup) {
        TCustomDBGridEh* grid = GetGrid();
        QList<TField*> keys = LookupKeyFieldList(field);
        bool keysWritable =
            AllCanModify(keys) || (grid && grid->GetComponentState().Contains(csDesigning));
        bool columnReadOnly = IsAssigned(cvReadOnly) && FReadOnly;
        return grid && LinkAllowsChanges(grid) && !keys.isEmpty() && keysWritable && !columnReadOnly
                   ? ebkLookup
                   : ebkNone;
    }
    if (HasPickList() && !GetReadOnly() && !FImageList)
        return ebkPickList;
    if ((field->GetDataType() == ftDate || field->GetDataType() == ftDateTime) && !GetReadOnly())
        return ebkDate;
    return ebkNone;
}

int TColumnEh::EditButtonsWidth() const
{
    TCustomDBGridEh* grid = GetGrid();
    bool flat = grid && grid->GetFlat();
    int standard = flat ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
    int extra = flat ? 1 : 0;
    int width = DefaultEditButtonKind() != ebkNone ? standard + extra : 0;
    for (int i = 0; i < FEditButtons->Count(); ++i) {
        TEditButtonEh* button = FEditButtons->Items(i);
        if (button->GetVisible())
            width += (button->GetWidth() != 0 ? button->GetWidth() : standard) + extra;
    }
    return width;
}
