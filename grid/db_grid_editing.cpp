// The traffic between the in-place editor and the fields: which cells may be edited, the text
// the editor gets, how the edited text is written back, and leaving the grid.
#include "grid/db_grid.h"

#include "grid/grid_data_link.h"
#include "platform/db/data_link.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/form.h"
#include "platform/forms/inplace_edit.h"

// A character the cell's field cannot hold never reaches its text; a key-list column takes any,
// its text being looked up in the list.
bool TCustomDBGridEh::CanEditAcceptKey(QChar Key)
{
    TColumnEh* column = CurrentColumn();
    TField* field = column ? column->GetField() : nullptr;
    // Without active data or a field there is nothing to check the key against, so it passes;
    // whether the cell may be changed at all is decided in CanEditModify.
    if (!FDataLink->GetActive() || !field || column->GetKeyList()->Count() > 0)
        return true;
    return field->IsValidChar(Key);
}

// Asks the dataset to go into edit mode, but only after every cheaper refusal has been ruled out,
// so a refused keystroke does not disturb the record's state. The answer is the state the link
// reports after Edit, not the mere fact that Edit was called.
bool TCustomDBGridEh::CanEditModify()
{
    TColumnEh* column = CurrentColumn();
    if (FSearchActive || !column || column->ColumnKind() == ckCheckBoxes)
        return false;
    if (FReadOnly || !FDataLink->GetActive() || FDataLink->GetReadOnly())
        return false;
    if (!column->CanModifyField(false))
        return false;
    FDataLink->Edit();
    return FDataLink->GetEditing();
}

// Tests no read-only state itself, unlike CanEditModify: showing a cell's text in the editor and
// changing it are separate questions.
bool TCustomDBGridEh::CanEditShow()
{
    if (FLayoutLock > 0 || FSearchActive || !TCustomGrid::CanEditShow())
        return false;
    TColumnEh* column = CurrentColumn();
    return column && column->ColumnKind() != ckKeyedImages && column->ColumnKind() != ckCheckBoxes;
}

// Besides returning the text, it sets the two values the later write-back starts from: FEditText,
// against which SetEditText compares, and FLookupKeyValue, which UpdateData writes for a lookup
// column.
QString TCustomDBGridEh::GetEditText(int ACol, int ARow)
{
    (void)ARow;
    // Both are reset before the checks, so an early return cannot leave the text or key of the
    // cell edited before.
    FEditText.clear();
    FLookupKeyValue = Variant::Null();
    const int dataCol = RawToDataColumn(ACol);
    if (!FDataLink->GetActive() || dataCol < 0 || dataCol >= FColumns->Count())
        return FEditText;
    TColumnEh* column = FColumns->Items(dataCol);
    TField* field = column->GetField();
    if (!field)
        return FEditText;
    FEditText = FieldEditText(column);
    // The record's present key is remembered with its text; if the text is not changed, UpdateData
    // writes this key back without searching the lookup dataset.
    if (field->GetFieldKind() == fkLookup && !field->GetKeyFields().isEmpty())
        FLookupKeyValue = field->GetDataSet()->GetFieldValues(field->GetKeyFields());
    return FEditText;
}

// The column must have a field. RecordChanged uses the same method to tell whether the editor's
// text is out of date, so both must go on producing the text in the same way.
QString TCustomDBGridEh::FieldEditText(TColumnEh* Column) const
{
    TField* field = Column->GetField();
    if (Column->ColumnKind() == ckKeyedPickList) {
        // The shown text that goes with the key the field holds.
        const int index = Column->GetKeyList()->IndexOf(field->GetText());
        // Key list and pick list are parallel: a key found at index 2 shows string 2 of the pick
        // list. An unknown key, or one past the end of a shorter pick list, gives an empty text.
        return index >= 0 && index < Column->GetPickList()->Count()
                   ? Column->GetPickList()->Strings(index)
                   : QString();
    }
    if (FDrawMemoText && field->GetDataType() == ftMemo)
        return field->GetAsString();
    return field->GetText();
}

