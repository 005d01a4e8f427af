#pragma once
// TSaveFileStream: a stream that makes a new content for a file without touching the file until
// the content is complete. The bytes go to a temporary file beside the target; Commit renames it
// over the target. A stream destroyed without a commit removes its temporary file and leaves the
// target as it was, so a failed save never costs the user the previous file. Every write goes to
// the system at once: a writer that sends small pieces gathers them first.
#include "platform/rtl/stream.h"

#include <QSaveFile>

class TSaveFileStream : public TStream {
    LT_DECLARE_CLASS(TSaveFileStream)
public:
    // Raises EFCreateError "Не удалось создать файл «<name>»: <reason>" when the temporary file
    // cannot be made (a folder without write permission, a missing folder).
    explicit TSaveFileStream(const QString& FileName);

    // The content is write-only: nothing is read back.
    int64_t Read(void* Buffer, int64_t Count) override;
    // Raises EWriteError "Не удалось записать файл «<name>»: <reason>" when the system refuses the
    // bytes (a full disk).
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return FFile.size(); }

    // Puts the content in place of the target; raises EWriteError as Write does when the last
    // bytes or the rename fail, and the target then stays as it was.
    void Commit();

    const QString& FileName() const { return FFileName; }

private:
    [[noreturn]] void RaiseWriteError();

    QString FFileName;
    QSaveFile FFile;
};
