#include "memtable/memory_record.h"

#include "memtable/memory_dataset.h"

LT_DEFINE_CLASS(TMemoryRecord, TPersistent)

TMemoryRecord::TMemoryRecord(TRxMemoryData* OwnerDataSet, int32_t Id, TDataBlock DataBlock,
                             int BlobFieldCount)
    : FOwnerDataSet(OwnerDataSet), FId(Id), FDataBlock(std::move(DataBlock))
{
    if (BlobFieldCount > 0)
        FBlobValues = std::make_unique<QByteArray[]>(BlobFieldCount);
}

int TMemoryRecord::GetIndex() const
{
    return FOwnerDataSet->IndexOfRecord(this);
}

void TMemoryRecord::SetIndex(int Value)
{
    FOwnerDataSet->MoveRecord(GetIndex(), Value);
}
