#include "grid/export/export_output_buffer.h"

#include "platform/rtl/large_byte_array.h"

#include <algorithm>

void TExportOutputBuffer::Reserve(qsizetype Total)
{
    if (Total <= FCapacity)
        return;
    // The block keeps the size of its capacity: the bytes past the written ones are not
    // initialised, only made room for.
    QByteArray block = NewLargeByteArray(std::max(2 * FCapacity, Total));
    if (FSize > 0)
        std::memcpy(block.data(), FData, size_t(FSize));
    FBlock = std::move(block);
    Attach();
}

void TExportOutputBuffer::LeaveFrontGap(qsizetype Count)
{
    MakeRoom(Count);
    Grow(Count);
    FFrontGap = Count;
}

void TExportOutputBuffer::FillFront(QByteArrayView Bytes)
{
    const qsizetype gap = FFrontGap;
    FFrontGap = 0;
    if (Bytes.size() > gap) {
        FBlock.resize(FSize);
        FBlock.replace(0, gap, Bytes);
        FSize = FBlock.size();
        Attach();
        return;
    }
    const qsizetype unused = gap - Bytes.size();
    std::memcpy(FData + unused, Bytes.data(), size_t(Bytes.size()));
    if (unused == 0)
        return;
    if (unused == FSize) {
        // Nothing but the gap was written.
        FSize = 0;
        return;
    }
    // Removing from the front of a byte array of its own only moves its start.
    FBlock.remove(0, unused);
    FSize -= unused;
    Attach();
}

QByteArray TExportOutputBuffer::Take()
{
    FBlock.resize(FSize);
    QByteArray bytes = std::move(FBlock);
    FBlock = QByteArray();
    FData = nullptr;
    FSize = 0;
    FCapacity = 0;
    FFrontGap = 0;
    return bytes;
}

void TExportOutputBuffer::Attach()
{
    FData = FBlock.data();
    FCapacity = FBlock.size();
}
