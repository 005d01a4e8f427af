/*
 * Copies a query's rows into a new table, either in the connection's own database or in another
 * SQLite file attached to it for the copy. ExportQueryToDatabaseFile picks the target and handles
 * files and attaching; CopyInto checks the name, creates the table and inserts the rows in one
 * transaction. A new file is filled under a temporary name, detached, and only then renamed to
 * Path.
 */
#include "platform/db/sqlite_table_export.h"

#include "platform/db/ado_connection.h"
#include "platform/db/db_error.h"
#include "platform/db/jet_sql.h"
#include "platform/db/message_texts.h"
#include "platform/db/sqlite_statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

const QString ExportSchema = QStringLiteral("lt_export_target");

void RunOn(sqlite3* Db, const QString& Sql)
{
    SqliteStatement(Db, Sql).Execute();
}

QString CreateTableSql(const SqliteStatement& Select, const QString& Schema, const QString& Table)
{
    // Names and types come from the prepared statement without stepping it. Keys and constraints
    // are not carried over, and an expression's column is made without a type, which SQLite
    // allows.
    QStringList columns;
    for (int column = 0; column < Select.ColumnCount(); ++column)
        columns.append(QuotedSqlName(Select.ColumnName(column)) + u' ' +
                       Select.ColumnDeclType(column));
    return QStringLiteral("CREATE TABLE %1.%2 (%3)")
        .arg(Schema, QuotedSqlName(Table), columns.join(QStringLiteral(", ")));
}

// SQLite's own refusal of a name taken ("table ... already exists") names neither the file nor
// what to do. Names match as SQLite matches them, without case in Latin letters.
void RefuseTakenName(sqlite3* Db, const QString& Schema, const QString& Table, const QString& Path)
{
    SqliteStatement taken(
        Db,
        QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name = ? COLLATE NOCASE").arg(Schema));
    taken.Bind(1, Table);
    if (taken.Step())
        DatabaseError(QString::fromUtf8(SExportTableExists).arg(Table, Path));
}

void CopyInto(sqlite3* Db, const QString& Select, const QString& Schema, const QString& Table,
              const QString& Path)
{
    // The write lock is taken at once, so a name found free stays free until the COMMIT. A failed
    // BEGIN leaves nothing to roll back, so it stands outside the try.
    RunOn(Db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        RefuseTakenName(Db, Schema, Table, Path);
        RunOn(Db, CreateTableSql(SqliteStatement(Db, Select), Schema, Table));
        // One arg call puts in all three parts and does not look for markers in what it inserts,
        // so a %1 inside Select stays as it is.
        RunOn(Db, QStringLiteral("INSERT INTO %1.%2 %3").arg(Schema, QuotedSqlName(Table), Select));
        RunOn(Db, QStringLiteral("COMMIT"));
    } catch (...) {
        // SQLite may have rolled back by itself, on a full disk for one, and autocommit is then on
        // again. sqlite3_exec does not throw, so the first exception is the one passed on.
        if (!sqlite3_get_autocommit(Db))
            sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Whether Path names the connection's own database file, under whatever name or link.
bool IsOpenDatabase(sqlite3* Db, const QString& Path)
{
    const char* open = sqlite3_db_filename(Db, "main");
    struct stat target {};
    struct stat own {};
    return open && *open && ::stat(QFile::encodeName(Path).constData(), &target) == 0 &&
           ::stat(open, &own) == 0 && target.st_dev == own.st_dev && target.st_ino == own.st_ino;
}

} // namespace

QString QuotedSqlName(const QString& Name)
{
    QString quoted = Name;
    return u'"' + quoted.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void ExportQueryToDatabaseFile(TADOConnection* Connection, const QString& Select,
                               const QString& Path, const QString& Table)
{
    // CopyInto begins a transaction of its own, which SQLite refuses inside an open one.
    if (Connection->GetInTransaction())
        DatabaseError(QString::fromUtf8(SExportTransactionOpen), Connection);
    const QString select = TranslateJetSql(Select);
    sqlite3* db = Connection->Handle();
    // The open file is written through its own connection: attached a second time, it would
    // wait for the write lock that this very connection holds.
    if (IsOpenDatabase(db, Path)) {
        CopyInto(db, select, QStringLiteral("main"), Table, Path);
        return;
    }
    const bool isNew = !QFileInfo::exists(Path);
    const QFileInfo target(Path);
    // For out.db the temporary name is .out.db. followed by a UUID and .part; being in the same
    // folder, it can be renamed without copying.
    const QString written =
        isNew ? target.absoluteDir().filePath(
                    QStringLiteral(".%1.%2.part")
                        .arg(target.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)))
              : Path;
    // The connection opens no new files: an empty file is an empty database to it.
    if (isNew && !QFile(written).open(QIODevice::NewOnly))
        DatabaseError(QString::fromUtf8(SExportDatabaseWriteFailed).arg(Path));
    try {
        SqliteStatement attach(db, QStringLiteral("ATTACH DATABASE ? AS ") + ExportSchema);
        attach.Bind(1, written);
        attach.Execute();
        CopyInto(db, select, ExportSchema, Table, Path);
        RunOn(db, QStringLiteral("DETACH DATABASE ") + ExportSchema);
    } catch (...) {
        // The result is ignored, as ATTACH itself may have failed and left nothing to detach. It
        // comes before the removal so that SQLite has let go of the file.
        sqlite3_exec(db,
                     QStringLiteral("DETACH DATABASE %1").arg(ExportSchema).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
        if (isNew) {
            QFile::remove(written);
            QFile::remove(written + QStringLiteral("-journal"));
        }
        throw;
    }
    // QFile::rename does not replace an existing file, so one made at Path meanwhile is kept and
    // the export fails.
    if (isNew && !QFile::rename(written, Path)) {
        QFile::remove(written);
        DatabaseError(QString::fromUtf8(SExportDatabaseWriteFailed).arg(Path));
    }
}
