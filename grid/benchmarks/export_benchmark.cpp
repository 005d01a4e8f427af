// The grid's export of 100,000 result rows of 12 columns, every record, to each file format,
// against the floor: a plain loop over the same dataset writing the fields' display texts through
// a QTextStream into a QSaveFile. The spreadsheet file holds at most 65,536 lines, so its
// comparison runs over the first 60,000 rows on both sides. Each export also reports how much
// the process's resident memory grew while it ran ("growth") beside the size of the file it wrote
// ("file"); the ratios of the medians follow the table.
#include "grid/benchmarks/results_file.h"
#include "grid/db_grid.h"
#include "grid/db_grid_export_html.h"
#include "grid/db_grid_export_rtf.h"
#include "grid/db_grid_export_text.h"
#include "grid/db_grid_export_xls.h"
#include "platform/db/ado_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/forms/form.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstring>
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

// Kilobytes of the process's resident memory: now, or the peak since the last reset.
long ResidentKb(const char* Key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(Key))
            return line.mid(qsizetype(std::strlen(Key))).trimmed().split(' ').first().toLong();
    return 0;
}

void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A grid on a form over the open dataset of the chosen columns of the first Rows results.
struct GridOverResults {
    TForm Form{nullptr};
    TADODataSet* Data = nullptr;
    TDBGridEh* Grid = nullptr;

    explicit GridOverResults(int Rows)
    {
        grid_benchmarks::StartGridUnitOnce();
        const QString select = QStringLiteral("SELECT %1 FROM TResult WHERE PIndex <= %2")
                                   .arg(QLatin1String(Columns))
                                   .arg(Rows);
        TDataSource* source = grid_benchmarks::ResultsSource(&Form, DatabaseFile(), select);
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

LT_MEDIAN_RATIO("text, 100,000 rows / display texts through QTextStream", "OurText",
                "PeerDisplayTexts");
LT_MEDIAN_RATIO("CSV / the same floor", "OurCSV", "PeerDisplayTexts");
LT_MEDIAN_RATIO("HTML / the same floor", "OurHTML", "PeerDisplayTexts");
LT_MEDIAN_RATIO("RTF / the same floor", "OurRTF", "PeerDisplayTexts");
LT_MEDIAN_RATIO("spreadsheet, 60,000 rows / the floor over them", "OurXLS60000",
                "PeerDisplayTexts60000");

} // namespace
