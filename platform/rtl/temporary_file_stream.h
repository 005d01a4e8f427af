#pragma once
// TTemporaryFileStream: a stream over a new, empty temporary file beside a given file, removed
// when the stream is freed (where the system can, a file of no name, which not even a killed
// program leaves behind). It holds bytes that are too many to keep in memory until they can go
// where they belong (a document's body that must wait for its header): beside the file they end
// in, they take room on that file's disk, and its errors name that file. Reads and writes go
// through the stream's position.
#include "platform/rtl/stream.h"

#include <QTemporaryFile>

class TTemporaryFileStream : public TStream {
    LT_DECLARE_CLASS(TTemporaryFileStream)
public:
    // Raises EFCreateError "Не удалось создать файл «<BesideFile>»: <reason>" when no file can be
    // made in BesideFile's folder.
    explicit TTemporaryFileStream(const QString& BesideFile);

    int64_t Read(void* Buffer, int64_t Count) override;
    // Raises EWriteError "Не удалось записать файл «<BesideFile>»: <reason>" when the system
    // refuses the bytes (a full disk); so does a seek, where the last written bytes reach it.
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return FFile.size(); }

private:
    [[noreturn]] void RaiseWriteError();

    QString FBesideFile;
    QTemporaryFile FFile;
};

// The file a stream writes, for a temporary file beside it; for a stream of no file, a name in the
// system's folder of temporary files.
QString FileNameOfStream(TStream* Stream);
