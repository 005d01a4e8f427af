/*
 * Checks raster operations and pixel transfers between device contexts by reading single pixels
 * back from small bitmaps. The general rule comes first: the 256 operation tables are compared
 * with a bit-by-bit model, and a few named codes with their formulas. The tests after it cover
 * what surrounds the rule: colours standing in for one-bit pixels, clipping, origins, scaling, and
 * DCs that draw on a widget or hold a copy of one.
 */
#include "memory_dc.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/regions.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The definition itself, one bit at a time: bit (p*4 + s*2 + d) of the code's table.
uint8_t ReferenceRop(unsigned Table, uint8_t P, uint8_t S, uint8_t D)
{
    // The three input bits form an index from 0 to 7 into Table. With 0xCC, whose bits 2, 3, 6 and
    // 7 are set, the result is 1 exactly where the source bit is 1, so the output equals S.
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int index = (((P >> bit) & 1) << 2) | (((S >> bit) & 1) << 1) | ((D >> bit) & 1);
        out |= uint8_t(((Table >> index) & 1) << bit);
    }
    return out;
}

TEST(GdiBlt, EveryRasterOperationFollowsItsTruthTable)
{
    // Source, destination and pattern differ in every channel, so each of the 8 (p, s, d)
    // combinations occurs in some bit.
    const COLORREF source = RGB(0x0F, 0x33, 0x55);
    const COLORREF dest = RGB(0x3C, 0x5A, 0x66);
    // Red, with pattern 0x00, covers the four combinations with p = 0; green, with 0xFF, covers
    // the four with p = 1.
    const COLORREF pattern = RGB(0x00, 0xFF, 0x96);
    MemoryDc src(3, 2, source);
    HBRUSH brush = CreateSolidBrush(pattern);
    int failures = 0;
    for (unsigned table = 0; table < 256; ++table) {
        // The table is the third byte of the code. The low word stays zero, so the blit has to
        // work from the table alone.
        const DWORD rop = DWORD(table) << 16;
        MemoryDc dst(5, 4, dest);
        SelectObject(dst.Dc, brush);
        ASSERT_TRUE(BitBlt(dst.Dc, 1, 1, 3, 2, src.Dc, 0, 0, rop)) << table;
        const COLORREF expected =
            RGB(ReferenceRop(table, GetRValue(pattern), GetRValue(source), GetRValue(dest)),
                ReferenceRop(table, GetGValue(pattern), GetGValue(source), GetGValue(dest)),
                ReferenceRop(table, GetBValue(pattern), GetBValue(source), GetBValue(dest)));
        if (dst.At(1, 1) != expected || dst.At(3, 2) != expected || dst.At(0, 0) != dest ||
            dst.At(4, 3) != dest)
            ADD_FAILURE() << "rop table " << table << (++failures > 5 ? " (stopping)" : "");
        if (failures > 5)
            break;
        // dst goes at the end of the pass while the brush is used again, so it is deselected
        // first.
        SelectObject(dst.Dc, GetStockObject(WHITE_BRUSH));
    }
    DeleteObject(brush);
}

TEST(GdiBlt, NamedOperationsMatchTheirFormulas)
{
    // Bit i of these bytes holds p, s and d for index i, so the result spells out the code's own
    // table: s & d gives 0x88, the table of SRCAND.
    const uint32_t p = 0xF0F0F0, s = 0xCCCCCC, d = 0xAAAAAA;
    struct Case {
        DWORD Rop;
        uint32_t Expected;
    };
    for (const Case& c :
         {Case{SRCCOPY, s}, Case{SRCAND, s & d}, Case{SRCPAINT, s | d}, Case{SRCINVERT, s ^ d},
          Case{PATINVERT, p ^ d}, Case{DSTINVERT, ~d}, Case{0x00E20746, (s & p) | (~s & d)},
          Case{0x00B8074A, (s & d) | (~s & p)}, Case{BLACKNESS, 0u}, Case{WHITENESS, ~0u}})
        EXPECT_EQ(EvaluateRop3(c.Rop, p, s, d) & 0xFFFFFF, c.Expected & 0xFFFFFF)
            << std::hex << c.Rop;
}

TEST(GdiBlt, MonochromeSourcePaintsTextAndBackgroundColours)
{
    MemoryDc mono(2, 1, White, true);
    SetPixel(mono.Dc, 0, 0, Black);
    MemoryDc colour(2, 1);
    // A one-bit source takes its two colours from the destination DC.
    SetTextColor(colour.Dc, Red);
    SetBkColor(colour.Dc, Green);
    BitBlt(colour.Dc, 0, 0, 2, 1, mono.Dc, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.At(0, 0), Red);   // black (0) bits: text colour
    EXPECT_EQ(colour.At(1, 0), Green); // white (1) bits: background colour
}

TEST(GdiBlt, ColourSourceMakesAMaskOfItsBackgroundColour)
{
    MemoryDc colour(3, 1, Red);
    SetPixel(colour.Dc, 1, 0, Green);
    MemoryDc mask(3, 1, Black, true);
    // In the other direction it is the source DC's background colour that decides which pixels
    // become white.
    SetBkColor(colour.Dc, Red);
    BitBlt(mask.Dc, 0, 0, 3, 1, colour.Dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.At(0, 0), White);
    EXPECT_EQ(mask.At(1, 0), Black);
    EXPECT_EQ(mask.At(2, 0), White);
}

