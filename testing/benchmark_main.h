#pragma once
// What the benchmark binaries share: one main() (linked from lt_benchmark_main) that runs every
// benchmark repeatedly in random interleaving on the off-screen platform, and the comparisons it
// prints after the runs. One sample of each side is noise on a shared machine: a comparison is the
// ratio of the two sides' medians over the repetitions. A benchmark that reports an error makes the
// binary exit with 1, and so does a comparison that names a benchmark which did not run (unless a
// --benchmark_filter chose what runs).
//
// With LT_BENCHMARK_SMOKE set in the environment a binary runs as a smoke test: every benchmark
// once, at its smallest size, in one repetition, and no comparison is printed; the names the
// comparisons give must still be those of benchmarks that ran (at a size the smoke run left out,
// of a benchmark that ran at its smallest).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct MedianRatio {
    std::string Label;
    // Benchmark names as the table shows them ("Name", "Name/1000" with an argument): ours, and
    // the peer it is measured against.
    std::string Ours;
    std::string Peer;
    // A user counter to compare instead of the real time per iteration.
    std::string Counter = {};
};

// Registers a comparison to print after the runs; answers true so that it can initialise a static.
bool AddMedianRatio(MedianRatio Ratio);

// Whether this run is a smoke test (LT_BENCHMARK_SMOKE set).
bool BenchmarkSmoke();
// Full, or Smallest in a smoke test: a size or a count of iterations fixed in the source.
int BenchmarkSize(int Full, int Smallest);
// The sizes a benchmark runs at, smallest first: all of them, or the first alone in a smoke test.
// For ArgsProduct({BenchmarkSizes({...})}).
std::vector<int64_t> BenchmarkSizes(std::initializer_list<int64_t> Sizes);

#define LT_BENCHMARK_CONCAT2(a, b) a##b
#define LT_BENCHMARK_CONCAT(a, b) LT_BENCHMARK_CONCAT2(a, b)
// LT_MEDIAN_RATIO("label", "Ours", "Peer"[, "counter"]) at namespace scope.
#define LT_MEDIAN_RATIO(...)                                                                       \
    [[maybe_unused]] static const bool LT_BENCHMARK_CONCAT(lt_median_ratio_, __LINE__) =           \
        AddMedianRatio(MedianRatio{__VA_ARGS__})
