#include "ado_fixture.h"

#include "platform/db/database_wait.h"
#include "platform/db/message_texts.h"
#include "platform/rtl/string_list.h"
#include "testing/python_runner.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

TEST(ConnectionStringTest, ParsesKeysAndValuesAsTheProgramsWriteThem)
{
    struct Case {
        const char* Text;
        const char* Key;
        const char* Value;
    };
    const Case cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=LT5192MDB.mdb", "data source",
         "LT5192MDB.mdb"},
        {"Provider=X; Data Source = a b.mdb ;Mode=Share Deny None", "Data Source", "a b.mdb"},
        {"Extended Properties=\"\";Persist Security Info=False", "Extended Properties", ""},
        {"Jet OLEDB:Database Password=\"a;b\"\"c\";User ID=Admin", "Jet OLEDB:Database Password",
         "a;b\"c"},
        {"Data Source='x.mdb';;", "Data Source", "x.mdb"},
        {"Provider=X", "Data Source", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionStringValue(QString::fromUtf8(c.Text), QString::fromUtf8(c.Key)),
                  QString::fromUtf8(c.Value))
            << c.Text;
    const auto pairs = ParseConnectionString(JetConnectionString(QStringLiteral("f.mdb")));
    ASSERT_GE(pairs.size(), 3);
    EXPECT_EQ(pairs[0].first, QStringLiteral("Provider"));
    EXPECT_EQ(pairs[2].second, QStringLiteral("f.mdb"));
}

TEST(ConnectionStringTest, RefusesMalformedEntries)
{
    EXPECT_NE(ErrorOf([] { ParseConnectionString(QStringLiteral("Provider=X;nonsense")); }), "");
    EXPECT_NE(ErrorOf([] { ParseConnectionString(QStringLiteral("Data Source=\"open")); }), "");
}

using AdoConnectionTest = AdoTest;

TEST_F(AdoConnectionTest, BadFilesGiveAnErrorNamingTheFile)
{
    const QString missing = QDir(FDir.path()).filePath(QStringLiteral("missing.mdb"));
    const QString text = QDir(FDir.path()).filePath(QStringLiteral("text.mdb"));
    const QString jet = QDir(FDir.path()).filePath(QStringLiteral("jet.mdb"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some text, not a database at all");
    }
    {
        QFile file(jet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(200, '\0'));
    }
    struct Case {
        QString Path;
        const char* Reason;
    };
    const Case cases[] = {
        {missing, "нет такого файла или папки"},
        {text, "файл не является базой данных SQLite"},
        {jet, "это файл базы данных Jet"},
    };
    for (const Case& c : cases) {
        Connection->SetConnectionString(JetConnectionString(c.Path));
        const QString error = ErrorOf([&] { Connection->Open(); });
        EXPECT_TRUE(error.contains(c.Path)) << error.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось открыть базу данных «%1»: %2")
                                         .arg(c.Path, QString::fromUtf8(c.Reason))))
            << error.toStdString();
        EXPECT_FALSE(Connection->GetConnected());
    }
}

TEST_F(AdoConnectionTest, OpensRelativeToTheCurrentDirectoryInWalModeWithoutForeignKeys)
{
    const QString saved = QDir::currentPath();
    QDir::setCurrent(FDir.path());
    Connection->SetConnectionString(JetConnectionString(QStringLiteral("test.db")));
    Connection->Open();
    QDir::setCurrent(saved);
    EXPECT_TRUE(Connection->GetConnected());
    EXPECT_EQ(Rows(QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});
    EXPECT_EQ(Rows(QStringLiteral("PRAGMA foreign_keys")), QStringList{"0"});
    TStringList tables;
    Connection->GetTableNames(&tables);
    EXPECT_EQ(tables.CommaText(), QStringLiteral("TMeasure,TPositionCH,TTest,TTip"));
}

TEST_F(AdoConnectionTest, ClosingTheConnectionClosesItsDatasets)
{
    TADODataSet* tips = DataSet(QStringLiteral("select * from TTip"));
    tips->Open();
    ASSERT_EQ(Connection->GetDataSetCount(), 1);
    EXPECT_EQ(Connection->GetDataSets(0), tips);
    Connection->Close();
    EXPECT_FALSE(tips->GetActive());
    tips->Open(); // the dataset opens its connection again
    EXPECT_TRUE(Connection->GetConnected());
}

