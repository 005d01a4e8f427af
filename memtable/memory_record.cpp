/*
 * Keeps each record and its field storage in one allocation: Create sizes the block from the
 * dataset's layout, the constructor starts the values in it and the destructor ends them. Layout
 * and position are asked of the owning dataset, which must therefore outlive its records and keep
 * the same layout while they exist.
 */
#include "memtable/memory_record.h"

#include "memtable/memory_dataset.h"

#include <new>

LT_DEFINE_CLASS(TMemoryRecord, TPersistent)

TMemoryRecord::TMemoryRecord(TRxMemoryData* OwnerDataSet, int32_t Id)
    : FOwnerDataSet(OwnerDataSet), FId(Id)
{
    Layout().InitBlock(DataBlock());
}

std::unique_ptr<TMemoryRecord> TMemoryRecord::Create(TRxMemoryData* OwnerDataSet, int32_t Id)
{
    // One allocation per record: the storage lies right after the record, on its alignment.
    static_assert(sizeof(TMemoryRecord) % alignof(Variant) == 0 &&
                  sizeof(TMemoryRecord) % alignof(QByteArray) == 0);
    void* memory =
        ::operator new(sizeof(TMemoryRecord) + size_t(OwnerDataSet->FLayout.StorageSize()));
    return std::unique_ptr<TMemoryRecord>(new (memory) TMemoryRecord(OwnerDataSet, Id));
}

TMemoryRecord::~TMemoryRecord()
{
    Layout().DestroyBlock(DataBlock());
}

const TDataBlockLayout& TMemoryRecord::Layout() const
{
    return FOwnerDataSet->FLayout;
}

TDataBlock TMemoryRecord::DataBlock() const
{
    // The block begins at the first byte past the object, so only a record made by Create has
    // storage there.
    return {reinterpret_cast<std::byte*>(const_cast<TMemoryRecord*>(this) + 1)};
}

QByteArray& TMemoryRecord::BlobValue(int Index) const
{
    return Layout().BlobValue(DataBlock(), Index);
}

int TMemoryRecord::GetIndex() const
{
    return FOwnerDataSet->IndexOfRecord(this);
}

void TMemoryRecord::SetIndex(int Value)
{
    FOwnerDataSet->MoveRecord(GetIndex(), Value);
}
