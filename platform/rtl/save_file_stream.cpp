#include "platform/rtl/save_file_stream.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/message_texts.h"
#include "platform/rtl/system_error.h"

LT_DEFINE_CLASS(TSaveFileStream, TStream)

TSaveFileStream::TSaveFileStream(const QString& FileName) : FFileName(FileName), FFile(FileName)
{
    // Only a rename gives the all-or-nothing promise: never write into the target itself.
    FFile.setDirectWriteFallback(false);
    // Unbuffered: the commit ignores a failure of the last buffered bytes, a direct write does not.
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFCreateError(FileFailure(SFileCreateFailed, FileName, FFile));
}

int64_t TSaveFileStream::Read(void* Buffer, int64_t Count)
{
    (void)Buffer;
    (void)Count;
    return 0;
}

int64_t TSaveFileStream::Write(const void* Buffer, int64_t Count)
{
    if (Count <= 0)
        return 0;
    const int64_t written = FFile.write(static_cast<const char*>(Buffer), Count);
    if (written != Count)
        RaiseWriteError();
    return written;
}

int64_t TSaveFileStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    const int64_t target = SeekTarget(Offset, Origin, FFile.pos());
    if (target < 0 || !FFile.seek(target))
        return -1;
    return target;
}

void TSaveFileStream::Commit()
{
    if (!FFile.commit())
        RaiseWriteError();
}

void TSaveFileStream::RaiseWriteError()
{
    throw EWriteError(FileFailure(SFileWriteFailed, FFileName, FFile));
}