TEST_F(AdoConnectionTest, ExecuteRunsJetStatementsAndTransactionsRollBack)
{
    EXPECT_EQ(Connection->Execute(QStringLiteral("Delete * from TPositionCH where PSecIndex=1")),
              2);
    Connection->BeginTrans();
    Connection->Execute(QStringLiteral("INSERT INTO TTest (PNameTable) VALUES (\"Третий\")"));
    Connection->RollbackTrans();
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TTest")), QStringList{"2"});
    EXPECT_NE(ErrorOf([&] { Connection->CommitTrans(); }), "");
    EXPECT_TRUE(ErrorOf([&] {
                    Connection->Execute(QStringLiteral("select * into X from TTip"));
                }).size() > 0);
}

// SQLite ends a transaction itself after some errors; here a statement does it. Rolling back
// then frees the connection for the next transaction instead of failing on the missing one, and
// a commit of work that was taken back is an error, not a success.
TEST_F(AdoConnectionTest, ATransactionSQLiteEndedItselfRollsBackQuietlyAndCannotCommit)
{
    Connection->BeginTrans();
    Connection->Execute(QStringLiteral("INSERT INTO TTest (PNameTable) VALUES (\"Третий\")"));
    Connection->Execute(QStringLiteral("ROLLBACK"));
    EXPECT_NE(ErrorOf([&] { Connection->CommitTrans(); }), "");
    EXPECT_EQ(ErrorOf([&] { Connection->RollbackTrans(); }), "");
    EXPECT_FALSE(Connection->GetInTransaction());
    Connection->BeginTrans();
    Connection->Execute(QStringLiteral("INSERT INTO TTest (PNameTable) VALUES (\"Четвёртый\")"));
    Connection->CommitTrans();
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*), max(PNameTable) FROM TTest "
                                  "WHERE PNameTable IN ('Третий', 'Четвёртый')")),
              QStringList{"1|Четвёртый"});
}

// Two programs write the same file at once; neither may see "database is locked".
TEST_F(AdoConnectionTest, TwoProcessesWriteTheSameFileWithoutLockErrors)
{
    constexpr int RowsPerProcess = 200;
    auto writeRows = [&](const QString& Prefix) {
        TComponent owner(nullptr);
        auto* connection = new TADOConnection(&owner);
        connection->SetConnectionString(JetConnectionString(FPath));
        auto* positions = new TADODataSet(&owner);
        positions->SetConnection(connection);
        positions->SetCommandText(QStringLiteral("select * from TPositionCH where PSecIndex = 9"));
        positions->Open();
        for (int i = 0; i < RowsPerProcess; ++i) {
            positions->Append();
            positions->FieldByName(QStringLiteral("PSecIndex"))->SetAsInteger(9);
            positions->FieldByName(QStringLiteral("PNumber"))
                ->SetAsString(Prefix + QString::number(i));
            positions->Post();
            if (i % 10 == 0)
                connection->Execute(QStringLiteral("UPDATE TTest SET PSensitivityCB = True"));
        }
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 0;
        try {
            writeRows(QStringLiteral("c"));
        } catch (...) {
            status = 1;
        }
        _exit(status);
    }
    QString error = ErrorOf([&] { writeRows(QStringLiteral("p")); });
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_EQ(error, QString());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TPositionCH WHERE PSecIndex = 9")),
              QStringList{QString::number(2 * RowsPerProcess)});
}

