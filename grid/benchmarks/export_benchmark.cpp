// The grid's export of 100,000 result rows of 12 columns, every record, to each file format,
// against the floor: a plain loop over the same dataset writing the fields' display texts through
// a QTextStream into a QSaveFile. The spreadsheet file holds at most 65,536 lines, so its
// comparison runs over the first 60,000 rows on both sides. Each export also reports how much
// the process's resident memory grew while it ran ("growth") beside the size of the file it wrote
// ("file"). The RTF writer, whose body waits for its header, and the CSV writer, which writes as
// it goes, export 30,000, 100,000 and 300,000 rows once more each in a process of its own, for the
// growth of the peak resident set without what earlier runs left in the heap. The ratios of the
// medians follow the table.
#include "grid/benchmarks/results_file.h"
#include "grid/db_grid.h"
#include "grid/export/db_grid_export_html.h"
#include "grid/export/db_grid_export_rtf.h"
#include "grid/export/db_grid_export_text.h"
#include "grid/export/db_grid_export_xls.h"
#include "platform/db/ado_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/forms/form.h"
#include "testing/benchmark_main.h"
#include "testing/resident_memory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

const char* const Columns = "PIndex, PSecIndex, PPointNumber, PPersentU, PPersentI, PKM, "
                            "PMeasure, PSKOMeasure, PMeasureMax, PMeasureMin, PTimeS, PAngle";

const QString& DatabaseFile()
{
    static QTemporaryDir dir;
    static const QString file = grid_benchmarks::MakeResultsFile(dir.path());
    return file;
}

QString OutputFile(const char* Name)
{
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(Name));
}

// A grid on a form over the open dataset of the chosen columns of the first Rows results.
struct GridOverResults {
    TForm Form{nullptr};
    TADODataSet* Data = nullptr;
    TDBGridEh* Grid = nullptr;

    explicit GridOverResults(int Rows, const QString& File = DatabaseFile())
    {
        grid_benchmarks::StartGridUnitOnce();
        const QString select = QStringLiteral("SELECT %1 FROM TResult WHERE PIndex <= %2")
                                   .arg(QLatin1String(Columns))
                                   .arg(Rows);
        TDataSource* source = grid_benchmarks::ResultsSource(&Form, File, select);
        Data = static_cast<TADODataSet*>(source->GetDataSet());
        Grid = new TDBGridEh(&Form);
        Grid->SetParent(&Form);
        Grid->SetBounds(0, 0, 800, 600);
        Grid->SetDataSource(source);
        Data->Open();
    }
};

void CountGrowth(benchmark::State& state, long PeakGrowthKb, const QString& File)
{
    state.counters["growth"] = double(PeakGrowthKb) * 1024;
    state.counters["file"] = double(QFileInfo(File).size());
}

// Rows is read when the benchmark runs, once every static is set.
template <class Writer, const int& Rows> void OurExport(benchmark::State& state)
{
    GridOverResults view(Rows);
    const QString file = OutputFile("ours.out");
    long growth = 0;
    for (auto _ : state) {
        ResetPeakResident();
        const long before = ResidentKb("VmRSS:");
        ExportDBGridEhToFile(NewDBGridEhExport<Writer>, view.Grid, file, true);
        growth = std::max(growth, ResidentKb("VmHWM:") - before);
    }
    CountGrowth(state, growth, file);
}

template <const int& Rows> void PeerDisplayTexts(benchmark::State& state)
{
    GridOverResults view(Rows);
    const QString file = OutputFile("peer.out");
    for (auto _ : state) {
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("the peer cannot create its file");
        QTextStream text(&out);
        TDataSet* data = view.Data;
        const int fields = data->GetFields()->Count();
        data->DisableControls();
        for (data->First(); !data->GetEof(); data->Next()) {
            for (int i = 0; i < fields; ++i) {
                if (i > 0)
                    text << '\t';
                text << data->GetFields()->Fields(i)->GetDisplayText();
            }
            text << "\r\n";
        }
        data->EnableControls();
        text.flush();
        if (!out.commit())
            throw std::runtime_error("the peer cannot save its file");
    }
    CountGrowth(state, 0, file);
}

const int SheetRows = BenchmarkSize(60000, 2000);

