#pragma once
// Reading a database file back with plain SQLite, for the tests of what the tool writes.
#include <QStringList>
#include <memory>
#include <sqlite3.h>

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// Every row of the statement, its columns joined by '|', or an "error: " row with SQLite's message.
// A non-zero parameter is bound to the statement's first parameter.
inline QStringList SqliteRows(sqlite3* db, const QString& sql, int parameter = 0)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    if (parameter != 0)
        sqlite3_bind_int(statement, 1, parameter);
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            columns << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        rows << columns.join(u'|');
    }
    if (rc != SQLITE_DONE)
        rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    return rows;
}
