// A report without data sources with the real office: the first run of a process starts the
// office, a second run finds it kept. Each side repeats (a "first" run after the instance was quit
// again), and the office's resident memory after the run is kept as a counter.
#include "../tests/office_files.h"
#include "sheetreport/benchmarks/saved_report.h"

#include "sheetreport/events_sink.h"
#include "testing/benchmark_main.h"
#include "testing/office_processes.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct TReportBench {
    QTemporaryDir Folder;
    TxlReportG2* Report = nullptr;

    TReportBench()
    {
        const QString path = Folder.filePath(QStringLiteral("Report.xlsx"));
        const QString failure = WriteTemplate(path);
        if (!failure.isEmpty())
            qFatal("%s", qPrintable(failure));
        Report = new TxlReportG2(nullptr);
        Report->SetXLSTemplate(path);
        SaveReportInto(Report, Folder.path(), QStringLiteral("Report1.xls"));
    }
    ~TReportBench()
    {
        CloseReports();
        Report->Free();
        TxlEventsSink::Release();
    }

    void Run(benchmark::State& State)
    {
        if (!MakeSavedReport(Report))
            State.SkipWithError("the report was not built");
    }

    // The finished reports stay open in the office; closing them keeps its state the same for
    // every repetition.
    static void CloseReports()
    {
        if (TxlEventsSink* sink = TxlEventsSink::Instance()) {
            IWorkbooksPtr books = sink->Application()->Workbooks();
            while (books->Count() > 0)
                books->Item(1)->Close(false);
        }
    }
};

TReportBench& Bench()
{
    static TReportBench bench;
    return bench;
}

// The resident memory of the office and its wrapper.
double OfficeResidentMegabytes()
{
    qint64 total = 0;
    for (pid_t pid : DescendantProcesses())
        total += ResidentKilobytes(pid);
    return double(total) / 1024.0;
}

void BM_FirstReportRun(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        TReportBench::CloseReports();
        // With no workbook open the instance is quit: the next run starts a new one.
        TxlEventsSink::Release();
        State.ResumeTiming();
        Bench().Run(State);
    }
    State.counters["office MB"] = OfficeResidentMegabytes();
}
BENCHMARK(BM_FirstReportRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SecondReportRun(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        if (!TxlEventsSink::Instance())
            Bench().Run(State);
        TReportBench::CloseReports();
        State.ResumeTiming();
        Bench().Run(State);
    }
    State.counters["office MB"] = OfficeResidentMegabytes();
}
BENCHMARK(BM_SecondReportRun)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

LT_MEDIAN_RATIO("second run / first run (at most 0.10)", "BM_SecondReportRun", "BM_FirstReportRun");

} // namespace
