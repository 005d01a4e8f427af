#pragma once
// TMemBlobStream: reads and writes one blob field of an in-memory dataset. Writing goes to the
// active record buffer; the record receives it when the record is posted, and cancelling the edit
// drops it. Reading a browsing dataset reads the stored record.
#include "platform/db/db_types.h"
#include "platform/rtl/stream.h"

#include <QByteArray>
#include <cstdint>

class TBlobField;
class TRxMemoryData;
struct TRecordBuffer;

class TMemBlobStream : public TStream {
    LT_DECLARE_CLASS(TMemBlobStream)
public:
    // Raises "Field '%s' cannot be modified" for a read-only field and "Dataset not in edit or
    // insert mode" outside editing when opened for writing. Write mode starts with an empty blob.
    TMemBlobStream(TBlobField* Field, TBlobStreamMode Mode);
    // Tells the dataset that the field changed when something was written.
    ~TMemBlobStream() override;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    // Positions are not held within the blob: a write past its end lengthens it.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return BlobSize(); }
    // Empties the blob.
    void Truncate();

private:
    int64_t BlobSize() const;
    QByteArray Value() const;
    bool CanWrite() const { return FIsOpened && FUsesBuffer && FOpenMode != bmRead; }

    TBlobField* FBlobField;
    TRxMemoryData* FOwnerDataSet;
    TRecordBuffer* FRecordBuffer = nullptr;
    TBlobStreamMode FOpenMode;
    bool FIsOpened = false;
    bool FIsModified = false;
    int64_t FCurrentPosition = 0;
    bool FUsesBuffer = false;
};
