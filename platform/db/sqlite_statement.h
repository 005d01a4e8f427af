#pragma once
// One prepared SQLite statement, finalized with its owner. Values cross as Variants: integers as
// 64-bit numbers, reals as doubles, texts as QString, blobs as byte strings, NULL as Null.
#include "platform/rtl/variant.h"

#include <QByteArrayView>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    // Prepares Sql (SQLite's dialect) on Db; a refusal raises EDatabaseError with SQLite's text.
    SqliteStatement(sqlite3* Db, const QString& Sql);

    // Binds the 1-based parameter; Null and Unassigned bind NULL, Booleans -1 and 0 as the
    // database stores them, dates their TDateTime number.
    void Bind(int Index, const Variant& Value);
    int ParameterCount() const;
    // Runs to the next row: true while there is one. Errors raise EDatabaseError.
    bool Step();
    // Runs the statement to its end and answers the rows it changed.
    int Execute();
    // Ready to run again with new bindings.
    void Reset();
    // Ready to run again, the values bound kept.
    void Rewind();

    int ColumnCount() const;
    QString ColumnName(int Column) const;
    // The declared type of a table column ("VARCHAR(20)"), empty for an expression.
    QString ColumnDeclType(int Column) const;
    // The table and the column a result column reads, empty for an expression.
    QString ColumnTableName(int Column) const;
    QString ColumnOriginName(int Column) const;
    Variant ColumnValue(int Column) const;
    // The current row's value in one form, for readers that know the column's type.
    qint64 ColumnInt64(int Column) const;
    double ColumnDouble(int Column) const;
    QString ColumnText(int Column) const;
    // The text as the database keeps it, valid until the next step.
    QByteArrayView ColumnUtf8(int Column) const;
    // The storage class of the current row's value (SQLITE_INTEGER ... SQLITE_NULL).
    int ColumnStorage(int Column) const;
    sqlite3_stmt* Handle() const { return FStatement.get(); }
    // The text it was prepared from.
    QString Sql() const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* Statement) const;
    };
    [[noreturn]] void Fail() const;

    sqlite3* FDb;
    std::unique_ptr<sqlite3_stmt, Finalize> FStatement;
};

// Whether Column of Table is the table's INTEGER PRIMARY KEY (its row id).
bool IsRowIdColumn(sqlite3* Db, const QString& Table, const QString& Column);

// The last error on Db as an EDatabaseError with SQLite's text; another program's write lock
// raises EDatabaseBusy, and a file that may only be read says so in Russian.
[[noreturn]] void SqliteError(sqlite3* Db);
// SQLite's text for a failure with the result Code, in the operator's words where they have their
// own (a damaged file, a full disk), SQLite's text kept after them.
QString SqliteFailureText(int Code, const QString& SqliteText);
