#include "toolbars/tb_shadow_falloff.h"

#include "platform/winapi/gdi.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Every pixel of the known picture differs from its neighbours, and no channel is below 60, so a
// darkened pixel shows the amount it lost.
COLORREF ShadowTestPixel(int X, int Y)
{
    return RGB(100 + 3 * X, 120 + 2 * Y, 230 - X - Y);
}

// The picture is 4 rows taller and wider than the strip, so that drawing past the strip shows.
QImage DarkenedShadowPicture(int Width, int Height, const TShadowFalloff& Falloff)
{
    QImage picture(Width + 4, Height + 4, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const COLORREF c = ShadowTestPixel(x, y);
            picture.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    HDC dc = CreateImageDC(&picture);
    DarkenShadow(dc, Width, Height, Falloff);
    DeleteDC(dc);
    return picture;
}

COLORREF ShadowPixelAt(const QImage& Picture, int X, int Y)
{
    const QRgb c = Picture.pixel(X, Y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

struct TShadowStrip {
    const char* Name;
    TShadowFalloff Falloff;
    int Width;
    int Height;
};

// Office XP strips 4 pixels thick with both corners and the stretch 10..20 left alone, and the
// same without corners or clip range.
const TShadowStrip OfficeDown{"Office XP down", {sOfficeXP, true, true, false, 10, 20}, 4, 40};
const TShadowStrip OfficeDownPlain{"Office XP down, no corner", {sOfficeXP, true}, 4, 40};
const TShadowStrip OfficeAcross{"Office XP across", {sOfficeXP, false, true, true, 10, 20}, 30, 4};
const TShadowStrip OfficeAcrossShort{"Office XP across, far corner in the clip range",
                                     {sOfficeXP, false, true, true, 10, 20},
                                     24,
                                     4};
const TShadowStrip WindowsDown{"Windows XP down", {sWindowsXP, true, true, false, 10, 20}, 4, 40};
const TShadowStrip WindowsAcross{
    "Windows XP across", {sWindowsXP, false, true, true, 10, 20}, 30, 4};
const TShadowStrip WindowsAcrossThick{
    "Windows XP across, 6 thick", {sWindowsXP, false, false, true}, 30, 6};

struct TShadowPixelCase {
    const TShadowStrip* Strip;
    int X;
    int Y;
    // Office XP: the amount taken off each channel; Windows XP: the ratio of the blend toward
    // RGB(30, 30, 30). 0: the pixel is left as it was.
    double Expected;
};

TEST(TBShadowFalloff, KnownPictureDarkensAsTheFormulasSay)
{
    const TShadowPixelCase cases[] = {
        // down the right side: nothing beside the popup's corner, the near corner from row W,
        // 40 - 5 (2W - 1 - y + x), then 60 - 15x from row 2W to the end; 10..20 left alone
        {&OfficeDown, 0, 3, 0},
        {&OfficeDown, 0, 4, 25},
        {&OfficeDown, 3, 4, 10},
        {&OfficeDown, 0, 7, 40},
        {&OfficeDown, 2, 7, 30},
        {&OfficeDown, 0, 8, 60},
        {&OfficeDown, 1, 8, 45},
        {&OfficeDown, 3, 8, 15},
        {&OfficeDown, 0, 9, 60},
        {&OfficeDown, 0, 10, 0},
        {&OfficeDown, 2, 15, 0},
        {&OfficeDown, 0, 20, 0},
        {&OfficeDown, 0, 21, 60},
        {&OfficeDown, 2, 39, 30},
        {&OfficeDownPlain, 0, 7, 0},
        {&OfficeDownPlain, 0, 8, 60},
        {&OfficeDownPlain, 0, 15, 60},
        // along the bottom: the near corner 60 - 5 (2H - 1 - x + y), the body 60 - 15y, the far
        // corner 5 (2H - 1 - y + j) - 15 at j from the far end
        {&OfficeAcross, 0, 0, 25},
        {&OfficeAcross, 3, 0, 40},
        {&OfficeAcross, 0, 3, 10},
        {&OfficeAcross, 3, 3, 25},
        {&OfficeAcross, 4, 0, 60},
        {&OfficeAcross, 4, 3, 15},
        {&OfficeAcross, 9, 1, 45},
        {&OfficeAcross, 10, 1, 0},
        {&OfficeAcross, 20, 2, 0},
        {&OfficeAcross, 21, 2, 30},
        {&OfficeAcross, 25, 0, 60},
        {&OfficeAcross, 29, 0, 20},
        {&OfficeAcross, 29, 3, 5},
        {&OfficeAcross, 26, 0, 35},
        {&OfficeAcross, 26, 3, 20},
        // the far corner obeys the clip range by its place along the strip, as the rest does
        {&OfficeAcrossShort, 20, 0, 0},
        {&OfficeAcrossShort, 21, 0, 30},
        // Windows XP: (50 - 15x) / 100 from row 2W, the near corner (40 - 15 (2W-1-y+x)) / 100
        // where it is above 0; the clip range is not used
        {&WindowsDown, 0, 8, 0.5},
        {&WindowsDown, 1, 8, 0.35},
        {&WindowsDown, 3, 8, 0.05},
        {&WindowsDown, 0, 7, 0.4},
        {&WindowsDown, 1, 7, 0.25},
        {&WindowsDown, 0, 5, 0.1},
        {&WindowsDown, 0, 15, 0.5},
        {&WindowsDown, 1, 39, 0.35},
        {&WindowsDown, 0, 3, 0},
        {&WindowsDown, 0, 4, 0},
        {&WindowsDown, 3, 4, 0},
        // along the bottom: the near corner (60 - 7.1 (2H - 1 - x + y)) / 100, the body
        // (50 - 15y) / 100, the far corner from its table
        {&WindowsAcross, 3, 0, 0.316},
        {&WindowsAcross, 2, 0, 0.245},
        {&WindowsAcross, 0, 0, 0.103},
        {&WindowsAcross, 0, 1, 0.032},
        {&WindowsAcross, 4, 0, 0.5},
        {&WindowsAcross, 4, 3, 0.05},
        {&WindowsAcross, 15, 1, 0.35},
        {&WindowsAcross, 29, 0, 0.05},
        {&WindowsAcross, 26, 0, 0.5},
        {&WindowsAcross, 27, 1, 0.35},
        {&WindowsAcross, 26, 2, 0.2},
        {&WindowsAcross, 28, 3, 0.05},
        {&WindowsAcrossThick, 25, 2, 0.2},
        {&WindowsAcrossThick, 25, 3, 0.05},
        {&WindowsAcrossThick, 25, 0, 0},
        {&WindowsAcrossThick, 29, 4, 0},
    };
    for (const TShadowPixelCase& c : cases) {
        const TShadowStrip& strip = *c.Strip;
        const QImage picture = DarkenedShadowPicture(strip.Width, strip.Height, strip.Falloff);
        const COLORREF before = ShadowTestPixel(c.X, c.Y);
        const COLORREF expected = strip.Falloff.Style == sOfficeXP
                                      ? Darken(TColor(before), int(c.Expected))
                                      : Blend(TColor(before), RGB(30, 30, 30), c.Expected);
        EXPECT_EQ(ShadowPixelAt(picture, c.X, c.Y), expected)
            << strip.Name << " at (" << c.X << ", " << c.Y << ")";
    }
}

// Amounts and ratios that the formulas take below 0 would lighten a pixel, or, as 8-bit amounts,
// nearly blacken it; rows the formulas reach past a thin strip lie outside the picture.
TEST(TBShadowFalloff, ThickAndThinStripsStayWithinTheirPictureAndNeverLighten)
{
    const TShadowStrip officeDownThick{"Office XP down, 6 thick", {sOfficeXP, true, true}, 6, 40};
    const TShadowStrip officeAcrossThick{
        "Office XP across, 6 thick", {sOfficeXP, false, true, true}, 40, 6};
    const TShadowStrip officeDownThin{"Office XP down, 2 thick", {sOfficeXP, true}, 2, 10};
    const TShadowStrip windowsDownThin{"Windows XP down, 2 thick", {sWindowsXP, true}, 2, 10};
    const TShadowStrip windowsDownThick{
        "Windows XP down, 6 thick", {sWindowsXP, true, true}, 6, 40};
    const TShadowPixelCase untouched[] = {
        {&officeDownThick, 4, 12, 0},   {&officeDownThick, 5, 12, 0},
        {&officeDownThick, 5, 6, 0},    {&officeAcrossThick, 10, 4, 0},
        {&officeAcrossThick, 10, 5, 0}, {&officeAcrossThick, 0, 5, 0},
        {&officeAcrossThick, 1, 4, 0},  {&officeDownThin, 0, 10, 0},
        {&officeDownThin, 1, 11, 0},    {&windowsDownThin, 0, 10, 0},
        {&windowsDownThin, 0, 11, 0},   {&windowsDownThick, 4, 12, 0},
        {&windowsDownThick, 0, 6, 0},   {&windowsDownThick, 5, 11, 0},
    };
    for (const TShadowPixelCase& c : untouched) {
        const TShadowStrip& strip = *c.Strip;
        const QImage picture = DarkenedShadowPicture(strip.Width, strip.Height, strip.Falloff);
        EXPECT_EQ(ShadowPixelAt(picture, c.X, c.Y), ShadowTestPixel(c.X, c.Y))
            << strip.Name << " at (" << c.X << ", " << c.Y << ")";
    }
    // The thin strips are still darkened where they lie.
    const QImage thin = DarkenedShadowPicture(2, 10, officeDownThin.Falloff);
    EXPECT_EQ(ShadowPixelAt(thin, 1, 9), Darken(TColor(ShadowTestPixel(1, 9)), 45));
}

} // namespace
