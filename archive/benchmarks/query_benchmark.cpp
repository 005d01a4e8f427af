// The query builder's widest statement (all twenty fields over the three joined tables, with the
// type and the test linked, no condition) over 300,000 results: opening the data module's ADOSQL
// with it, against QSqlQuery fetching the same statement on the same file with every value read.
// Besides the time, the peak growth of the resident memory of one opening is compared.
#include "archive/data_module.h"
#include "archive/records/query_statement.h"
#include "grid/benchmarks/results_file.h"
#include "platform/db/ado_dataset.h"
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
#include <memory>

namespace {

const int QueryRuns = BenchmarkSize(10000, 200);
constexpr int QueryPlacesPerRun = 3;
constexpr int QueryResultsPerPlace = 10;

// A child run measures the peak of one opening over its parent's file.
const char* const QueryChildFileVariable = "LT_QUERY_BENCHMARK_CHILD_FILE";

QString WidestStatement()
{
    archive::TQueryRequest request;
    request.Fields.fill(true);
    return archive::ComposeQuery(request).Statement.Text();
}

// Runs of two types and two tests, three places each, ten results a place; made once and the
// current directory of the run, where the data module opens it.
struct QueryRunsFile {
    QTemporaryDir Dir;
    QString Path;

    QueryRunsFile()
    {
        if (const char* parentFile = std::getenv(QueryChildFileVariable)) {
            Path = QString::fromLocal8Bit(parentFile);
            QDir::setCurrent(QFileInfo(Path).path());
            return;
        }
        Path = dbtool::CreateDatabaseFile(Dir.path(), dbtool::DatabaseContent::Empty);
        using grid_benchmarks::FillTable;
        FillTable(Path, QStringLiteral("INSERT INTO TTip (PTip, PIdentificator) VALUES (?, ?)"), 2,
                  [](QSqlQuery& insert, int i) {
                      insert.addBindValue(QStringLiteral("Т-%1").arg(i));
                      insert.addBindValue(QStringLiteral("И%1").arg(i));
                  });
        FillTable(
            Path, QStringLiteral("INSERT INTO TTest (PNameTable) VALUES (?)"), 2,
            [](QSqlQuery& insert, int i) { insert.addBindValue(QStringLiteral("П%1").arg(i)); });
        FillTable(Path,
                  QStringLiteral("INSERT INTO TMeasure (PDate, PPointerTip, PPointerTest) "
                                 "VALUES (?, ?, ?)"),
                  QueryRuns, [](QSqlQuery& insert, int i) {
                      insert.addBindValue(38000.0 + i / 24.0);
                      insert.addBindValue(1 + i % 2);
                      insert.addBindValue(1 + (i / 2) % 2);
                  });
        FillTable(Path,
                  QStringLiteral("INSERT INTO TPositionCH (PSecIndex, PPositionCh, PNumber, "
                                 "PSensitivity, PSamochod, PTotal) VALUES (?, ?, ?, 1, 0, 1)"),
                  QueryRuns * QueryPlacesPerRun, [](QSqlQuery& insert, int i) {
                      insert.addBindValue(1 + i / QueryPlacesPerRun);
                      insert.addBindValue(1 + i % QueryPlacesPerRun);
                      insert.addBindValue(QString::number(1000000 + i));
                  });
        grid_benchmarks::FillResults(Path, QueryRuns * QueryPlacesPerRun * QueryResultsPerPlace,
                                     QueryResultsPerPlace);
        QDir::setCurrent(Dir.path());
    }
};

const QueryRunsFile& RunsFile()
{
    static const QueryRunsFile file;
    return file;
}

// The data module, opened once: its own tables are not what is measured.
archive::TDM& Module()
{
    static TDialogScript dialogs; // an opening failure is an error, not a wait for the user
    static const std::unique_ptr<archive::TDM> module = [] {
        RunsFile();
        return std::make_unique<archive::TDM>(nullptr);
    }();
    return *module;
}

void OpenOurs(benchmark::State& state)
{
    TADODataSet* result = Module().ADOSQL;
    result->Close();
    result->SetCommandText(WidestStatement());
    result->Open();
    if (result->GetRecordCount() != QueryRuns * QueryPlacesPerRun * QueryResultsPerPlace)
        state.SkipWithError("ADOSQL did not give every result");
}

// ForwardOnly: the rows stream past and none is kept; else the query keeps every row it fetched,
// as a result that a window scrolls back through must.
template <bool ForwardOnly> void OpenPeer(benchmark::State& state)
{
    const QString name = QStringLiteral("query peer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(RunsFile().Path);
        db.open();
        QSqlQuery query(db);
        query.setForwardOnly(ForwardOnly);
        query.exec(WidestStatement());
        const int columns = query.record().count();
        long long values = 0;
        while (query.next())
            for (int i = 0; i < columns; ++i)
                values += query.value(i).isValid() ? 1 : 0;
        if (values == 0)
            state.SkipWithError("the peer read nothing");
        benchmark::DoNotOptimize(values);
    }
    QSqlDatabase::removeDatabase(name);
}

template <void (*Open)(benchmark::State&)> void QueryOpening(benchmark::State& state)
{
    Module();
    for (auto _ : state)
        Open(state);
}

// In the child run: one opening, and the growth of the peak resident size it caused.
template <void (*Open)(benchmark::State&)> void QueryPeakInChild(benchmark::State& state)
{
    Module();
    for (auto _ : state) {
        ResetPeakResident();
        const long before = ResidentKb("VmRSS:");
        Open(state);
        std::printf("%s %ld\n", PeakGrowthMarker, ResidentKb("VmHWM:") - before);
        std::fflush(stdout);
    }
}

void QueryPeakGrowth(benchmark::State& state, const char* ChildBenchmark)
{
    const QString file = RunsFile().Path;
    for (auto _ : state) {
        const long growth = PeakGrowthInChild(ChildBenchmark, QueryChildFileVariable, file);
        if (growth < 0)
            state.SkipWithError("the child run failed");
        state.counters["peak_kb"] = double(growth);
    }
}

[[maybe_unused]] const bool QueryChildrenRegistered = [] {
    if (!std::getenv(QueryChildFileVariable))
        return false;
    benchmark::RegisterBenchmark("OurQueryPeakChild", QueryPeakInChild<OpenOurs>)->Iterations(1);
    benchmark::RegisterBenchmark("PeerQueryPeakChild", QueryPeakInChild<OpenPeer<true>>)
        ->Iterations(1);
    benchmark::RegisterBenchmark("KeptPeerQueryPeakChild", QueryPeakInChild<OpenPeer<false>>)
        ->Iterations(1);
    return true;
}();

BENCHMARK_TEMPLATE(QueryOpening, OpenOurs)
    ->Name("OurQueryOpening")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(QueryOpening, OpenPeer<true>)
    ->Name("PeerQueryOpening")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(QueryOpening, OpenPeer<false>)
    ->Name("KeptPeerQueryOpening")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(QueryPeakGrowth, Our, "OurQueryPeakChild")
    ->Name("OurQueryPeakGrowth")
    ->Iterations(1);
BENCHMARK_CAPTURE(QueryPeakGrowth, Peer, "PeerQueryPeakChild")
    ->Name("PeerQueryPeakGrowth")
    ->Iterations(1);
BENCHMARK_CAPTURE(QueryPeakGrowth, KeptPeer, "KeptPeerQueryPeakChild")
    ->Name("KeptPeerQueryPeakGrowth")
    ->Iterations(1);

LT_MEDIAN_RATIO("opening ADOSQL with the widest query / QSqlQuery fetching it", "OurQueryOpening",
                "PeerQueryOpening");
LT_MEDIAN_RATIO("peak resident growth of one opening (a child run each)", "OurQueryPeakGrowth",
                "PeerQueryPeakGrowth", "peak_kb");
LT_MEDIAN_RATIO("opening ADOSQL / a QSqlQuery keeping the rows", "OurQueryOpening",
                "KeptPeerQueryOpening");
LT_MEDIAN_RATIO("peak resident growth / a QSqlQuery keeping the rows", "OurQueryPeakGrowth",
                "KeptPeerQueryPeakGrowth", "peak_kb");

} // namespace