// A statement that meets another program's write lock waits for it, and says so to the
// program's indicator while it waits: once when the wait begins, once when it ends; a statement
// that does not wait says nothing.
TEST_F(AdoConnectionTest, AWaitForAnotherProgramsLockIsIndicatedWhileItLasts)
{
    QStringList told;
    SetDatabaseWaitIndicator([&told](bool Waiting) { told << (Waiting ? "wait" : "go on"); });
    Connection->Execute(QStringLiteral("UPDATE TTest SET PNameTable = 'A' WHERE PIndex = 1"));
    EXPECT_EQ(told, QStringList());

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        sqlite3* db = nullptr;
        int status = sqlite3_open(FPath.toUtf8().constData(), &db) != SQLITE_OK;
        status |= sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK;
        status |= write(ready[1], "x", 1) != 1;
        usleep(400 * 1000);
        status |= sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK;
        sqlite3_close(db);
        _exit(status);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_EQ(ErrorOf([&] {
                  Connection->Execute(
                      QStringLiteral("UPDATE TTest SET PNameTable = 'B' WHERE PIndex = 1"));
              }),
              QString());
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(told, QStringList({"wait", "go on"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PNameTable FROM TTest WHERE PIndex = 1")),
              QStringList{"B"});
    SetDatabaseWaitIndicator(nullptr);
}

// Two programs keep their working rows in a table of that name: each reads its own rows only, the
// file's table stays as it was, and a new connection starts empty.
TEST_F(AdoConnectionTest, APrivateTableHoldsThisConnectionsRowsOnly)
{
    TComponent owner(nullptr);
    auto* other = new TADOConnection(&owner);
    other->SetConnectionString(JetConnectionString(FPath));
    other->SetPrivateTables({QStringLiteral("TPositionCH")});
    other->Execute(QStringLiteral("INSERT INTO TPositionCH (PSecIndex, PNumber) VALUES (7, 'X')"));
    Connection->Open();
    Connection->SetPrivateTables({QStringLiteral("tpositionch"), QStringLiteral("TNoSuchTable")});

    TADODataSet* places = DataSet(QStringLiteral("select * from TPositionCH"));
    places->Open();
    places->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
    EXPECT_EQ(places->GetRecordCount(), 0);
    places->Append();
    places->FieldByName(QStringLiteral("PNumber"))->SetAsString(QStringLiteral("Y"));
    places->Post();
    EXPECT_EQ(places->FieldByName(QStringLiteral("PIndex"))->GetAsInteger(), 1)
        << "the key counts from the start";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PNumber FROM TPositionCH")), QStringList{"Y"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM main.TPositionCH")), QStringList{"4"});
    SqliteStatement others(other->Handle(), QStringLiteral("SELECT PNumber FROM TPositionCH"));
    ASSERT_TRUE(others.Step());
    EXPECT_EQ(others.ColumnText(0), QStringLiteral("X"));
    EXPECT_FALSE(others.Step());

    Connection->Close();
    Connection->Open();
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TPositionCH")), QStringList{"0"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT sql LIKE 'CREATE TABLE TPositionCH%' FROM "
                                  "sqlite_temp_master WHERE name = 'TPositionCH'")),
              QStringList{"1"})
        << "the file's definition";
}

// A file whose journal beside it cannot be made (a read-only folder or share; here the journal's
// names taken by folders, which stops root too) is browsed read-only, an edit says why it cannot
// be made, and no file is left beside it.
TEST_F(AdoConnectionTest, AFileWhoseJournalCannotBeMadeIsReadOnly)
{
    for (const char* journal : {"-wal", "-shm"})
        ASSERT_TRUE(QDir().mkdir(FPath + QLatin1String(journal)));
    TADODataSet* types = DataSet(QStringLiteral("select * from TTip"));
    EXPECT_EQ(ErrorOf([&] { types->Open(); }), QString());
    EXPECT_EQ(types->GetRecordCount(), 5);
    const QString error = ErrorOf([&] {
        Connection->Execute(QStringLiteral("UPDATE TTip SET PTip = 'Марс' WHERE PIndex = 1"));
    });
    EXPECT_TRUE(error.contains(QStringLiteral("можно только читать"))) << error.toStdString();
    Connection->Close();
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("test.db")});
    for (const char* journal : {"-wal", "-shm"})
        QDir().rmdir(FPath + QLatin1String(journal));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PTip FROM TTip WHERE PIndex = 1")),
              QStringList{"Сатурн"});
}

