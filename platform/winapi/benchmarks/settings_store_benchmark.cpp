// The settings file as it grows: read, write, read and write again a file of one key holding many
// values, and one of many keys holding a value each. Each read and write takes the whole file, so
// the time per value must stay the same as the file grows.
#include "platform/winapi/settings_store.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

const QString Key = QStringLiteral("SoftWare\\LT5192M v2.0\\Forms");

SettingsValue Value(int Number)
{
    return SettingsValue{QStringLiteral("Значение%1").arg(Number), rdString,
                         QStringLiteral("Текст %1").arg(Number)};
}

// Count values under one key, or under a key each.
void FillStore(int Count, bool KeyEach)
{
    SettingsStore().Update([&](SettingsTree& Tree) {
        for (int i = 0; i < Count; ++i)
            Tree.SetValue(KeyEach ? Key + QStringLiteral("\\Окно%1").arg(i) : Key, Value(i));
        return true;
    });
}

void ReadWriteTwice(benchmark::State& State, bool KeyEach)
{
    QTemporaryDir folder;
    SettingsStore::SetDirectoryForTests(folder.path());
    const int count = int(State.range(0));
    FillStore(count, KeyEach);
    const QString changed = KeyEach ? Key + QStringLiteral("\\Окно0") : Key;
    int round = 0;
    for (auto _ : State) {
        for (int pass = 0; pass < 2; ++pass) {
            const SettingsTree tree = SettingsStore().Load();
            benchmark::DoNotOptimize(tree.FindValue(changed, Value(0).Name));
            SettingsStore().Update([&](SettingsTree& Tree) {
                Tree.SetValue(changed, Value(++round));
                return true;
            });
        }
    }
    SettingsStore::SetDirectoryForTests(QString());
    State.counters["per_value"] =
        benchmark::Counter(double(count) * double(State.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ValuesOfOneKey(benchmark::State& State)
{
    ReadWriteTwice(State, false);
}
BENCHMARK(ValuesOfOneKey)
    ->ArgsProduct({BenchmarkSizes({5000, 10000, 20000})})
    ->Unit(benchmark::kMillisecond);

void KeysOfOneValue(benchmark::State& State)
{
    ReadWriteTwice(State, true);
}
BENCHMARK(KeysOfOneValue)
    ->ArgsProduct({BenchmarkSizes({2000, 4000, 8000})})
    ->Unit(benchmark::kMillisecond);

} // namespace
