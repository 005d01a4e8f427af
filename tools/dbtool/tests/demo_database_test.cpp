/*
 * Makes a demo database in a temporary directory and queries it with statements written for Jet,
 * which pass through TranslateJetSql before SQLite runs them. The tests compare the stored rows
 * with the tables in the demo data, look for links without a parent, and run a list of program
 * statements against expected row counts. The last test starts the finished tool as a separate
 * process and checks its exit codes and messages. Each fixture test gets its own database, so
 * changes made by one are not seen by another.
 */
#include "tools/dbtool/database_file.h"

#include "platform/db/jet_sql.h"
#include "platform/rtl/exceptions.h"
#include "tools/dbtool/tests/sqlite_rows.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// The demo database, opened as the programs open it: statements pass the Jet translator.
class DemoDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dbtool::CreateDatabaseFile(FDir.path(), dbtool::DatabaseContent::Demo);
        sqlite3* db = nullptr;
        // Opened without the create flag, so a missing file fails here instead of yielding an
        // empty database.
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        FDb.reset(db);
        // Supplies DateValue to this connection; the date conditions in the statements below call
        // it.
        RegisterDateValue(db);
    }

    // Runs a statement written for Jet; answers its rows, columns joined by '|', or the error.
    QStringList Rows(const QString& jet, int parameter = 0)
    {
        QString sql;
        try {
            sql = TranslateJetSql(jet);
        } catch (const Exception& e) {
            // A failed translation comes back as a row, so the reason appears in the output of the
            // comparison that fails.
            return {QStringLiteral("error: ") + e.Message()};
        }
        return SqliteRows(FDb.get(), sql, parameter);
    }

    // The first row only; an empty string when there are none.
    QString Value(const QString& sql) { return Rows(sql).value(0); }

    // Declared before FDb so that it is destroyed after it: the connection is closed by the time
    // the directory is removed.
    QTemporaryDir FDir;
    std::unique_ptr<sqlite3, CloseDatabase> FDb;
};

} // namespace

TEST_F(DemoDatabaseTest, HoldsTypesProgramsHandRowAndStoredRuns)
{
    EXPECT_EQ(Rows("select PInstrument, count(*) from TTip group by PInstrument"),
              QStringList({"1|3", "2|2"}));
    EXPECT_EQ(
        Rows(
            "select PNameTable, PSensitivityCB, PSensitivityN, PSamochodCB, PSamochodN from TTest"),
        QStringList({"Поверка 1ф|-1|0|-1|7", "Поверка 3ф|-1|4|0|0"}));
    // Program 2 jumps from point 3 to 5, so the list of numbers is checked as well as the count.
    EXPECT_EQ(Rows("select PSecIndex, count(*), group_concat(PNumPoint1) from TTestPoint group by "
                   "PSecIndex"),
              QStringList({"1|6|1,2,3,4,5,6", "2|4|1,2,3,5"}));
    EXPECT_EQ(Value("select count(*) from THand"), "1");
    // The schema makes this table but the demo data leaves it empty; ProgramStatementsRun fills it
    // itself.
    EXPECT_EQ(Value("select count(*) from TTestBuf"), "0");
    // The type must be real: the whole part counts days and the fraction is the time, so 14:00
    // shows as .5833333333.
    EXPECT_EQ(
        Rows("select PIndex, typeof(PDate), PDate from TMeasure"),
        QStringList({"1|real|37681.4375", "2|real|37682.5833333333", "3|real|37685.3854166667"}));
    EXPECT_EQ(
        Rows("select PSecIndex, group_concat(PPositionCh) from TPositionCH group by PSecIndex"),
        QStringList({"1|1,2", "2|1,2,3", "3|1"}));
    // Run 1 has 2 places with 6 points, run 2 has 3 with 4, and run 3 has 1 with 6: 12 + 12 + 6 =
    // 30.
    EXPECT_EQ(Value("select count(*) from TResult"), "30");
    // Place key 3 is the first place of run 2, because run 1 took keys 1 and 2. That run used
    // program 2, whose four points give four different texts, sorted here as text.
    EXPECT_EQ(Rows("select distinct PKM from TResult where PSecIndex = 3 order by PKM"),
              QStringList({"-0.866 C", "0.5 L", "0.8 C", "1"}));
}

