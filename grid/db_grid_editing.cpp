// The traffic between the in-place editor and the fields: which cells may be edited, the text
// the editor gets, how the edited text is written back, and leaving the grid.
#include "grid/db_grid.h"

#include "grid/grid_data_link.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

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

bool TCustomDBGridEh::CanEditShow()
{
    if (FLayoutLock > 0 || FSearchActive || !TCustomGrid::CanEditShow())
        return false;
    TColumnEh* column = CurrentColumn();
    return column && column->ColumnKind() != ckKeyedImages && column->ColumnKind() != ckCheckBoxes;
}

QString TCustomDBGridEh::GetEditText(int ACol, int ARow)
{
    (void)ARow;
    FEditText.clear();
    if (!FDataLink->GetActive())
        return FEditText;
    const int dataCol = RawToDataColumn(ACol);
    if (dataCol < 0 || dataCol >= FColumns->Count())
        return FEditText;
    TColumnEh* column = FColumns->Items(dataCol);
    TField* field = column->GetField();
    if (!field)
        return FEditText;
    if (column->ColumnKind() == ckKeyedPickList) {
        // The shown text that goes with the key the field holds.
        const int index = column->GetKeyList()->IndexOf(field->GetText());
        if (index >= 0 && index < column->GetPickList()->Count())
            FEditText = column->GetPickList()->Strings(index);
    } else {
        FEditText = field->GetText();
    }
    return FEditText;
}

void TCustomDBGridEh::SetEditText(int ACol, int ARow, const QString& Value)
{
    (void)ACol;
    (void)ARow;
    FEditText = Value;
}

QString TCustomDBGridEh::GetEditMask(int ACol, int ARow)
{
    (void)ARow;
    const int dataCol = RawToDataColumn(ACol);
    if (!FDataLink->GetActive() || dataCol < 0 || dataCol >= FColumns->Count())
        return {};
    TColumnEh* column = FColumns->Items(dataCol);
    if (!column->GetEditMask().isEmpty())
        return column->GetEditMask();
    TField* field = column->GetField();
    return field && column->GetKeyList()->Count() == 0 ? field->GetEditMask() : QString();
}

int TCustomDBGridEh::GetEditLimit()
{
    TColumnEh* column = CurrentColumn();
    if (!column || column->GetKeyList()->Count() > 0 || !column->GetField())
        return 0;
    return column->GetField()->GetDataType() == ftString ? column->GetField()->GetSize() : 0;
}

void TCustomDBGridEh::UpdateData()
{
    TColumnEh* column = CurrentColumn();
    if (!column)
        return;
    switch (column->ColumnKind()) {
    case ckPickList:
        if (column->FOnNotInList && column->GetPickList()->IndexOf(FEditText) < 0) {
            bool recheck = false;
            column->FOnNotInList(column, FEditText, recheck);
        }
        return column->WriteCellValue(FEditText, Variant(FEditText), true);
    case ckKeyedPickList:
        return column->WriteCellValue(FEditText, KeyOfShownText(column), false);
    default:
        return column->WriteCellValue(FEditText, Variant(FEditText), true);
    }
}

Variant TCustomDBGridEh::KeyOfShownText(TColumnEh* Column)
{
    auto keyAt = [Column](int Index) {
        return Index >= 0 && Index < Column->GetKeyList()->Count()
                   ? Variant(Column->GetKeyList()->Strings(Index))
                   : Variant();
    };
    const int index = Column->GetPickList()->IndexOf(FEditText);
    if (index >= 0 || FEditText.isEmpty() || !Column->FOnNotInList)
        return keyAt(index);
    bool recheck = false;
    Column->FOnNotInList(Column, FEditText, recheck);
    return recheck ? keyAt(Column->GetPickList()->IndexOf(FEditText)) : Variant();
}

void TCustomDBGridEh::DoExit()
{
    if (FDataLink->GetActive()) {
        try {
            TDataSet* dataSet = FDataLink->GetDataSet();
            // A record appended but never touched goes again when the user leaves.
            if (FOptions.Contains(dgCancelOnExit) && dataSet->GetState() == dsInsert &&
                !dataSet->GetModified() && !FDataLink->GetCellModified())
                dataSet->Cancel();
            else
                FDataLink->UpdateRecord();
        } catch (...) {
            SetFocus();
            throw;
        }
    }
    TCustomGrid::DoExit();
}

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
        FDataLink->SetActiveRecord(active);
        throw;
    }
    FDataLink->SetActiveRecord(active);
    column->GetField()->SetValue(value);
    ShowEditor();
}
