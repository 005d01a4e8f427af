#pragma once
// TGridDataLinkEh: the data link of a data grid. It keeps the field map (for each data column,
// in column order, the index of the dataset field it shows, or -1 when that field is missing)
// and routes the dataset's notifications to the grid. CellModified marks an edit of the current
// cell that the next UpdateData writes back.
#include "platform/db/data_link.h"

#include <QString>
#include <vector>

class TCustomDBGridEh;
class TField;

class TGridDataLinkEh : public TDataLink {
    LT_DECLARE_CLASS(TGridDataLinkEh)
public:
    // The largest number of map entries.
    static constexpr int MaxMapSize = 0x0FFFFFFF;

    explicit TGridDataLinkEh(TCustomDBGridEh* Grid);
    ~TGridDataLinkEh() override;

    TCustomDBGridEh* Grid() const { return FGrid; }

    // Empties the map and frees its block.
    void ClearFieldMap();
    // Appends the entry of one column. With MapFromColumns a missing field gives -1; without
    // it the dataset's FieldByName raises for a missing name. Always answers true.
    bool MapField(const QString& FieldName);
    // The field of map entry Index; nullptr out of range or for a -1 entry.
    TField* FieldAt(int Index) const;
    bool IsDefaultFieldMap() const;
    int MappedCount() const { return FMappedCount; }
    int MapCapacity() const { return int(FFieldMap.size()); }

    // Whether the grid's columns (not the dataset's fields) decide the map.
    bool GetMapFromColumns() const { return FMapFromColumns; }
    void SetMapFromColumns(bool Value) { FMapFromColumns = Value; }

    bool GetCellModified() const { return FCellModified; }
    void MarkModified() { FCellModified = true; }
    // Drops the cell edit (repaint and reload from the field), or cancels the dataset's edit
    // when the cell was not edited.
    void ResetChanges();

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int Distance) override;
    void LayoutChanged() override;
    void FocusControl(TField*& Field) override;
    void EditingChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;

private:
    TCustomDBGridEh* FGrid;
    // Sized to the capacity (8, 16, 32, ...); only the first FMappedCount entries are in use.
    std::vector<int> FFieldMap;
    int FMappedCount = 0;
    bool FUpdatingData = false;
    bool FCellModified = false;
    bool FMapFromColumns = false;
};

// Makes a record of the data link's buffer the active one for as long as it lives.
class TActiveRecordScope {
public:
    TActiveRecordScope(TGridDataLinkEh* Link, int Record)
        : FLink(Link), FSaved(Link->GetActiveRecord())
    {
        FLink->SetActiveRecord(Record);
    }
    ~TActiveRecordScope() { FLink->SetActiveRecord(FSaved); }
    TActiveRecordScope(const TActiveRecordScope&) = delete;
    TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;

private:
    TGridDataLinkEh* FLink;
    int FSaved;
};
