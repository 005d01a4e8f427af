/*
 * Creates database files through dbtool::CreateDatabaseFile in a temporary directory, reopens them
 * with plain SQLite and compares what SQLite reports with literal expectations. The fixture
 * supplies the directory, Database and SqliteRows turn query results into strings, and
 * DeclaredType translates the expected column table into SQL type names. The tests cover the table
 * layout, the indexes and their use by queries, and the handing out of keys. The last two look at
 * the file system instead: an existing file stays as it was, and a path that cannot serve as a
 * directory raises EDatabaseError.
 */
#include "tools/dbtool/database_file.h"

#include "platform/rtl/exceptions.h"
#include "shared/database_schema.h"
#include "tools/dbtool/tests/sqlite_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// An open database file, for reading it back with plain queries.
class Database {
public:
    explicit Database(const QString& path)
    {
        // The handle goes into FDb whatever the open returned, since SQLite normally hands one
        // back even for a failed open and it has to be closed as well.
        sqlite3* db = nullptr;
        // Without SQLITE_OPEN_CREATE a wrong path fails to open; with it SQLite would make a new
        // empty database there and the tests would read that one.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        FDb.reset(db);
    }

    sqlite3* Handle() const { return FDb.get(); }

    // Every row of the query, its columns joined by '|'.
    QStringList Rows(const QString& sql) const { return SqliteRows(FDb.get(), sql); }

    // Gives the first row with its columns joined, so it suits queries for a single value. No row
    // gives a null string, and a statement that fails gives its "error: " text, which then appears
    // in the failed comparison.
    QString Value(const QString& sql) const
    {
        const QStringList rows = Rows(sql);
        return rows.isEmpty() ? QString() : rows.first();
    }

private:
    // Closes the connection when the test body ends, which is before the fixture removes the
    // directory holding the file.
    std::unique_ptr<sqlite3, CloseDatabase> FDb;
};

// The declared column type for a column type as the data modules name it.
QString DeclaredType(const QString& modelType)
{
    // The length follows the five characters of "text ", so "text 20" becomes "VARCHAR(20)".
    if (modelType.startsWith(u"text "))
        return QStringLiteral("VARCHAR(%1)").arg(modelType.mid(5));
    // "auto-increment" and "integer" both map to INTEGER because the declared type does not
    // include the key clause; the first test checks that clause separately in the CREATE text.
    static const QHash<QString, QString> types{
        {"auto-increment", "INTEGER"},
        {"integer", "INTEGER"},
        {"small integer", "SMALLINT"},
        {"word", "WORD"},
        {"float", "FLOAT"},
        {"Boolean", "BOOLEAN"},
        {"date-time", "DATETIME"},
    };
    // A misspelt type name yields text that matches no declared type, so the layout comparison
    // fails and shows the name.
    return types.value(modelType, QStringLiteral("unknown type ") + modelType);
}

// One expected column. Type holds the data modules' name for the type, which DeclaredType
// translates before the comparison.
struct ExpectedColumn {
    const char* Table;
    const char* Column;
    const char* Type;
};