TEST(GdiBlt, PaintingThroughAMaskWithE20746)
{
    // Brush colour where the mask is white, destination kept where it is black.
    MemoryDc mask(2, 1, Black, true);
    SetPixel(mask.Dc, 0, 0, White);
    MemoryDc dest(2, 1, Green);
    // Black and white expand the mask to all zeros or all ones; other colours would mix brush and
    // destination bit by bit.
    SetTextColor(dest.Dc, Black);
    SetBkColor(dest.Dc, White);
    HBRUSH red = CreateSolidBrush(Red);
    HGDIOBJ old = SelectObject(dest.Dc, red);
    BitBlt(dest.Dc, 0, 0, 2, 1, mask.Dc, 0, 0, 0x00E20746);
    EXPECT_EQ(dest.At(0, 0), Red);
    EXPECT_EQ(dest.At(1, 0), Green);
    SelectObject(dest.Dc, old);
    DeleteObject(red);
}

TEST(GdiBlt, BlitsAreClippedToTheSourceAndTheClipRegion)
{
    MemoryDc src(2, 2, Red);
    MemoryDc dst(6, 6);
    // Source (0, 0) lands on (1, 1) and source (1, 1) on (2, 2).
    BitBlt(dst.Dc, 0, 0, 6, 6, src.Dc, -1, -1, SRCCOPY); // only the source's 2x2 pixels exist
    EXPECT_EQ(dst.At(0, 0), White);
    EXPECT_EQ(dst.At(1, 1), Red);
    EXPECT_EQ(dst.At(2, 2), Red);
    EXPECT_EQ(dst.At(3, 3), White);
    MemoryDc dst2(6, 6);
    ExcludeClipRect(dst2.Dc, 0, 0, 3, 6);
    PatBlt(dst2.Dc, 0, 0, 6, 6, DSTINVERT);
    EXPECT_EQ(dst2.At(2, 2), White);
    EXPECT_EQ(dst2.At(3, 2), Black);
}

TEST(GdiBlt, DcPixelsFollowTheOriginAndTheClip)
{
    MemoryDc memory(8, 8);
    SetViewportOrgEx(memory.Dc, 3, 2, nullptr);
    SetWindowOrgEx(memory.Dc, 1, 0, nullptr);
    ExcludeClipRect(memory.Dc, 0, 0, 2, 8); // logical: device (2, 2) to (4, 10)
    DCPIXELS pixels;
    ASSERT_TRUE(GetDCPixels(memory.Dc, &pixels));
    EXPECT_EQ(pixels.Image, BitmapImage(memory.Bitmap));
    EXPECT_EQ(pixels.Origin, TPoint(2, 2));
    // The excluded part would reach down to 10, but the bitmap ends at 8, so 6 of its rows count.
    EXPECT_EQ(pixels.Clip, QRegion(0, 0, 8, 8) - QRegion(2, 2, 2, 6));

    // A painter's translation is part of where the DC's pixels lie.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.translate(4, 5);
    HDC dc = CreatePainterDC(&painter);
    ASSERT_TRUE(GetDCPixels(dc, &pixels));
    EXPECT_EQ(pixels.Image, &image);
    EXPECT_EQ(pixels.Origin, TPoint(4, 5));
    DeleteDC(dc);

    MemoryDc mono(4, 4, White, true);
    EXPECT_FALSE(GetDCPixels(mono.Dc, &pixels));
}

TEST(GdiBlt, StretchBltScalesAndMirrors)
{
    MemoryDc src(2, 1, Red);
    SetPixel(src.Dc, 1, 0, Green);
    MemoryDc dst(4, 2);
    StretchBlt(dst.Dc, 0, 0, 4, 2, src.Dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.At(1, 1), Red);
    EXPECT_EQ(dst.At(2, 0), Green);
    // A negative width runs from x = 4 to the left, over columns 3 to 0, and so swaps the colours.
    StretchBlt(dst.Dc, 4, 0, -4, 2, src.Dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), Green);
    EXPECT_EQ(dst.At(3, 1), Red);
}

TEST(GdiBlt, RasterOperationsWorkOnAWidgetPaint)
{
    // A widget DC reads the pixels it inverts from the paint's backing image.
    struct Probe : QWidget {
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), Qt::white);
            painter.translate(5, 5);
            HDC dc = CreatePainterDC(&painter);
            Result = PatBlt(dc, 0, 0, 4, 4, DSTINVERT);
            DeleteDC(dc);
        }
        // Starts as FALSE so that the check fails if no paint event comes.
        BOOL Result = FALSE;
    } widget;
    widget.resize(20, 20);
    const QImage shot = widget.grab().toImage();
    EXPECT_TRUE(widget.Result);
    // The square covers 5 to 8: (6, 6) is inside, (9, 9) just past it, and (2, 2) would have been
    // inverted had the translation been ignored.
    EXPECT_EQ(shot.pixel(6, 6), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(9, 9), qRgb(255, 255, 255));
}

TEST(GdiBlt, CaptureDcHoldsTheWidgetsPixels)
{
    QWidget widget;
    widget.resize(8, 8);
    widget.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(255, 0, 0));
    widget.setPalette(palette);
    HDC capture = CreateWidgetCaptureDC(&widget);
    ASSERT_NE(capture, nullptr);
    MemoryDc copy(8, 8);
    BitBlt(copy.Dc, 0, 0, 8, 8, capture, 0, 0, SRCCOPY);
    EXPECT_EQ(copy.At(4, 4), Red);
    DeleteDC(capture);
}

} // namespace
