// A bound text reaches the database as the same UTF-8 however it is handed over: short ASCII
// texts take a shorter way than the others.
#include "platform/db/sqlite_statement.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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

} // namespace
