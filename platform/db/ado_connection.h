#pragma once
// TADOConnection: the programs' connection to their database file. The connection string keeps
// the form the programs were written with ("Provider=Microsoft.Jet.OLEDB.4.0;...;Data Source=
// LT5192MDB.mdb;..."); its Data Source, relative to the current directory, is opened as an SQLite
// database shared with other processes (WAL journal, a busy timeout, no foreign-key rules).
// Every statement passes the Jet translator before SQLite sees it.
#include "platform/db/database_file_identity.h"
#include "platform/rtl/component.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
class SqliteStatement;
class TCustomADODataSet;
class TStrings;

// The key=value pairs of a connection string in order, keys and values trimmed; a value in
// double or single quotes loses them (a doubled quote inside stands for itself), so
// 'Extended Properties=""' gives an empty value. Raises EDatabaseError for an entry without '='
// or an unterminated quote.
QList<QPair<QString, QString>> ParseConnectionString(const QString& ConnectionString);
// The value of Key (case-insensitive) in a connection string, empty when absent.
QString ConnectionStringValue(const QString& ConnectionString, const QString& Key);

class TADOConnection : public TComponent {
    LT_DECLARE_CLASS(TADOConnection)
public:
    // How long a statement waits for another process's write lock before it fails.
    static constexpr int BusyTimeoutMs = 10000;

    explicit TADOConnection(TComponent* AOwner);
    // Closes the datasets and the file.
    ~TADOConnection() override;

    const QString& GetConnectionString() const { return FConnectionString; }
    // Closes an open connection first.
    void SetConnectionString(const QString& Value);
    bool GetLoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }

    bool GetConnected() const { return FDb != nullptr; }
    // Opening raises EDatabaseError naming the file when it is missing, not an SQLite database,
    // or a Jet database file. Closing closes the connection's datasets first.
    void SetConnected(bool Value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    void Loaded() override;

    // Tables whose rows belong to this connection alone. On every connect each of them that the
    // file holds gets an empty temporary table of the same definition under the same name; it
    // hides the file's table from this connection's statements, so two programs working on one
    // file never read each other's rows there, and the file's table keeps its format. Its rows
    // are gone when the connection closes. Takes effect at once on an open connection.
    void SetPrivateTables(const QStringList& Tables);

    // The datasets using this connection, in the order they were attached.
    int GetDataSetCount() const { return int(FDataSets.size()); }
    TCustomADODataSet* GetDataSets(int Index) const { return FDataSets.at(Index); }

    // Transactions do not nest here: BeginTrans answers the level 1 and a second one raises.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool GetInTransaction() const { return FInTransaction; }

    // Runs one statement (Jet SQL) and answers the rows it changed.
    int Execute(const QString& CommandText);
    // The names of the user tables, sorted; the database's own tables only when SystemTables.
    void GetTableNames(TStrings* List, bool SystemTables = false);

    // The open database, opening the connection when it is closed.
    sqlite3* Handle();

    // Runs Read, one whole read of the open file (a dataset's rows), so that it shows what
    // other programs committed and nothing torn. A file that this program may not write, with
    // no write-ahead log beside it, is read as one nobody changes (nothing of this program's
    // may be made beside it); when it has changed since, or a writer's log has appeared, it is
    // opened again first, choosing anew how to read it, the statements of the old handle
    // dropped and the private tables' rows carried over; a read during which it changed is
    // made again, as is one that failed while the file changed. Raises EDatabaseError when the
    // file cannot be opened again (the old handle stays) or keeps changing under every read.
    void ReadWhole(const std::function<void()>& Read);

    // The cached statement of Sql (SQLite's dialect), taken out of the cache, or a new one; it
    // raises EDatabaseError as preparing it does.
    std::unique_ptr<SqliteStatement> TakeStatement(const QString& Sql);
    // Gives a statement back to the cache, reset, while there is room; one prepared on a
    // database that has closed since is dropped.
    void KeepStatement(const QString& Sql, std::unique_ptr<SqliteStatement> Statement);

private:
    friend class TCustomADODataSet;
    void AttachDataSet(TCustomADODataSet* DataSet);
    void DetachDataSet(TCustomADODataSet* DataSet);
    void DoConnect();
    void DoDisconnect();
    void SetUp(sqlite3* Db);
    void CreatePrivateTables(sqlite3* Db);
    void CopyPrivateRows(sqlite3* From, sqlite3* To);
    bool ChangedSinceOpen() const;
    void FollowOtherPrograms();
    void ExecuteInternal(const QString& Sql);

    struct CloseDatabase {
        void operator()(sqlite3* Db) const;
    };

    QString FConnectionString;
    bool FLoginPrompt = true;
    bool FStreamedConnected = false;
    bool FInTransaction = false;
    std::unique_ptr<sqlite3, CloseDatabase> FDb;
    QString FPath;
    // What the file was when it was opened as one nobody changes; none for a file read otherwise.
    std::optional<TDatabaseFileIdentity> FUnchangedFile;
    std::vector<TCustomADODataSet*> FDataSets;
    QStringList FPrivateTables;
    // The statements the datasets run again and again (a row's update by its key, its re-reading),
    // prepared once and kept across the datasets' closing and opening again; finalized when the
    // connection closes. SQLite prepares a kept statement again by itself after a change of
    // the schema.
    std::map<QString, std::unique_ptr<SqliteStatement>> FStatements;
};

// A statement of the connection's cache lent for one use: ready to bind and run. When the lease
// ends it is reset, so it holds no read of the file, and goes back to the cache. A text that is
// lent already gets a statement of its own.
class TCachedStatement {
public:
    // Sql in SQLite's dialect; raises EDatabaseError as preparing it does.
    TCachedStatement(TADOConnection* Connection, const QString& Sql);
    ~TCachedStatement();
    TCachedStatement(const TCachedStatement&) = delete;
    TCachedStatement& operator=(const TCachedStatement&) = delete;

    SqliteStatement* operator->() const { return FStatement.get(); }
    SqliteStatement& operator*() const { return *FStatement; }

private:
    TADOConnection* FConnection;
    QString FSql;
    std::unique_ptr<SqliteStatement> FStatement;
};
