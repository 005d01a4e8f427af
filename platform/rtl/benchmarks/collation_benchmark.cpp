// Sorting a list ignoring case goes through AnsiCompareText once per comparison; this measures
// it against a plain code-unit comparison of the same words; the ratio of their medians follows
// the table.
#include "platform/rtl/collation.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <algorithm>

namespace {

QStringList Words(int count)
{
    const QStringList stems = {QString::fromUtf8("Счётчик"),
                               QString::fromUtf8("ёлка"),
                               QString::fromUtf8("Поверка"),
                               "Meter",
                               "apple",
                               QString::fromUtf8("протокол")};
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(stems[i % stems.size()] + QString::number((i * 7919) % count));
    return words;
}

template <class Less> void SortWords(benchmark::State& state, Less less)
{
    const QStringList words = Words(int(state.range(0)));
    for (auto _ : state) {
        QStringList copy = words;
        std::sort(copy.begin(), copy.end(), less);
        benchmark::DoNotOptimize(copy);
    }
}

void SortByAnsiCompareText(benchmark::State& state)
{
    SortWords(state, [](const QString& a, const QString& b) { return AnsiCompareText(a, b) < 0; });
}

void SortByCodeUnits(benchmark::State& state)
{
    SortWords(state, [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
}

BENCHMARK(SortByAnsiCompareText)->Arg(1000);
BENCHMARK(SortByCodeUnits)->Arg(1000);

LT_MEDIAN_RATIO("sort 1,000 words ignoring case: AnsiCompareText / code units",
                "SortByAnsiCompareText/1000", "SortByCodeUnits/1000");

} // namespace
