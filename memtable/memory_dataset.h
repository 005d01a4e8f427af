#pragma once
// TRxMemoryData: a dataset that keeps all of its records in memory. It plugs into TDataSet by
// overriding the record-buffer operations, so fields, data sources, data-aware controls,
// calculated and lookup fields, editing, bookmarks, Locate and OnFilterRecord all work on it.
// Code fills it, empties it with ClearRecords and orders it with SortByFields.
//
// Records are identified by an Id that grows in creation order; a bookmark is that Id. Closing
// frees every record.
#include "memtable/data_block_layout.h"
#include "platform/db/dataset.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TMemoryRecord;
class TMemBlobStream;

class TRxMemoryData : public TDataSet {
    LT_DECLARE_CLASS(TRxMemoryData)
public:
    explicit TRxMemoryData(TComponent* AOwner);
    ~TRxMemoryData() override;

    // The room reserved in the record list.
    int GetCapacity() const { return int(FRecordList.capacity()); }
    void SetCapacity(int Value);

    // Frees every record of an open dataset (a closed one is left alone). Auto-increment numbering
    // goes on where it was; record identifiers start again.
    void ClearRecords();
    // Orders the records by the ';'-separated fields. Records without a value come first, equal
    // keys keep their creation order; Descending reverses both. The current record stays current.
    void SortByFields(const QString& FieldNames, bool CaseInsensitive = false,
                      bool Descending = false);

    // The records in dataset order.
    TMemoryRecord* RecordAt(int Index) const { return FRecordList.at(Index).get(); }
    int IndexOfRecord(const TMemoryRecord* Record) const;
    // Moves the record at CurIndex to NewIndex; the records between shift by one.
    void MoveRecord(int CurIndex, int NewIndex);

    int GetRecordCount() override { return RecordListCount(); }
    int GetRecNo() override;
    void SetRecNo(int Value) override;
    bool IsSequenced() override { return !GetFiltered(); }
    bool GetCurrentRecord(TRecordBuffer* Buffer) override;
    // A bookmark of a deleted record stays valid; going to it leaves the cursor where it is.
    bool BookmarkValid(const TBookmark& Bookmark) override;
    // Bookmarks order by creation, not by position.
    int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
    int BookmarkRecNo(const TBookmark& Bookmark) override;
    // A new generation each time record identifiers start again (the last record deleted,
    // ClearRecords, Close): from then on an old bookmark may name a new record.
    uint32_t GetFetchGeneration() const override { return FFetchGeneration; }
    // The fields of the last sort.
    bool GetIsIndexField(TField* Field) override;
    // Raises BeforeScroll, and when a record is found (even the current one) a data-set change
    // and AfterScroll.
    bool Locate(const QString& KeyFields, const Variant& KeyValues,
                TLocateOptions Options) override;
    // A TMemBlobStream over a TBlobField; raises EInvalidCast for any other field.
    std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;
    // Drops an abandoned blob edit: the edited record's stored value, or none for a new record.
    void CloseBlob(TField* Field) override;
    void SetFiltered(bool Value) override;
    void SetOnFilterRecord(const TFilterRecordEvent& Value) override;
    bool GetFieldData(TField* Field, Variant& Value) override;
    const Variant* FieldDataInPlace(TField* Field) override;
    void SetFieldData(TField* Field, const Variant& Value) override;
    void DataEvent(TDataEvent Event, intptr_t Info) override;

    // The blob value of Field in a record buffer. Storing only touches the active buffer, and
    // raises "Dataset not in edit or insert mode" while filtering.
    QByteArray BlobValueInBuffer(TField* Field, TRecordBuffer* Buffer) const;
    void StoreBlobValueInBuffer(TField* Field, TRecordBuffer* Buffer, const QByteArray& Value);

protected:
    // The buffer that field access works on in the current state; false when there is none.
    virtual bool ActiveRecordBuffer(TRecordBuffer*& Buffer);
    // Stores Buffer into the record at Index.
    virtual void WriteBufferToRecord(TRecordBuffer* Buffer, int Index);
    // Gives Buffer's auto-increment fields the next number; all of them get the same one.
    virtual void AssignAutoIncValues(TRecordBuffer* Buffer);
    // The order of SortByFields: <0, 0 or >0, never 0 for two different records.
    virtual int CompareRecords(const TMemoryRecord* A, const TMemoryRecord* B);

