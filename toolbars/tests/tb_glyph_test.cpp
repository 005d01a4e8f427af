/*
 * Checks the drawing of glyphs and gradients pixel by pixel on an image in memory. A small image
 * list with known colours is drawn through a canvas onto a plain ground, and the results are
 * compared with the blending formulas worked out in integers. The canvas has to be released before
 * the image is read. The last test compares nothing and writes an enlarged picture for a person to
 * look at.
 */
#include "toolbars/tb_skin.h"

#include "platform/forms/bitmap.h"
#include "platform/forms/canvas.h"
#include "platform/forms/image_list.h"
#include "platform/winapi/regions.h"
#include "testing/control_pixels.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A 4x4 image: a red and a white pixel on a transparent (fuchsia) ground.
std::unique_ptr<TCustomImageList> GlyphList(int Size)
{
    auto images = std::make_unique<TCustomImageList>(nullptr, Size, Size);
    TBitmap bitmap;
    bitmap.SetSize(Size, Size);
    QImage* pixels = BitmapImage(bitmap.GetHandle());
    pixels->fill(QColor(255, 0, 255));
    // The red runs down the diagonal without its two ends, and the white pixel sits in the top
    // right corner. For a size of 4 that is red at (1, 1) and (2, 2) and white at (3, 0).
    for (int i = 1; i < Size - 1; ++i)
        pixels->setPixelColor(i, i, QColor(200, 0, 0));
    pixels->setPixelColor(Size - 1, 0, QColor(255, 255, 255));
    // The ground colour of the fill doubles as the mask colour, which makes those pixels
    // transparent.
    images->AddMasked(&bitmap, TColor(RGB(255, 0, 255)));
    return images;
}

// Ties an image, a device context that draws on it and a canvas together for one drawing. Tests
// call Release before they look at Image, and the destructor covers the other exits.
struct TCanvasImage {
    explicit TCanvasImage(int Width, int Height, QColor Ground)
        : Image(Width, Height, QImage::Format_RGB32)
    {
        Image.fill(Ground);
        DC = CreateImageDC(&Image);
        Canvas.SetHandle(DC);
    }
    ~TCanvasImage() { Release(); }
    void Release()
    {
        if (DC) {
            // The canvas lets go of the context before it is deleted. Clearing DC afterwards makes
            // a second call, such as the destructor's, do nothing.
            Canvas.SetHandle(nullptr);
            DeleteDC(DC);
            DC = nullptr;
        }
    }
    QImage Image;
    HDC DC = nullptr;
    TCanvas Canvas;
};

TEST(TBGlyphs, BlendedAndWashedPixelsFollowTheirFormulas)
{
    auto images = GlyphList(4);
    const QColor ground(100, 150, 50);
    {
        TCanvasImage target(6, 6, ground);
        // The image is 4 wide in a rectangle of 5 and starts at (1, 1), so its pixel (1, 1) lands
        // on (2, 2) and its white corner on (4, 1). For the red pixel the formula gives (149, 74,
        // 24).
        DrawBlendedGlyph(&target.Canvas, TRect(1, 1, 6, 6), images.get(), 128, 0);
        target.Release();
        // (background x 127 + image x 128) >> 8 per channel, only where the image drew.
        EXPECT_EQ(target.Image.pixelColor(2, 2),
                  QColor((100 * 127 + 200 * 128) >> 8, (150 * 127) >> 8, (50 * 127) >> 8));
        EXPECT_EQ(target.Image.pixelColor(4, 1),
                  QColor((100 * 127 + 255 * 128) >> 8, (150 * 127 + 255 * 128) >> 8,
                         (50 * 127 + 255 * 128) >> 8));
        EXPECT_EQ(target.Image.pixelColor(1, 2), ground); // transparent in the image
        EXPECT_EQ(target.Image.pixelColor(5, 5), ground); // outside the image's size
    }
    for (bool light : {true, false}) {
        TCanvasImage target(4, 4, ground);
        DrawWashedGlyph(&target.Canvas, TRect(0, 0, 4, 4), images.get(), light, 0);
        target.Release();
        const int red = (76 * 200) >> 8;
        const int white = (76 * 255 + 150 * 255 + 29 * 255) >> 8;
        for (const auto& [x, y, luminance] : {std::tuple{1, 1, red}, std::tuple{3, 0, white}}) {
            // The glyph adds only its brightness; the colour stays that of the ground. Red has a
            // luminance of 59, so light gives f = 7 + 223 = 230 and the ground's red of 100
            // becomes 89. Dark gives 14 + 191 = 205 and 80. White comes to 254 in both.
            const int f = light ? luminance / 8 + 223 : luminance / 4 + 191;
            EXPECT_EQ(target.Image.pixelColor(x, y),
                      QColor((100 * f) >> 8, (150 * f) >> 8, (50 * f) >> 8))
                << light << " " << x;
        }
        EXPECT_EQ(target.Image.pixelColor(0, 1), ground);
    }
}

