// Saving a finished run of 10, 100 and 1,000 points on 3 places: the test window's save through
// the data module's datasets, against inserting the same rows (the run, three places with their
// verdicts, a result per point and place) with prepared sqlite3 statements in one transaction on a
// copy of the same database file.
#include "bench/benchmarks/shown_program.h"
#include "bench/benchmarks/sqlite_peer.h"
#include "bench/data_module.h"
#include "bench/number_dialog.h"
#include "bench/run_window.h"
#include "platform/forms/edits.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

using namespace bench;

namespace {

// Times two ways of storing the same kind of finished run. FillTestBuf supplies the working table
// as SQL text; FinishedRun runs it through the program's own connection and fills in statistics
// and numbers, while PeerSave runs it on a separate database file. Both are set up before the
// timed loops, so an iteration covers the save alone. A macro registers the two sides under
// matching names and pairs them for a ratio. The place count is also written out by hand in Use1
// to Use3 and ENum1 to ENum3, so it cannot be changed here alone.
constexpr int Places = 3;

// A finished run's working table of Points ordinary points.
QByteArray FillTestBuf(int Points)
{
    // The recursive query counts from 1 to Points, and i % 40 * 10 makes the current repeat: point
    // 39 gets 390, point 40 gets 0, point 41 gets 10. The only semicolon stands between the two
    // statements, because FinishedRun splits the text there.
    return QStringLiteral(
               "DELETE FROM TTestBuf;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
               " INSERT INTO TTestBuf (PNumPointBuf, PNumPoint1, PPersentU, PPhaseUA, PPhaseUB,"
               " PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, PLC, PFrequency, PTimeS,"
               " PMeasureMax, PMeasureMin, PCountMeasure, PMode)"
               " SELECT i, i, 100, -1, -1, -1, i % 40 * 10, -1, -1, -1, 0.5, 1, 50, 10, 1, -1, 3,"
               " 0 FROM n")
        .arg(Points)
        .toLatin1();
}

// The bench program after a finished automatic run on three places, its numbers typed.
struct FinishedRun {
    explicit FinishedRun(int Points)
    {
        if (!Shown.Running)
            return;
        for (const QString& sql : QString::fromLatin1(FillTestBuf(Points)).split(u';'))
            DM->ADOConnection1->Execute(sql);
        Session->SetWorkMode(AutomaticVerification);
        Session->Run.Use1 = Session->Run.Use2 = Session->Run.Use3 = 1;
        // Runs from 0 to Points inclusive, so 10 points append 11 entries and the index equals the
        // point number, with entry 0 in front.
        for (int point = 0; point <= Points; ++point) {
            TPointStats stats;
            for (int place = 1; place <= Places; ++place) {
                // Two different values per place give a spread as well as a mean: point 10 gets
                // 0.1 and 0.2, mean 0.15.
                stats.Add(place, 0.01 * point);
                stats.Add(place, 0.02 * point);
            }
            Session->Run.PointStats.append(stats);
        }
        FNumber->ENum1->SetText(QStringLiteral("0012345"));
        FNumber->ENum2->SetText(QStringLiteral("0012346"));
        FNumber->ENum3->SetText(QStringLiteral("0012347"));
        // The rows above went in by direct SQL, behind the datasets, so each is reopened to read
        // its table afresh. The property belongs to the recordset and is therefore set after Open.
        for (TADODataSet* dataSet :
             {DM->ADOTestBuf, DM->ADOMeasure, DM->ADOPositionCH, DM->ADOResult}) {
            dataSet->Close();
            dataSet->Open();
            dataSet->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
        }
    }

