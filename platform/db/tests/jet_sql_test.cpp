/*
 * Checks TranslateJetSql, which turns Jet statements into text SQLite accepts, by comparing the
 * translated text and then running it on a small in-memory database. JetFixture owns that
 * database, registers the DateValue function and seeds the tables; Run reports a row count and
 * Value a single cell, both turning SQLite failures into text that a test can compare. ErrorOf
 * does the same for statements the translator refuses. The DateValue test mostly calls the SQL
 * function directly and depends on the current date format settings.
 */
#include "platform/db/jet_sql.h"

#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format_settings.h"
#include "testing/scoped_format_settings.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// An in-memory database with a few rows of the tables the statements below touch.
class JetFixture {
public:
    JetFixture()
    {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        FDb.reset(db);
        RegisterDateValue(db);
        // The TMeasure dates straddle day 37681: 37680.9 falls in the evening before, 37681.4375
        // at 10:30 on the day and 37682 at the next midnight. Booleans are stored as -1 and 0, so
        // a literal True has to become -1 to match them.
        Exec(
            "CREATE TABLE TTip (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PTip VARCHAR(20), "
            "PIdentificator VARCHAR(20));"
            "CREATE TABLE TTestPoint (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PSecIndex INTEGER, "
            "PNumPoint1 INTEGER, PNumPoint INTEGER, PKM FLOAT, PPhaseUA BOOLEAN);"
            "CREATE TABLE TTestBuf (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PNumPointBuf "
            "INTEGER, "
            "PNumPoint INTEGER, PNumPoint1 INTEGER, PKM FLOAT, PPhaseUA BOOLEAN, PMode INTEGER);"
            "CREATE TABLE TMeasure (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PDate DATETIME);"
            "INSERT INTO TTip (PTip, PIdentificator) VALUES ('A1', 'x'), ('it''s', 'say \"hi\"');"
            "INSERT INTO TTestPoint (PSecIndex, PNumPoint1, PNumPoint, PKM, PPhaseUA) VALUES "
            "(1, 1, 10, 1, -1), (1, 2, 11, 0.5, 0), (2, 1, 12, 0.8, -1);"
            "INSERT INTO TTestBuf (PNumPoint1, PMode) VALUES (1, 0), (2, 1), (3, 2);"
            "INSERT INTO TMeasure (PDate) VALUES (37680.9), (37681.4375), (37682);");
    }

    void Exec(const char* sql)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(FDb.get(), sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    }

    // Runs sql to its end; answers the number of rows it returned, or "error: <message>".
    QString Run(const QString& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(FDb.get(), sql.toUtf8().constData(), -1, &statement, nullptr) !=
            SQLITE_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(FDb.get()));
        int rows = 0;
        int rc;
        // Statements that write return no rows here, so a successful INSERT or DELETE answers "0";
        // that says nothing about how many rows it changed.
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(FDb.get()));
        return QString::number(rows);
    }

    // The single value of a query, as text ("NULL" for null).
    QString Value(const QString& sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(FDb.get(), sql.toUtf8().constData(), -1, &statement, nullptr);
        // Filled in beforehand for a failed prepare, which leaves statement null and skips both
        // branches below.
        QString value = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(FDb.get()));
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_type(statement, 0) == SQLITE_NULL
                        ? QStringLiteral("NULL")
                        : QString::fromUtf8(
                              reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        } else if (statement) {
            value = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(FDb.get()));
        }
        // Finalizing frees the column text, so it must come after the copy into the QString; on a
        // null statement it does nothing.
        sqlite3_finalize(statement);
        return value;
    }

private:
    // SQLite refuses to close a connection that still has unfinalized statements, so Run and Value
    // finalize theirs before the fixture goes.
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Close> FDb;
};

