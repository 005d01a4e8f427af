// main() of every benchmark binary. Each benchmark repeats, and the repetitions of all benchmarks
// run in random order, so that a slow spell of a loaded machine falls on both sides of a
// comparison alike; the table shows the aggregates of the repetitions, then the ratios of the
// medians. Flags given on the command line override these defaults.
#include "testing/benchmark_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

std::vector<MedianRatio>& Ratios()
{
    static std::vector<MedianRatio> ratios;
    return ratios;
}

// The sizes BenchmarkSizes left out of a smoke run.
std::set<int64_t>& DroppedSizes()
{
    static std::set<int64_t> sizes;
    return sizes;
}

// The table as usual; keeps the medians by benchmark function name.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, as the library's own main does it.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& Report) override
    {
        ConsoleReporter::ReportRuns(Report);
        for (const Run& run : Report) {
            FErrors += run.error_occurred ? 1 : 0;
            FRan.insert(NameWithArguments(run.run_name));
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                FMedians[NameWithArguments(run.run_name)] = run;
        }
    }

    int Errors() const { return FErrors; }

    // Says on stderr which benchmark of a ratio did not run, and answers how many did not.
    // A smoke run leaves out the larger sizes: a name with one of them stands for its benchmark
    // when the benchmark ran at its smallest size.
    int MissingRatioBenchmarks() const
    {
        int missing = 0;
        for (const MedianRatio& ratio : Ratios())
            for (const std::string& name : {ratio.Ours, ratio.Peer})
                if (!FRan.contains(name) && !RanAtSmallestSize(name)) {
                    std::fprintf(stderr, "The ratio \"%s\" names \"%s\", which did not run.\n",
                                 ratio.Label.c_str(), name.c_str());
                    ++missing;
                }
        return missing;
    }

    // "Name", or "Name/1000" for a benchmark that takes arguments.
    static std::string NameWithArguments(const benchmark::BenchmarkName& Name)
    {
        return Name.args.empty() ? Name.function_name : Name.function_name + '/' + Name.args;
    }

    void PrintRatios() const
    {
        bool first = true;
        for (const MedianRatio& ratio : Ratios()) {
            const auto ours = FMedians.find(ratio.Ours);
            const auto peer = FMedians.find(ratio.Peer);
            if (ours == FMedians.end() || peer == FMedians.end())
                continue;
            if (first)
                std::printf("\nMedians of %lld interleaved repetitions, ours / peer:\n",
                            static_cast<long long>(ours->second.repetitions));
            first = false;
            const double oursValue = Value(ours->second, ratio.Counter);
            const double peerValue = Value(peer->second, ratio.Counter);
            std::printf("  %-62s %8.2f  (%s / %s)\n", ratio.Label.c_str(), oursValue / peerValue,
                        Text(oursValue, ratio.Counter).c_str(),
                        Text(peerValue, ratio.Counter).c_str());
        }
    }

private:
    bool RanAtSmallestSize(const std::string& Name) const
    {
        const size_t slash = Name.find('/');
        if (slash == std::string::npos)
            return false;
        const std::string function = Name.substr(0, slash + 1);
        char* end = nullptr;
        const int64_t size = std::strtoll(Name.c_str() + slash + 1, &end, 10);
        if (*end != '\0' || !DroppedSizes().contains(size))
            return false;
        const auto ran = FRan.lower_bound(function);
        return ran != FRan.end() && ran->starts_with(function);
    }

    // Seconds of real time per iteration, or the counter's value.
    static double Value(const Run& Median, const std::string& Counter)
    {
        if (!Counter.empty()) {
            const auto counter = Median.counters.find(Counter);
            return counter == Median.counters.end() ? 0 : counter->second.value;
        }
        return Median.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(Median.time_unit);
    }

    static std::string Text(double Value, const std::string& Counter)
    {
        char text[64];
        if (!Counter.empty())
            std::snprintf(text, sizeof text, "%.4g %s", Value, Counter.c_str());
        else if (Value >= 1)
            std::snprintf(text, sizeof text, "%.3g s", Value);
        else if (Value >= 1e-3)
            std::snprintf(text, sizeof text, "%.3g ms", Value * 1e3);
        else
            std::snprintf(text, sizeof text, "%.3g us", Value * 1e6);
        return text;
    }

    std::map<std::string, Run> FMedians;
    std::set<std::string> FRan;
    int FErrors = 0;
};

} // namespace

bool AddMedianRatio(MedianRatio Ratio)
{
    Ratios().push_back(std::move(Ratio));
    return true;
}

bool BenchmarkSmoke()
{
    return qEnvironmentVariableIsSet("LT_BENCHMARK_SMOKE");
}

int BenchmarkSize(int Full, int Smallest)
{
    return BenchmarkSmoke() ? Smallest : Full;
}

std::vector<int64_t> BenchmarkSizes(std::initializer_list<int64_t> Sizes)
{
    if (!BenchmarkSmoke())
        return Sizes;
    DroppedSizes().insert(Sizes.begin() + 1, Sizes.end());
    return {*Sizes.begin()};
}

int main(int argc, char** argv)
{
    // The same platform whatever desktop a run by hand starts on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool smoke = BenchmarkSmoke();
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_display_aggregates_only=true";
    // A smoke test runs one iteration where a benchmark does not fix their number.
    char once[] = "--benchmark_repetitions=1";
    char shortest[] = "--benchmark_min_time=0";
    // Run by hand with a filter, a ratio of benchmarks left out is simply not printed.
    const bool filtered = std::any_of(argv + 1, argv + argc, [](const char* arg) {
        return std::strncmp(arg, "--benchmark_filter", 18) == 0;
    });
    std::vector<char*> args{argv[0]};
    if (smoke)
        args.insert(args.end(), {once, shortest});
    else
        args.insert(args.end(), {repetitions, interleaving, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!smoke)
        reporter.PrintRatios();
    benchmark::Shutdown();
    // A benchmark that could not run fails the binary, so that a broken one is noticed; so does
    // a ratio that names a benchmark which did not run, which would never be printed.
    const int missing = filtered ? 0 : reporter.MissingRatioBenchmarks();
    return reporter.Errors() > 0 || missing > 0 ? 1 : 0;
}
