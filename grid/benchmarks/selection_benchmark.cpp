// Selecting every row of a grid from the last one upwards (Shift+Ctrl+Home under dgRowSelect):
// each row joins the selected-rows list in front. Run by hand; the ratio of the medians of the
// 100,000-row walk to the 10,000-row walk follows the table (n log n growth gives about 12.5,
// linear growth 10, quadratic 100).
#include "grid/db_grid.h"
#include "grid/selection/bookmark_list.h"
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/form.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

void SelectToHome(benchmark::State& state, int Rows)
{
    for (auto _ : state) {
        TForm form(nullptr);
        form.SetBounds(0, 0, 420, 320);
        auto* data = new TRxMemoryData(&form);
        auto* field = new TIntegerField(data);
        field->SetFieldName(QStringLiteral("NUM"));
        field->SetDataSet(data);
        data->Open();
        for (int i = 0; i < Rows; ++i) {
            data->Append();
            field->SetAsInteger(i);
            data->Post();
        }
        auto* source = new TDataSource(&form);
        source->SetDataSet(data);
        auto* grid = new TDBGridEh(&form);
        grid->SetParent(&form);
        grid->SetBounds(0, 0, 400, 300);
        grid->SetOptions(grid->GetOptions() | TDBGridOptions{dgMultiSelect, dgRowSelect});
        grid->SetDataSource(source);
        form.HandleNeeded();
        data->Last();

        const auto start = std::chrono::steady_clock::now();
        grid->MoveWithSelection(true, -1, false, true);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        if (grid->SelectedRows()->GetCount() != Rows)
            throw std::runtime_error("not every row was selected");
    }
}

void SelectToHome10k(benchmark::State& state)
{
    SelectToHome(state, 10'000);
}
BENCHMARK(SelectToHome10k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void SelectToHome100k(benchmark::State& state)
{
    SelectToHome(state, 100'000);
}
BENCHMARK(SelectToHome100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

LT_MEDIAN_RATIO("Shift+Ctrl+Home, 100,000 rows against 10,000 (at most 12)", "SelectToHome100k",
                "SelectToHome10k");

} // namespace
