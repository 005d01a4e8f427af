#pragma once
// TDBSumListProducer keeps running sums, averages and counts over the records of one dataset, so
// that footers show them without a scan per repaint. It hooks the dataset's own events, updates
// every aggregate from the edited, inserted, posted or deleted record, and scans the dataset once
// when it opens, its filter changes or its master moves. It can also keep the bookmarks of all
// records (virtual records) for a scroll bar over a dataset without record numbers.
//
// Values are fixed point: a signed 64-bit count of ten-thousandths, as a currency value. A field
// value enters as round(value * 10000 + sum), computed in extended precision with ties to even.
#include "platform/db/db_types.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/events.h"
#include "platform/rtl/type_info.h"
#include "platform/rtl/variant.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class TComponent;
class TDataSet;
class TDBSumListProducer;

enum TGroupOperation { goSum, goAvg, goCount };
LT_REGISTER_ENUM(TGroupOperation, goSum, goAvg, goCount);

// One aggregate: the sum, average or count of a field (a count may name no field).
class TDBSum : public TCollectionItem {
    LT_DECLARE_CLASS(TDBSum)
public:
    explicit TDBSum(TCollection* Collection);

    void Assign(TPersistent* Source) override;

    const QString& GetFieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    TGroupOperation GetGroupOperation() const { return FGroupOperation; }
    void SetGroupOperation(TGroupOperation Value);
    // Whether the producer keeps this item: a count, or an operation on a named field.
    bool TakesPart() const { return FGroupOperation == goCount || !FFieldName.isEmpty(); }

    // What the current record contributed before the edit in progress.
    int64_t OldContribution = 0;
    // Records with a non-null value (averages only).
    int32_t NonNullCount = 0;
    // The sum behind an average.
    int64_t RunningSum = 0;
    // The field's value before the edit in progress; Null after an insert.
    Variant OldFieldValue;
    // The result: the sum, the average or the count.
    int64_t AggregateValue = 0;

private:
    QString FFieldName;
    TGroupOperation FGroupOperation = goSum;
};

class TDBSumCollection : public TCollection {
    LT_DECLARE_CLASS(TDBSumCollection)
public:
    explicit TDBSumCollection(TDBSumListProducer* Producer);

    TDBSum* Items(int Index) const { return static_cast<TDBSum*>(TCollection::Items(Index)); }
    TDBSum* Add() { return static_cast<TDBSum*>(TCollection::Add()); }
    // The first item of that operation whose field name equals FieldName, case ignored.
    TDBSum* FindSum(TGroupOperation Operation, const QString& FieldName) const;
    TPersistent* GetOwner() override;

protected:
    // A changed list of aggregates is recalculated at once.
    void Update(TCollectionItem* Item) override;

private:
    TDBSumListProducer* FProducer;
};

class TDBSumListProducer : public TPersistent {
    LT_DECLARE_CLASS(TDBSumListProducer)
public:
    explicit TDBSumListProducer(TComponent* AOwner);
    // Unhooks without clearing the values.
    ~TDBSumListProducer() override;

    void Assign(TPersistent* Source) override;

    TComponent* Owner() const { return FOwner; }
    TDBSumCollection* SumCollection() const { return FSumCollection.get(); }
    TDataSet* DataSet() const { return FDataSet; }
    // Called whenever the followed dataset may have changed (nullptr: none).
    void SetDataSet(TDataSet* DataSet);
    // The owner finished loading: hook and recalculate when a dataset is set and active.
    void ActivateAfterLoad();

    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    bool GetExternalRecalc() const { return FExternalRecalc; }
    void SetExternalRecalc(bool Value);
    bool GetVirtualRecords() const { return FVirtualRecords; }
    void SetVirtualRecords(bool Value);
    void SetWorksAtDesignTime(bool Value) { FWorksAtDesignTime = Value; }
    bool EventsHooked() const { return FEventsHooked; }
    bool ScanInProgress() const { return FScanInProgress; }
    TDataSet* MasterDataSet() const { return FMasterDataSet; }
    // The bookmarks of every record in dataset order (virtual records only).
    const std::vector<TBookmark>& RecordBookmarks() const { return FRecordBookmarks; }

    // Record positions for a vertical scroll bar.
    virtual bool RecordNumbersAvailable();
    virtual int GetRecordCount();
    virtual int GetRecordNumber();
    virtual void SetRecordNumber(int Value);
    // The index of Bookmark in RecordBookmarks, searched from where the last search ended; -1.
    virtual int FindBookmarkIndex(const TBookmark& Bookmark);

    virtual void ClearSums();
    // One scan of the dataset that sets every aggregate anew.
    virtual void Recalculate();
    void NotifySumsChanged();

    // The dataset's events, each also passed on to the handler it replaced.
    virtual void HandleAfterCancel(TDataSet* DataSet);
    virtual void HandleAfterClose(TDataSet* DataSet);
    virtual void HandleAfterEdit(TDataSet* DataSet);
    virtual void HandleAfterInsert(TDataSet* DataSet);
    virtual void HandleAfterOpen(TDataSet* DataSet);
    virtual void HandleAfterPost(TDataSet* DataSet);
    virtual void HandleAfterScroll(TDataSet* DataSet);
    virtual void HandleBeforeDelete(TDataSet* DataSet);
    void HandleMasterAfterScroll(TDataSet* DataSet);

    TNotifyEvent FOnAfterRecalcAll;
    TNotifyEvent FOnRecalcAll;
    TNotifyEvent FSumListChanged;

protected:
    virtual void HookDataSetEvents();
    virtual void UnhookDataSetEvents();
    void SetEventsHooked(bool Value) { FEventsHooked = Value; }
    // Loading, or designing while the producer does not work at design time.
    bool OwnerBlocksWork() const;
    void Activate(bool Recalc);
    void Deactivate(bool Clear);

private:
    // The eight hooked events of the dataset, in the order of the table in the source.
    static constexpr int HookedEventCount = 8;
    bool VirtualMode() const;
    bool KeepsBookmarks() const;
    void FindMasterDataSet();
    void CallSaved(int Event, TDataSet* DataSet);
    void ScanRecords();
    void ReleaseBookmarks() { FRecordBookmarks.clear(); }
    void PlacePostedBookmark();

    bool FVirtualRecords = false;
    bool FScanInProgress = false;
    bool FActive = true;
    TDataSet* FDataSet = nullptr;
    bool FWorksAtDesignTime = false;
    bool FEventsHooked = false;
    bool FExternalRecalc = false;
    QString FSavedFilter;
    bool FSavedFiltered = false;
    TDataSet* FMasterDataSet = nullptr;
    int FSearchCursor = -1;
    TComponent* FOwner;
    std::unique_ptr<TDBSumCollection> FSumCollection;
    bool FInsertPending = false;
    std::vector<TBookmark> FRecordBookmarks;
    std::array<std::function<void(TDataSet*)>, HookedEventCount> FSavedEvents;
    std::function<void(TDataSet*)> FSavedMasterAfterScroll;
};