// Only keeps the text; the field is not touched until UpdateData.
void TCustomDBGridEh::SetEditText(int ACol, int ARow, const QString& Value)
{
    (void)ACol;
    (void)ARow;
    // A typed text names a lookup value whose key is still to be found.
    if (Value != FEditText)
        FLookupKeyValue = Variant::Null();
    FEditText = Value;
}

QString TCustomDBGridEh::GetEditMask(int ACol, int ARow)
{
    (void)ARow;
    const int dataCol = RawToDataColumn(ACol);
    if (!FDataLink->GetActive() || dataCol < 0 || dataCol >= FColumns->Count())
        return {};
    TColumnEh* column = FColumns->Items(dataCol);
    // The column's own mask wins over the field's. A column with a key list does not take the
    // field's mask, which fits the stored key and not the text shown for it.
    if (!column->GetEditMask().isEmpty())
        return column->GetEditMask();
    TField* field = column->GetField();
    return field && column->GetKeyList()->Count() == 0 ? field->GetEditMask() : QString();
}

// 0 means no limit. Only a string field has a size that counts characters to type, and with a key
// list the typed text is not what the field stores.
int TCustomDBGridEh::GetEditLimit()
{
    TColumnEh* column = CurrentColumn();
    if (!column || column->GetKeyList()->Count() > 0 || !column->GetField())
        return 0;
    return column->GetField()->GetDataType() == ftString ? column->GetField()->GetSize() : 0;
}

// Writes FEditText to the current column by its kind: as the value itself for plain and pick-list
// columns, or translated to a key first for keyed lists and lookups.
void TCustomDBGridEh::UpdateData()
{
    TColumnEh* column = CurrentColumn();
    if (!column)
        return;
    switch (column->ColumnKind()) {
    case ckPickList:
        // The handler is told of a text outside the list, but the text is written either way, so
        // recheck is not read here.
        if (column->FOnNotInList && column->GetPickList()->IndexOf(FEditText) < 0) {
            bool recheck = false;
            column->FOnNotInList(column, FEditText, recheck);
        }
        return column->WriteCellValue(FEditText, Variant(FEditText), true);
    case ckKeyedPickList:
        return column->WriteCellValue(FEditText, KeyOfShownText(column), false);
    case ckLookup:
        // A lookup field that names no key fields is written like a plain column, after the
        // switch.
        if (column->GetField()->GetKeyFields().isEmpty())
            break;
        // The key is searched only when SetEditText has dropped it and there is a text to look
        // for. A cleared text therefore skips the search and writes a Null key, which empties the
        // lookup.
        if (FLookupKeyValue.IsNull() && !FEditText.isEmpty())
            FLookupKeyValue = KeyOfLookupText(column);
        if (column->CanModifyField(true))
            column->WriteCellValue(FEditText, FLookupKeyValue, false);
        return;
    default:
        break;
    }
    column->WriteCellValue(FEditText, Variant(FEditText), true);
}

// Finds the key by moving the lookup dataset to the matching row and reading the key fields there.
// Null comes back when that dataset is missing or closed, or when no row matches.
Variant TCustomDBGridEh::KeyOfLookupText(TColumnEh* Column)
{
    TField* field = Column->GetField();
    TDataSet* lookup = field->GetLookupDataSet();
    if (!lookup || !lookup->GetActive())
        return Variant::Null();
    auto locate = [&] {
        // Case is ignored but partial matches are not asked for: "paris" finds "Paris", "Par" does
        // not.
        return lookup->Locate(field->GetLookupResultField(), Variant(FEditText),
                              {loCaseInsensitive});
    };
    bool found = locate();
    // The handler may add the missing row; the search is repeated once, and only if the handler
    // sets recheck.
    if (!found && Column->FOnNotInList) {
        bool recheck = false;
        Column->FOnNotInList(Column, FEditText, recheck);
        found = recheck && locate();
    }
    return found ? lookup->GetFieldValues(field->GetLookupKeyFields()) : Variant::Null();
}

