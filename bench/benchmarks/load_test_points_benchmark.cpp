// Loading a 120-point test program with sensitivity, creep and warm-up into the working table:
// the test window's load through the data module's datasets, against the same delete, copy,
// added rows and renumbering done with prepared sqlite3 statements in one transaction on a copy
// of the same database file, the rows read back at the end as the window's dataset holds them.
#include "bench/bench_program.h"
#include "bench/benchmarks/sqlite_peer.h"
#include "bench/data_module.h"
#include "bench/link/delay.h"
#include "bench/main_window.h"
#include "bench/run_window.h"
#include "grid/grid_unit.h"
#include "platform/db/field.h"
#include "platform/forms/application.h"
#include "platform/winapi/comm_devices.h"
#include "platform/winapi/settings_store.h"
#include "testing/benchmark_main.h"
#include "tools/dbtool/database_file.h"
#include "tools/simulator/simulator_thread.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>

using namespace bench;

namespace {

constexpr int ProgramKey = 50;
constexpr int ProgramPoints = 120;
// The program's points, the sensitivity and creep rows and the warm-up row.
constexpr int LoadedRows = ProgramPoints + 3;

// The demo database with the 120-point program and the warm-up on, in its own folder.
void MakeDatabase(const QString& Folder)
{
    const QString path = dbtool::CreateDatabaseFile(Folder, dbtool::DatabaseContent::Demo);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    Exec(db, "INSERT INTO TTest (PIndex, PNameTable, PSensitivityCB, PSensitivityU, PSensitivityI,"
             " PSensitivityT, PSensitivityN, PSamochodCB, PSamochodU, PSamochodI, PSamochodT,"
             " PSamochodN) VALUES (50, 'Большая', -1, 100, 0.4, 5, 0, -1, 115, 0, 10, 121);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120)"
             " INSERT INTO TTestPoint (PSecIndex, PNumPoint1, PNumPoint, PPersentU, PPhaseUA,"
             " PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, PLC, PFrequency,"
             " PTimeS, PMeasureMax, PMeasureMin, PCountMeasure, PFictive)"
             " SELECT 50, i, 100 + i, 100, -1, -1, -1, i % 40 * 10, -1, -1, -1, 0.5, 1, 50, 10, 1,"
             " -1, 3, 0 FROM n;"
             "UPDATE THand SET PProgon = -1, PPerUProgon = 100, PPerIProgon = 100,"
             " PTimeSProgon = 60;");
    sqlite3_close(db);
}

// The bench program's data module and windows over the benchmark database, the test window
// about to load the program for automatic verification.
struct LoadingProgram {
    LoadingProgram()
    {
        SavedDir = QDir::currentPath();
        MakeDatabase(WorkDir.path());
        MakeDatabase(PeerDir.path());
        QDir::setCurrent(WorkDir.path());
        SettingsStore::SetDirectoryForTests(SettingsDir.path());
        SetCommDevicePath("Com1", Simulator.SlavePath());
        RegisterBenchClasses();
        Running = CreateBenchWindows();
        if (!Running)
            return;
        Delay(200); // the status exchange is over
        Running = DM->ADOTest1->Locate(QStringLiteral("PIndex"), Variant(ProgramKey), {}) &&
                  DM->ADOTipStend1->Locate(QStringLiteral("PInstrument"), Variant(1), {});
        Session->SetWorkMode(AutomaticVerification);
    }
    ~LoadingProgram()
    {
        FreeBenchWindows();
        QDir::setCurrent(SavedDir);
        SettingsStore::SetDirectoryForTests(QString());
        Application->ResetTerminated();
    }

