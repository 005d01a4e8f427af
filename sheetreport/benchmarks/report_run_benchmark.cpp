// A report without data sources with the real office: the first run of a process starts the
// office, a second run finds it kept. Each side repeats (a "first" run after the instance was quit
// again), and the office's resident memory after the run is kept as a counter.
#include "../tests/office_files.h"

#include "platform/forms/dialog_script.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"
#include "testing/benchmark_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

struct TReportBench {
    QTemporaryDir Folder;
    TDialogScript NoDialogs;
    TxlReportG2* Report = nullptr;

    TReportBench()
    {
        const QString path = Folder.filePath(QStringLiteral("Report.xlsx"));
        const QString failure = WriteTemplate(path);
        if (!failure.isEmpty())
            qFatal("%s", qPrintable(failure));
        Report = new TxlReportG2(nullptr);
        Report->SetXLSTemplate(path);
    }
    ~TReportBench()
    {
        CloseReports();
        Report->Free();
        TxlEventsSink::Release();
    }

    void Run(benchmark::State& State)
    {
        if (!Report->MakeReport(false))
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

// Parent of a process, from /proc/<pid>/stat (the field after the parenthesised name).
pid_t ParentOf(const QString& Pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields[1].toInt()) : 0;
}

qint64 ResidentKilobytes(const QString& Pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The resident memory of every process descended from this one (the office and its wrapper).
double OfficeResidentMegabytes()
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    qint64 total = 0;
    for (const QString& pid : pids) {
        bool number = false;
        pid.toInt(&number);
        if (!number)
            continue;
        for (pid_t parent = ParentOf(pid); parent > 1; parent = ParentOf(QString::number(parent))) {
            if (parent == getpid()) {
                total += ResidentKilobytes(pid);
                break;
            }
        }
    }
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
