/*
 * Wraps the SQLite C calls that prepare, bind, run and read one statement, and raises their
 * failures as exceptions. The constructor prepares, Bind gives the parameters, Step or Execute
 * runs, and the column readers look at the row Step stopped on. A statement that has been stepped
 * needs Reset or Rewind before the next Bind. SqliteError reads the failure kept on the
 * connection, so it must run before another call there replaces it. The connection is borrowed and
 * must outlive the statement.
 */
#include "platform/db/sqlite_statement.h"

#include "platform/db/ado_connection.h"
#include "platform/db/database_wait.h"
#include "platform/db/db_error.h"
#include "platform/db/message_texts.h"

#include <sqlite3.h>

QString SqliteFailureText(int Code, const QString& SqliteText)
{
    // An extended result code keeps its primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xff is 11, SQLITE_CORRUPT, so the variants of a failure share one text.
    switch (Code & 0xff) {
    case SQLITE_NOTADB:
        return QString::fromUtf8(SDatabaseNotReadable).arg(SqliteText);
    case SQLITE_CORRUPT:
        return QString::fromUtf8(SDatabaseDamaged).arg(SqliteText);
    case SQLITE_FULL:
        return QString::fromUtf8(SDatabaseDiskFull).arg(SqliteText);
    default:
        return SqliteText;
    }
}

void SqliteError(sqlite3* Db)
{
    // The failures an operator meets on a shared file are told in words of their own.
    const int code = sqlite3_errcode(Db);
    switch (code & 0xff) {
    case SQLITE_BUSY:
        throw EDatabaseBusy(
            QString::fromUtf8(SDatabaseBusy).arg(TADOConnection::BusyTimeoutMs / 1000));
    case SQLITE_READONLY:
        DatabaseError(QString::fromUtf8(SDatabaseReadOnly));
    default:
        DatabaseError(SqliteFailureText(code, QString::fromUtf8(sqlite3_errmsg(Db))));
    }
}

void SqliteStatement::Finalize::operator()(sqlite3_stmt* Statement) const
{
    sqlite3_finalize(Statement);
}

SqliteStatement::SqliteStatement(sqlite3* Db, const QString& Sql) : FDb(Db)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = Sql.toUtf8();
    if (sqlite3_prepare_v2(Db, utf8.constData(), int(utf8.size()), &statement, nullptr) !=
        SQLITE_OK)
        SqliteError(Db);
    // Blank text or a lone comment prepares with SQLITE_OK but gives no statement to run.
    if (!statement)
        DatabaseError(QStringLiteral("The statement is empty"));
    FStatement.reset(statement);
}

namespace {

// SQLite copies the text it is given: a short ASCII text, the usual code or number written as
// text, is given from the stack rather than from a UTF-8 copy of its own.
int BindText(sqlite3_stmt* Statement, int Index, QStringView Text)
{
    constexpr qsizetype ShortText = 64;
    if (Text.size() <= ShortText) {
        char ascii[ShortText];
        qsizetype size = 0;
        // Stops at the first character outside ASCII: "A1" fills two bytes and is bound from the
        // stack, while "Сатурн" stops at 0 and takes the UTF-8 way below. An empty text has 0
        // equal to 0 and binds an empty string, not NULL, as the pointer is not null.
        while (size < Text.size() && Text[size].unicode() < 0x80) {
            ascii[size] = char(Text[size].unicode());
            ++size;
        }
        if (size == Text.size())
            return sqlite3_bind_text(Statement, Index, ascii, int(size), SQLITE_TRANSIENT);
    }
    const QByteArray utf8 = Text.toUtf8();
    return sqlite3_bind_text(Statement, Index, utf8.constData(), int(utf8.size()),
                             SQLITE_TRANSIENT);
}

} // namespace

void SqliteStatement::Fail() const
{
    SqliteError(FDb);
}

void SqliteStatement::Bind(int Index, const Variant& Value)
{
    sqlite3_stmt* statement = FStatement.get();
    int rc = SQLITE_OK;
    switch (Value.VarType() & varTypeMask) {
    case varEmpty:
    case varNull:
        rc = sqlite3_bind_null(statement, Index);
        break;
    case varBoolean:
        rc = sqlite3_bind_int(statement, Index, Value.AsBoolean() ? -1 : 0);
        break;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        rc = sqlite3_bind_int64(statement, Index, Value.AsInt64());
        break;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
        rc = sqlite3_bind_double(statement, Index, Value.AsDouble());
        break;
    default:
        if (Value.IsArray()) {
            const QByteArray bytes = Value.AsByteArray();
            rc = sqlite3_bind_blob(statement, Index, bytes.constData(), int(bytes.size()),
                                   SQLITE_TRANSIENT);
        } else {
            rc = BindText(statement, Index, Value.AsString());
        }
        break;
    }
    // An Index outside 1 to ParameterCount gives SQLITE_RANGE and ends here.
    if (rc != SQLITE_OK)
        Fail();
}

