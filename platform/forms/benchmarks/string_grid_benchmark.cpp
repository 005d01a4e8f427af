// Paging through a string grid of 100,000 rows x 20 columns: each iteration scrolls one page down
// and paints the grid (from the top again once the bottom is reached), against a QTableWidget of
// the same data, size and font in the same run. Prints the time per page of each and their ratio.
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/form.h"
#include "platform/forms/string_grid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableWidget>
#include <chrono>
#include <cstdio>
#include <map>

namespace {

constexpr int Rows = 100000;
constexpr int Cols = 20;
constexpr int Width = 1000;
constexpr int Height = 600;

QString CellText(int col, int row)
{
    return QStringLiteral("R%1C%2").arg(row).arg(col);
}

QFont BenchFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 9);
}

std::map<std::string, double> NanosPerPage;

// Times the loop itself, so the rewinds to the top (done with the timing paused) stay out.
template <typename PageDown, typename Paint, typename AtBottom, typename Rewind>
void RunPages(benchmark::State& state, const std::string& name, PageDown pageDown, Paint paint,
              AtBottom atBottom, Rewind rewind)
{
    double total = 0;
    for (auto _ : state) {
        if (atBottom()) {
            state.PauseTiming();
            rewind();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        pageDown();
        paint();
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    NanosPerPage[name] = total / double(state.iterations());
}

void OurStringGrid(benchmark::State& state)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, Width + 20, Height + 20);
    auto* grid = new TStringGrid(&form);
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    grid->SetDefaultRowHeight(20);
    grid->GetFont()->SetName(QStringLiteral("DejaVu Sans"));
    grid->GetFont()->SetSize(9);
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Cols; ++col)
            grid->SetCells(col, row, CellText(col, row));
    grid->SetParent(&form);
    grid->SetBounds(0, 0, Width, Height);
    form.HandleNeeded();
    QImage image(Width, Height, QImage::Format_RGB32);
    RunPages(
        state, "OurStringGrid", [&] { grid->Perform(WM_VSCROLL, SB_PAGEDOWN, 0); },
        [&] {
            grid->Host()->render(&image);
            benchmark::DoNotOptimize(image.constBits());
        },
        [&] { return grid->GetTopRow() + grid->VisibleRowCount() >= Rows; },
        [&] { grid->SetTopRow(1); });
    state.counters["pages"] = double(state.iterations());
}
BENCHMARK(OurStringGrid)->Unit(benchmark::kMicrosecond);

void PeerTableWidget(benchmark::State& state)
{
    QTableWidget table(Rows, Cols);
    table.setFont(BenchFont());
    table.verticalHeader()->setDefaultSectionSize(20);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Cols; ++col)
            table.setItem(row, col, new QTableWidgetItem(CellText(col, row)));
    table.resize(Width, Height);
    QImage image(Width, Height, QImage::Format_RGB32);
    QScrollBar* bar = table.verticalScrollBar();
    RunPages(
        state, "PeerTableWidget", [&] { bar->setValue(bar->value() + bar->pageStep()); },
        [&] {
            table.render(&image);
            benchmark::DoNotOptimize(image.constBits());
        },
        [&] { return bar->value() >= bar->maximum(); }, [&] { bar->setValue(0); });
    state.counters["pages"] = double(state.iterations());
}
BENCHMARK(PeerTableWidget)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ours = NanosPerPage.find("OurStringGrid");
    const auto peer = NanosPerPage.find("PeerTableWidget");
    if (ours != NanosPerPage.end() && peer != NanosPerPage.end() && peer->second > 0)
        std::printf("per page: ours %.1f us, QTableWidget %.1f us, ratio ours/QTableWidget %.2f\n",
                    ours->second / 1000, peer->second / 1000, ours->second / peer->second);
    return 0;
}