    QTemporaryDir WorkDir;
    QTemporaryDir PeerDir;
    QTemporaryDir SettingsDir;
    QString SavedDir;
    simulator::SimulatorThread Simulator;
    bool Running = false;
};

std::unique_ptr<LoadingProgram>& ProgramHolder()
{
    static std::unique_ptr<LoadingProgram> program;
    return program;
}

// Made at the first use; the windows go while the application still exists.
LoadingProgram& Program()
{
    std::unique_ptr<LoadingProgram>& program = ProgramHolder();
    if (!program) {
        program = std::make_unique<LoadingProgram>();
        qAddPostRoutine([] {
            ProgramHolder().reset();
            EndGridUnit();
        });
    }
    return *program;
}

void BM_LoadTestPoints(benchmark::State& State)
{
    if (!Program().Running) {
        State.SkipWithError("the bench program did not start");
        return;
    }
    for (auto _ : State) {
        FTest->LoadTestPoints();
        if (DM->ADOTestBuf->GetRecordCount() != LoadedRows || !FTest->Prepared())
            State.SkipWithError("wrong rows");
    }
}
BENCHMARK(BM_LoadTestPoints)->Unit(benchmark::kMillisecond);

// The same work as plain SQL on the copy: prepared statements, one transaction.
class PeerLoad {
public:
    // The journal as the program's connection keeps it; the commit waits for the disk.
    explicit PeerLoad(const QString& Path)
    {
        sqlite3_open(Path.toUtf8().constData(), &FDb);
        Exec(FDb, "PRAGMA journal_mode=WAL");
        FDelete = Prepare(FDb, "DELETE FROM TTestBuf");
        FCopy = Prepare(
            FDb, "INSERT INTO TTestBuf (PNumPoint, PNumPoint1, PPersentU, PPhaseUA, PPhaseUB,"
                 " PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, PLC, PFrequency,"
                 " PTimeS, PMeasureMax, PMeasureMin, PCountMeasure) SELECT PNumPoint, PNumPoint1,"
                 " PPersentU, PPhaseUA, PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB,"
                 " PPhaseIC, PKM, PLC, PFrequency, PTimeS, PMeasureMax, PMeasureMin,"
                 " PCountMeasure FROM TTestPoint WHERE PSecIndex = ?");
        FPointMode = Prepare(FDb, "UPDATE TTestBuf SET PMode = 0");
        FAdded = Prepare(FDb, "INSERT INTO TTestBuf (PMode, PNumPoint1, PPersentU, PPhaseUA,"
                              " PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM,"
                              " PLC, PFrequency, PCountMeasure, PTimeS)"
                              " VALUES (?, ?, ?, -1, -1, -1, ?, -1, -1, -1, 1.0, 0, ?, ?, ?)");
        FKeepNumbers = Prepare(FDb, "UPDATE TTestBuf SET PNumPointBuf = PNumPoint1");
        FRunOrder = Prepare(FDb, "SELECT PIndex FROM TTestBuf ORDER BY PNumPointBuf, PIndex");
        FRenumber = Prepare(FDb, "UPDATE TTestBuf SET PNumPoint1 = ? WHERE PIndex = ?");
        FRead = Prepare(FDb, "SELECT * FROM TTestBuf ORDER BY PNumPoint1");
    }
    ~PeerLoad()
    {
        for (sqlite3_stmt* statement :
             {FDelete, FCopy, FPointMode, FAdded, FKeepNumbers, FRunOrder, FRenumber, FRead})
            sqlite3_finalize(statement);
        sqlite3_close(FDb);
    }

    // Answers the rows read back.
    int Load()
    {
        Exec(FDb, "BEGIN");
        StepDone(FDelete);
        sqlite3_bind_int(FCopy, 1, ProgramKey);
        StepDone(FCopy);
        StepDone(FPointMode);
        Add(1, 0, 100, 0.4, 50, 1, 5);
        Add(2, 121, 115, 0, 50, 1, 10);
        StepDone(FKeepNumbers);
        int number = 1;
        while (sqlite3_step(FRunOrder) == SQLITE_ROW) {
            sqlite3_bind_int(FRenumber, 1, number++);
            sqlite3_bind_int64(FRenumber, 2, sqlite3_column_int64(FRunOrder, 0));
            StepDone(FRenumber);
        }
        sqlite3_reset(FRunOrder);
        Add(5, 0, 100, 100, 50, 21, 3);
        Exec(FDb, "COMMIT");
        int rows = 0;
        while (sqlite3_step(FRead) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(FRead); ++c)
                benchmark::DoNotOptimize(sqlite3_column_double(FRead, c));
            ++rows;
        }
        sqlite3_reset(FRead);
        return rows;
    }

private:
    void Add(int Mode, int Number, int PercentU, double PercentI, int Frequency, int Count,
             int TimeS)
    {
        sqlite3_bind_int(FAdded, 1, Mode);
        sqlite3_bind_int(FAdded, 2, Number);
        sqlite3_bind_int(FAdded, 3, PercentU);
        sqlite3_bind_double(FAdded, 4, PercentI);
        sqlite3_bind_int(FAdded, 5, Frequency);
        sqlite3_bind_int(FAdded, 6, Count);
        sqlite3_bind_int(FAdded, 7, TimeS);
        StepDone(FAdded);
    }

    sqlite3* FDb = nullptr;
    sqlite3_stmt* FDelete;
    sqlite3_stmt* FCopy;
    sqlite3_stmt* FPointMode;
    sqlite3_stmt* FAdded;
    sqlite3_stmt* FKeepNumbers;
    sqlite3_stmt* FRunOrder;
    sqlite3_stmt* FRenumber;
    sqlite3_stmt* FRead;
};

void BM_PreparedStatementsPeer(benchmark::State& State)
{
    PeerLoad peer(
        QDir(Program().PeerDir.path()).filePath(QString::fromLatin1(dbtool::DatabaseFileName)));
    for (auto _ : State)
        if (peer.Load() != LoadedRows)
            State.SkipWithError("wrong rows");
}
BENCHMARK(BM_PreparedStatementsPeer)->Unit(benchmark::kMillisecond);

LT_MEDIAN_RATIO("LoadTestPoints of 120 points + extras + warm-up / prepared statements",
                "BM_LoadTestPoints", "BM_PreparedStatementsPeer");

} // namespace