TEST(TBGlyphs, BlendedGlyphKeepsToTheCanvasOriginAndClip)
{
    auto images = GlyphList(4);
    const QColor ground(100, 150, 50);
    TCanvasImage target(6, 6, ground);
    SetViewportOrgEx(target.DC, 1, 1, nullptr);
    // The clip is given in logical coordinates, so it follows the origin set just before: logical
    // column 3 is pixel column 4. Swapping the two calls would cut out another column.
    ExcludeClipRect(target.DC, 3, 0, 4, 4); // the image's white corner
    DrawBlendedGlyph(&target.Canvas, TRect(0, 0, 4, 4), images.get(), 255, 0);
    target.Release();
    // Full strength still loses a little in the shift: 200 x 255 >> 8 is 199, not 200.
    EXPECT_EQ(target.Image.pixelColor(2, 2), QColor((200 * 255) >> 8, 0, 0));
    EXPECT_EQ(target.Image.pixelColor(4, 1), ground);
    EXPECT_EQ(target.Image.pixelColor(1, 1), ground);
}

TEST(TBGlyphs, GradientsRunFromTheStartEdgeToTheEnd)
{
    for (TTBGradDir direction : {tbgLeftRight, tbgTopBottom}) {
        TCanvasImage target(20, 20, Qt::black);
        FillGradient(target.Canvas.GetHandle(), TRect(0, 0, 20, 20), RGB(0, 0, 0), direction,
                     RGB(200, 100, 0));
        target.Release();
        auto at = [&](int step) {
            return direction == tbgLeftRight ? target.Image.pixelColor(step, 7)
                                             : target.Image.pixelColor(7, step);
        };
        // Red rises by 200 over 20 pixels, about 10 a step, so each end may be one step off.
        // Between them it may stay level but never fall, which leaves the width of the bands open.
        EXPECT_LE(at(0).red(), 10);
        EXPECT_GE(at(19).red(), 190);
        for (int step = 1; step < 20; ++step)
            EXPECT_GE(at(step).red(), at(step - 1).red()) << direction << " " << step;
    }
}

// Pictures for review: glyphs on the Office XP colours, blended at several strengths and washed.
TEST(TBGlyphs, RenderForReview)
{
    auto images = GlyphList(16);
    const auto office = OfficeXPColors();
    // Six cells of 20 across, four strengths and two washes, and three bands down, with a margin
    // of 2 around them.
    TCanvasImage target(6 * 20 + 4, 3 * 20 + 4, QColor(255, 255, 255));
    HDC dc = target.Canvas.GetHandle();
    const TTBColorRole grounds[] = {tcToolbar, tcSelItem, tcPopup};
    for (int row = 0; row < 3; ++row) {
        const TRect band(0, row * 20 + 2, 124, row * 20 + 22);
        HBRUSH brush = CreateSolidBrush(ColorToRGB(office[grounds[row]]));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
        int x = 2;
        for (int alpha : {255, 192, 128, 64}) {
            DrawBlendedGlyph(&target.Canvas, TRect(x, band.top + 2, x + 16, band.top + 18),
                             images.get(), alpha, 0);
            x += 20;
        }
        for (bool light : {true, false}) {
            DrawWashedGlyph(&target.Canvas, TRect(x, band.top + 2, x + 16, band.top + 18),
                            images.get(), light, 0);
            x += 20;
        }
    }
    target.Release();
    const QString folder = QDir::temp().filePath(QStringLiteral("lt5192-toolbars"));
    // Saving does not create folders, so the path is made first. The test fails only if the
    // picture cannot be written.
    QDir().mkpath(folder);
    EXPECT_TRUE(target.Image.scaled(target.Image.size() * 4).save(folder + "/glyphs.png"));
}

} // namespace
