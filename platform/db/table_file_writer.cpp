/*
 * Streams a query's rows into a file through a format's own writer. ExportQueryToTableFile has the
 * writer made from the statement's columns, hands it each row and calls Finish once the read is
 * over; Finish lets the format write its end and commits the QSaveFile. A writer destroyed before
 * the commit discards its temporary file.
 */
#include "platform/db/table_file_writer.h"

#include "platform/db/ado_connection.h"
#include "platform/db/db_error.h"
#include "platform/db/jet_sql.h"
#include "platform/db/message_texts.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/system_error.h"

#include <QDate>
#include <QFileInfo>
#include <cerrno>
#include <cmath>

TTableFileWriter::TTableFileWriter(const QString& Path) : FPath(Path), FFile(Path)
{
    if (QFileInfo::exists(Path))
        DatabaseError(QString::fromUtf8(SExportFileExists).arg(Path));
    // With the fallback off, open fails in a folder that takes no temporary file, where writing
    // straight to Path could leave half a file.
    FFile.setDirectWriteFallback(false);
    if (!FFile.open(QIODevice::WriteOnly))
        FileError();
}

TTableFileWriter::~TTableFileWriter() = default;

void TTableFileWriter::Finish()
{
    WriteEnd();
    // The check just before the rename keeps a file made meanwhile by someone else.
    if (QFileInfo::exists(FPath))
        DatabaseError(QString::fromUtf8(SExportFileExists).arg(FPath));
    errno = 0;
    if (!FFile.commit())
        FileError(errno);
}

void TTableFileWriter::Write(const QByteArray& Bytes)
{
    // Cleared first, so that a failure which sets no errno is not reported with an older number. A
    // short write counts as a failure too.
    errno = 0;
    if (FFile.write(Bytes) != Bytes.size())
        FileError(errno);
}

void TTableFileWriter::WriteAt(qint64 Offset, const QByteArray& Bytes)
{
    const qint64 end = FFile.pos();
    if (!FFile.seek(Offset))
        FileError();
    Write(Bytes);
    if (!FFile.seek(end))
        FileError();
}

void TTableFileWriter::FileError(int SystemError) const
{
    DatabaseError(FileFailure(SExportFileWriteFailed, FPath, FFile, SystemError));
}

void TTableFileWriter::ValueError(const QString& Field, const Variant& Value,
                                  const QString& Reason) const
{
    DatabaseError(
        QString::fromUtf8(SExportValueRefused).arg(Value.AsString(), Field, FPath, Reason));
}

void ExportQueryToTableFile(TADOConnection* Connection, const QString& Select, const QString& Path,
                            const TTableFileWriterMaker& Make)
{
    // A writer dropped unfinished leaves nothing, so a read made again starts a new one.
    std::unique_ptr<TTableFileWriter> writer;
    Connection->ReadWhole([&] {
        SqliteStatement statement(Connection->Handle(), TranslateJetSql(Select));
        // The old writer goes first, so its temporary file is gone before Make starts another.
        writer.reset();
        writer = Make(Path, ExportFieldsOf(statement));
        std::vector<Variant> row(statement.ColumnCount());
        while (statement.Step()) {
            for (int column = 0; column < int(row.size()); ++column)
                row[column] = statement.ColumnValue(column);
            writer->WriteRow(row);
        }
    });
    writer->Finish();
}

QDate ExportDateOf(const Variant& Value)
{
    // Cut toward zero, as the fraction is the time of day on either side of day 0: 37681.5 gives
    // day 37681 and -1.25 gives day -1, where rounding down would give -2.
    return QDate(1899, 12, 30).addDays(qint64(std::trunc(Value.AsDouble())));
}
