/*
 * Builds a new SQLite file by running the schema statements, and for demo content the row
 * statements, in one transaction. Failures inside become EDatabaseError, and CreateDatabaseFile
 * closes the handle, deletes what was written and raises the error again with the path in it.
 */
#include "tools/dbtool/database_file.h"

#include "platform/rtl/exceptions.h"
#include "shared/database_schema.h"
#include "tools/dbtool/demo_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sqlite3.h>

namespace dbtool {
namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;

[[noreturn]] void CreationError(const QString& path, const QString& reason)
{
    throw EDatabaseError(QStringLiteral("Cannot create the database \"%1\": %2").arg(path, reason));
}

void Execute(sqlite3* db, const QString& statement)
{
    char* error = nullptr;
    if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return;
    // The text is copied before sqlite3_free releases it; freeing a null pointer does nothing.
    const QString reason = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    throw EDatabaseError(reason);
}

void Fill(sqlite3* db, DatabaseContent content)
{
    // Must come before BEGIN, because SQLite cannot switch to WAL inside a transaction.
    Execute(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    Execute(db, QStringLiteral("BEGIN"));
    QStringList statements = shared::SchemaStatements();
    if (content == DatabaseContent::Demo)
        statements << DemoStatements();
    for (const QString& statement : statements)
        Execute(db, statement);
    Execute(db, QStringLiteral("COMMIT"));
}

void RemoveDatabaseFiles(const QString& path)
{
    // The empty suffix is the database itself, the others SQLite's side files; removing one that
    // is absent just returns false.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

QString CreateDatabaseFile(const QString& directory, DatabaseContent content)
{
    const QString path = QDir(directory).filePath(QLatin1String(DatabaseFileName));
    if (!QDir().mkpath(directory))
        CreationError(path, QStringLiteral("the directory cannot be made"));
    // Has to precede the open: each later failure deletes the files at this path.
    if (QFileInfo::exists(path))
        CreationError(path, QStringLiteral("the file exists already"));
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DatabaseHandle db(raw);
    if (rc != SQLITE_OK) {
        // SQLite may leave the handle null, and then only the code gives a text. The message
        // belongs to the handle, so it is read before the reset.
        const QString reason = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        db.reset();
        RemoveDatabaseFiles(path);
        CreationError(path, reason);
    }
    try {
        Fill(db.get(), content);
    } catch (const EDatabaseError& e) {
        db.reset();
        RemoveDatabaseFiles(path);
        CreationError(path, e.Message());
    }
    return path;
}

} // namespace dbtool
