#include "platform/rtl/large_byte_array.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

// From this size on a block asks for large pages.
constexpr qsizetype LargeByteArrayThreshold = qsizetype(4) << 20;

// The size of the system's large pages on the machines the programs run on.
constexpr uintptr_t LargePageSize = uintptr_t(2) << 20;

// Asks for large pages over the whole large pages inside the block. A refusal (a system without
// them, or with them switched off) leaves the small pages: the request is only advice.
void AdviseLargePages(char* Data, qsizetype Size)
{
    const uintptr_t first = (uintptr_t(Data) + LargePageSize - 1) & ~(LargePageSize - 1);
    const uintptr_t last = (uintptr_t(Data) + uintptr_t(Size)) & ~(LargePageSize - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

QByteArray NewLargeByteArray(qsizetype Size)
{
    QByteArray bytes(Size, Qt::Uninitialized);
    if (Size >= LargeByteArrayThreshold)
        AdviseLargePages(bytes.data(), Size);
    return bytes;
}
