#pragma once
// A table written row by row into a file of another database format. The file is written under a
// temporary name in its folder and takes its own name only when Finish completes it, so a failure
// part-way (a full disk, a value too wide) leaves nothing behind.
#include "platform/db/export_field.h"
#include "platform/rtl/variant.h"

#include <QSaveFile>
#include <functional>
#include <memory>
#include <vector>

class TADOConnection;

class TTableFileWriter {
public:
    // Raises EDatabaseError naming the file when Path exists already or its folder takes no file.
    explicit TTableFileWriter(const QString& Path);
    virtual ~TTableFileWriter();
    TTableFileWriter(const TTableFileWriter&) = delete;
    TTableFileWriter& operator=(const TTableFileWriter&) = delete;

    // One row, a value per field; raises EDatabaseError for a value its field cannot hold.
    virtual void WriteRow(const std::vector<Variant>& Values) = 0;
    // Completes the file and gives it its name.
    void Finish();

protected:
    void Write(const QByteArray& Bytes);
    // Writes Bytes at Offset and goes back to the end.
    void WriteAt(qint64 Offset, const QByteArray& Bytes);
    // What the format writes after the last row (an end mark, the counts in the header).
    virtual void WriteEnd() = 0;
    [[noreturn]] void ValueError(const QString& Field, const Variant& Value,
                                 const QString& Reason) const;

private:
    // SystemError: the system's error number read right after the failing call (FileFailure).
    [[noreturn]] void FileError(int SystemError = 0) const;

    QString FPath;
    QSaveFile FFile;
};

using TTableFileWriterMaker = std::function<std::unique_ptr<TTableFileWriter>(
    const QString& Path, const std::vector<TExportField>& Fields)>;

// Runs Select (the programs' SQL) on Connection and streams its rows into the file Path through
// the writer Make gives for its columns. Raises EDatabaseError; nothing is written then.
void ExportQueryToTableFile(TADOConnection* Connection, const QString& Select, const QString& Path,
                            const TTableFileWriterMaker& Make);

// A date's day, cut from a stored TDateTime number (days since 1899-12-30).
QDate ExportDateOf(const Variant& Value);