// Answers the message of the EDatabaseError raised while translating jet, or an empty string when
// the statement is accepted. The translated text is dropped, and other exceptions go on to the
// test framework.
QString ErrorOf(const char* jet)
{
    try {
        TranslateJetSql(QString::fromUtf8(jet));
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

// Each statement as the programs write it, the text SQLite gets, and then, run on a fresh
// fixture, the rows it returned and a probe of what it changed.
TEST(JetSql, TranslatesAndRunsEachJetForm)
{
    // A null probe means there is nothing more to check. Some expected values worked out:
    // #03/01/2003# is read month first as day 37681, which leaves two TMeasure rows; day first it
    // would be 37624 and let in three. The INSERT of PNumPoint into PMode adds 10 + 11 + 12 to the
    // seeded 0 + 1 + 2, giving 36. Probes with PIndex > 3 skip the three seeded rows of TTestBuf.
    // Its load selects three columns out of seven, which SQLite accepts only with the column list
    // the translation adds.
    const struct {
        const char* jet;
        const char* sqlite;
        const char* rows;
        const char* probe;
        const char* probed;
    } cases[] = {
        {"Delete * from TTestBuf", "Delete from TTestBuf", "0", "select count(*) from TTestBuf",
         "0"},
        {"DELETE TTestBuf.* FROM TTestBuf WHERE PMode=1", "DELETE FROM TTestBuf WHERE PMode=1", "0",
         "select count(*) from TTestBuf", "2"},
        {"DELETE FROM TTestBuf WHERE PMode=2", "DELETE FROM TTestBuf WHERE PMode=2", "0",
         "select count(*) from TTestBuf", "2"},
        // The duplicate check of the type editor, written with double-quoted literals.
        {"Select PIndex from TTip where \n(PTip=\"A1\") and (PIdentificator=\"x\")",
         "Select PIndex from TTip where \n(PTip='A1') and (PIdentificator='x')", "1", nullptr,
         nullptr},
        {"select PIndex from TTip where PTip=\"it's\" and PIdentificator=\"say \"\"hi\"\"\"",
         "select PIndex from TTip where PTip='it''s' and PIdentificator='say \"hi\"'", "1", nullptr,
         nullptr},
        {"select PIndex from TTip where PTip='it''s'", "select PIndex from TTip where PTip='it''s'",
         "1", nullptr, nullptr},
        {"select * from TTestPoint where PPhaseUA=True",
         "select * from TTestPoint where PPhaseUA=-1", "2", nullptr, nullptr},
        {"select * from TTestPoint where PPhaseUA = false",
         "select * from TTestPoint where PPhaseUA = 0", "1", nullptr, nullptr},
        {"select PKM as [True] from TTestPoint", "select PKM as [True] from TTestPoint", "3",
         nullptr, nullptr},
        {"Select max(PNumPoint) as [1] from TTestPoint",
         "Select max(PNumPoint) as [1] from TTestPoint", "1",
         "select max(PNumPoint) as [1] from TTestPoint", "12"},
        {"select * from TMeasure where PDate >= #03/01/2003#",
         "select * from TMeasure where PDate >= 37681.0", "2", nullptr, nullptr},
        {"select * from TMeasure where (PDate >= DateValue(\"01.03.2003\"))",
         "select * from TMeasure where (PDate >= DateValue('01.03.2003'))", "2", nullptr, nullptr},
        // The working table's load: no column list, the like-named columns are filled.
        {"Insert INTO TTestBuf select  TTestPoint.PNumPoint,  TTestPoint.PNumPoint1,  "
         "TTestPoint.PKM from "
         "TTestPoint where (TTestPoint.PSecIndex=1)",
         "Insert INTO TTestBuf (PNumPoint, PNumPoint1, PKM) select  TTestPoint.PNumPoint,  "
         "TTestPoint.PNumPoint1,  TTestPoint.PKM from TTestPoint where (TTestPoint.PSecIndex=1)",
         "0",
         "select group_concat(PNumPoint || ':' || PNumPoint1 || ':' || PKM) from TTestBuf where "
         "PIndex > 3",
         "10:1:1.0,11:2:0.5"},
        {"INSERT INTO TTestBuf SELECT DISTINCT [PKM], max(PNumPoint) AS PNumPoint1 FROM TTestPoint "
         "GROUP BY PKM HAVING PKM < 1",
         "INSERT INTO TTestBuf ([PKM], PNumPoint1) SELECT DISTINCT [PKM], max(PNumPoint) AS "
         "PNumPoint1 "
         "FROM TTestPoint GROUP BY PKM HAVING PKM < 1",
         "0", "select group_concat(PKM || ':' || PNumPoint1) from TTestBuf where PIndex > 3",
         "0.5:11,0.8:12"},
        {"INSERT INTO TTestBuf (PMode) SELECT PNumPoint FROM TTestPoint",
         "INSERT INTO TTestBuf (PMode) SELECT PNumPoint FROM TTestPoint", "0",
         "select sum(PMode) from TTestBuf", "36"},
        {"select * from TTip where PIndex=?", "select * from TTip where PIndex=?", "0", nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        const QString translated = TranslateJetSql(QString::fromUtf8(c.jet));
        EXPECT_EQ(translated.toStdString(), c.sqlite);
        // The statement must run before its probe, on a database that earlier DELETE and INSERT
        // cases have not touched.
        JetFixture fixture;
        EXPECT_EQ(fixture.Run(translated).toStdString(), c.rows);
        // When probe is null, probed is null too, and a string must not be compared with a null
        // pointer.
        if (c.probe) {
            EXPECT_EQ(fixture.Value(QString::fromUtf8(c.probe)).toStdString(), c.probed);
        }
    }
}

TEST(JetSql, RefusesWhatSqliteCannotRunWithAClearError)
{
    // The error column holds a part of the expected message. In the "a"b" case the literal ends
    // after a, the next quote opens another that runs to the one before x, and the fifth quote is
    // left without a partner. The date cases fail for a day February lacks, for a form other than
    // month/day/year and for a missing closing #. An INSERT without a column list takes its names
    // from the select items, and *, TTestPoint.* or PNumPoint + 1 without an alias give it none.
    const struct {
        const char* jet;
        const char* error;
    } cases[] = {
        {"Select PTip,PIdentificator  INTO Tip IN \"D:\\out\\\" \"dBASE IV;\" from TTip ",
         "SELECT ... INTO (a copy of a query into another table or database) is not supported"},
        {" Select  DISTINCT TMeasure.PDate  INTO Runs IN \"/tmp/a.mdb\"  From TMeasure ",
         "SELECT ... INTO (a copy of a query into another table or database) is not supported"},
        // A quote inside a value the programs insert unescaped ends the literal early.
        {"Select PIndex from TTip where (PTip=\"a\"b\") and (PIdentificator=\"x\")",
         "An unterminated string literal"},
        {"select * from TTip where PTip='abc", "An unterminated string literal"},
        {"select [PTip from TTip", "An unclosed [name]"},
        {"select * from TMeasure where PDate > #02/30/2003#", "The bad date literal #02/30/2003#"},
        {"select * from TMeasure where PDate > #2003-03-01#", "The bad date literal #2003-03-01#"},
        {"select * from TMeasure where PDate > #03/01/2003", "An unterminated date literal"},
        {"INSERT INTO TTestBuf SELECT * FROM TTestPoint", "needs a named column for every item"},
        {"INSERT INTO TTestBuf SELECT PKM, PNumPoint + 1 FROM TTestPoint",
         "needs a named column for every item"},
        {"INSERT INTO TTestBuf SELECT TTestPoint.* FROM TTestPoint",
         "needs a named column for every item"},
    };
    for (const auto& c : cases) {
        // An accepted statement gives an empty message, which fails both checks.
        const QString message = ErrorOf(c.jet);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.error)))
            << c.jet << " gave: " << message.toStdString();
        EXPECT_TRUE(message.endsWith(QString::fromUtf8(c.jet)))
            << "the message names the statement";
    }
}

