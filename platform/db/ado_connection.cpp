#include "platform/db/ado_connection.h"

#include "platform/db/ado_dataset.h"
#include "platform/db/database_file_identity.h"
#include "platform/db/database_wait.h"
#include "platform/db/db_error.h"
#include "platform/db/jet_sql.h"
#include "platform/db/message_texts.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/system_error.h"
#include "platform/rtl/type_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <sqlite3.h>

LT_BEGIN_CLASS(TADOConnection, TComponent)
    LT_PROPERTY(ConnectionString, GetConnectionString, SetConnectionString)
    LT_PROPERTY_DEFAULT(LoginPrompt, GetLoginPrompt, SetLoginPrompt, true)
    LT_PROPERTY_DEFAULT(Connected, GetConnected, SetConnected, false)
LT_END_CLASS

QList<QPair<QString, QString>> ParseConnectionString(const QString& ConnectionString)
{
    QList<QPair<QString, QString>> pairs;
    qsizetype pos = 0;
    const qsizetype size = ConnectionString.size();
    while (pos < size) {
        qsizetype equals = ConnectionString.indexOf(u'=', pos);
        qsizetype semicolon = ConnectionString.indexOf(u';', pos);
        if (semicolon >= 0 && (equals < 0 || semicolon < equals)) {
            if (!ConnectionString.mid(pos, semicolon - pos).trimmed().isEmpty())
                DatabaseError(QStringLiteral("The connection string entry \"%1\" has no '='")
                                  .arg(ConnectionString.mid(pos, semicolon - pos).trimmed()));
            pos = semicolon + 1;
            continue;
        }
        if (equals < 0) {
            if (!ConnectionString.mid(pos).trimmed().isEmpty())
                DatabaseError(QStringLiteral("The connection string entry \"%1\" has no '='")
                                  .arg(ConnectionString.mid(pos).trimmed()));
            break;
        }
        const QString key = ConnectionString.mid(pos, equals - pos).trimmed();
        pos = equals + 1;
        while (pos < size && ConnectionString[pos].isSpace())
            ++pos;
        QString value;
        if (pos < size && (ConnectionString[pos] == u'"' || ConnectionString[pos] == u'\'')) {
            const QChar quote = ConnectionString[pos++];
            for (;;) {
                if (pos >= size)
                    DatabaseError(
                        QStringLiteral("The connection string value of \"%1\" is not closed")
                            .arg(key));
                if (ConnectionString[pos] == quote) {
                    if (pos + 1 < size && ConnectionString[pos + 1] == quote) {
                        value += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += ConnectionString[pos++];
            }
            semicolon = ConnectionString.indexOf(u';', pos);
            pos = semicolon < 0 ? size : semicolon + 1;
        } else {
            semicolon = ConnectionString.indexOf(u';', pos);
            value = ConnectionString.mid(pos, (semicolon < 0 ? size : semicolon) - pos).trimmed();
            pos = semicolon < 0 ? size : semicolon + 1;
        }
        pairs.append({key, value});
    }
    return pairs;
}

QString ConnectionStringValue(const QString& ConnectionString, const QString& Key)
{
    for (const auto& [key, value] : ParseConnectionString(ConnectionString))
        if (key.compare(Key, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

namespace {

[[noreturn]] void FileError(const QString& Path, const QString& Reason)
{
    DatabaseError(QString::fromUtf8(SDatabaseOpenFailed).arg(Path, Reason));
}

// Refuses a name that is no file; only its entry is looked at.
void CheckDatabasePath(const QString& Path)
{
    QFileInfo info(Path);
    if (!info.exists())
        FileError(Path, SystemErrorText(ENOENT));
    if (!info.isFile())
        FileError(Path, QString::fromUtf8(SDatabaseNotAFile));
}

// Why SQLite could not open the file: the system's reason, a file that is no SQLite database, or
// SQLite's own Reason. The file is read only once its open has failed: closing a descriptor of a
// file drops every lock this process holds on it, those of its open connections included.
[[noreturn]] void OpenFailed(const QString& Path, const QString& Reason)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        FileError(Path, FileErrorText(file.errorString()));
    const QByteArray head = file.read(100);
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        FileError(Path, QString::fromUtf8(SDatabaseJetFile));
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
        FileError(Path, QString::fromUtf8(SDatabaseNotSqlite));
    FileError(Path, Reason);
}

// An open database whose schema was read, the first real access; or the code and text of the
// failure.
struct TOpened {
    sqlite3* Db = nullptr;
    // Read as a file nobody changes.
    bool Immutable = false;
    int Code = SQLITE_OK;
    QString Reason;
};

TOpened OpenAndRead(const QByteArray& Name, int Flags, int BusyTimeoutMs)
{
    TOpened opened;
    // The connection, its statement cache and its datasets belong to the thread that made
    // them, as every component does; SQLite's own lock around each call would guard nothing
    // more, and reading a row's columns would take it once per column.
    opened.Code =
        sqlite3_open_v2(Name.constData(), &opened.Db, Flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened.Code == SQLITE_OK) {
        sqlite3_busy_handler(opened.Db, DatabaseBusyHandler,
                             reinterpret_cast<void*>(intptr_t(BusyTimeoutMs)));
        opened.Code = sqlite3_exec(opened.Db, "SELECT count(*) FROM sqlite_master", nullptr,
                                   nullptr, nullptr);
        DatabaseWaitEnded();
    }
    if (opened.Code != SQLITE_OK) {
        opened.Reason = SqliteFailureText(
            opened.Code,
            QString::fromUtf8(opened.Db ? sqlite3_errmsg(opened.Db) : sqlite3_errstr(opened.Code)));
        sqlite3_close_v2(opened.Db);
        opened.Db = nullptr;
    }
    return opened;
}

// The file opened for writing; where it may not be written, or its journal beside it cannot be
// made (a read-only folder or share), opened for reading only. A journal that is there then
// serves the reading; with none there, the file is read as one nobody changes, so that nothing
// of this program's is made beside a file it may not write.
TOpened OpenDatabase(const QString& Path, int BusyTimeoutMs)
{
    TOpened writable;
    if (QFileInfo(Path).isWritable()) {
        writable = OpenAndRead(QFile::encodeName(Path), SQLITE_OPEN_READWRITE, BusyTimeoutMs);
        if (writable.Db || ((writable.Code & 0xff) != SQLITE_CANTOPEN &&
                            (writable.Code & 0xff) != SQLITE_READONLY))
            return writable;
    }
    const QByteArray uri = QUrl::fromLocalFile(Path).toEncoded();
    constexpr int ReadOnly = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    TOpened readOnly;
    if (QFileInfo::exists(Path + QStringLiteral("-shm")))
        readOnly = OpenAndRead(uri + "?mode=ro", ReadOnly, BusyTimeoutMs);
    if (!readOnly.Db) {
        readOnly = OpenAndRead(uri + "?mode=ro&immutable=1", ReadOnly, BusyTimeoutMs);
        readOnly.Immutable = readOnly.Db != nullptr;
    }
    return readOnly.Db || writable.Reason.isEmpty() ? readOnly : writable;
}

} // namespace

void TADOConnection::CloseDatabase::operator()(sqlite3* Db) const
{
    sqlite3_close_v2(Db);
}

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection()
{
    DoDisconnect();
    for (TCustomADODataSet* dataSet : std::vector<TCustomADODataSet*>(FDataSets))
        dataSet->SetConnection(nullptr);
}

void TADOConnection::SetConnectionString(const QString& Value)
{
    if (Value == FConnectionString)
        return;
    Close();
    FConnectionString = Value;
}

void TADOConnection::SetConnected(bool Value)
{
    if (GetComponentState().Contains(csReading)) {
        FStreamedConnected = Value;
        return;
    }
    if (Value == GetConnected())
        return;
    if (Value)
        DoConnect();
    else
        DoDisconnect();
}

void TADOConnection::Loaded()
{
    TComponent::Loaded();
    if (FStreamedConnected)
        SetConnected(true);
}

void TADOConnection::DoConnect()
{
    const QString provider = ConnectionStringValue(FConnectionString, QStringLiteral("Provider"));
    if (!provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive) &&
        !provider.startsWith(QLatin1String("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive))
        DatabaseError(QStringLiteral("The provider \"%1\" is not supported").arg(provider), this);
    const QString source = ConnectionStringValue(FConnectionString, QStringLiteral("Data Source"));
    if (source.isEmpty())
        DatabaseError(QStringLiteral("The connection string names no Data Source"), this);
    const QString path = QDir::current().absoluteFilePath(source);
    CheckDatabasePath(path);
    // Taken before the open: a change made while it opens shows at the first read.
    const std::optional<TDatabaseFileIdentity> identity = TDatabaseFileIdentity::Of(path);
    const TOpened opened = OpenDatabase(path, BusyTimeoutMs);
    if (!opened.Db)
        OpenFailed(path, opened.Reason);
    std::unique_ptr<sqlite3, CloseDatabase> db(opened.Db);
    try {
        SetUp(opened.Db);
    } catch (const EDatabaseError& e) {
        FileError(path, e.Message());
    }
    FDb = std::move(db);
    FPath = path;
    FUnchangedFile = opened.Immutable ? identity : std::nullopt;
    CreatePrivateTables(FDb.get());
}

void TADOConnection::SetUp(sqlite3* Db)
{
    if (!sqlite3_db_readonly(Db, "main"))
        SqliteStatement(Db, QStringLiteral("PRAGMA journal_mode=WAL")).Execute();
    SqliteStatement(Db, QStringLiteral("PRAGMA foreign_keys=OFF")).Execute();
    RegisterDateValue(Db);
}

bool TADOConnection::ChangedSinceOpen() const
{
    return FUnchangedFile && FUnchangedFile != TDatabaseFileIdentity::Of(FPath);
}

void TADOConnection::FollowOtherPrograms()
{
    // A transaction open on the file stays on the handle it began on.
    if (!ChangedSinceOpen() || !sqlite3_get_autocommit(FDb.get()))
        return;
    const std::optional<TDatabaseFileIdentity> identity = TDatabaseFileIdentity::Of(FPath);
    const TOpened opened = OpenDatabase(FPath, BusyTimeoutMs);
    std::unique_ptr<sqlite3, CloseDatabase> db(opened.Db);
    QString failure = opened.Reason;
    try {
        if (db) {
            SetUp(db.get());
            CreatePrivateTables(db.get());
            CopyPrivateRows(FDb.get(), db.get());
        }
    } catch (const EDatabaseError& e) {
        failure = e.Message();
    }
    if (!db || !failure.isEmpty())
        DatabaseError(QString::fromUtf8(SDatabaseNotFollowed).arg(FPath, failure));
    // No statement of the old handle may run on: each would read the file as it was.
    for (TCustomADODataSet* dataSet : FDataSets)
        dataSet->ReleaseStatements();
    FStatements.clear();
    std::swap(FDb, db);
    FUnchangedFile = opened.Immutable ? identity : std::nullopt;
}

void TADOConnection::CopyPrivateRows(sqlite3* From, sqlite3* To)
{
    for (const QString& table : FPrivateTables) {
        SqliteStatement made(From, QStringLiteral("SELECT name FROM temp.sqlite_master WHERE "
                                                  "type = 'table' AND name = ?1 COLLATE NOCASE"));
        made.Bind(1, table);
        if (!made.Step())
            continue;
        const QString name = QStringLiteral("temp.\"%1\"").arg(made.ColumnText(0));
        SqliteStatement rows(From, QStringLiteral("SELECT * FROM %1").arg(name));
        QStringList values;
        for (int i = 1; i <= rows.ColumnCount(); ++i)
            values << QStringLiteral("?%1").arg(i);
        SqliteStatement insert(
            To, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(name, values.join(u',')));
        while (rows.Step()) {
            insert.Reset();
            for (int i = 0; i < rows.ColumnCount(); ++i)
                insert.Bind(i + 1, rows.ColumnValue(i));
            insert.Execute();
        }
    }
}

void TADOConnection::ReadWhole(const std::function<void()>& Read)
{
    // Another program that keeps copying its log back into the file while every read of this
    // one lasts.
    constexpr int Attempts = 5;
    for (int attempt = 1;; ++attempt) {
        FollowOtherPrograms();
        try {
            Read();
        } catch (const EDatabaseError&) {
            // A page the file no longer held where it was looked for.
            if (!ChangedSinceOpen())
                throw;
        }
        if (!ChangedSinceOpen())
            return;
        if (attempt == Attempts)
            DatabaseError(QString::fromUtf8(SDatabaseNotFollowed)
                              .arg(FPath, QString::fromUtf8(SDatabaseKeepsChanging)));
    }
}

void TADOConnection::SetPrivateTables(const QStringList& Tables)
{
    FPrivateTables = Tables;
    if (FDb)
        CreatePrivateTables(FDb.get());
}

void TADOConnection::CreatePrivateTables(sqlite3* Db)
{
    for (const QString& table : FPrivateTables) {
        SqliteStatement definition(Db,
                                   QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = "
                                                  "'table' AND name = ?1 COLLATE NOCASE"));
        definition.Bind(1, table);
        if (!definition.Step())
            continue;
        // SQLite keeps the statement's head as "CREATE TABLE", whatever was typed.
        QString sql = definition.ColumnText(0);
        sql.replace(0, int(qstrlen("CREATE TABLE")),
                    QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS"));
        SqliteStatement(Db, sql).Execute();
    }
}

void TADOConnection::DoDisconnect()
{
    if (!FDb)
        return;
    for (TCustomADODataSet* dataSet : std::vector<TCustomADODataSet*>(FDataSets))
        dataSet->Close();
    if (FInTransaction)
        sqlite3_exec(FDb.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    FInTransaction = false;
    FStatements.clear();
    FDb.reset();
    FUnchangedFile.reset();
}

sqlite3* TADOConnection::Handle()
{
    Open();
    return FDb.get();
}

std::unique_ptr<SqliteStatement> TADOConnection::TakeStatement(const QString& Sql)
{
    const auto cached = FStatements.find(Sql);
    if (cached == FStatements.end())
        return std::make_unique<SqliteStatement>(Handle(), Sql);
    std::unique_ptr<SqliteStatement> statement = std::move(cached->second);
    FStatements.erase(cached);
    return statement;
}

void TADOConnection::KeepStatement(const QString& Sql, std::unique_ptr<SqliteStatement> Statement)
{
    // Enough for every statement a form's datasets repeat; beyond it a statement is not kept.
    constexpr size_t MaxCached = 128;
    Statement->Reset();
    // The closed database stays allocated while a statement of it lives, so its address is not
    // taken by the one opened since.
    if (FDb && sqlite3_db_handle(Statement->Handle()) == FDb.get() &&
        FStatements.size() < MaxCached)
        FStatements.try_emplace(Sql, std::move(Statement));
}

TCachedStatement::TCachedStatement(TADOConnection* Connection, const QString& Sql)
    : FConnection(Connection), FSql(Sql), FStatement(Connection->TakeStatement(Sql))
{
}

TCachedStatement::~TCachedStatement()
{
    FConnection->KeepStatement(FSql, std::move(FStatement));
}

void TADOConnection::ExecuteInternal(const QString& Sql)
{
    SqliteStatement(Handle(), Sql).Execute();
}

int TADOConnection::BeginTrans()
{
    if (FInTransaction)
        DatabaseError(QStringLiteral("A transaction is already open"), this);
    // IMMEDIATE takes the write lock now (waiting for it), so a later write in the transaction
    // cannot fail on another process's lock.
    ExecuteInternal(QStringLiteral("BEGIN IMMEDIATE"));
    FInTransaction = true;
    return 1;
}

void TADOConnection::CommitTrans()
{
    if (!FInTransaction)
        DatabaseError(QStringLiteral("No transaction is open"), this);
    ExecuteInternal(QStringLiteral("COMMIT"));
    FInTransaction = false;
}

void TADOConnection::RollbackTrans()
{
    if (!FInTransaction)
        DatabaseError(QStringLiteral("No transaction is open"), this);
    FInTransaction = false;
    // After some errors (a full disk, a lost lock) SQLite has taken the transaction back itself;
    // there is nothing left to roll back, and the connection must not stay marked as in one.
    if (!sqlite3_get_autocommit(FDb.get()))
        ExecuteInternal(QStringLiteral("ROLLBACK"));
}

int TADOConnection::Execute(const QString& CommandText)
{
    return SqliteStatement(Handle(), TranslateJetSql(CommandText)).Execute();
}

void TADOConnection::GetTableNames(TStrings* List, bool SystemTables)
{
    SqliteStatement statement(Handle(), QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                                       "type = 'table' ORDER BY name"));
    List->BeginUpdate();
    List->Clear();
    while (statement.Step()) {
        const QString name = statement.ColumnValue(0).AsString();
        if (SystemTables || !name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            List->Add(name);
    }
    List->EndUpdate();
}

void TADOConnection::AttachDataSet(TCustomADODataSet* DataSet)
{
    if (std::find(FDataSets.begin(), FDataSets.end(), DataSet) == FDataSets.end())
        FDataSets.push_back(DataSet);
}

void TADOConnection::DetachDataSet(TCustomADODataSet* DataSet)
{
    std::erase(FDataSets, DataSet);
}
