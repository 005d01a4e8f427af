#pragma once
// TDataLink: what a data-aware control holds to follow a data source. The link sees a window of
// BufferCount records of the dataset's buffers (ActiveRecord is the current one within it) and
// hears every change through its virtual notifications. TMasterDataLink tells a detail dataset
// when the master's key fields move.
#include "platform/db/db_types.h"
#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"

#include <QList>
#include <QString>
#include <cstdint>

class TDataSet;
class TDataSource;
class TField;

class TDataLink : public TPersistent {
    LT_DECLARE_CLASS(TDataLink)
public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    // Leaves its data source.
    ~TDataLink() override;

    TDataSource* GetDataSource() const { return FDataSource; }
    // Raises "DataSource cannot be changed" while DataSourceFixed is set.
    void SetDataSource(TDataSource* Value);
    bool GetDataSourceFixed() const { return FDataSourceFixed; }
    void SetDataSourceFixed(bool Value) { FDataSourceFixed = Value; }
    TDataSet* GetDataSet() const;
    // Whether the source's dataset is open.
    bool GetActive() const { return FActive; }
    // Whether the dataset is in an editing state (edit, insert, set-key).
    bool GetEditing() const { return FEditing; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool GetVisualControl() const { return FVisualControl; }
    void SetVisualControl(bool Value) { FVisualControl = Value; }

    // The current record's position in the link's window; writing makes another buffered record
    // the dataset's active one (controls paint rows this way and put it back).
    int GetActiveRecord() const;
    void SetActiveRecord(int Value);
    int GetBufferCount() const { return FBufferCount; }
    void SetBufferCount(int Value);
    // Records in the link's window.
    int GetRecordCount() const;

    // Puts the dataset into the edit state through the source (unless read-only) and answers
    // whether the link is editing.
    bool Edit();
    // Makes the control write its pending value (UpdateData).
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    // The window moved by Distance records (positive: towards the end).
    virtual void DataSetScrolled(int Distance)
    {
        (void)Distance;
        DataSetChanged();
    }
    virtual void EditingChanged() {}
    // Field: the field whose control should take the focus; set it to nullptr once done.
    virtual void FocusControl(TField*& Field) { (void)Field; }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* Field) { (void)Field; }
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent Event, intptr_t Info);
    void UpdateState();
    void SetActive(bool Value);
    void SetEditing(bool Value);
    void UpdateRange();
    void AdjustFirstRecord(int Delta);

    TDataSource* FDataSource = nullptr;
    int FFirstRecord = 0;
    int FBufferCount = 1;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
    bool FDataSourceFixed = false;
    bool FVisualControl = false;
};

// Follows the master's key fields (FieldNames, a ';' list) for a detail dataset: OnMasterChange
// when the master moves or one of the key fields changes, OnMasterDisable when the master closes
// or no key fields remain.
class TMasterDataLink : public TDataLink {
    LT_DECLARE_CLASS(TMasterDataLink)
public:
    explicit TMasterDataLink(TDataSet* DataSet) : FDataSet(DataSet) {}

    void SetFieldNames(const QString& Value);
    // The master's key fields while the link is active.
    const QList<TField*>& GetFields() const { return FFields; }

    void SetOnMasterChange(TNotifyEvent Value) { FOnMasterChange = std::move(Value); }
    void SetOnMasterDisable(TNotifyEvent Value) { FOnMasterDisable = std::move(Value); }

protected:
    void ActiveChanged() override;
    void CheckBrowseMode() override;
    void LayoutChanged() override { ActiveChanged(); }
    void RecordChanged(TField* Field) override;

private:
    TDataSet* FDataSet;
    QString FFieldNames;
    QList<TField*> FFields;
    TNotifyEvent FOnMasterChange;
    TNotifyEvent FOnMasterDisable;
};
