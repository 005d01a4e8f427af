// Paging through a string grid of 100,000 rows x 20 columns: each iteration walks the grid from
// the top to the bottom a page at a time and paints every page, against a QTableWidget of the same
// data, size, font, row height and column width in the same run. The pages of a walk differ a
// little between the two (their headers take different room), so the comparison is of the time
// per page; its medians' ratio follows the table.
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/form.h"
#include "platform/forms/string_grid.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableWidget>
#include <chrono>

namespace {

const int Rows = BenchmarkSize(100000, 1000);
constexpr int Cols = 20;
constexpr int Width = 1000;
constexpr int Height = 600;
constexpr int RowHeight = 20;
constexpr int ColWidth = 64;

QString CellText(int col, int row)
{
    return QStringLiteral("R%1C%2").arg(row).arg(col);
}

// One iteration is one walk from the top (put back with the timing paused) to the bottom, the
// first page painted too; the time per page is a counter.
template <typename PageDown, typename Paint, typename AtBottom, typename Rewind>
void WalkPages(benchmark::State& state, PageDown pageDown, Paint paint, AtBottom atBottom,
               Rewind rewind)
{
    for (auto _ : state) {
        state.PauseTiming();
        rewind();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        int pages = 1;
        paint();
        while (!atBottom()) {
            pageDown();
            paint();
            ++pages;
        }
        const std::chrono::duration<double> walk = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(walk.count());
        state.counters["pages"] = pages;
        state.counters["us_per_page"] = walk.count() * 1e6 / pages;
    }
}

void OurStringGrid(benchmark::State& state)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, Width + 20, Height + 20);
    auto* grid = new TStringGrid(&form);
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    grid->SetDefaultRowHeight(RowHeight);
    grid->SetDefaultColWidth(ColWidth);
    grid->GetFont()->SetName(QStringLiteral("DejaVu Sans"));
    grid->GetFont()->SetSize(9);
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Cols; ++col)
            grid->SetCells(col, row, CellText(col, row));
    grid->SetParent(&form);
    grid->SetBounds(0, 0, Width, Height);
    form.HandleNeeded();
    QImage image(Width, Height, QImage::Format_RGB32);
    WalkPages(
        state, [&] { grid->Perform(WM_VSCROLL, SB_PAGEDOWN, 0); },
        [&] {
            grid->Host()->render(&image);
            benchmark::DoNotOptimize(image.constBits());
        },
        [&] { return grid->GetTopRow() + grid->VisibleRowCount() >= Rows; },
        [&] { grid->SetTopRow(grid->GetFixedRows()); });
}
BENCHMARK(OurStringGrid)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void PeerTableWidget(benchmark::State& state)
{
    QTableWidget table(Rows, Cols);
    table.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    for (QHeaderView* header : {table.verticalHeader(), table.horizontalHeader()})
        header->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(RowHeight);
    table.horizontalHeader()->setDefaultSectionSize(ColWidth);
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Cols; ++col)
            table.setItem(row, col, new QTableWidgetItem(CellText(col, row)));
    table.resize(Width, Height);
    QImage image(Width, Height, QImage::Format_RGB32);
    QScrollBar* bar = table.verticalScrollBar();
    WalkPages(
        state, [&] { bar->setValue(bar->value() + bar->pageStep()); },
        [&] {
            table.render(&image);
            benchmark::DoNotOptimize(image.constBits());
        },
        [&] { return bar->value() >= bar->maximum(); }, [&] { bar->setValue(0); });
}
BENCHMARK(PeerTableWidget)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

LT_MEDIAN_RATIO("string grid page down and paint, per page", "OurStringGrid", "PeerTableWidget",
                "us_per_page");

} // namespace
