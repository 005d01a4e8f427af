// Opening the archive's data module and refreshing it ("Обновить данные") over a database of
// 10,000 runs, 30,000 places and 300,000 results, against the module's eight statements run
// through QSqlQuery on the same file with every row fetched and every value read. Besides the
// time, the peak growth of the resident memory of one opening is compared.
#include "archive/data_module.h"
#include "grid/benchmarks/results_file.h"
#include "platform/forms/fake/dialog_script.h"
#include "testing/benchmark_main.h"
#include "testing/resident_memory.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

const int Runs = BenchmarkSize(10000, 200);
constexpr int PlacesPerRun = 3;
constexpr int ResultsPerPlace = 10;

// The peak memory of one opening is measured in a child run of this binary, over the parent's
// file: in the parent the allocator keeps what the earlier repetitions took.
const char* const ChildFileVariable = "LT_ARCHIVE_BENCHMARK_CHILD_FILE";

// The database of the benchmark, made once, the current directory of the run; a child run takes
// its parent's.
struct ArchiveFile {
    QTemporaryDir Dir;
    QString Path;

    ArchiveFile()
    {
        if (const char* parentFile = std::getenv(ChildFileVariable)) {
            Path = QString::fromLocal8Bit(parentFile);
            QDir::setCurrent(QFileInfo(Path).path());
            return;
        }
        Path = dbtool::CreateDatabaseFile(Dir.path(), dbtool::DatabaseContent::Empty);
        using grid_benchmarks::FillTable;
        FillTable(Path,
                  QStringLiteral("INSERT INTO TTip (PTip, PIdentificator, PMaker, PInstrument) "
                                 "VALUES (?, ?, 'Завод', 1)"),
                  5, [](QSqlQuery& insert, int i) {
                      insert.addBindValue(QStringLiteral("ТИП-%1").arg(i));
                      insert.addBindValue(QStringLiteral("И%1").arg(i));
                  });
        FillTable(Path, QStringLiteral("INSERT INTO TTest (PNameTable) VALUES (?)"), 2,
                  [](QSqlQuery& insert, int i) {
                      insert.addBindValue(QStringLiteral("Тест %1").arg(i));
                  });
        FillTable(Path,
                  QStringLiteral("INSERT INTO TMeasure (PDate, PPointerTip, PPointerTest) "
                                 "VALUES (?, ?, ?)"),
                  Runs, [](QSqlQuery& insert, int i) {
                      insert.addBindValue(37000.0 + i / 10.0);
                      insert.addBindValue(1 + i % 5);
                      insert.addBindValue(1 + i % 2);
                  });
        FillTable(Path,
                  QStringLiteral("INSERT INTO TPositionCH (PSecIndex, PPositionCh, PNumber, "
                                 "PSensitivity, PSamochod, PTotal) VALUES (?, ?, ?, 1, 2, 1)"),
                  Runs * PlacesPerRun, [](QSqlQuery& insert, int i) {
                      insert.addBindValue(1 + i / PlacesPerRun);
                      insert.addBindValue(1 + i % PlacesPerRun);
                      insert.addBindValue(
                          QStringLiteral("%1").arg(i % 5000, 7, 10, QLatin1Char('0')));
                  });
        grid_benchmarks::FillResults(Path, Runs * PlacesPerRun * ResultsPerPlace, ResultsPerPlace);
        QDir::setCurrent(Dir.path());
    }
};

const ArchiveFile& File()
{
    static const ArchiveFile file;
    return file;
}

// The module's eight statements, every row fetched and every value read.
long long PeerReadAll(QSqlDatabase& Db)
{
    static const char* const statements[] = {
        "select * from TTip",
        "select * from TTest",
        "select * from TTestPoint",
        "select TMeasure.PIndex, TMeasure.PDate, TMeasure.PPointerTip, TMeasure.PPointerTest, "
        "TTip.PTip, TTip.PIdentificator, TTip.PInstrument, TTest.PNameTable  from TTip, "
        "TTest,TMeasure where (TMeasure.PPointerTip = TTip.PIndex)   and "
        "(TMeasure.PPointerTest=TTest.PIndex)",
        "select * from TPositionCH",
        "select *  from TResult",
        "Select DISTINCT  PNumber from TPositionCH",
        "select DISTINCT  TTip.Pindex,TTip.PTip, TTip.PIdentificator  from TTip,Tmeasure  "
        "where (TMeasure.PPointerTip = TTip.PIndex)   ",
    };
    long long values = 0;
    for (const char* statement : statements) {
        QSqlQuery query(Db);
        query.setForwardOnly(true);
        query.exec(QString::fromUtf8(statement));
        const int columns = query.record().count();
        while (query.next())
            for (int i = 0; i < columns; ++i)
                values += query.value(i).isValid() ? 1 : 0;
    }
    return values;
}