// A file read as one nobody changes (its journal's names taken by folders), changed since, is
// opened again at the next read: the rows of the connection's private tables come along. When
// it cannot be opened again the read says why and the dataset keeps what it showed.
TEST_F(AdoConnectionTest, AFileOpenedAgainKeepsThePrivateRowsAndAFailedOpeningLosesNothing)
{
    for (const char* journal : {"-wal", "-shm"})
        ASSERT_TRUE(QDir().mkdir(FPath + QLatin1String(journal)));
    Connection->SetPrivateTables({QStringLiteral("TTest")});
    Connection->Execute(QStringLiteral("INSERT INTO TTest (PNameTable) VALUES ('Свой')"));
    TADODataSet* own = DataSet(QStringLiteral("select PNameTable from TTest"));
    own->Open();
    const auto shown = [&] {
        return own->FieldByName(QStringLiteral("PNameTable"))->GetAsString();
    };
    QFile file(FPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                 QFileDevice::FileModificationTime));
    EXPECT_EQ(ErrorOf([&] { own->Refresh(); }), QString());
    EXPECT_EQ(own->GetRecordCount(), 1);
    EXPECT_EQ(shown(), QStringLiteral("Свой"));

    const QString aside = FPath + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(FPath, aside));
    QFile other(FPath);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a database");
    other.close();
    const QString error = ErrorOf([&] { own->Refresh(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось прочитать изменения")) &&
                error.contains(FPath))
        << error.toStdString();
    EXPECT_EQ(shown(), QStringLiteral("Свой"));
    ASSERT_TRUE(QFile::remove(FPath) && QFile::rename(aside, FPath));
    EXPECT_EQ(ErrorOf([&] { own->Refresh(); }), QString());
    EXPECT_EQ(shown(), QStringLiteral("Свой"));
    Connection->Close();
    for (const char* journal : {"-wal", "-shm"})
        QDir().rmdir(FPath + QLatin1String(journal));
}

// What a program without rights on the database file reads and is told: the count of types and
// the error of a delete, or the error of the open. Root, whom modes do not stop, gives up its
// rights in the child that opens the file.
QString BrowsedWithoutRights(const QString& Path)
{
    constexpr uid_t Nobody = 65534;
    int channel[2];
    if (pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        QString report;
        const auto browse = [&] {
            TComponent owner(nullptr);
            auto* connection = new TADOConnection(&owner);
            connection->SetConnectionString(JetConnectionString(Path));
            SqliteStatement types(connection->Handle(),
                                  QStringLiteral("SELECT count(*) FROM TTip"));
            types.Step();
            const qint64 count = types.ColumnInt64(0);
            const QString edit =
                ErrorOf([&] { connection->Execute(QStringLiteral("DELETE FROM TTip")); });
            report = QStringLiteral("%1 types; %2").arg(count).arg(edit);
        };
        if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0))
            report = QStringLiteral("cannot give up root");
        else if (const QString failure = ErrorOf(browse); !failure.isEmpty())
            report = failure;
        const QByteArray bytes = report.toUtf8();
        const bool written =
            write(channel[1], bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    QByteArray bytes;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    close(channel[0]);
    int status = -1;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child failed");
    return QString::fromUtf8(bytes);
}

// A database in a folder the program may not write, or a file it may not write in a folder it
// may (chmod'ed), is browsed, an edit says why it cannot be made, and nothing of the program's
// is left beside the file.
TEST_F(AdoConnectionTest, ADatabaseThatMayNotBeWrittenIsBrowsedAndRefusesEdits)
{
    using P = QFile::Permission;
    const QFile::Permissions readable = P::ReadOwner | P::ReadGroup | P::ReadOther;
    const QFile::Permissions enterable = readable | P::ExeOwner | P::ExeGroup | P::ExeOther;
    const QFile::Permissions everyone = enterable | P::WriteOwner | P::WriteGroup | P::WriteOther;
    struct Case {
        const char* Name;
        QFile::Permissions Folder;
        QFile::Permissions File;
    };
    const Case cases[] = {
        {"a read-only folder", enterable, readable | P::WriteOwner},
        {"a read-only file in a folder everyone writes", everyone, readable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(QFile::setPermissions(FPath, c.File));
        ASSERT_TRUE(QFile::setPermissions(FDir.path(), c.Folder));
        const QString report = BrowsedWithoutRights(FPath);
        QFile::setPermissions(FDir.path(), P::ReadOwner | P::WriteOwner | P::ExeOwner);
        QFile::setPermissions(FPath, readable | P::WriteOwner);
        EXPECT_EQ(report, QStringLiteral("5 types; ") + QString::fromUtf8(SDatabaseReadOnly));
        EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("test.db")});
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TTip")), QStringList{"5"});
}

// A program without rights on the file reads what a live writer keeps in its write-ahead log,
// not the file alone: the log's index beside the file tells it where the committed pages are.
TEST_F(AdoConnectionTest, AReaderWithoutRightsSeesTheRowsALiveWriterKeepsInItsLog)
{
    using P = QFile::Permission;
    const QFile::Permissions readable = P::ReadOwner | P::ReadGroup | P::ReadOther;
    Connection->Open();
    Connection->Execute(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    Connection->Execute(QStringLiteral("INSERT INTO TTip (PTip) VALUES ('Венера')"));
    ASSERT_TRUE(QFileInfo::exists(FPath + QStringLiteral("-shm")));
    ASSERT_TRUE(QFileInfo(FPath + QStringLiteral("-wal")).size() > 0);
    ASSERT_TRUE(QFile::setPermissions(FDir.path(), readable | P::WriteOwner | P::ExeOwner |
                                                       P::ExeGroup | P::ExeOther));
    const QString report = BrowsedWithoutRights(FPath);
    QFile::setPermissions(FDir.path(), P::ReadOwner | P::WriteOwner | P::ExeOwner);
    EXPECT_TRUE(report.startsWith(QStringLiteral("6 types; "))) << report.toStdString();
}

// A program without rights on the database file, alive in a process of its own and told when
// to read: each read answers the runs its dataset holds and the sum of their types' pointers,
// then the runs it counts and the file's integrity check in one whole read, or the error.
// Meanwhile, when given, runs while that whole read is under way.
class TReaderWithoutRights {
public:
    explicit TReaderWithoutRights(const QString& Path)
    {
        int commands[2];
        int reports[2];
        if (pipe(commands) != 0 || pipe(reports) != 0)
            return;
        FChild = fork();
        if (FChild == 0) {
            close(commands[1]);
            close(reports[0]);
            Serve(Path, commands[0], reports[1]);
        }
        close(commands[0]);
        close(reports[1]);
        FCommands = commands[1];
        FReports = fdopen(reports[0], "r");
    }

    ~TReaderWithoutRights()
    {
        if (FChild <= 0)
            return;
        close(FCommands);
        fclose(FReports);
        waitpid(FChild, nullptr, 0);
    }

    QString Read(const std::function<void()>& Meanwhile)
    {
        char line[512] = {};
        const bool paused = bool(Meanwhile);
        if (FChild <= 0 || write(FCommands, paused ? "m" : "r", 1) != 1)
            return QStringLiteral("the child failed");
        if (paused) {
            if (!fgets(line, sizeof line, FReports))
                return QStringLiteral("the child failed");
            Meanwhile();
            if (write(FCommands, "g", 1) != 1)
                return QStringLiteral("the child failed");
        }
        if (!fgets(line, sizeof line, FReports))
            return QStringLiteral("the child failed");
        return QString::fromUtf8(line).trimmed();
    }

private:
    [[noreturn]] static void Serve(const QString& Path, int Commands, int Reports)
    {
        constexpr uid_t Nobody = 65534;
        if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(1);
        {
            TComponent owner(nullptr);
            auto* connection = new TADOConnection(&owner);
            connection->SetConnectionString(JetConnectionString(Path));
            auto* runs = new TADODataSet(&owner);
            runs->SetConnection(connection);
            runs->SetCommandText(QStringLiteral("select PIndex, PPointerTip from TMeasure"));
            for (char command; read(Commands, &command, 1) == 1;) {
                QString report;
                const QString error = ErrorOf([&] {
                    qint64 counted = 0;
                    QString integrity;
                    bool pause = command == 'm';
                    connection->ReadWhole([&] {
                        SqliteStatement count(connection->Handle(),
                                              QStringLiteral("SELECT count(*) FROM TMeasure"));
                        count.Step();
                        counted = count.ColumnInt64(0);
                        char go = 0;
                        if (std::exchange(pause, false) &&
                            (write(Reports, "w\n", 2) != 2 || read(Commands, &go, 1) != 1))
                            _exit(1);
                        SqliteStatement check(connection->Handle(),
                                              QStringLiteral("PRAGMA integrity_check"));
                        check.Step();
                        integrity = check.ColumnText(0);
                    });
                    // Refreshed, the dataset keeps its statement: the one of the handle it
                    // read through the last time.
                    runs->GetActive() ? runs->Refresh() : runs->Open();
                    qint64 types = 0;
                    for (runs->First(); !runs->GetEof(); runs->Next())
                        types += runs->FieldByName(QStringLiteral("PPointerTip"))->GetAsInteger();
                    report = QStringLiteral("%1 runs, %2; %3 counted, %4")
                                 .arg(runs->GetRecordCount())
                                 .arg(types)
                                 .arg(counted)
                                 .arg(integrity);
                });
                const QByteArray line = (error.isEmpty() ? report : error).toUtf8() + '\n';
                if (write(Reports, line.constData(), size_t(line.size())) != line.size())
                    _exit(1);
            }
        }
        _exit(0);
    }

    pid_t FChild = -1;
    int FCommands = -1;
    FILE* FReports = nullptr;
};

// A program without rights on the file, opened while no other program had it open, reads what
// other programs commit since: one that came and went (a value changed in place, the file's
// size kept), one whose change was copied back into the file while a read was under way, one
// that keeps its rows in its log, a large change copied back into the file, and the writer
// gone. It never shows a torn file, and it leaves nothing of its own beside it.
TEST_F(AdoConnectionTest, AReaderWithoutRightsFollowsWhatOtherProgramsCommit)
{
    using P = QFile::Permission;
    const QFile::Permissions readable = P::ReadOwner | P::ReadGroup | P::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(FDir.path(), readable | P::WriteOwner | P::ExeOwner |
                                                       P::ExeGroup | P::ExeOther));
    ASSERT_FALSE(QFileInfo::exists(FPath + QStringLiteral("-shm")));
    sqlite3* writer = nullptr;
    const auto write = [&](const char* Sql) {
        if (!writer) {
            ASSERT_EQ(sqlite3_open(FPath.toUtf8().constData(), &writer), SQLITE_OK);
            ASSERT_EQ(
                sqlite3_exec(writer, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr),
                SQLITE_OK);
        }
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(writer, Sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    };
    const auto closeWriter = [&] {
        sqlite3_close(writer);
        writer = nullptr;
    };
    const auto addRuns = [](int Count) {
        return QStringLiteral("INSERT INTO TMeasure (PPointerTip) WITH RECURSIVE n(i) AS "
                              "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "SELECT 1 FROM n")
            .arg(Count)
            .toUtf8();
    };
    const QByteArray thousand = addRuns(1000);
    const QByteArray large = addRuns(4001) + "; PRAGMA wal_checkpoint(TRUNCATE)";
    const QByteArray copiedBack = thousand + "; PRAGMA wal_checkpoint(TRUNCATE)";
    struct Step {
        const char* Name;
        std::function<void()> Before;
        std::function<void()> During;
        const char* Read;
    };
    const Step steps[] = {
        {"no other program yet", [] {}, {}, "3 runs, 4; 3 counted, ok"},
        {"a type changed in place by a program that came and went",
         [&] {
             write("UPDATE TMeasure SET PPointerTip = 7 WHERE PIndex = 1");
             closeWriter();
         },
         {},
         "3 runs, 10; 3 counted, ok"},
        {"a change copied back into the file while a read was under way", [] {},
         [&] {
             write(copiedBack.constData());
             closeWriter();
         },
         "1003 runs, 1010; 1003 counted, ok"},
        {"a live writer's run in its log",
         [&] { write(thousand.constData()); },
         {},
         "2003 runs, 2010; 2003 counted, ok"},
        {"a larger change copied back into the file",
         [&] { write(large.constData()); },
         {},
         "6004 runs, 6011; 6004 counted, ok"},
        {"the writer gone", closeWriter, {}, "6004 runs, 6011; 6004 counted, ok"},
    };
    {
        TReaderWithoutRights reader(FPath);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.Name);
            step.Before();
            EXPECT_EQ(reader.Read(step.During), QString::fromUtf8(step.Read));
        }
    }
    QFile::setPermissions(FDir.path(), P::ReadOwner | P::WriteOwner | P::ExeOwner);
    for (const QFileInfo& file : QDir(FDir.path()).entryInfoList(QDir::Files | QDir::Hidden))
        EXPECT_EQ(file.ownerId(), 0u) << file.fileName().toStdString();
}

// A second connection of the same process opened on the file and closed again (the archive
// lists a file's tables so) leaves the first one's hold on it: another program that opens and
// closes the file afterwards does not take the journal away from under it, and its later writes
// are in the file.
TEST_F(AdoConnectionTest, ASecondConnectionClosedLeavesTheFirstOnesWritesInTheFile)
{
    Connection->Execute(QStringLiteral("INSERT INTO TTest (PNameTable) VALUES ('Третий')"));
    {
        TComponent owner(nullptr);
        auto* listing = new TADOConnection(&owner);
        listing->SetConnectionString(JetConnectionString(FPath));
        TStringList tables;
        listing->GetTableNames(&tables);
        listing->Close();
    }
    EXPECT_EQ(SqliteRowsReadByPython(FPath, QStringLiteral("SELECT count(*) FROM TTest")),
              QStringList{"3"});
    Connection->Execute(QStringLiteral("INSERT INTO TTest (PNameTable) VALUES ('Четвёртый')"));
    EXPECT_EQ(SqliteRowsReadByPython(FPath, QStringLiteral("SELECT count(*) FROM TTest")),
              QStringList{"4"});
    Connection->Close();
    EXPECT_EQ(SqliteRowsReadByPython(FPath, QStringLiteral("SELECT count(*) FROM TTest")),
              QStringList{"4"});
}

} // namespace
