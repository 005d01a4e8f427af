// Printing 10,000 rows of 12 columns into a PDF file at 600 dpi: the grid's print run (fitted to
// the page's width, the page number in the header) against a Qt text document printing the same
// rows as an HTML table to a PDF printer of the same resolution; the grid's run again with the
// page count in the header, which needs a counting pass first; and the growth of the peak
// resident set while one print runs, each side in a process of its own. Previewing the same rows:
// the preview printer recording every page as a display list against Qt's QPicture recording the
// same page drawing, in time and in the resident memory the kept pages take, and the time until
// the first page is there to be shown. The ratios of the medians follow the table.
#include "grid/db_grid.h"
#include "grid/print/print_db_grid.h"
#include "grid/print/printer_preview.h"
#include "grid/print/virtual_printer.h"
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/form.h"
#include "platform/forms/printer.h"
#include "platform/rtl/exceptions.h"
#include "platform/winapi/gdi.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const int Rows = BenchmarkSize(10'000, 100);

// The rows of the previews whose memory is measured.
std::vector<int64_t> PreviewSizes()
{
    return BenchmarkSizes({1000, 3000, 10000});
}
constexpr int Columns = 12;

QString PdfFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("print.pdf"));
}

// The text of cell (Row, Column), the same on both sides: numbers and short words.
QString CellText(int Row, int Column)
{
    switch (Column % 3) {
    case 0:
        return QString::number(Row * Columns + Column);
    case 1:
        return QString::number((Row % 97) * 0.25 + Column, 'f', 2);
    default:
        return QStringLiteral("Место %1").arg(Row % 7 + 1);
    }
}

// The grid on a form over an in-memory dataset of the rows, with its printing component.
struct OurPrint {
    explicit OurPrint(bool PageCount, int RowCount = Rows)
    {
        auto* data = new TRxMemoryData(&Form);
        for (int c = 0; c < Columns; ++c) {
            auto* field = new TStringField(data);
            field->SetFieldName(QStringLiteral("F%1").arg(c));
            field->SetSize(20);
            field->SetDataSet(data);
        }
        data->Open();
        for (int r = 0; r < RowCount; ++r) {
            data->Append();
            for (int c = 0; c < Columns; ++c)
                data->GetFields()->Fields(c)->SetAsString(CellText(r, c));
            data->Post();
        }
        data->First();
        auto* source = new TDataSource(&Form);
        source->SetDataSet(data);
        auto* grid = new TDBGridEh(&Form);
        grid->SetParent(&Form);
        grid->SetDataSource(source);
        Print = new TPrintDBGridEh(&Form);
        Print->SetDBGridEh(grid);
        Print->SetOptions({pghFitGridToPageWidth, pghColored, pghRowAutoStretch});
        Print->GetPageHeader()->GetCenterText()->Add(
            PageCount ? QStringLiteral("Страница. &[Page] из &[Pages]")
                      : QStringLiteral("Страница. &[Page]"));
        Print->GetPageHeader()->SetLineType(pcltDoubleLine);
        Print->GetTitle()->Add(QStringLiteral("Параметры счетчиков"));
        Printer()->SetOutputFileName(PdfFile());
    }
    void Run() { Print->Print(); }

    TForm Form{nullptr};
    TPrintDBGridEh* Print = nullptr;
};