// The reverse of FieldEditText: the text's index in the pick list selects the key. An empty
// Variant comes back when there is no such text or the key list is too short, as for index 3 with
// three keys.
Variant TCustomDBGridEh::KeyOfShownText(TColumnEh* Column)
{
    auto keyAt = [Column](int Index) {
        return Index >= 0 && Index < Column->GetKeyList()->Count()
                   ? Variant(Column->GetKeyList()->Strings(Index))
                   : Variant();
    };
    const int index = Column->GetPickList()->IndexOf(FEditText);
    // A text that was found, an empty text, or a column without a handler is settled here; for
    // index -1 keyAt gives the empty Variant.
    if (index >= 0 || FEditText.isEmpty() || !Column->FOnNotInList)
        return keyAt(index);
    bool recheck = false;
    Column->FOnNotInList(Column, FEditText, recheck);
    // The index is looked up anew, since the handler may have changed the list.
    return recheck ? keyAt(Column->GetPickList()->IndexOf(FEditText)) : Variant();
}

// A null Field means that the whole record may have changed, so everything is repainted and the
// editor is checked too.
void TCustomDBGridEh::RecordChanged(TField* Field)
{
    if (!HandleAllocated())
        return;
    if (Field) {
        // The loop does not stop at the first match, because several columns may show the same
        // field.
        for (int i = 0; i < FColumns->Count(); ++i)
            if (FColumns->Items(i)->GetField() == Field)
                InvalidateCol(DataToRawColumn(i));
    } else {
        Invalidate();
    }
    // The editor shows the selected field alone, so a change of another field leaves it as it is.
    if (Field && Field != SelectedField())
        return;
    // The editor shows the field's new value, unless it holds that text already.
    if (SelectedField() && FieldEditText(CurrentColumn()) != FEditText) {
        InvalidateEditor();
        if (FInplaceEdit)
            FInplaceEdit->SetSelLength(0);
    }
}

namespace {

// Whether the focus, leaving Grid, goes on to a control that edits DataSet: the user goes on
// with the same record there.
bool FocusGoesOnToEditorOf(TControl* Grid, TDataSet* DataSet)
{
    TCustomForm* form = GetParentForm(Grid);
    TWinControl* target = form ? form->FocusTarget() : nullptr;
    // The message returns the link's address as a number; a zero answer means the control has no
    // data link to compare.
    auto* link =
        target ? reinterpret_cast<TDataLink*>(target->Perform(CM_GETDATALINK, 0, 0)) : nullptr;
    return link && link->GetDataSet() == DataSet;
}

} // namespace

// Settles the pending edit before the grid lets the focus go: an untouched new record is cancelled
// under dgCancelOnExit, otherwise the link is told to update the record.
void TCustomDBGridEh::DoExit()
{
    if (FDataLink->GetActive()) {
        try {
            TDataSet* dataSet = FDataLink->GetDataSet();
            // A record appended but never touched goes again when the user leaves it, though
            // not for an edit of the same record.
            if (FOptions.Contains(dgCancelOnExit) && dataSet->GetState() == dsInsert &&
                !dataSet->GetModified() && !FDataLink->GetCellModified() &&
                !FocusGoesOnToEditorOf(this, dataSet))
                dataSet->Cancel();
            else
                FDataLink->UpdateRecord();
        } catch (...) {
            // The focus comes back so that the user can correct the entry; the exception goes on,
            // and the base class's exit is not run.
            SetFocus();
            throw;
        }
    }
    TCustomGrid::DoExit();
}

// Reads the value by pointing the link at the buffered row above, without moving the dataset's
// cursor. With active row 4 it reads row 3, returns to 4 and writes there; row 0 has no buffered
// row above it, so nothing happens.
void TCustomDBGridEh::CopyFromRecordAbove()
{
    TColumnEh* column = CurrentColumn();
    if (!FDataLink->GetActive() || FDataLink->GetActiveRecord() == 0 || !column ||
        !column->GetField() || !column->CanModifyField(true))
        return;
    const int active = FDataLink->GetActiveRecord();
    Variant value;
    FDataLink->SetActiveRecord(active - 1);
    try {
        value = column->GetField()->GetValue();
    } catch (...) {
        // The link must point to the real active row again on failure as well, or later reads and
        // writes would use the wrong record.
        FDataLink->SetActiveRecord(active);
        throw;
    }
    FDataLink->SetActiveRecord(active);
    column->GetField()->SetValue(value);
    ShowEditor();
}
