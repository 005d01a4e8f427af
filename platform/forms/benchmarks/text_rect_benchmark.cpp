// A full repaint of a 1280 x 1024 bitmap by 2,000 TextRect calls through TCanvas (a grid of
// 40 x 50 cells of 32 x 20 pixels with a filled background and a short text each), as a grid
// paints its cells. One iteration is one repaint.
#include "platform/forms/bitmap.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

void RepaintByTextRect(benchmark::State& state)
{
    TBitmap bitmap;
    bitmap.SetSize(1280, 1024);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetFont()->SetName(QStringLiteral("DejaVu Sans"));
    canvas->GetFont()->SetHeight(-11);
    QStringList texts;
    for (int i = 0; i < 2000; ++i)
        texts.append(QStringLiteral("R%1").arg(i));
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i) {
            const int x = (i % 40) * 32;
            const int y = (i / 40) * 20;
            canvas->GetBrush()->SetColor(i % 2 ? clWindow : clBtnFace);
            canvas->TextRect(TRect(x, y, x + 32, y + 20), x + 2, y + 2, texts[i]);
        }
        benchmark::DoNotOptimize(bitmap.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(RepaintByTextRect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