TEST_F(DemoDatabaseTest, EveryLinkFindsItsParent)
{
    // Each query counts child rows whose link matches no parent key. The demo data works its links
    // out by counting rows, so a link past the end of its parent table shows up here.
    const char* orphans[] = {
        "select count(*) from TTestPoint where PSecIndex not in (select PIndex from TTest)",
        "select count(*) from TMeasure where PPointerTip not in (select PIndex from TTip)",
        "select count(*) from TMeasure where PPointerTest not in (select PIndex from TTest)",
        "select count(*) from TPositionCH where PSecIndex not in (select PIndex from TMeasure)",
        "select count(*) from TResult where PSecIndex not in (select PIndex from TPositionCH)",
    };
    for (const char* query : orphans)
        EXPECT_EQ(Value(query), "0") << query;
}

// The statements the two programs send, with the values they would put in, each run once in this
// order on the demo database; the answer is the number of rows (or the first row for a single
// value).
TEST_F(DemoDatabaseTest, ProgramStatementsRun)
{
    // Measurements joined to places and results, one row per result: 30 without a condition. From
    // DateValue("02.03.2003"), day before month, runs 2 and 3 remain, which gives 12 + 6 = 18.
    const QString j2 =
        "(TMeasure INNER JOIN TPositionCH ON TMeasure.PIndex = TPositionCH.PSecIndex)INNER JOIN "
        "TResult ON (TPositionCH.PIndex = TResult.PSecIndex)";
    // Limits the join to run 1, which has 12 results. A DISTINCT select that names neither the
    // place nor the measured value merges its two places into 6 rows; one that names the place
    // keeps all 12.
    const QString groupFrom =
        "from (TMeasure INNER JOIN TPositionCH ON TMeasure.PIndex = TPositionCH.PSecIndex)\n"
        "INNER JOIN TResult ON (TPositionCH.PIndex = TResult.PSecIndex)\n"
        "where (TMeasure.PIndex=1)\n";
    // The cases share one database and their order matters: TTestBuf is cleared, then filled with
    // the six points of program 1, then read back.
    const struct {
        // Written in Jet's dialect, odd spacing and mixed case included. "Delete * from", for
        // instance, is no SQLite syntax and runs only after translation.
        QString statement;
        // Statements that change data return no rows, so the Delete and the Insert expect 0. The
        // query bounded by -0.3 and 0.3 expects 4: place 1 of run 1 has the means 0.5, -0.3, 0,
        // 0.3, -0.5 and -0.2, and both bounds are included. Queries that leave tables unjoined
        // multiply rows, and DISTINCT brings them back to 3 dates or 6 numbers.
        qsizetype rows;
        // The value for a "?" in the statement; the one case that has it asks for run 2 and gets
        // one row.
        int parameter = 0;
    } cases[] = {
        {"select * from TTip", 5},
        {"select * from TTest", 2},
        {"select * from THand", 1},
        {"select * from TMeasure", 3},
        {"select * from TPositionCH", 6},
        {"select *  from TResult", 30},
        {"Delete * from TTestBuf", 0},
        {"Insert INTO TTestBuf select  TTestPoint.PNumPoint,  TTestPoint.PNumPoint1,  "
         "TTestPoint.PPersentU,  "
         "TTestPoint.PPhaseUA,  TTestPoint.PPhaseUB,  TTestPoint.PPhaseUC,  TTestPoint.PPersentI,  "
         "TTestPoint.PPhaseIA,  TTestPoint.PPhaseIB,  TTestPoint.PPhaseIC,  TTestPoint.PKM,  "
         "TTestPoint.PLC,  "
         "TTestPoint.PFrequency,  TTestPoint.PTimeS,  TTestPoint.PMeasureMax,  "
         "TTestPoint.PMeasureMin,  "
         "TTestPoint.PCountMeasure from TTestPoint where (TTestPoint.PSecIndex=1)",
         0},
        {"select * from TTestBuf", 6},
        {"select * from TTestBuf where TTestBuf.PMode=1", 0},
        {"Select PIndex from TTestBuf where (PMode=1) or (PMode=2)", 0},
        {"select TMeasure.PIndex, TMeasure.PDate, TMeasure.PPointerTip, TMeasure.PPointerTest, "
         "TTip.PTip, "
         "TTip.PIdentificator, TTip.PInstrument, TTest.PNameTable  from TTip, TTest,TMeasure where "
         "(TMeasure.PPointerTip = TTip.PIndex)   and (TMeasure.PPointerTest=TTest.PIndex)",
         3},
        {"select TMeasure.PIndex, TMeasure.PDate, TMeasure.PPointerTip, "
         "TMeasure.PPointerTest,TTip.PTip, "
         "TTip.PIdentificator, TTest.PNameTable  from TTip, TTest,TMeasure where "
         "(TMeasure.PPointerTip = "
         "TTip.PIndex)   and (TMeasure.PPointerTest=TTest.PIndex) and (TMeasure.PIndex=?)",
         1, 2},
        {"select DISTINCT  TTip.Pindex,TTip.PTip, TTip.PIdentificator  from TTip,Tmeasure  where "
         "(TMeasure.PPointerTip = TTip.PIndex)   ",
         2},
        {"Select DISTINCT  PNumber from TPositionCH", 6},
        {"Select PIndex from TTip where \n(PTip=\"ДЕМО-1Ф\") and (PIdentificator=\"И1\")\n", 1},
        {"Select PIndex from TTestPoint where \n(PNumPoint1=0)\nand (PSecIndex=1)\n", 0},
        {"Select PNumPoint1 from TTestPoint where \n (PSecIndex=1) and (PIndex<>0)\n and "
         "(PNumPoint1=3)\n",
         1},
        {"Select max(PNumPoint) as [1] from TTestPoint", 1},
        {"Select PIndex from TMeasure where \n(PPointerTest=1)\n", 2},
        {" Select  DISTINCT TMeasure.PDate  From TMeasure ", 3},
        {" Select TMeasure.PDate ,TPositionCH.PNumber ,TResult.PMeasure  From " + j2 +
             " Where (TMeasure.PDate >= DateValue(\"02.03.2003\"))",
         18},
        {" Select TMeasure.PDate ,TTip.PTip ,TTest.PNameTable ,TPositionCH.PNumber "
         ",TResult.PMeasure  From " +
             j2 +
             ",TTip ,TTest  Where ((TMeasure.PDate >= DateValue(\"01.03.2003\")) and "
             "(TMeasure.PDate <= "
             "DateValue(\"03.03.2003\"))) and ((TResult.PMeasure >=-0.3) and (TResult.PMeasure <= "
             "0.3)) and "
             "(TMeasure.PPointerTip = 1) and (TPositionCh.PNumber = \"0012345\") and "
             "(TPositionCh.PTotal =1) and "
             "(TMeasure.PPointerTip = TTip.PIndex) and (TMeasure.PPointerTest=TTest.PIndex)",
         4},
        {" Select  DISTINCT TPositionCH.PNumber  From TMeasure, TPositionCH Where (TMeasure.PDate "
         "<= "
         "DateValue(\"05.03.2003\"))",
         6},
        {" Select  DISTINCT TMeasure.PDate ,TTip.PTip  From TMeasure ,TResult ,TTip  Where "
         "(TResult.PMeasure < 0) "
         "and (TMeasure.PPointerTip = TTip.PIndex)",
         3},
        {"select  DISTINCT TMeasure.PIndex, "
         "TPositionCH.PSensitivity,\nTPositionCH.PSensitivityTimeM,\n"
         "TPositionCH.PSensitivityPersentU, TPositionCH.PSensitivityPersentI, "
         "\nTPositionCH.PSensitivityNumPoint, "
         "TPositionCH.PSamochod, \nTPositionCH.PSamochodTimeM, \nTPositionCH.PSamochodPersentU, "
         "TPositionCH.PSamochodNumPoint,\nTResult.PPointNumber, TResult.PPersentU, "
         "\nTResult.PPersentI, "
         "TResult.PKM,\nTResult.PPhaseUA, TResult.PPhaseUB,\nTResult.PPhaseUC, TResult.PPhaseIA,\n"
         "TResult.PPhaseIB, TResult.PPhaseIC,\nTResult.PAngle, "
         "TResult.PPersentU,\nTResult.PTimeS,\n"
         "TResult.PMeasureMax, TResult.PMeasureMin,\nTResult.PCountMeasure \n" +
             groupFrom,
         6},
        {"select  DISTINCT TMeasure.PIndex, TPositionCH.PPositionCh, TPositionCH.PNumber, \n"
         "TPositionCH.PSamochod, TPositionCH.PSensitivity,\n"
         "TPositionCH.PSensitivityNumPoint,TPositionCH.PSamochodNumPoint\n"
         "from (TMeasure INNER JOIN TPositionCH ON TMeasure.PIndex = TPositionCH.PSecIndex)\n"
         "where (TMeasure.PIndex=1)\n",
         2},
        {"select  DISTINCT TMeasure.PIndex, TPositionCH.PPositionCH, TPositionCH.PNumber,\n"
         "TResult.PPointNumber,TResult.PMeasure, TResult.PSKOMeasure \n" +
             groupFrom,
         12},
        // The select and from parts of the table export, which name columns only it reads.
        {"Select PPointNumber,PMeasure,PMeasureMax  from TResult where PSecIndex=1", 6},
        {"Select PPosition,PNumber,PSensitivity,PSamochod,PCountDevice,PTotal  from TPositionCH "
         "where PSecIndex=1",
         2},
        {"select TMeasure.PDate, TTip.PTip, TTip.PIdentificator, TTest.PNameTable  from TTip, "
         "TTest,TMeasure where "
         "(TMeasure.PPointerTip = TTip.PIndex)   and (TMeasure.PPointerTest=TTest.PIndex)",
         3},
        {"Select "
         "PTip,PIdentificator,PMaker,PClassT,PReductRate,PUnom,PInom,PPhase,PEnergy,PImax,PCenaDel "
         " from TTip ",
         5},
        {"Select "
         "PNameTable,PDescription,PSensitivityCB,PSensitivityT,PSensitivityTSec,PSensitivityU,"
         "PSensitivityI,"
         "PSamochodCB,PSamochodT,PSamochodTSec,PSamochodU,PSamochodI,PCountDeviceCB,PCountDeviceT,"
         "PCountDeviceTSec,"
         "PCountDeviceU,PCountDeviceI  from TTest ",
         2},
        {"Select "
         "PPersentU,PPhaseUA,PPhaseUB,PPhaseUC,PPersentI,PPhaseIA,PPhaseIB,PPhaseIC,PKM,"
         "PCountRotation,"
         "PMeasureMax  from TTestPoint where PSecIndex=2",
         4},
    };
    for (const auto& c : cases) {
        // A mismatch is reported with the statement and its rows, and the loop goes on, so one run
        // shows every case that differs.
        const QStringList rows = Rows(c.statement, c.parameter);
        EXPECT_EQ(rows.size(), c.rows) << c.statement.toStdString() << "\n"
                                       << rows.join(u'\n').toStdString();
    }
    // The copied points kept their values in the like-named columns.
    EXPECT_EQ(Value("select group_concat(PNumPoint1 || ':' || PKM || ':' || PLC || ':' || "
                    "PPhaseUA) from TTestBuf"),
              "1:1.0:0:-1,2:1.0:0:-1,3:1.0:0:-1,4:0.5:1:-1,5:0.8:2:-1,6:1.0:0:-1");
    // The case above counted only the row; this checks its value, the highest running number over
    // both programs.
    EXPECT_EQ(Value("Select max(PNumPoint) as [1] from TTestPoint"), "10");
}

// Covers the command line itself. The runs share one directory, and their order counts: "demo" is
// refused because "create" has already made the file.
TEST(DbTool, MakesTheFileAndRefusesBadUse)
{
    QTemporaryDir dir;
    // Starts the tool, waits up to 30 seconds for it to end and returns its exit code. Standard
    // error is copied out only when the caller passes a string, replacing what that held.
    const auto run = [](const QStringList& args, QString* errors = nullptr) {
        QProcess process;
        process.start(QStringLiteral(DBTOOL_PROGRAM), args);
        process.waitForFinished(30000);
        if (errors)
            *errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    };
    QString errors;
    // The directory is missing, so the tool prints its usage and makes nothing.
    EXPECT_EQ(run({"demo"}, &errors), 2);
    EXPECT_TRUE(errors.startsWith("usage: lt5192-dbtool create DIR | demo DIR"));
    EXPECT_EQ(run({"create", dir.path()}), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("LT5192MDB.mdb")));
    // Exit code 1 tells a failed creation from the 2 of a wrong command line.
    EXPECT_EQ(run({"demo", dir.path()}, &errors), 1);
    EXPECT_TRUE(errors.contains("the file exists already")) << errors.toStdString();
}