TEST(JetSql, DateValueReadsTheShortDateFormatAndDropsTheTime)
{
    JetFixture fixture;
    // The format in force at the start reads 01.03.2003 as 1 March, day 37681. A number loses its
    // fraction, as 37681.75 does, null passes through, and an empty or impossible date becomes an
    // SQL error that Value hands back as text.
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"DateValue('01.03.2003')", "37681.0"},
        {"DateValue(' 01.03.2003 ')", "37681.0"},
        {"DateValue('01.03.2003 10:30')", "37681.0"},
        {"DateValue(37681.75)", "37681.0"},
        {"DateValue(NULL)", "NULL"},
        {"DateValue('32.03.2003')", "error: '32.03.2003' is not a valid date"},
        {"DateValue('')", "error: '' is not a valid date"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixture.Value(QStringLiteral("select %1").arg(QLatin1String(c.expression)))
                      .toStdString(),
                  c.value)
            << c.expression;

    // Runs up to the end of a day are not "on or before" it: the date is taken at midnight.
    EXPECT_EQ(fixture.Run(TranslateJetSql(
                  "select * from TMeasure where (PDate <= DateValue(\"01.03.2003\"))")),
              QStringLiteral("1"));

    // The fixture registered DateValue before this change, so the result also shows that the
    // format is looked up at the call: 03/01/2003 is now read month first and gives the same day
    // 37681.
    TFormatSettings dayLast;
    dayLast.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    dayLast.DateSeparator = u'/';
    ScopedFormatSettings settings(dayLast);
    EXPECT_EQ(fixture.Value(QStringLiteral("select DateValue('03/01/2003')")),
              QStringLiteral("37681.0"));
}