    // Being a member, it is built before the constructor's body uses the windows and destroyed
    // after the body of any destructor.
    ShownProgram Shown;
};

template <int Points> void SaveResults(benchmark::State& State)
{
    FinishedRun run(Points);
    if (!run.Shown.Running) {
        State.SkipWithError("the bench program did not start");
        return;
    }
    for (auto _ : State)
        if (!FTest->SaveResults())
            State.SkipWithError("the save failed");
}

// The same rows as plain SQL on the copy: prepared statements, one transaction.
class PeerSave {
public:
    explicit PeerSave(int Points)
    {
        const QString path =
            dbtool::CreateDatabaseFile(FFolder.path(), dbtool::DatabaseContent::Demo);
        sqlite3_open(path.toUtf8().constData(), &FDb);
        Exec(FDb, "PRAGMA journal_mode=WAL");
        Exec(FDb, FillTestBuf(Points).constData());
        FRun = Prepare(FDb, "INSERT INTO TMeasure (PDate, PPointerTip, PPointerTest)"
                            " VALUES (46000.5, 1, 1)");
        FPlace = Prepare(FDb, "INSERT INTO TPositionCH (PSecIndex, PPositionCh, PNumber)"
                              " VALUES (?, ?, ?)");
        FTotal = Prepare(FDb, "UPDATE TPositionCH SET PTotal = 1 WHERE PIndex = ?");
        FPoints = Prepare(FDb, "SELECT PNumPointBuf, PPersentU, PPhaseUA, PPhaseUB, PPhaseUC,"
                               " PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, PTimeS,"
                               " PMeasureMax, PMeasureMin, PCountMeasure FROM TTestBuf"
                               " WHERE PMode = 0");
        // Sixteen parameters: 1 is the place's key, 2 to 10 the point's number and settings, 11
        // and 12 the mean and deviation, 13 the time, 14 to 16 the limits and count. PKM and
        // PAngle are literals and take no parameter number.
        FResult = Prepare(
            FDb, "INSERT INTO TResult (PSecIndex, PPointNumber, PPersentU, PPhaseUA, PPhaseUB,"
                 " PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, PMeasure,"
                 " PSKOMeasure, PTimeS, PAngle, PMeasureMax, PMeasureMin, PCountMeasure)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0.5 L', ?, ?, ?, 60, ?, ?, ?)");
    }
    ~PeerSave()
    {
        // Statements go first, since sqlite3_close refuses a connection that still has unfinalized
        // ones.
        for (sqlite3_stmt* statement : {FRun, FPlace, FTotal, FPoints, FResult})
            sqlite3_finalize(statement);
        sqlite3_close(FDb);
    }

    void Save()
    {
        Exec(FDb, "BEGIN");
        StepDone(FRun);
        // Read before the places are inserted, because each later insert on this connection
        // replaces the last rowid.
        const sqlite3_int64 run = sqlite3_last_insert_rowid(FDb);
        for (int place = 1; place <= Places; ++place) {
            sqlite3_bind_int64(FPlace, 1, run);
            sqlite3_bind_int(FPlace, 2, place);
            sqlite3_bind_text(FPlace, 3, "0012345", -1, SQLITE_STATIC);
            StepDone(FPlace);
            // Kept for the results and the closing update; the first result insert would overwrite
            // it.
            const sqlite3_int64 position = sqlite3_last_insert_rowid(FDb);
            while (sqlite3_step(FPoints) == SQLITE_ROW) {
                sqlite3_bind_int64(FResult, 1, position);
                // The working table's columns, then the mean and deviation.
                for (int c = 0; c < 9; ++c)
                    sqlite3_bind_value(FResult, c + 2, sqlite3_column_value(FPoints, c));
                // Select columns 0 to 8 went to parameters 2 to 10. Columns 9 and 10, PKM and
                // PTimeS, are not copied: the first is a literal in the insert, the second is
                // bound as text below.
                sqlite3_bind_double(FResult, 11, 0.123);
                sqlite3_bind_double(FResult, 12, 0.005);
                sqlite3_bind_text(FResult, 13, "10", -1, SQLITE_STATIC);
                for (int c = 11; c < 14; ++c)
                    sqlite3_bind_value(FResult, c + 3, sqlite3_column_value(FPoints, c));
                StepDone(FResult);
            }
            // Rewinds the select so that the next place reads the points from the first row again.
            sqlite3_reset(FPoints);
            sqlite3_bind_int64(FTotal, 1, position);
            StepDone(FTotal);
        }
        Exec(FDb, "COMMIT");
    }

private:
    // Declared before the connection; the folder is removed only after the destructor's body has
    // closed the database in it.
    QTemporaryDir FFolder;
    sqlite3* FDb = nullptr;
    sqlite3_stmt* FRun;
    sqlite3_stmt* FPlace;
    sqlite3_stmt* FTotal;
    sqlite3_stmt* FPoints;
    sqlite3_stmt* FResult;
};

template <int Points> void PreparedStatementsPeer(benchmark::State& State)
{
    PeerSave peer(Points);
    // Every pass adds a new run with 3 places and 3 * Points results, so the tables grow over the
    // iterations.
    for (auto _ : State)
        peer.Save();
}

// #Points turns the argument into text as written, so 10 yields "SaveResults10". The ratio refers
// to the benchmarks by these names, so both spellings must stay equal, and the argument must be a
// plain number.
#define LT_SAVE_BENCHMARKS(Points)                                                                 \
    BENCHMARK_TEMPLATE(SaveResults, Points)                                                        \
        ->Name("SaveResults" #Points)                                                              \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_TEMPLATE(PreparedStatementsPeer, Points)                                             \
        ->Name("PreparedStatements" #Points)                                                       \
        ->Unit(benchmark::kMillisecond);                                                           \
    LT_MEDIAN_RATIO("SaveResults of " #Points " points on 3 places / prepared statements",         \
                    "SaveResults" #Points, "PreparedStatements" #Points)
LT_SAVE_BENCHMARKS(10);
LT_SAVE_BENCHMARKS(100);
LT_SAVE_BENCHMARKS(1000);

} // namespace
