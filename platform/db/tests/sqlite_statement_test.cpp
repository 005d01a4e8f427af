// A bound text reaches the database as the same UTF-8 however it is handed over: short ASCII
// texts take a shorter way than the others.
#include "platform/db/sqlite_statement.h"
#include "testing/error_message_of.h"
#include "testing/qstring_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

TEST(SqliteStatementTest, ABoundTextReadsBackAsTheSameTextAndBytes)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const QString ascii64 = QString(63, u'a') + u'z';
    const QString texts[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("0.5 L"),
        ascii64,
        ascii64 + u'!',
        QString(200, u'x'),
        QString(63, u'a') + u'é',
        QStringLiteral("Сатурн"),
        QStringView(u"a\0b", 3).toString(),
    };
    {
        SqliteStatement statement(db, QStringLiteral("SELECT ?1, length(CAST(?1 AS BLOB)), "
                                                     "typeof(?1)"));
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            statement.Bind(1, Variant(text));
            ASSERT_TRUE(statement.Step());
            EXPECT_EQ(statement.ColumnText(0), text);
            EXPECT_EQ(statement.ColumnInt64(1), text.toUtf8().size());
            EXPECT_EQ(statement.ColumnText(2), QStringLiteral("text"));
            statement.Reset();
        }
    }
    sqlite3_close(db);
}

// The failures of a file that an operator meets read in Russian with what to do, SQLite's own
// words after them: a file cut short, a full disk (here: a database that may grow no more).
TEST(SqliteStatementTest, ADamagedFileAndAFullDiskAreToldInRussian)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("runs.mdb")));
    const auto open = [&] {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
        return db;
    };
    sqlite3* db = open();
    SqliteStatement(db, QStringLiteral("CREATE TABLE t (x TEXT)")).Execute();
    SqliteStatement(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                       "FROM n WHERE i < 2000) INSERT INTO t SELECT "
                                       "printf('%0200d', i) FROM n"))
        .Execute();
    SqliteStatement(db, QStringLiteral("PRAGMA max_page_count = 1")).Execute();
    EXPECT_EQ(DatabaseErrorOf([&] {
                  SqliteStatement(db, QStringLiteral("INSERT INTO t SELECT x FROM t")).Execute();
              }),
              QStringLiteral("на диске не осталось места для базы данных; освободите место и "
                             "повторите (database or disk is full)"));
    sqlite3_close(db);

    ASSERT_EQ(truncate(path.constData(), 3 * 4096), 0);
    db = open();
    EXPECT_EQ(DatabaseErrorOf([&] {
                  SqliteStatement count(db, QStringLiteral("SELECT count(*) FROM t"));
                  count.Step();
              }),
              QStringLiteral("файл базы данных повреждён (например, обрезан при копировании); "
                             "восстановите его из резервной копии (database disk image is "
                             "malformed)"));
    sqlite3_close(db);
}

} // namespace
