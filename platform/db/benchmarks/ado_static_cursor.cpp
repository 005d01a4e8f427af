// The static cursor against the floor of reading the same rows with a plain sqlite3_step loop:
// opening and walking TResult with 1,000,000 rows, and moving a master over 10,000 runs while a
// detail follows it. Prints the ratio of the medians of the cursor and the floor after the table,
// and of the peak resident size of one opening and walk against one floor loop, each measured in
// a child run of this binary over the parent's file (in one process the allocator keeps what the
// other side took).
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/sqlite_statement.h"
#include "testing/benchmark_main.h"
#include "testing/resident_memory.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// Serves both as the number of rows inserted into TResult and as the count that each walk over
// them must reach.
const int ResultRows = BenchmarkSize(1000000, 10000);
const int Runs = BenchmarkSize(10000, 100);
// Detail rows for each master row: TPositionCH gets Runs * 3 rows, and every move of the master
// must find exactly 3.
constexpr int PlacesPerRun = 3;

// Environment variable that carries the path of the parent's database; its presence is also what
// marks a process as a child run.
const char* const ChildFileVariable = "LT_STATIC_CURSOR_BENCHMARK_CHILD_FILE";

void Exec(sqlite3* Db, const char* Sql)
{
    char* error = nullptr;
    // A failed script ends the process, as figures taken over a half-built database would mean
    // nothing.
    if (sqlite3_exec(Db, Sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

// The benchmark database, made once per process.
class Database {
public:
    static Database& Instance()
    {
        // The function-local static builds the database on the first call, so the first benchmark
        // that asks for the path pays for it.
        static Database database;
        return database;
    }
    const QString& Path() const { return FPath; }

private:
    Database()
    {
        // A child opens the parent's file and fills no tables, so building the data cannot raise
        // the peak that it reports.
        if (const char* parentFile = std::getenv(ChildFileVariable)) {
            FPath = QString::fromLocal8Bit(parentFile);
            return;
        }
        FPath = QDir(FDir.path()).filePath(QStringLiteral("bench.db"));
        sqlite3* db = nullptr;
        sqlite3_open(FPath.toUtf8().constData(), &db);
        // Recursive counters fill the tables inside one transaction, which spares a commit for
        // each statement. TMeasure gets the keys 1 to Runs. TPositionCH counts i from 0 to Runs *
        // 3 - 1 and stores 1 + i / 3 as PSecIndex: i = 3, 4 and 5 all give 2, so every master key
        // owns exactly three detail rows. The space in "i % 10" matters, because QString::arg
        // takes a percent sign directly followed by a digit as a place marker.
        const QByteArray script =
            QStringLiteral(
                "PRAGMA journal_mode=WAL;"
                "CREATE TABLE TResult (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PSecIndex INTEGER,"
                " PPointNumber INTEGER, PPersentU INTEGER, PPhaseUA BOOLEAN, PPhaseUB BOOLEAN,"
                " PPhaseUC BOOLEAN, PPersentI FLOAT, PPhaseIA BOOLEAN, PPhaseIB BOOLEAN,"
                " PPhaseIC BOOLEAN, PKM VARCHAR(10), PMeasure FLOAT, PSKOMeasure FLOAT,"
                " PMeasureMax FLOAT, PMeasureMin FLOAT, PCountMeasure INTEGER, PTimeS VARCHAR(20),"
                " PAngle INTEGER, PFictive BOOLEAN);"
                "CREATE INDEX TResult_PSecIndex ON TResult (PSecIndex);"
                "CREATE TABLE TMeasure (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PDate DATETIME,"
                " PPointerTip INTEGER, PPointerTest INTEGER);"
                "CREATE TABLE TPositionCH (PIndex INTEGER PRIMARY KEY AUTOINCREMENT,"
                " PSecIndex INTEGER, PPositionCh INTEGER, PNumber VARCHAR(15));"
                "CREATE INDEX TPositionCH_PSecIndex ON TPositionCH (PSecIndex);"
                "BEGIN;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                " INSERT INTO TResult (PSecIndex, PPointNumber, PPersentU, PPhaseUA, PPhaseUB,"
                " PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, PMeasure, PSKOMeasure,"
                " PMeasureMax, PMeasureMin, PCountMeasure, PTimeS, PAngle, PFictive)"
                " SELECT i / 10, i % 10, 100, -1, -1, 0, i % 400, -1, 0, -1, '0.5 L',"
                " (i % 997) / 500.0, 0.012, 2, -2, 5, '10', 60, 0 FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
                " INSERT INTO TMeasure (PDate, PPointerTip, PPointerTest)"
                " SELECT 46000 + i / 10.0, 1 + i % 5, 1 + i % 2 FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %3)"
                " INSERT INTO TPositionCH (PSecIndex, PPositionCh, PNumber)"
                " SELECT 1 + i / 3, 1 + i % 3, 'N' || i FROM n;"
                "COMMIT;")
                .arg(ResultRows)
                .arg(Runs)
                .arg(Runs * PlacesPerRun - 1)
                .toUtf8();
        Exec(db, script.constData());
        sqlite3_close(db);
    }

    // Deletes the directory and the database in it when the static object is destroyed. In a child
    // it is a separate, empty directory, so the parent's file outlives the child.
    QTemporaryDir FDir;
    QString FPath;
};

QString ConnectionString()
{
    // Asking for the string goes through Database::Instance, so the file exists before a
    // connection uses it.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Share Deny None")
        .arg(Database::Instance().Path());
}

// The floor: every column of every row read in its own storage form.
void StepLoop(benchmark::State& State, sqlite3* Db)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(Db, "select * from TResult", -1, &statement, nullptr);
    int rows = 0;
    double sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            // Reading each value in its stored type avoids conversions and keeps the floor low.
            // NULL falls to the default branch and adds nothing.
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                sum += double(sqlite3_column_int64(statement, c));
                break;
            case SQLITE_FLOAT:
                sum += sqlite3_column_double(statement, c);
                break;
            case SQLITE_TEXT:
                sum += sqlite3_column_bytes(statement, c);
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    // Keeps the sum observable, so the compiler cannot drop the column reads that feed it.
    benchmark::DoNotOptimize(sum);
    // The count also exposes a failed prepare or step, since either ends the loop early.
    if (rows != ResultRows)
        State.SkipWithError("wrong row count");
}

void BM_StepLoopFloor(benchmark::State& State)
{
    sqlite3* db = nullptr;
    // The file is built, if need be, and opened outside the timed loop, so only preparing,
    // stepping and finalizing are measured.
    sqlite3_open(Database::Instance().Path().toUtf8().constData(), &db);
    for (auto _ : State)
        StepLoop(State, db);
    sqlite3_close(db);
}
BENCHMARK(BM_StepLoopFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening reads every row into memory; the walk reads every field of every row.
void OpenAndWalk(benchmark::State& State, TADODataSet* Results)
{
    Results->Open();
    int rows = 0;
    const int fields = Results->GetFieldCount();
    for (Results->First(); !Results->GetEof(); Results->Next(), ++rows)
        for (int f = 0; f < fields; ++f)
            benchmark::DoNotOptimize(Results->GetFields()->Fields(f)->GetValue());
    if (rows != ResultRows)
        State.SkipWithError("wrong row count");
    // Closing is part of the timed pass, and it is what makes Open read all the rows again in the
    // next iteration.
    Results->Close();
}

// The result rows of the benchmark's file through a dataset of its own connection.
struct ResultsDataSet {
    // Must stay declared before Results: members are initialized in declaration order, and the
    // initializer of Results hands over the address of Owner.
    TComponent Owner{nullptr};
    TADODataSet* Results = new TADODataSet(&Owner);

    ResultsDataSet()
    {
        auto* connection = new TADOConnection(&Owner);
        connection->SetConnectionString(ConnectionString());
        Results->SetConnection(connection);
        Results->SetCommandText(QStringLiteral("select * from TResult"));
    }
};

void BM_StaticCursorOpenAndWalk(benchmark::State& State)
{
    ResultsDataSet dataSet;
    for (auto _ : State)
        OpenAndWalk(State, dataSet.Results);
}
BENCHMARK(BM_StaticCursorOpenAndWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

// In a child run: one side once, then the peak resident size of the whole process.
void PeakOfFloorInChild(benchmark::State& State)
{
    sqlite3* db = nullptr;
    sqlite3_open(Database::Instance().Path().toUtf8().constData(), &db);
    for (auto _ : State)
        StepLoop(State, db);
    sqlite3_close(db);
    // VmHWM is the Linux high-water mark of resident memory. It does not drop when memory is
    // released, so reading it after the connection is closed still gives the peak of the loop.
    std::printf("%s %ld\n", PeakGrowthMarker, ResidentKb("VmHWM:"));
    std::fflush(stdout);
}

void PeakOfCursorInChild(benchmark::State& State)
{
    ResultsDataSet dataSet;
    for (auto _ : State)
        OpenAndWalk(State, dataSet.Results);
    // Uses the same marker and measure as the floor's child, which keeps the two peaks comparable.
    std::printf("%s %ld\n", PeakGrowthMarker, ResidentKb("VmHWM:"));
    std::fflush(stdout);
}

// The lambda runs during static initialization, and its registration is the point; the bool is
// just a place to hang it on. Without the variable nothing is registered, so a normal run does not
// contain these two benchmarks. One iteration keeps the peak that of a single pass.
[[maybe_unused]] const bool ChildrenRegistered = [] {
    if (!std::getenv(ChildFileVariable))
        return false;
    benchmark::RegisterBenchmark("FloorPeakChild", PeakOfFloorInChild)->Iterations(1);
    benchmark::RegisterBenchmark("CursorPeakChild", PeakOfCursorInChild)->Iterations(1);
    return true;
}();

void PeakResident(benchmark::State& State, const char* ChildBenchmark)
{
    for (auto _ : State) {
        // Evaluating the path builds the database in the parent before the child starts. The
        // result of interest is the peak_kb counter, not the time, which mostly covers running the
        // child process.
        const long peak =
            PeakGrowthInChild(ChildBenchmark, ChildFileVariable, Database::Instance().Path());
        if (peak < 0)
            State.SkipWithError("the child run failed");
        State.counters["peak_kb"] = double(peak);
    }
}
// The name set here is the one the ratio at the end of the file looks up, so the two must change
// together.
BENCHMARK_CAPTURE(PeakResident, Cursor, "CursorPeakChild")
    ->Name("CursorPeakResident")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(PeakResident, Floor, "FloorPeakChild")
    ->Name("FloorPeakResident")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Each move of the master re-reads the detail's rows of that run; the time is per move.
void BM_MasterDetailSwitch(benchmark::State& State)
{
    TComponent owner(nullptr);
    auto* connection = new TADOConnection(&owner);
    connection->SetConnectionString(ConnectionString());
    auto* runs = new TADODataSet(&owner);
    runs->SetConnection(connection);
    runs->SetCommandText(QStringLiteral("select * from TMeasure"));
    auto* source = new TDataSource(&owner);
    source->SetDataSet(runs);
    auto* places = new TADODataSet(&owner);
    places->SetConnection(connection);
    places->SetCommandText(QStringLiteral("select * from TPositionCH"));
    places->SetDataSource(source);
    // PIndex of the master is paired with PSecIndex of the detail. The master's keys run from 1 to
    // Runs, and each has its three rows in TPositionCH.
    places->SetMasterFields(QStringLiteral("PIndex"));
    places->SetIndexFieldNames(QStringLiteral("PSecIndex"));
    runs->Open();
    places->Open();
    for (auto _ : State) {
        runs->Next();
        // Wraps round so that every iteration has a row to move to. Open leaves the master on row
        // 1, so with 10,000 runs the first 9,999 moves reach rows 2 to 10,000 and the last one
        // meets the end and returns to row 1.
        if (runs->GetEof())
            runs->First();
        // Checking the count inside the loop makes sure that the detail has followed the master
        // before the move counts as done.
        if (places->GetRecordCount() != PlacesPerRun)
            State.SkipWithError("wrong detail count");
    }
    State.counters["runs"] = Runs;
}
BENCHMARK(BM_MasterDetailSwitch)->Unit(benchmark::kMicrosecond)->Iterations(Runs);

LT_MEDIAN_RATIO("static cursor open + walk 1,000,000 rows / raw step loop",
                "BM_StaticCursorOpenAndWalk", "BM_StepLoopFloor");
// The last argument names the counter that PeakResident fills, so this ratio compares memory and
// not time.
LT_MEDIAN_RATIO("peak resident size of one open + walk / of one step loop (child runs)",
                "CursorPeakResident", "FloorPeakResident", "peak_kb");

} // namespace
