#pragma once
// TDataSource: the connector between one dataset and the data links of the controls that show
// it. It passes the dataset's events on to every link and reports the dataset's state (inactive
// while the source is disabled).
#include "platform/db/db_types.h"
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"

#include <cstdint>
#include <functional>
#include <vector>

class TDataLink;
class TDataSet;
class TField;

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
    LT_DECLARE_CLASS(TDataSource)
public:
    explicit TDataSource(TComponent* AOwner);
    // Disconnects every link and the dataset.
    ~TDataSource() override;

    TDataSet* GetDataSet() const { return FDataSet; }
    // Raises "Circular datalinks are not allowed" when Value reads from this source.
    void SetDataSet(TDataSet* Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Whether Edit puts a browsing dataset into the edit state.
    bool GetAutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    TDataSetState GetState() const { return FState; }
    void Edit();
    // Whether this source reads, directly or through masters, from DataSet.
    bool IsLinkedTo(TDataSet* DataSet) const;

    void SetOnDataChange(TDataChangeEvent Value) { FOnDataChange = std::move(Value); }
    void SetOnStateChange(TNotifyEvent Value) { FOnStateChange = std::move(Value); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent Event, intptr_t Info);
    void NotifyDataLinks(TDataEvent Event, intptr_t Info);
    void UpdateState();
    void AddDataLink(TDataLink* DataLink);
    void RemoveDataLink(TDataLink* DataLink);
    void AdjustFirstRecord(int Delta);
    int MaxBufferCount() const;

    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    bool FAutoEdit = true;
    TDataSetState FState = dsInactive;
    std::vector<TDataLink*> FDataLinks;
    TDataChangeEvent FOnDataChange;
    TNotifyEvent FOnStateChange;
    TNotifyEvent FOnUpdateData;
};
