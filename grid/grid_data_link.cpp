/*
 * Stands between a dataset and its grid: notifications of the dataset become calls on the grid,
 * and a map of field indexes tells which field each column shows. The map is built by clearing it
 * and then calling MapField once per column in column order, since each call appends. An edit of
 * the current cell is tracked by one flag, which is cleared once the grid has reloaded or written
 * the cell.
 */
#include "grid/grid_data_link.h"

#include "grid/db_grid.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

LT_DEFINE_CLASS(TGridDataLinkEh, TDataLink)

TGridDataLinkEh::TGridDataLinkEh(TCustomDBGridEh* Grid) : FGrid(Grid) {}

TGridDataLinkEh::~TGridDataLinkEh()
{
    ClearFieldMap();
}

void TGridDataLinkEh::ClearFieldMap()
{
    FFieldMap.clear();
    FFieldMap.shrink_to_fit();
    FMappedCount = 0;
}

bool TGridDataLinkEh::MapField(const QString& FieldName)
{
    if (FMappedCount >= MaxMapSize)
        throw EInvalidGridOperation(
            QStringLiteral("Grid requested to display more than 256 columns"));
    TDataSet* dataSet = GetDataSet();
    TField* field = nullptr;
    if (dataSet)
        field = FMapFromColumns ? dataSet->FindField(FieldName) : dataSet->FieldByName(FieldName);
    // The vector's size serves as the capacity, so growth happens only when it is full: with 8
    // entries in use, the ninth column resizes it to 16. The spare entries hold 0, which looks
    // like a real field index, so readers must stop at FMappedCount.
    if (MapCapacity() == FMappedCount) {
        qint64 capacity = FMappedCount == 0 ? 8 : 2 * qint64(FMappedCount);
        if (capacity < FMappedCount)
            capacity = qint64(FMappedCount) + 1;
        FFieldMap.resize(std::size_t(std::min<qint64>(capacity, MaxMapSize)));
    }
    // An index is stored, not a pointer, so the map has to be rebuilt when the dataset's fields
    // change order.
    FFieldMap[std::size_t(FMappedCount)] = field ? field->GetIndex() : -1;
    if (field)
        field->FreeNotification(FGrid);
    ++FMappedCount;
    return true;
}

TField* TGridDataLinkEh::FieldAt(int Index) const
{
    if (Index < 0 || Index >= FMappedCount || FFieldMap[std::size_t(Index)] < 0)
        return nullptr;
    TDataSet* dataSet = GetDataSet();
    if (!dataSet)
        return nullptr;
    return dataSet->GetFields()->Fields(FFieldMap[std::size_t(Index)]);
}

// With no dataset the first test is passed over. In a map made from columns, a single missing
// field (-1) is enough to answer false.
bool TGridDataLinkEh::IsDefaultFieldMap() const
{
    TDataSet* dataSet = GetDataSet();
    if (dataSet && !dataSet->GetDefaultFields())
        return false;
    if (FMapFromColumns)
        for (int i = 0; i < FMappedCount; ++i)
            if (FFieldMap[std::size_t(i)] < 0)
                return false;
    return true;
}

void TGridDataLinkEh::ResetChanges()
{
    // RecordChanged also clears the flag, so a second call in a row goes on to cancel the
    // dataset's edit.
    if (FCellModified)
        RecordChanged(nullptr);
    else if (TDataSet* dataSet = GetDataSet())
        dataSet->Cancel();
}

void TGridDataLinkEh::ActiveChanged()
{
    FGrid->LinkActive(GetActive());
    FCellModified = false;
}

void TGridDataLinkEh::DataSetChanged()
{
    FGrid->DataChanged();
    FCellModified = false;
}

void TGridDataLinkEh::DataSetScrolled(int Distance)
{
    FGrid->Scroll(Distance);
}

void TGridDataLinkEh::LayoutChanged()
{
    // The earlier value is put back, not false, so that a nested layout change leaves the outer
    // one still marked.
    const bool saved = FGrid->GetLayoutFromDataLink();
    FGrid->SetLayoutFromDataLink(true);
    try {
        FGrid->LayoutChanged();
    } catch (...) {
        FGrid->SetLayoutFromDataLink(saved);
        throw;
    }
    FGrid->SetLayoutFromDataLink(saved);
    TDataLink::LayoutChanged();
}

void TGridDataLinkEh::FocusControl(TField*& Field)
{
    if (!Field)
        return;
    FGrid->SelectFieldColumns(Field);
    if (FGrid->SelectedField() == Field && FGrid->CanFocus()) {
        FGrid->SetFocus();
        if (FGrid->Focused()) {
            // A null Field tells the caller that the focus request has been met. It is set only
            // when the grid really got the focus.
            Field = nullptr;
            FGrid->ShowEditor();
        }
    }
}

void TGridDataLinkEh::EditingChanged()
{
    FGrid->EditingChanged();
}

void TGridDataLinkEh::RecordChanged(TField* Field)
{
    FGrid->RecordChanged(Field);
    FCellModified = false;
}

void TGridDataLinkEh::UpdateData()
{
    // Writing the cell back can lead here again; the guard makes that inner call do nothing.
    if (FUpdatingData)
        return;
    FUpdatingData = true;
    try {
        if (FCellModified)
            FGrid->UpdateData();
    } catch (...) {
        // FCellModified stays set when the write fails, so the edit still counts as pending and
        // the next call tries again.
        FUpdatingData = false;
        throw;
    }
    FCellModified = false;
    FUpdatingData = false;
}