QString SqliteStatement::Sql() const
{
    return QString::fromUtf8(sqlite3_sql(FStatement.get()));
}

int SqliteStatement::ParameterCount() const
{
    return sqlite3_bind_parameter_count(FStatement.get());
}

bool SqliteStatement::Step()
{
    const int rc = sqlite3_step(FStatement.get());
    DatabaseWaitEnded();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error text belongs to the connection only after the reset.
    sqlite3_reset(FStatement.get());
    Fail();
}

int SqliteStatement::Execute()
{
    while (Step()) {
    }
    // The count is the connection's, for its last finished INSERT, UPDATE or DELETE, so it is read
    // before anything else runs there.
    return sqlite3_changes(FDb);
}

void SqliteStatement::Reset()
{
    Rewind();
    // sqlite3_reset keeps the bound values, so they are cleared apart; a parameter not bound again
    // is then NULL.
    sqlite3_clear_bindings(FStatement.get());
}

void SqliteStatement::Rewind()
{
    // The result repeats the failure of the last step, which Step has already raised, so it is
    // dropped.
    sqlite3_reset(FStatement.get());
}

int SqliteStatement::ColumnCount() const
{
    return sqlite3_column_count(FStatement.get());
}

namespace {
QString Text(const char* Value)
{
    return Value ? QString::fromUtf8(Value) : QString();
}
} // namespace

QString SqliteStatement::ColumnName(int Column) const
{
    return Text(sqlite3_column_name(FStatement.get(), Column));
}

QString SqliteStatement::ColumnDeclType(int Column) const
{
    return Text(sqlite3_column_decltype(FStatement.get(), Column));
}

QString SqliteStatement::ColumnTableName(int Column) const
{
    return Text(sqlite3_column_table_name(FStatement.get(), Column));
}

QString SqliteStatement::ColumnOriginName(int Column) const
{
    return Text(sqlite3_column_origin_name(FStatement.get(), Column));
}

int SqliteStatement::ColumnStorage(int Column) const
{
    return sqlite3_column_type(FStatement.get(), Column);
}

Variant SqliteStatement::ColumnValue(int Column) const
{
    sqlite3_stmt* statement = FStatement.get();
    // The value's own storage class decides, not the column's declared type: 1.5 kept in a
    // SMALLINT column comes out as a double, and 'x' in an INTEGER column as text.
    switch (sqlite3_column_type(statement, Column)) {
    case SQLITE_INTEGER:
        return Variant(qint64(sqlite3_column_int64(statement, Column)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(statement, Column));
    case SQLITE_TEXT:
        return Variant(ColumnText(Column));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, Column));
        return Variant(QByteArray(data, sqlite3_column_bytes(statement, Column)));
    }
    default:
        return Variant::Null();
    }
}

qint64 SqliteStatement::ColumnInt64(int Column) const
{
    return sqlite3_column_int64(FStatement.get(), Column);
}

double SqliteStatement::ColumnDouble(int Column) const
{
    return sqlite3_column_double(FStatement.get(), Column);
}

QString SqliteStatement::ColumnText(int Column) const
{
    return QString::fromUtf8(ColumnUtf8(Column));
}

QByteArrayView SqliteStatement::ColumnUtf8(int Column) const
{
    // The text is asked for first because that call may convert the value, and the byte count must
    // be that of the converted text: the integer 12 becomes "12", 2 bytes. NULL gives a null
    // pointer and 0 bytes, so an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement.get(), Column));
    return QByteArrayView(text, sqlite3_column_bytes(FStatement.get(), Column));
}

bool IsRowIdColumn(sqlite3* Db, const QString& Table, const QString& Column)
{
    const char* declared = nullptr;
    int primaryKey = 0;
    // An unknown table or column, or a view, is an error to SQLite and answers false here rather
    // than raising.
    if (sqlite3_table_column_metadata(Db, nullptr, Table.toUtf8().constData(),
                                      Column.toUtf8().constData(), &declared, nullptr, nullptr,
                                      &primaryKey, nullptr) != SQLITE_OK)
        return false;
    // The type must be spelled INTEGER, in capitals or not: a key declared INT is an ordinary
    // column with an index, not the row id.
    return primaryKey && declared &&
           QByteArray(declared).compare("INTEGER", Qt::CaseInsensitive) == 0;
}
