// A full repaint of a 1280 x 1024 control that fills itself with 2,000 TextRect calls (a grid of
// 40 x 50 cells of 32 x 20 pixels, each with a filled background and a short text), as a grid
// paints its cells. One iteration is one repaint through the whole path: the host widget's paint
// event, WM_PAINT, Paint on the control's canvas. The same drawing on a bitmap's canvas shows
// what the path around it costs: the ratio of their medians follows the table.
#include "platform/forms/application.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/custom_control.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/form.h"
#include "testing/benchmark_main.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

constexpr int Columns = 40;
constexpr int Cells = 2000;

const QStringList& CellTexts()
{
    static const QStringList texts = [] {
        QStringList list;
        for (int i = 0; i < Cells; ++i)
            list.append(QStringLiteral("R%1").arg(i));
        return list;
    }();
    return texts;
}

void PaintCells(TCanvas& Canvas)
{
    Canvas.GetFont()->SetName(QStringLiteral("DejaVu Sans"));
    Canvas.GetFont()->SetHeight(-11);
    for (int i = 0; i < Cells; ++i) {
        const int x = (i % Columns) * 32;
        const int y = (i / Columns) * 20;
        Canvas.GetBrush()->SetColor(i % 2 ? clWindow : clBtnFace);
        Canvas.TextRect(TRect(x, y, x + 32, y + 20), x + 2, y + 2, CellTexts()[i]);
    }
}

class TCellsControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Paints = 0;

protected:
    void Paint() override
    {
        PaintCells(*Canvas());
        ++Paints;
    }
};

void RepaintControlByTextRect(benchmark::State& state)
{
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 1280, 1024);
    auto* control = new TCellsControl(form);
    control->SetBounds(0, 0, 1280, 1024);
    control->SetParent(form);
    form->Show();
    Application->ProcessMessages();
    control->Paints = 0;
    for (auto _ : state)
        control->Host()->repaint();
    state.counters["paints_per_iteration"] = double(control->Paints) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * Cells);
    form->FreeForm();
}
BENCHMARK(RepaintControlByTextRect)->Unit(benchmark::kMillisecond);

void PaintBitmapByTextRect(benchmark::State& state)
{
    TBitmap bitmap;
    bitmap.SetSize(1280, 1024);
    for (auto _ : state) {
        PaintCells(*bitmap.GetCanvas());
        benchmark::DoNotOptimize(bitmap.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * Cells);
}
BENCHMARK(PaintBitmapByTextRect)->Unit(benchmark::kMillisecond);

LT_MEDIAN_RATIO("2,000 TextRect cells: repaint through WM_PAINT / on a bitmap",
                "RepaintControlByTextRect", "PaintBitmapByTextRect");

} // namespace
