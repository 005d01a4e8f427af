/*
 * Keeps a stream's bytes in a QTemporaryFile whose name template extends the given path, so it
 * lies in the same folder. The constructor opens it or throws; Read, Write and Seek then share one
 * file position. Create and write failures name the file beside it, not the temporary one.
 */
#include "platform/rtl/temporary_file_stream.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/message_texts.h"
#include "platform/rtl/save_file_stream.h"
#include "platform/rtl/system_error.h"

#include <QDir>
#include <algorithm>

LT_DEFINE_CLASS(TTemporaryFileStream, TStream)

TTemporaryFileStream::TTemporaryFileStream(const QString& BesideFile)
    : FBesideFile(BesideFile), FFile(BesideFile + QStringLiteral(".XXXXXX"))
{
    if (!FFile.open())
        throw EFCreateError(FileFailure(SFileCreateFailed, BesideFile, FFile));
}

int64_t TTemporaryFileStream::Read(void* Buffer, int64_t Count)
{
    if (Count <= 0)
        return 0;
    // A failed read gives -1, which the clamp turns into 0, so callers see it as the end of the
    // data.
    return std::max<int64_t>(FFile.read(static_cast<char*>(Buffer), Count), 0);
}

int64_t TTemporaryFileStream::Write(const void* Buffer, int64_t Count)
{
    if (Count <= 0)
        return 0;
    // A short count is a failure too: callers get all Count bytes written or an exception.
    if (FFile.write(static_cast<const char*>(Buffer), Count) != Count)
        RaiseWriteError();
    return Count;
}

int64_t TTemporaryFileStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    // The last written bytes reach the disk here: a failure is a failed write, not a bad seek.
    if (!FFile.flush())
        RaiseWriteError();
    const int64_t target = SeekTarget(Offset, Origin, FFile.pos());
    if (target < 0 || !FFile.seek(target))
        return -1;
    return target;
}

void TTemporaryFileStream::RaiseWriteError()
{
    throw EWriteError(FileFailure(SFileWriteFailed, FBesideFile, FFile));
}

QString FileNameOfStream(TStream* Stream)
{
    if (auto* save = ObjectAs<TSaveFileStream>(Stream))
        return save->FileName();
    if (auto* file = ObjectAs<TFileStream>(Stream))
        return file->FileName();
    return QDir(QDir::tempPath()).filePath(QStringLiteral("lt5192"));
}
