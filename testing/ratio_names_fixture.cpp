// A benchmark binary for the check of the comparisons' names: one benchmark at two sizes and one
// without arguments, compared at the larger size (which a smoke run leaves out). With
// LT_RATIO_NAMES_MISNAMED set it also compares a benchmark by its name without its argument,
// which names nothing that runs.
#include "testing/benchmark_main.h"

#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace {

void Sized(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0) * 2);
}

void Plain(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}

BENCHMARK(Sized)->ArgsProduct({BenchmarkSizes({10, 20})})->Iterations(1);
BENCHMARK(Plain)->Iterations(1);

LT_MEDIAN_RATIO("sized at 20 / plain", "Sized/20", "Plain");
[[maybe_unused]] const bool misnamed =
    qEnvironmentVariableIsSet("LT_RATIO_NAMES_MISNAMED") &&
    AddMedianRatio({"sized without its argument / plain", "Sized", "Plain"});

} // namespace
