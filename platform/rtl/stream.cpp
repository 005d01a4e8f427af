/*
 * Builds exact transfers, copying and size measurement on the primitives Read, Write and Seek,
 * then supplies those primitives for memory and for files. The primitives report a shortfall by
 * the count they return; ReadBuffer and WriteBuffer turn it into an exception, and copying,
 * loading and saving go through these two. Both kinds of stream compute seeks with SeekTarget, but
 * a memory stream accepts whatever position results while a file stream refuses a negative one.
 * Reads and writes start at the current position and advance it, so the order of calls matters.
 */
#include "platform/rtl/stream.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/message_texts.h"
#include "platform/rtl/system_error.h"

#include <QtNumeric>
#include <algorithm>
#include <cstring>
#include <limits>

LT_DEFINE_CLASS(TStream, TObject)
LT_DEFINE_CLASS(TMemoryStream, TStream)
LT_DEFINE_CLASS(TStringStream, TMemoryStream)
LT_DEFINE_CLASS(TFileStream, TStream)

int64_t TStream::Size()
{
    // The end position is the size, so the old position is noted first and put back afterwards.
    const int64_t Pos = Seek(0, soCurrent);
    const int64_t Result = Seek(0, soEnd);
    Seek(Pos, soBeginning);
    return Result;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count)
{
    // A zero count succeeds without calling Read. On a short read the bytes that did arrive are
    // already in Buffer and the position has moved.
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TStream::WriteBytes(const QByteArray& Bytes)
{
    WriteBuffer(Bytes.constData(), Bytes.size());
}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count)
{
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    constexpr int64_t BufferSize = 64 * 1024;
    // The buffer is no larger than the copy needs: Count 1000 allocates 1000 bytes, while 150000
    // allocates 65536 and moves chunks of 65536, 65536 and 18928. A negative Count allocates
    // nothing and the loop is skipped.
    QByteArray Buffer(int(std::min(std::max<int64_t>(Count, 0), BufferSize)), Qt::Uninitialized);
    int64_t Left = Count;
    while (Left > 0) {
        const int64_t Chunk = std::min(Left, BufferSize);
        Source->ReadBuffer(Buffer.data(), Chunk);
        WriteBuffer(Buffer.constData(), Chunk);
        Left -= Chunk;
    }
    return std::max<int64_t>(Count, 0);
}

// For soEnd this calls Size(), so a stream whose Seek relies on it must override Size:
// TStream::Size seeks to the end itself, and the two would call each other endlessly.
int64_t TStream::SeekTarget(int64_t Offset, TSeekOrigin Origin, int64_t Position)
{
    int64_t Base = 0;
    if (Origin == soCurrent)
        Base = Position;
    else if (Origin == soEnd)
        Base = Size();
    int64_t Target = 0;
    // A sum overflows only when both terms have the same sign, so the sign of Offset tells which
    // limit was passed.
    if (qAddOverflow(Base, Offset, &Target))
        return Offset > 0 ? std::numeric_limits<int64_t>::max()
                          : std::numeric_limits<int64_t>::min();
    return Target;
}

// --- TMemoryStream

int64_t TMemoryStream::Read(void* Buffer, int64_t Count)
{
    // Seek stores any position, so one outside the content is stopped here before it becomes a
    // pointer offset.
    if (Count <= 0 || FPosition < 0 || FPosition >= Size())
        return 0;
    const int64_t Moved = std::min(Count, Size() - FPosition);
    std::memcpy(Buffer, FData.constData() + FPosition, size_t(Moved));
    FPosition += Moved;
    return Moved;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count)
{
    if (Count <= 0 || FPosition < 0)
        return 0;
    const int64_t End = FPosition + Count;
    // With 4 bytes held and the position at 6, writing 3 bytes grows the content to 9, zeroes
    // bytes 4 and 5, and fills 6 to 8.
    if (End > Size()) {
        // Only a gap before the write needs zeros: the bytes written are copied over at once.
        const int64_t OldSize = Size();
        GrowTo(End);
        if (FPosition > OldSize)
            std::memset(FData.data() + OldSize, 0, size_t(FPosition - OldSize));
    }
    std::memcpy(FData.data() + FPosition, Buffer, size_t(Count));
    FPosition = End;
    return Count;
}

void TMemoryStream::WriteBytes(const QByteArray& Bytes)
{
    // An empty stream standing past 0 must take the other branch, because its gap has to be filled
    // with zeros.
    if (FData.isEmpty() && FPosition == 0) {
        FData = Bytes;
        FPosition = FData.size();
    } else {
        WriteBuffer(Bytes.constData(), Bytes.size());
    }
}