BENCHMARK_TEMPLATE(OurExport, TDBGridEhExportAsText, grid_benchmarks::Rows)
    ->Name("OurText")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(OurExport, TDBGridEhExportAsCSV, grid_benchmarks::Rows)
    ->Name("OurCSV")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(OurExport, TDBGridEhExportAsHTML, grid_benchmarks::Rows)
    ->Name("OurHTML")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(OurExport, TDBGridEhExportAsRTF, grid_benchmarks::Rows)
    ->Name("OurRTF")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(PeerDisplayTexts, grid_benchmarks::Rows)
    ->Name("PeerDisplayTexts")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(OurExport, TDBGridEhExportAsXLS, SheetRows)
    ->Name("OurXLS60000")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(PeerDisplayTexts, SheetRows)
    ->Name("PeerDisplayTexts60000")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---- the peak resident growth of one export, in a child run of this binary

const char* const ChildDatabaseVariable = "LT_EXPORT_BENCHMARK_DATABASE";

// The database of the growth runs, as many rows as the largest of them: made by the parent once,
// handed to each child run.
const QString& GrowthDatabaseFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        if (const char* parent = std::getenv(ChildDatabaseVariable))
            return QString::fromLocal8Bit(parent);
        return grid_benchmarks::MakeResultsFile(dir.path(), BenchmarkSize(300000, 30000));
    }();
    return file;
}

template <class Writer> void ExportPeakChild(benchmark::State& state)
{
    GridOverResults view(int(state.range(0)), GrowthDatabaseFile());
    const QString file = OutputFile("child.out");
    for (auto _ : state) {
        ResetPeakResident();
        const long before = ResidentKb("VmRSS:");
        ExportDBGridEhToFile(NewDBGridEhExport<Writer>, view.Grid, file, true);
        std::printf("%s %ld\n", PeakGrowthMarker, ResidentKb("VmHWM:") - before);
        std::fflush(stdout);
    }
}

void ExportPeakGrowth(benchmark::State& state, const char* Child)
{
    const QByteArray child = QStringLiteral("%1/%2").arg(Child).arg(state.range(0)).toLatin1();
    for (auto _ : state) {
        const long growth =
            PeakGrowthInChild(child.constData(), ChildDatabaseVariable, GrowthDatabaseFile());
        if (growth < 0)
            state.SkipWithError("the child process failed");
        state.counters["peak_kb"] = double(growth);
    }
}

[[maybe_unused]] const bool ChildrenRegistered = [] {
    if (!std::getenv(ChildDatabaseVariable))
        return false;
    benchmark::RegisterBenchmark("RtfPeakChild", ExportPeakChild<TDBGridEhExportAsRTF>)
        ->ArgsProduct({BenchmarkSizes({30000, 100000, 300000})})
        ->Iterations(1);
    benchmark::RegisterBenchmark("CsvPeakChild", ExportPeakChild<TDBGridEhExportAsCSV>)
        ->ArgsProduct({BenchmarkSizes({30000, 100000, 300000})})
        ->Iterations(1);
    return true;
}();

BENCHMARK_CAPTURE(ExportPeakGrowth, RTF, "RtfPeakChild")
    ->Name("OurRTFPeakGrowth")
    ->ArgsProduct({BenchmarkSizes({30000, 100000, 300000})})
    ->Iterations(1);
BENCHMARK_CAPTURE(ExportPeakGrowth, CSV, "CsvPeakChild")
    ->Name("OurCSVPeakGrowth")
    ->ArgsProduct({BenchmarkSizes({30000, 100000, 300000})})
    ->Iterations(1);

LT_MEDIAN_RATIO("text, 100,000 rows / display texts through QTextStream", "OurText",
                "PeerDisplayTexts");
LT_MEDIAN_RATIO("CSV / the same floor", "OurCSV", "PeerDisplayTexts");
LT_MEDIAN_RATIO("HTML / the same floor", "OurHTML", "PeerDisplayTexts");
LT_MEDIAN_RATIO("RTF / the same floor (at most 3)", "OurRTF", "PeerDisplayTexts");
LT_MEDIAN_RATIO("spreadsheet, 60,000 rows / the floor over them", "OurXLS60000",
                "PeerDisplayTexts60000");
LT_MEDIAN_RATIO("RTF / CSV peak resident growth, 30,000 rows (goal: flat, the same at each size)",
                "OurRTFPeakGrowth/30000", "OurCSVPeakGrowth/30000", "peak_kb");
LT_MEDIAN_RATIO("RTF / CSV peak resident growth, 100,000 rows (goal: flat, the same at each size)",
                "OurRTFPeakGrowth/100000", "OurCSVPeakGrowth/100000", "peak_kb");
LT_MEDIAN_RATIO("RTF / CSV peak resident growth, 300,000 rows (goal: flat, the same at each size)",
                "OurRTFPeakGrowth/300000", "OurCSVPeakGrowth/300000", "peak_kb");

} // namespace