struct PeerConnection {
    QString Name = QStringLiteral("peer");
    QSqlDatabase Db;

    PeerConnection()
    {
        Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        Db.setDatabaseName(File().Path);
        Db.open();
    }
    ~PeerConnection()
    {
        Db.close();
        Db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Name);
    }
};

// One opening of each side.
void OpenOurs(benchmark::State& state)
{
    TDialogScript dialogs; // an opening failure is an error, not a wait for the user
    const archive::TDM dm(nullptr);
    if (dm.ADOMeasure->GetRecordCount() != Runs)
        state.SkipWithError("the data module did not open the runs");
}

void OpenPeer(benchmark::State& /*state*/)
{
    PeerConnection peer;
    benchmark::DoNotOptimize(PeerReadAll(peer.Db));
}

template <void (*Open)(benchmark::State&)> void Opening(benchmark::State& state)
{
    File();
    for (auto _ : state)
        Open(state);
}

// In the child run: one opening, and the growth of the peak resident size it caused.
template <void (*Open)(benchmark::State&)> void PeakInChild(benchmark::State& state)
{
    File();
    for (auto _ : state) {
        const long before = ResidentKb("VmRSS:");
        Open(state);
        std::printf("%s %ld\n", PeakGrowthMarker, ResidentKb("VmHWM:") - before);
        std::fflush(stdout);
    }
}

void PeakGrowth(benchmark::State& state, const char* ChildBenchmark)
{
    const QString file = File().Path;
    for (auto _ : state) {
        const long growth = PeakGrowthInChild(ChildBenchmark, ChildFileVariable, file);
        if (growth < 0)
            state.SkipWithError("the child run failed");
        state.counters["peak_kb"] = double(growth);
    }
}

[[maybe_unused]] const bool ChildrenRegistered = [] {
    if (!std::getenv(ChildFileVariable))
        return false;
    benchmark::RegisterBenchmark("OurPeakChild", PeakInChild<OpenOurs>)->Iterations(1);
    benchmark::RegisterBenchmark("PeerPeakChild", PeakInChild<OpenPeer>)->Iterations(1);
    return true;
}();

void OurRefresh(benchmark::State& state)
{
    File();
    TDialogScript dialogs;
    archive::TDM dm(nullptr);
    for (auto _ : state)
        dm.RefreshData();
}

void PeerRefresh(benchmark::State& state)
{
    File();
    PeerConnection peer;
    for (auto _ : state) {
        peer.Db.close();
        peer.Db.open();
        benchmark::DoNotOptimize(PeerReadAll(peer.Db));
    }
}

BENCHMARK_TEMPLATE(Opening, OpenOurs)
    ->Name("OurOpening")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(Opening, OpenPeer)
    ->Name("PeerOpening")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(OurRefresh)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PeerRefresh)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(PeakGrowth, Our, "OurPeakChild")->Name("OurPeakGrowth")->Iterations(1);
BENCHMARK_CAPTURE(PeakGrowth, Peer, "PeerPeakChild")->Name("PeerPeakGrowth")->Iterations(1);

LT_MEDIAN_RATIO("opening the data module / the eight statements through QSqlQuery", "OurOpening",
                "PeerOpening");
LT_MEDIAN_RATIO("refreshing the data / the eight statements again", "OurRefresh", "PeerRefresh");
LT_MEDIAN_RATIO("peak resident growth of one opening (a child run each)", "OurPeakGrowth",
                "PeerPeakGrowth", "peak_kb");

} // namespace
