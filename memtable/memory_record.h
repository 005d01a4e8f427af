#pragma once
// TMemoryRecord: one record of an in-memory dataset. It holds the stored field values (its data
// block) and the bytes of its blob fields, laid out by its dataset right after the record in the
// same allocation; the dataset's record list owns it.
#include "memtable/data_block_layout.h"
#include "platform/rtl/persistent.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

class TRxMemoryData;

class TMemoryRecord : public TPersistent {
    LT_DECLARE_CLASS(TMemoryRecord)
public:
    // A record with no values and the storage of its dataset's layout.
    static std::unique_ptr<TMemoryRecord> Create(TRxMemoryData* OwnerDataSet, int32_t Id);
    ~TMemoryRecord() override;
    // The storage came with the record, from one allocation.
    static void operator delete(void* Memory) { ::operator delete(Memory); }

    TRxMemoryData* GetOwnerDataSet() const { return FOwnerDataSet; }
    // Unique within the dataset, increasing in creation order; sorting never changes it.
    int32_t GetId() const { return FId; }
    // The record's position in its dataset; writing moves it there.
    int GetIndex() const;
    void SetIndex(int Value);

    // Where the dataset last saw the record in its list; it checks the hint before trusting it.
    int IndexHint() const { return FIndexHint; }
    void SetIndexHint(int Value) const { FIndexHint = Value; }

    TDataBlock DataBlock() const;
    // One byte string per blob field, by the field's blob number.
    QByteArray& BlobValue(int Index) const;

private:
    TMemoryRecord(TRxMemoryData* OwnerDataSet, int32_t Id);
    const TDataBlockLayout& Layout() const;

    TRxMemoryData* FOwnerDataSet;
    int32_t FId;
    mutable int FIndexHint = 0;
};
