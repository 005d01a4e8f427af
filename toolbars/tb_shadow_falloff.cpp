#include "toolbars/tb_shadow_falloff.h"

#include "platform/winapi/gdi.h"

#include <QImage>
#include <algorithm>
#include <array>

namespace {

// The Windows XP fall-off blends toward this grey.
constexpr COLORREF ShadowGrey = RGB(30, 30, 30);

// Works on a copy of the strip's pixels, read once and written back once: a drawing call per pixel
// would cost far more than the pixels.
class TStripDarkener {
public:
    TStripDarkener(HDC DC, int Width, int Height, const TShadowFalloff& Falloff)
        : FDC(DC), FWidth(Width), FHeight(Height), FFalloff(Falloff),
          FCopy(CreateBitmap(Width, Height, 1, 32, nullptr)), FCopyDC(CreateCompatibleDC(nullptr))
    {
        FOldBitmap = SelectObject(FCopyDC, FCopy);
        BitBlt(FCopyDC, 0, 0, FWidth, FHeight, FDC, 0, 0, SRCCOPY);
        FPixels = BitmapImage(FCopy);
    }
    ~TStripDarkener()
    {
        BitBlt(FDC, 0, 0, FWidth, FHeight, FCopyDC, 0, 0, SRCCOPY);
        SelectObject(FCopyDC, FOldBitmap);
        DeleteDC(FCopyDC);
        DeleteObject(FCopy);
    }
    TStripDarkener(const TStripDarkener&) = delete;
    TStripDarkener& operator=(const TStripDarkener&) = delete;

    // Office XP: every channel loses Amount. The formulas give amounts below 0 on strips thicker
    // than 4 pixels; those pixels are left alone rather than lightened or nearly blackened.
    void Darken(int X, int Y, int Position, int Amount)
    {
        if (Amount > 0 && Inside(X, Y) && !Clipped(Position))
            SetPixelColor(X, Y, ::Darken(PixelColor(X, Y), Amount));
    }

    // Windows XP: blended toward dark grey by Ratio, taken within 0..1 (the corner formulas run
    // below 0 for most of a corner, which would lighten it).
    void Shade(int X, int Y, double Ratio)
    {
        Ratio = std::clamp(Ratio, 0.0, 1.0);
        if (Ratio > 0 && Inside(X, Y))
            SetPixelColor(X, Y, Blend(PixelColor(X, Y), ShadowGrey, Ratio));
    }

private:
    // The formulas' row ranges can run past a thin strip; nothing outside it is touched.
    bool Inside(int X, int Y) const
    {
        return FPixels && X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
    }
    // The stretch where the popup meets its entry keeps the picture as it is.
    bool Clipped(int Position) const
    {
        return FFalloff.ClipStart >= 1 && FFalloff.ClipFinish >= 1 &&
               Position >= FFalloff.ClipStart && Position <= FFalloff.ClipFinish;
    }
    TColor PixelColor(int X, int Y) const
    {
        const QRgb pixel = FPixels->pixel(X, Y);
        return TColor(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    }
    void SetPixelColor(int X, int Y, COLORREF Color)
    {
        FPixels->setPixel(X, Y, qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color)));
    }

    HDC FDC;
    int FWidth;
    int FHeight;
    TShadowFalloff FFalloff;
    HBITMAP FCopy;
    HDC FCopyDC;
    HGDIOBJ FOldBitmap = nullptr;
    QImage* FPixels = nullptr;
};

void DarkenOfficeXPStrip(TStripDarkener& Strip, int W, int H, const TShadowFalloff& Falloff)
{
    if (Falloff.Vertical) {
        for (int x = 0; x < W; ++x) {
            if (Falloff.Corner1)
                for (int y = W; y < 2 * W; ++y)
                    Strip.Darken(x, y, y, 40 - 5 * (2 * W - 1 - y + x));
            for (int y = 2 * W; y <= H - W + 3; ++y)
                Strip.Darken(x, y, y, 60 - 15 * x);
        }
        return;
    }
    for (int y = 0; y < H; ++y) {
        if (Falloff.Corner1)
            for (int x = 0; x < H; ++x)
                Strip.Darken(x, y, x, 60 - 5 * (2 * H - 1 - x + y));
        for (int x = H; x < W - H; ++x)
            Strip.Darken(x, y, x, 60 - 15 * y);
        if (Falloff.Corner2)
            for (int j = 0; j < H; ++j)
                Strip.Darken(W - 1 - j, y, W - 1 - j, 5 * (2 * H - 1 - y + j) - 15);
    }
}

// The far corner of a bottom Windows XP strip, by row and by distance from the far end; 0 leaves
// the pixel alone.
double FarCornerRatio(int Row, int FromEnd)
{
    static constexpr std::array<std::array<double, 5>, 4> ratios{{
        {0.05, 0.2, 0.35, 0.5, 0},
        {0.05, 0.2, 0.35, 0.35, 0},
        {0.05, 0.2, 0.2, 0.2, 0.2},
        {0.05, 0.05, 0.05, 0.05, 0.05},
    }};
    return Row < int(ratios.size()) ? ratios[Row][std::min(FromEnd, 4)] : 0;
}

void DarkenWindowsXPStrip(TStripDarkener& Strip, int W, int H, const TShadowFalloff& Falloff)
{
    if (Falloff.Vertical) {
        for (int x = 0; x < W; ++x) {
            for (int y = 2 * W; y <= H - W + 3; ++y)
                Strip.Shade(x, y, (50 - 15 * x) / 100.0);
            if (Falloff.Corner1)
                for (int y = W; y < 2 * W; ++y)
                    Strip.Shade(x, y, (40 - 15 * (2 * W - 1 - y + x)) / 100.0);
        }
        return;
    }
    for (int y = 0; y < H; ++y) {
        if (Falloff.Corner1)
            for (int x = 0; x < H; ++x)
                Strip.Shade(x, y, (60 - 7.1 * (2 * H - 1 - x + y)) / 100);
        for (int x = H; x < W - H; ++x)
            Strip.Shade(x, y, (50 - 15 * y) / 100.0);
        if (Falloff.Corner2)
            for (int j = 0; j < H; ++j)
                Strip.Shade(W - 1 - j, y, FarCornerRatio(y, j));
    }
}

} // namespace

void DarkenShadow(HDC DC, int Width, int Height, const TShadowFalloff& Falloff)
{
    TStripDarkener strip(DC, Width, Height, Falloff);
    if (Falloff.Style == sWindowsXP)
        DarkenWindowsXPStrip(strip, Width, Height, Falloff);
    else
        DarkenOfficeXPStrip(strip, Width, Height, Falloff);
}
