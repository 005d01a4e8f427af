// Drawing a 16x16 image blended over a canvas, 10,000 times, against QPainter drawing the same
// image with opacity.
#include "platform/forms/bitmap.h"
#include "platform/forms/canvas.h"
#include "platform/forms/image_list.h"
#include "testing/benchmark_main.h"
#include "toolbars/tb_skin.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int GlyphDraws = 10000;

// Two diagonals cross inside a margin of two pixels: row 2 has red at x = 2 and blue at x = 13. As
// 15 - i never equals i, neither colour overwrites the other.
QImage GlyphImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int i = 2; i < 14; ++i) {
        image.setPixelColor(i, i, QColor(200, 0, 0));
        image.setPixelColor(15 - i, i, QColor(0, 0, 200));
    }
    return image;
}

void DrawBlendedGlyphs(benchmark::State& State)
{
    TCustomImageList images(nullptr, 16, 16);
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    QImage* pixels = BitmapImage(bitmap.GetHandle());
    pixels->fill(QColor(255, 0, 255));
    // The temporary painter ends with this statement, so the drawing is finished before AddMasked
    // reads the bitmap, whose magenta ground is the mask colour.
    QPainter(pixels).drawImage(0, 0, GlyphImage());
    images.AddMasked(&bitmap, TColor(RGB(255, 0, 255)));
    QImage target(64, 64, QImage::Format_RGB32);
    target.fill(QColor(212, 208, 200));
    HDC dc = CreateImageDC(&target);
    TCanvas canvas;
    canvas.SetHandle(dc);
    for (auto _ : State)
        for (int i = 0; i < GlyphDraws; ++i)
            DrawBlendedGlyph(&canvas, TRect(8, 8, 24, 24), &images, 128, 0);
    // The canvas outlives the device context, so it lets go of the handle before DeleteDC.
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
}
BENCHMARK(DrawBlendedGlyphs)->Unit(benchmark::kMillisecond);

void PainterOpacityGlyphs(benchmark::State& State)
{
    const QImage glyph = GlyphImage();
    QImage target(64, 64, QImage::Format_RGB32);
    target.fill(QColor(212, 208, 200));
    // One painter serves the whole run, so its setup stays outside the timing, as the canvas's
    // does above.
    QPainter painter(&target);
    painter.setOpacity(0.5);
    for (auto _ : State)
        for (int i = 0; i < GlyphDraws; ++i)
            painter.drawImage(8, 8, glyph);
}
BENCHMARK(PainterOpacityGlyphs)->Unit(benchmark::kMillisecond);

// Both names must match the registered benchmarks, which BENCHMARK names after their functions.
LT_MEDIAN_RATIO("Blended 16x16 glyph, 10,000 draws, against QPainter with opacity (at most 3)",
                "DrawBlendedGlyphs", "PainterOpacityGlyphs");

} // namespace
