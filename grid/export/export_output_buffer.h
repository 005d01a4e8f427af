#pragma once
// TExportOutputBuffer: the bytes an export writes, gathered in one block of memory. An export puts
// hundreds of small pieces per record; each is a bounds check and a copy into the block, which
// doubles its capacity when it is full (left to grow by a byte array's appends, a buffer of
// megabytes costs many times more to fill). The block is handed over whole, without a copy.
#include <QByteArray>
#include <QByteArrayView>
#include <cstring>

class TExportOutputBuffer {
public:
    qsizetype Size() const { return FSize; }
    bool IsEmpty() const { return FSize == 0; }

    void Append(const char* Data, qsizetype Count)
    {
        MakeRoom(Count);
        std::memcpy(FData + FSize, Data, size_t(Count));
        FSize += Count;
    }
    void Append(char Byte)
    {
        MakeRoom(1);
        FData[FSize++] = Byte;
    }
    // Room for Count more bytes, which At(Size()) may then write before Grow commits them.
    void MakeRoom(qsizetype Count)
    {
        if (FCapacity - FSize < Count)
            Reserve(FSize + Count);
    }
    void Grow(qsizetype Count) { FSize += Count; }
    // Room for Total bytes in all, taken in one allocation.
    void Reserve(qsizetype Total);

    char* At(qsizetype Position) { return FData + Position; }
    QByteArrayView From(qsizetype Position) const
    {
        return QByteArrayView(FData + Position, FSize - Position);
    }
    void Truncate(qsizetype NewSize) { FSize = NewSize; }

    // Count bytes at the start left unwritten, for FillFront to fill when the rest is known.
    void LeaveFrontGap(qsizetype Count);
    // Bytes as the front of the output, in the place of the gap: written at the gap's end when
    // they fit in it, the unused part of the gap dropped without moving the bytes behind it.
    void FillFront(QByteArrayView Bytes);

    // The bytes written, leaving the buffer empty.
    QByteArray Take();

private:
    // Points at the block's bytes again after the block changed.
    void Attach();

    QByteArray FBlock;
    char* FData = nullptr;
    qsizetype FSize = 0;
    qsizetype FCapacity = 0;
    qsizetype FFrontGap = 0;
};