// The tables of the shared database, column by column in their order.
const std::vector<ExpectedColumn>& ExpectedColumns()
{
    // The order of the entries counts: they are compared with the tables in catalogue order and
    // the columns by position. A column added to the schema needs its entry at the same place
    // here; TTestPoint, for instance, has PNumPoint1 before PNumPoint, and TTestBuf has them the
    // other way round.
    static const std::vector<ExpectedColumn> columns{
        {"TTip", "PIndex", "auto-increment"},
        {"TTip", "PTip", "text 20"},
        {"TTip", "PIdentificator", "text 20"},
        {"TTip", "PMaker", "text 50"},
        {"TTip", "PClassT", "float"},
        {"TTip", "PUnom", "float"},
        {"TTip", "PInom", "float"},
        {"TTip", "PReductRate", "float"},
        {"TTip", "PIdentReductRate", "word"},
        {"TTip", "PPhase", "word"},
        {"TTip", "PEnergy", "word"},
        {"TTip", "PCenaDel", "float"},
        {"TTip", "PImax", "float"},
        {"TTip", "PInstrument", "small integer"},
        {"TTip", "PDiapason", "small integer"},
        {"TTest", "PIndex", "auto-increment"},
        {"TTest", "PNameTable", "text 20"},
        {"TTest", "PDescription", "text 50"},
        {"TTest", "PSensitivityCB", "Boolean"},
        {"TTest", "PSensitivityU", "small integer"},
        {"TTest", "PSensitivityI", "float"},
        {"TTest", "PSensitivityT", "small integer"},
        {"TTest", "PSensitivityTSec", "small integer"},
        {"TTest", "PSensitivityN", "small integer"},
        {"TTest", "PSamochodCB", "Boolean"},
        {"TTest", "PSamochodU", "small integer"},
        {"TTest", "PSamochodI", "float"},
        {"TTest", "PSamochodT", "small integer"},
        {"TTest", "PSamochodTSec", "small integer"},
        {"TTest", "PSamochodN", "small integer"},
        {"TTest", "PCountDeviceCB", "Boolean"},
        {"TTest", "PCountDeviceT", "small integer"},
        {"TTest", "PCountDeviceTSec", "small integer"},
        {"TTest", "PCountDeviceU", "small integer"},
        {"TTest", "PCountDeviceI", "float"},
        {"TTestPoint", "PIndex", "auto-increment"},
        {"TTestPoint", "PSecIndex", "integer"},
        {"TTestPoint", "PNumPoint1", "integer"},
        {"TTestPoint", "PNumPoint", "integer"},
        {"TTestPoint", "PPersentU", "integer"},
        {"TTestPoint", "PPhaseUA", "Boolean"},
        {"TTestPoint", "PPhaseUB", "Boolean"},
        {"TTestPoint", "PPhaseUC", "Boolean"},
        {"TTestPoint", "PPersentI", "float"},
        {"TTestPoint", "PPhaseIA", "Boolean"},
        {"TTestPoint", "PPhaseIB", "Boolean"},
        {"TTestPoint", "PPhaseIC", "Boolean"},
        {"TTestPoint", "PKM", "float"},
        {"TTestPoint", "PLC", "word"},
        {"TTestPoint", "PFrequency", "integer"},
        {"TTestPoint", "PTimeS", "integer"},
        {"TTestPoint", "PMeasureMax", "float"},
        {"TTestPoint", "PMeasureMin", "float"},
        {"TTestPoint", "PCountMeasure", "integer"},
        {"TTestPoint", "PFictive", "Boolean"},
        {"TTestPoint", "PCountRotation", "integer"},
        {"TTestBuf", "PIndex", "auto-increment"},
        {"TTestBuf", "PNumPointBuf", "integer"},
        {"TTestBuf", "PNumPoint", "integer"},
        {"TTestBuf", "PNumPoint1", "integer"},
        {"TTestBuf", "PPersentU", "integer"},
        {"TTestBuf", "PPhaseUA", "Boolean"},
        {"TTestBuf", "PPhaseUB", "Boolean"},
        {"TTestBuf", "PPhaseUC", "Boolean"},
        {"TTestBuf", "PPersentI", "float"},
        {"TTestBuf", "PPhaseIA", "Boolean"},
        {"TTestBuf", "PPhaseIB", "Boolean"},
        {"TTestBuf", "PPhaseIC", "Boolean"},
        {"TTestBuf", "PKM", "float"},
        {"TTestBuf", "PLC", "word"},
        {"TTestBuf", "PFrequency", "integer"},
        {"TTestBuf", "PTimeS", "integer"},
        {"TTestBuf", "PMeasureMax", "float"},
        {"TTestBuf", "PMeasureMin", "float"},
        {"TTestBuf", "PCountMeasure", "integer"},
        {"TTestBuf", "PMode", "integer"},
        {"TTestBuf", "PFictive", "Boolean"},
        {"THand", "PIndex", "auto-increment"},
        {"THand", "PVoltage", "float"},
        {"THand", "PTok", "float"},
        {"THand", "PPerU", "float"},
        {"THand", "PPhaseUA", "Boolean"},
        {"THand", "PPhaseUB", "Boolean"},
        {"THand", "PPhaseUC", "Boolean"},
        {"THand", "PPerI", "float"},
        {"THand", "PPhaseIA", "Boolean"},
        {"THand", "PPhaseIB", "Boolean"},
        {"THand", "PPhaseIC", "Boolean"},
        {"THand", "PKM", "float"},
        {"THand", "PLC", "word"},
        {"THand", "PAngle", "integer"},
        {"THand", "PTimeS", "small integer"},
        {"THand", "PDop", "float"},
        {"THand", "PDopMin", "float"},
        {"THand", "PFreq", "float"},
        {"THand", "PFregIn", "Boolean"},
        {"THand", "PFictive", "Boolean"},
        {"THand", "PPerUProgon", "float"},
        {"THand", "PPerIProgon", "float"},
        {"THand", "PTimeMProgon", "small integer"},
        {"THand", "PTimeSProgon", "small integer"},
        {"THand", "PProgon", "Boolean"},
        {"THand", "PkEnergy", "float"},
        {"THand", "PReductRate", "float"},
        {"TMeasure", "PIndex", "auto-increment"},
        {"TMeasure", "PDate", "date-time"},
        {"TMeasure", "PPointerTip", "integer"},
        {"TMeasure", "PPointerTest", "integer"},
        {"TPositionCH", "PIndex", "auto-increment"},
        {"TPositionCH", "PSecIndex", "integer"},
        {"TPositionCH", "PPositionCh", "integer"},
        {"TPositionCH", "PNumber", "text 15"},
        {"TPositionCH", "PSensitivity", "word"},
        {"TPositionCH", "PSensitivityTimeM", "integer"},
        {"TPositionCH", "PSensitivityPersentU", "integer"},
        {"TPositionCH", "PSensitivityPersentI", "float"},
        {"TPositionCH", "PSensitivityNumPoint", "small integer"},
        {"TPositionCH", "PSamochod", "word"},
        {"TPositionCH", "PSamochodTimeM", "integer"},
        {"TPositionCH", "PSamochodPersentU", "integer"},
        {"TPositionCH", "PSamochodNumPoint", "small integer"},
        {"TPositionCH", "PTotal", "word"},
        {"TPositionCH", "PPosition", "integer"},
        {"TPositionCH", "PCountDevice", "integer"},
        {"TResult", "PIndex", "auto-increment"},
        {"TResult", "PSecIndex", "integer"},
        {"TResult", "PPointNumber", "integer"},
        {"TResult", "PPersentU", "integer"},
        {"TResult", "PPhaseUA", "Boolean"},
        {"TResult", "PPhaseUB", "Boolean"},
        {"TResult", "PPhaseUC", "Boolean"},
        {"TResult", "PPersentI", "float"},
        {"TResult", "PPhaseIA", "Boolean"},
        {"TResult", "PPhaseIB", "Boolean"},
        {"TResult", "PPhaseIC", "Boolean"},
        {"TResult", "PKM", "text 10"}, // six characters cannot hold "-0.866 C"
        {"TResult", "PMeasure", "float"},
        {"TResult", "PSKOMeasure", "float"},
        {"TResult", "PMeasureMax", "float"},
        {"TResult", "PMeasureMin", "float"},
        {"TResult", "PCountMeasure", "integer"},
        {"TResult", "PTimeS", "text 20"},
        {"TResult", "PAngle", "float"}, // 323.13 degrees, as the protocols print it
        {"TResult", "PFictive", "Boolean"},
    };
    return columns;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// directory and the fixed file name cannot collide between tests.
class DatabaseFileTest : public ::testing::Test {
protected:
    // Returns the path of the new file. A second call within one test would meet the file made by
    // the first and throw.
    QString Create(dbtool::DatabaseContent content)
    {
        return dbtool::CreateDatabaseFile(FDir.path(), content);
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(DatabaseFileTest, EmptyDatabaseHasEveryTableColumnByColumn)
{
    const QString path = Create(dbtool::DatabaseContent::Empty);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("LT5192MDB.mdb"));
    Database db(path);
    QStringList expected;
    for (const ExpectedColumn& c : ExpectedColumns()) {
        // Builds the row the query below should give: the first entry becomes
        // "TTip|PIndex|INTEGER|1" and the second "TTip|PTip|VARCHAR(20)|0". The QByteArray makes
        // the test for "PIndex" compare characters, not pointers.
        expected << QStringLiteral("%1|%2|%3|%4")
                        .arg(QLatin1String(c.Table), QLatin1String(c.Column),
                             DeclaredType(QLatin1String(c.Type)),
                             QLatin1String(QByteArray(c.Column) == "PIndex" ? "1" : "0"));
    }
    const QStringList actual = db.Rows(QStringLiteral(
        "SELECT m.name, p.name, p.type, p.pk FROM sqlite_master m, pragma_table_info(m.name) p "
        "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' ORDER BY m.rowid, p.cid"));
    // Joined into one multi-line string, a mismatch is printed as readable lines, so a missing or
    // moved column can be found among the many rows.
    EXPECT_EQ(actual.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    for (const char* table :
         {"TTip", "TTest", "TTestPoint", "TTestBuf", "THand", "TMeasure", "TPositionCH", "TResult"})
        EXPECT_TRUE(db.Value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'")
                                 .arg(QLatin1String(table)))
                        .contains(QStringLiteral("PIndex INTEGER PRIMARY KEY AUTOINCREMENT")))
            << table;

    const QStringList indexed = db.Rows(QStringLiteral(
        "SELECT m.tbl_name, i.name FROM sqlite_master m, pragma_index_info(m.name) i "
        "WHERE m.type = 'index' AND m.sql IS NOT NULL ORDER BY m.tbl_name, i.name"));
    // TTestPoint|PSecIndex stands three times: once for an index on that column alone and once for
    // each of the two composite indexes, whose second columns are PNumPoint and PNumPoint1.
    EXPECT_EQ(
        indexed,
        QStringList({"TMeasure|PPointerTest", "TMeasure|PPointerTip", "TPositionCH|PSecIndex",
                     "TResult|PSecIndex", "TTestPoint|PNumPoint", "TTestPoint|PNumPoint1",
                     "TTestPoint|PSecIndex", "TTestPoint|PSecIndex", "TTestPoint|PSecIndex"}));
    // WAL mode is stored in the database file, so this new connection sees what the creating one
    // set.
    EXPECT_EQ(db.Value(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
}

// The lookups the archive makes for every point it stores read the test's index entries, not every
// point of the test; a statement of the schema run again on its file changes nothing.
TEST_F(DatabaseFileTest, PointLookupsOfATestGoThroughAnIndex)
{
    Database db(Create(dbtool::DatabaseContent::Empty));
    // Plan is a fragment of SQLite's plan text. The first starts at "INDEX", so it matches a plain
    // and a covering index alike. The second demands a covering one: entries of one PSecIndex are
    // sorted by PNumPoint, so the maximum comes from the index without reading the table.
    const struct {
        const char* Lookup;
        const char* Plan;
    } cases[] = {
        {"SELECT 1 FROM TTestPoint WHERE PSecIndex = 1 AND PNumPoint1 = 2 AND PIndex <> 3",
         "INDEX TTestPoint_PSecIndex_PNumPoint1 (PSecIndex=? AND PNumPoint1=?)"},
        {"SELECT max(PNumPoint) FROM TTestPoint WHERE PSecIndex = 1",
         "COVERING INDEX TTestPoint_PSecIndex_PNumPoint (PSecIndex=?)"},
    };
    for (const auto& c : cases) {
        // Each plan row carries id numbers before its description, which is why the check looks
        // for a fragment instead of comparing whole rows.
        const QString plan =
            db.Rows(QStringLiteral("EXPLAIN QUERY PLAN ") + QLatin1String(c.Lookup)).join(u'\n');
        EXPECT_TRUE(plan.contains(QLatin1String(c.Plan))) << c.Lookup << "\n" << plan.toStdString();
    }
    const QString schema = QStringLiteral("SELECT count(*) FROM sqlite_master");
    const QString before = db.Value(schema);
    // A statement that succeeds without result rows gives an empty list. If it failed because the
    // index exists, an "error: " row would break the comparison.
    for (const QString& statement : shared::CompositeIndexStatements())
        EXPECT_EQ(SqliteRows(db.Handle(), statement), QStringList()) << statement.toStdString();
    EXPECT_EQ(db.Value(schema), before);
}

// AUTOINCREMENT remembers the highest key ever used. After keys 1 and 2 and the deletion of 2, the
// next row gets 3; a plain INTEGER PRIMARY KEY would take the largest remaining key plus one and
// hand out 2 again.
TEST_F(DatabaseFileTest, DeletedKeyIsNeverGivenToANewRow)
{
    Database db(Create(dbtool::DatabaseContent::Empty));
    // sqlite3_exec stops at the first statement that fails, and a stop at any of the four leaves
    // keys other than 1 and 3.
    sqlite3_exec(db.Handle(),
                 "INSERT INTO TMeasure (PDate) VALUES (1); INSERT INTO TMeasure (PDate) VALUES (2);"
                 "DELETE FROM TMeasure WHERE PIndex = 2; INSERT INTO TMeasure (PDate) VALUES (3);",
                 nullptr, nullptr, nullptr);
    EXPECT_EQ(db.Rows(QStringLiteral("SELECT PIndex FROM TMeasure ORDER BY PIndex")),
              QStringList({"1", "3"}));
}

TEST_F(DatabaseFileTest, ExistingFileIsNeverOverwritten)
{
    // Has to be the name CreateDatabaseFile chooses itself, or the call would find no file in its
    // way.
    const QString path = QDir(FDir.path()).filePath(QStringLiteral("LT5192MDB.mdb"));
    {
        // The inner block closes the file, so its bytes are on disk before the creation is tried.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Standard Jet DB");
    }
    try {
        Create(dbtool::DatabaseContent::Demo);
        // Reached only when nothing was thrown; without it the test would pass over the missing
        // exception. It records the failure and goes on, so the content is still checked.
        ADD_FAILURE() << "an existing file was accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("Cannot create the database \"%1\": the file exists already").arg(path));
    }
    // The original bytes show that the refused call neither replaced nor truncated the file.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Standard Jet DB"));
}

TEST_F(DatabaseFileTest, MissingDirectoryIsMadeAndAnUnusableOneReported)
{
    // Neither "a" nor "b" exists yet, so more than one level has to be made.
    const QString nested = QDir(FDir.path()).filePath(QStringLiteral("a/b"));
    EXPECT_TRUE(
        QFileInfo::exists(dbtool::CreateDatabaseFile(nested, dbtool::DatabaseContent::Empty)));

    const QString plainFile = QDir(FDir.path()).filePath(QStringLiteral("plain"));
    // The temporary QFile creates an empty file and closes it at the end of the statement. A
    // regular file in the directory's place makes creation fail whatever rights the user running
    // the test has.
    QFile(plainFile).open(QIODevice::WriteOnly);
    EXPECT_THROW(dbtool::CreateDatabaseFile(plainFile, dbtool::DatabaseContent::Empty),
                 EDatabaseError);
}
