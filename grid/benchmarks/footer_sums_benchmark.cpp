// Footer sums over the results table of a database file of 100,000 rows. Posting one edited
// record of a grid with a sum, an average and a count footer against the same post in a grid
// without footers: the sums move by the edited record alone, so the two should be close. The
// full recalculation (one scan of the open dataset) against the database's own
// SELECT SUM, AVG, COUNT over the same file. The ratios of the medians follow the table.
#include "grid/benchmarks/results_file.h"
#include "grid/db_grid.h"
#include "grid/grid_unit.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/db/data_source.h"
#include "platform/forms/form.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

const char* const Select = "SELECT * FROM TResult";
const char* const Measure = "PMeasure";

const QString& DatabaseFile()
{
    static QTemporaryDir dir;
    static const QString file = grid_benchmarks::MakeResultsFile(dir.path());
    return file;
}

// A grid on a shown form over the results with one column, PMeasure, and three footer rows
// that show its sum, average and count, or nothing.
struct GridOverResults {
    TForm Form{nullptr};
    TADODataSet* Data = nullptr;
    TDBGridEh* Grid = nullptr;

    explicit GridOverResults(bool Footers)
    {
        grid_benchmarks::StartGridUnitOnce();
        Form.SetBounds(0, 0, 820, 620);
        TDataSource* source =
            grid_benchmarks::ResultsSource(&Form, DatabaseFile(), QString::fromLatin1(Select));
        Data = static_cast<TADODataSet*>(source->GetDataSet());
        Grid = new TDBGridEh(&Form);
        Grid->SetParent(&Form);
        Grid->SetBounds(0, 0, 800, 600);
        Grid->SetFooterRowCount(3);
        TColumnEh* column = Grid->GetColumns()->Add();
        column->SetFieldName(QString::fromLatin1(Measure));
        for (TFooterValueType type : {fvtSum, fvtAvg, fvtCount})
            column->GetFooters()->Add()->SetValueType(Footers ? type : fvtNon);
        Grid->GetSumList()->SetActive(Footers);
        Grid->SetDataSource(source);
        Form.Show();
        Data->Open();
    }
};

template <bool Footers> void PostOneEditedRecord(benchmark::State& state)
{
    GridOverResults view(Footers);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.Data->SetRecNo(1 + (step * 7919) % grid_benchmarks::Rows);
        state.ResumeTiming();
        view.Data->Edit();
        view.Data->FieldByName(QString::fromLatin1(Measure))->SetValue(Variant(step % 100 / 8.0));
        view.Data->Post();
        ++step;
    }
}

void OurRecalculation(benchmark::State& state)
{
    GridOverResults view(true);
    for (auto _ : state)
        view.Grid->GetSumList()->Recalculate();
    benchmark::DoNotOptimize(view.Grid->GetFooterValue(0, view.Grid->GetColumns()->Items(0)));
}

void PeerAggregateSelect(benchmark::State& state)
{
    const QString name = QStringLiteral("peer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(DatabaseFile());
        if (!db.open())
            throw std::runtime_error("the peer cannot open the file");
        for (auto _ : state) {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("SELECT SUM(%1), AVG(%1), COUNT(%1) FROM TResult")
                                .arg(QLatin1String(Measure))) ||
                !query.next())
                throw std::runtime_error("the peer's query failed");
            benchmark::DoNotOptimize(query.value(0));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

BENCHMARK_TEMPLATE(PostOneEditedRecord, true)
    ->Name("OurPostWithFooters")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK_TEMPLATE(PostOneEditedRecord, false)
    ->Name("OurPostWithoutFooters")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK(OurRecalculation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeerAggregateSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

LT_MEDIAN_RATIO("post one edited record, three footers / none", "OurPostWithFooters",
                "OurPostWithoutFooters");
LT_MEDIAN_RATIO("full recalculation / SELECT SUM, AVG, COUNT", "OurRecalculation",
                "PeerAggregateSelect");

} // namespace