void TMemoryStream::InsertBuffer(int64_t Position, const void* Buffer, int64_t Count)
{
    const int64_t OldSize = Size();
    if (Count <= 0 || Position < 0 || Position > OldSize)
        return;
    GrowTo(OldSize + Count);
    // Taken after GrowTo, which may move the storage and leave an earlier pointer dangling.
    char* At = FData.data() + Position;
    // The tail can overlap its new place, hence memmove: inserting 2 bytes at 1 into 5 bytes moves
    // bytes 1 to 4 onto 3 to 6.
    std::memmove(At + Count, At, size_t(OldSize - Position));
    std::memcpy(At, Buffer, size_t(Count));
    if (FPosition >= Position)
        FPosition += Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    FPosition = SeekTarget(Offset, Origin, FPosition);
    return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize)
{
    const int64_t OldSize = Size();
    FData.resize(qsizetype(std::max<int64_t>(NewSize, 0)));
    if (Size() > OldSize)
        std::memset(FData.data() + OldSize, 0, size_t(Size() - OldSize));
    // A position beyond the new end is pulled back to it, even though Seek would have allowed it
    // there.
    FPosition = std::min(FPosition, Size());
}

void TMemoryStream::GrowTo(int64_t NewSize)
{
    // Doubling keeps a stream written in many small pieces from copying itself on every write.
    if (NewSize > FData.capacity())
        FData.reserve(qsizetype(std::max<int64_t>(NewSize, 2 * int64_t(FData.capacity()))));
    FData.resize(qsizetype(NewSize));
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream)
{
    Stream->SetPosition(0);
    const int64_t Count = Stream->Size();
    QByteArray Data(qsizetype(Count), Qt::Uninitialized);
    Stream->ReadBuffer(Data.data(), Count); // read whole before replacing: a failure loses nothing
    FData = std::move(Data);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const QString& FileName)
{
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&Stream);
}

void TMemoryStream::SaveToStream(TStream* Stream)
{
    Stream->WriteBuffer(FData.constData(), Size());
}

void TMemoryStream::SaveToFile(const QString& FileName)
{
    TFileStream Stream(FileName, fmCreate);
    SaveToStream(&Stream);
}

// --- TStringStream

TStringStream::TStringStream(const QString& Text)
{
    const QByteArray Utf8 = Text.toUtf8();
    WriteBuffer(Utf8.constData(), Utf8.size());
    // The write left the position at the end; rewinding lets the first Read start with the text.
    SetPosition(0);
}

QString TStringStream::DataString()
{
    return QString::fromUtf8(Memory(), qsizetype(Size()));
}

// --- TFileStream

TFileStream::TFileStream(const QString& FileName, uint16_t Mode)
    : FFileName(FileName), FFile(FileName)
{
    // fmCreate is tested before the access bits because its low two bits are zero and would read
    // as fmOpenRead.
    if ((Mode & fmCreate) == fmCreate) {
        if (!FFile.open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw EFCreateError(FileFailure(SFileCreateFailed, FileName, FFile));
        return;
    }
    // The mask 3 drops the share flags, so fmOpenRead | fmShareDenyWrite stays read-only.
    // ExistingOnly makes a missing file an error instead of creating it.
    QIODevice::OpenMode OpenMode = QIODevice::ReadOnly;
    if ((Mode & 3) == fmOpenWrite)
        OpenMode = QIODevice::WriteOnly | QIODevice::ExistingOnly;
    else if ((Mode & 3) == fmOpenReadWrite)
        OpenMode = QIODevice::ReadWrite | QIODevice::ExistingOnly;
    if (!FFile.open(OpenMode))
        throw EFOpenError(FileFailure(SFileOpenFailed, FileName, FFile));
}

int64_t TFileStream::Read(void* Buffer, int64_t Count)
{
    if (Count <= 0)
        return 0;
    // QFile returns -1 on failure; the clamp turns it into 0 bytes moved, which ReadBuffer then
    // reports as an exception.
    return std::max<int64_t>(FFile.read(static_cast<char*>(Buffer), Count), 0);
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count)
{
    if (Count <= 0 || !FFile.isWritable())
        return 0;
    return std::max<int64_t>(FFile.write(static_cast<const char*>(Buffer), Count), 0);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    const int64_t Target = SeekTarget(Offset, Origin, FFile.pos());
    if (Target < 0 || !FFile.seek(Target))
        return -1;
    return Target;
}

void TFileStream::SetSize(int64_t NewSize)
{
    if (!FFile.resize(NewSize))
        throw EStreamError(FileFailure(SFileResizeFailed, FFileName, FFile));
}
