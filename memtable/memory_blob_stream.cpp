/*
 * Gives stream access to one blob by fetching its whole value for each operation and, after a
 * write, storing the whole value back in the record buffer. The constructor picks the buffer from
 * the dataset's state and decides whether the stream works on it or on the stored record. Reads
 * and writes share one position, and the destructor announces a change once, however many writes
 * were made.
 */
#include "memtable/memory_blob_stream.h"

#include "memtable/memory_dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/field_kinds.h"
#include "platform/rtl/invalid_cast.h"

#include <algorithm>
#include <cstring>

LT_DEFINE_CLASS(TMemBlobStream, TStream)

TMemBlobStream::TMemBlobStream(TBlobField* Field, TBlobStreamMode Mode)
    : FBlobField(Field), FOwnerDataSet(ObjectAs<TRxMemoryData>(Field->GetDataSet())),
      FOpenMode(Mode)
{
    if (!FOwnerDataSet)
        InvalidCastError();
    // Without an active record the stream stays closed: its size is 0, and reads and writes
    // transfer nothing.
    if (!FOwnerDataSet->ActiveRecordBuffer(FRecordBuffer))
        return;
    // A field already marked modified skips these checks, as does reading; such a stream uses the
    // buffer only if it is the active one.
    if (!Field->GetModified() && Mode != bmRead) {
        if (Field->GetReadOnly())
            DatabaseErrorFmt(SFieldReadOnly, {Field->GetDisplayName()});
        TDataSetState state = FOwnerDataSet->GetState();
        if (state != dsEdit && state != dsInsert)
            DatabaseError(QString::fromLatin1(SNotEditing), FOwnerDataSet);
        FUsesBuffer = true;
    } else {
        FUsesBuffer = FRecordBuffer == FOwnerDataSet->ActiveBuffer();
    }
    FIsOpened = true;
    // This has to come after FIsOpened and FUsesBuffer are set, since Truncate does nothing while
    // CanWrite is false.
    if (Mode == bmWrite)
        Truncate();
}

TMemBlobStream::~TMemBlobStream()
{
    // Truncate sets FIsModified as well, so opening in bmWrite mode and writing nothing still
    // counts as a change.
    if (FIsOpened && FIsModified)
        FBlobField->SetModified(true);
    if (!FIsModified)
        return;
    try {
        FOwnerDataSet->DataEvent(deFieldChange, reinterpret_cast<intptr_t>(FBlobField));
    } catch (...) {
        // A destructor must not throw; the error still reaches the user.
        FOwnerDataSet->InternalHandleException();
    }
}

QByteArray TMemBlobStream::Value() const
{
    if (FUsesBuffer)
        return FOwnerDataSet->BlobValueInBuffer(FBlobField, FRecordBuffer);
    return FOwnerDataSet->StoredBlobValue(FBlobField);
}

int64_t TMemBlobStream::BlobSize() const
{
    return FIsOpened ? Value().size() : 0;
}

int64_t TMemBlobStream::Read(void* Buffer, int64_t Count)
{
    if (!FIsOpened || FCurrentPosition < 0)
        return 0;
    QByteArray value = Value();
    // A position at or past the end reads nothing rather than a negative count.
    Count = std::clamp<int64_t>(Count, 0, std::max<int64_t>(value.size() - FCurrentPosition, 0));
    if (Count > 0) {
        std::memcpy(Buffer, value.constData() + FCurrentPosition, Count);
        FCurrentPosition += Count;
    }
    return Count;
}

int64_t TMemBlobStream::Write(const void* Buffer, int64_t Count)
{
    if (!CanWrite() || Count <= 0 || FCurrentPosition < 0)
        return 0;
    QByteArray value = FOwnerDataSet->BlobValueInBuffer(FBlobField, FRecordBuffer);
    // Writing 2 bytes at position 5 of a 3-byte blob makes it 7 bytes long, with zeros at 3 and 4.
    if (value.size() < FCurrentPosition + Count)
        value.resize(FCurrentPosition + Count, '\0');
    std::memcpy(value.data() + FCurrentPosition, Buffer, Count);
    FOwnerDataSet->StoreBlobValueInBuffer(FBlobField, FRecordBuffer, value);
    FCurrentPosition += Count;
    FIsModified = true;
    return Count;
}

int64_t TMemBlobStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    FCurrentPosition = SeekTarget(Offset, Origin, FCurrentPosition);
    return FCurrentPosition;
}

void TMemBlobStream::Truncate()
{
    if (!CanWrite())
        return;
    // The position stays where it was, so a write that follows at position 4 puts four zero bytes
    // before its data.
    FOwnerDataSet->StoreBlobValueInBuffer(FBlobField, FRecordBuffer, QByteArray());
    FIsModified = true;
}