// Until the grid's own HTML writer is in, the peer's table is written here: one row of
// titles, then the rows, in the grid's font.
QString HtmlTable()
{
    QString html = QStringLiteral("<html><body><p align=center>Параметры счетчиков</p>"
                                  "<table border=1 cellspacing=0 cellpadding=2 width=100%><tr>");
    for (int c = 0; c < Columns; ++c)
        html += QStringLiteral("<th>F%1</th>").arg(c);
    html += QStringLiteral("</tr>");
    for (int r = 0; r < Rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < Columns; ++c)
            html += QStringLiteral("<td>%1</td>").arg(CellText(r, c));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

struct PeerPrint {
    explicit PeerPrint(bool) : Html(HtmlTable())
    {
        Pdf.setOutputFormat(QPrinter::PdfFormat);
        Pdf.setResolution(600);
        Pdf.setPageSize(QPageSize(QPageSize::A4));
        Pdf.setOutputFileName(PdfFile());
    }
    void Run()
    {
        QTextDocument document;
        document.setHtml(Html);
        document.print(&Pdf);
    }

    QString Html;
    QPrinter Pdf{QPrinter::HighResolution};
};

template <class Side, bool PageCount> void PrintRows(benchmark::State& state)
{
    Side side(PageCount);
    for (auto _ : state)
        side.Run();
    if (!QFile::exists(PdfFile()))
        state.SkipWithError("no file was printed");
}

// ---- previewing: the pages recorded and kept in memory

// The peer's recorder: the same virtual printer, each page drawn into a QPicture through a canvas
// on a painter over it.
class TPicturePrinter : public TVirtualPrinter {
public:
    TCanvas* GetCanvas() override { return &FCanvas; }
    HDC GetHandle() override { return FCanvas.GetHandle(); }
    bool GetPrinting() override { return FPrinting; }
    bool GetAborted() override { return false; }
    int GetPageNumber() override { return int(FPages.size()); }
    void BeginDoc() override
    {
        FPages.clear();
        FPrinting = true;
        StartPage();
    }
    void NewPage() override
    {
        FinishPage();
        StartPage();
    }
    void EndDoc() override
    {
        FinishPage();
        FPrinting = false;
    }

private:
    void StartPage()
    {
        FPages.push_back(std::make_unique<QPicture>());
        FPainter = std::make_unique<QPainter>(FPages.back().get());
        FCanvas.SetHandle(CreatePainterDC(FPainter.get()));
        FCanvas.GetFont()->SetPixelsPerInch(GetDeviceCaps(LOGPIXELSY));
    }
    void FinishPage()
    {
        HDC dc = FCanvas.GetHandle();
        FCanvas.SetHandle(nullptr);
        DeleteDC(dc);
        FPainter.reset();
    }

    std::vector<std::unique_ptr<QPicture>> FPages;
    std::unique_ptr<QPainter> FPainter;
    TCanvas FCanvas;
    bool FPrinting = false;
};

// The grid's rows recorded by Recorder, whose pages stay in memory until the next run.
template <class Recorder> struct PreviewSide {
    explicit PreviewSide(int RowCount = Rows) : Print(false, RowCount) {}
    void Run() { Print.Print->PrintTo(&Pages); }

    OurPrint Print;
    Recorder Pages;
};

// The preview printer that stops the run as soon as its first page is finished: the moment the
// preview's window shows that page.
class TFirstPagePreview : public TPrinterPreview {
public:
    void NewPage() override
    {
        TPrinterPreview::NewPage();
        Abort();
    }
};

template <class Recorder> void PreviewRows(benchmark::State& state)
{
    PreviewSide<Recorder> side;
    for (auto _ : state)
        side.Run();
}

// The stopped run ends with EAbort, as a run the user stops does.
void PreviewFirstPage(benchmark::State& state)
{
    PreviewSide<TFirstPagePreview> side;
    for (auto _ : state)
        try {
            side.Run();
        } catch (const EAbort&) {
        }
}

// ---- the peak resident set, measured in a child run of this binary

long PeakResidentKb(const char* Field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(Field))
            return line.mid(int(qstrlen(Field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

const char* const ChildVariable = "LT_PRINT_BENCHMARK_CHILD";
const char* const PeakMarker = "peak growth kb:";

template <class Side> void PeakInChild(benchmark::State& state)
{
    for (auto _ : state) {
        Side side(false);
        const long before = PeakResidentKb("VmRSS:");
        side.Run();
        std::printf("%s %ld\n", PeakMarker, PeakResidentKb("VmHWM:") - before);
        std::fflush(stdout);
    }
}

// The preview of as many rows as the benchmark's argument.
template <class Recorder> void PreviewPeakInChild(benchmark::State& state)
{
    for (auto _ : state) {
        PreviewSide<Recorder> side(int(state.range(0)));
        const long before = PeakResidentKb("VmRSS:");
        side.Run();
        std::printf("%s %ld\n", PeakMarker, PeakResidentKb("VmHWM:") - before);
        std::fflush(stdout);
    }
}

// The growth ChildBenchmark (a name, or a name and a size) measured.
void ChildPeakGrowth(benchmark::State& state, const QString& ChildBenchmark)
{
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--benchmark_filter=^%1/").arg(ChildBenchmark),
                     QStringLiteral("--benchmark_repetitions=1")});
        long growth = -1;
        if (child.waitForFinished(600000))
            for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
                if (line.startsWith(PeakMarker))
                    growth = line.mid(int(qstrlen(PeakMarker))).trimmed().toLong();
        if (growth < 0)
            state.SkipWithError("the child process failed");
        state.counters["peak_kb"] = double(growth);
    }
}

void PeakGrowth(benchmark::State& state, const char* ChildBenchmark)
{
    ChildPeakGrowth(state, QString::fromLatin1(ChildBenchmark));
}

// ChildBenchmark at the benchmark's size.
void SizedPeakGrowth(benchmark::State& state, const char* ChildBenchmark)
{
    ChildPeakGrowth(state, QStringLiteral("%1/%2").arg(ChildBenchmark).arg(state.range(0)));
}

[[maybe_unused]] const bool ChildrenRegistered = [] {
    if (!std::getenv(ChildVariable))
        return false;
    benchmark::RegisterBenchmark("OurPeakChild", PeakInChild<OurPrint>)->Iterations(1);
    benchmark::RegisterBenchmark("PeerPeakChild", PeakInChild<PeerPrint>)->Iterations(1);
    benchmark::RegisterBenchmark("OurPreviewPeakChild", PreviewPeakInChild<TPrinterPreview>)
        ->ArgsProduct({PreviewSizes()})
        ->Iterations(1);
    benchmark::RegisterBenchmark("PeerPreviewPeakChild", PreviewPeakInChild<TPicturePrinter>)
        ->ArgsProduct({PreviewSizes()})
        ->Iterations(1);
    return true;
}();

BENCHMARK_TEMPLATE(PreviewRows, TPrinterPreview)
    ->Name("OurPreview")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(PreviewFirstPage)
    ->Name("OurPreviewFirstPage")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(PreviewRows, TPicturePrinter)
    ->Name("PeerPicturePreview")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_TEMPLATE(PrintRows, OurPrint, false)
    ->Name("OurPrint")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(PrintRows, OurPrint, true)
    ->Name("OurPrintWithPageCount")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(PrintRows, PeerPrint, false)
    ->Name("PeerPrint")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(PeakGrowth, Our, "OurPeakChild")->Name("OurPeakGrowth")->Iterations(1);
BENCHMARK_CAPTURE(PeakGrowth, Peer, "PeerPeakChild")->Name("PeerPeakGrowth")->Iterations(1);
BENCHMARK_CAPTURE(SizedPeakGrowth, OurPreview, "OurPreviewPeakChild")
    ->Name("OurPreviewPeakGrowth")
    ->ArgsProduct({PreviewSizes()})
    ->Iterations(1);
BENCHMARK_CAPTURE(SizedPeakGrowth, PeerPreview, "PeerPreviewPeakChild")
    ->Name("PeerPreviewPeakGrowth")
    ->ArgsProduct({PreviewSizes()})
    ->Iterations(1);

LT_MEDIAN_RATIO("print 10,000 rows x 12 columns to PDF at 600 dpi", "OurPrint", "PeerPrint");
LT_MEDIAN_RATIO("the same with the page count (two passes)", "OurPrintWithPageCount", "OurPrint");
LT_MEDIAN_RATIO("peak resident growth of one print", "OurPeakGrowth", "PeerPeakGrowth", "peak_kb");
LT_MEDIAN_RATIO("preview 10,000 rows: recording the pages", "OurPreview", "PeerPicturePreview");
LT_MEDIAN_RATIO("preview 10,000 rows: to the first page / recording every page (first within 1 s)",
                "OurPreviewFirstPage", "OurPreview");
LT_MEDIAN_RATIO("preview 1,000 rows: peak resident growth with the pages kept",
                "OurPreviewPeakGrowth/1000", "PeerPreviewPeakGrowth/1000", "peak_kb");
LT_MEDIAN_RATIO("preview 3,000 rows: peak resident growth with the pages kept",
                "OurPreviewPeakGrowth/3000", "PeerPreviewPeakGrowth/3000", "peak_kb");
LT_MEDIAN_RATIO("preview 10,000 rows: peak resident growth with the pages kept (ours under 100 MB)",
                "OurPreviewPeakGrowth/10000", "PeerPreviewPeakGrowth/10000", "peak_kb");

} // namespace
