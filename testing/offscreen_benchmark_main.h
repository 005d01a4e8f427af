#pragma once
// main() of a benchmark binary whose benchmarks need a QApplication (windows, painting, the
// message queue): always on the off-screen platform, so a run by hand measures the same thing
// on any desktop.
#include <QApplication>
#include <benchmark/benchmark.h>

#define LT_OFFSCREEN_BENCHMARK_MAIN()                                                              \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