    std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
    TGetResult GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck) override;
    int GetRecordSize() override { return FLayout.BlockSize(); }
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override { FCurrentIndex = -1; }
    void InternalLast() override { FCurrentIndex = GetRecordCount(); }
    void InternalAddRecord(TRecordBuffer* Buffer, bool Append) override;
    void InternalPost() override;
    void InternalDelete() override;
    void InternalGotoBookmark(const TBookmark& Bookmark) override;
    bool IsCursorOpen() override { return FCursorOpen; }
    void InitRecord(TRecordBuffer* Buffer) override;
    void OpenCursor(bool InfoQuery) override;

private:
    friend class TMemBlobStream;
    friend class TMemoryRecord;

    int RecordListCount() const { return int(FRecordList.size()); }
    // Creates a record at Index (-1 counts as 0); the records from there on move up by one.
    TMemoryRecord* InsertMemoryRecord(int Index);
    // The position of the record with Id; -1 when absent. The record is found through its Id at
    // once; its position is its index hint, or found near it when inserts and deletes before it
    // moved it.
    int FindRecordById(int32_t Id) const;
    // Sets every record's index hint (after the list was reordered).
    void RenumberRecords() const;
    // The slot of a data field in the layout; -1 when it has none.
    int FieldSlot(TField* Field) const;
    void CopyRecordToBuffer(TMemoryRecord* Record, TRecordBuffer* Buffer);
    void CopyBufferToRecord(TMemoryRecord* Record, TRecordBuffer* Buffer);
    bool AcceptRecord();
    void FreeAllRecords();
    // Identifiers start again from the first one, in a new fetch generation.
    void RestartRecordIds();
    void PrepareFieldLayout();
    // A record in the making of a sort, with the order keys of its leading sort fields.
    static constexpr int SortKeyCount = 2;
    struct TSortEntry {
        int Index = 0;
        int32_t Id = 0;
        std::array<double, SortKeyCount> Keys{};
        std::array<bool, SortKeyCount> HasKeys{};
    };
    QList<TField*> BuildSortFieldList(const QString& FieldNames) const;
    // The slots of the leading sort fields whose values order as numbers, at most SortKeyCount.
    std::vector<int> OrderKeySlots() const;
    void SortRecords();
    // Locate over the stored values, without walking the cursor; the walk of LocateRecord where
    // a key is not stored (calculated, lookup) or a filter decides which records count.
    bool LocateInRecords(const QString& KeyFields, const Variant& KeyValues,
                         TLocateOptions Options);
    // The first record whose stored keys match; -1 when none does.
    int FindKeysInRecords(const QList<TField*>& Fields, const Variant& KeyValues,
                          TLocateOptions Options);
    // Makes the record at Index current with the record window the walk from the first record
    // would leave: the record at its bottom.
    void ShowFoundRecord(int Index);
    // The stored value of a blob field in the record under the cursor (the first or the last
    // record when the cursor is before or after them).
    QByteArray StoredBlobValue(TField* Field) const;

    int FCurrentIndex = -1;
    int32_t FLastRecordId = INT32_MIN;
    int32_t FNextAutoIncValue = 1;
    uint32_t FFetchGeneration = 0;
    bool FCursorOpen = false;
    TDataBlockLayout FLayout;
    std::vector<std::unique_ptr<TMemoryRecord>> FRecordList;
    // Every record created since identifiers last restarted, by Id; none for a deleted one.
    std::vector<TMemoryRecord*> FRecordsById;
    QList<TField*> FSortFieldList;
    bool FSortCaseInsensitive = false;
    bool FSortDescending = false;
};
