/*
 * Tests bitmaps without a window: resizing, monochrome and mask conversion, transparent drawing,
 * BMP streams and assignment. The tests paint rectangles with Fill and read single pixels back
 * with Pixel, both through the bitmap's canvas. Fresh bitmaps are expected to be white, so
 * unpainted pixels serve as the background in several checks.
 */
#include "bitmap_pixel.h"
#include "platform/forms/bitmap.h"
#include "platform/rtl/stream.h"

#include <gtest/gtest.h>

namespace {

// The right and bottom edges are not painted, so TRect(1, 0, 2, 1) covers the single pixel (1, 0).
void Fill(TBitmap& B, const TRect& R, TColor Color)
{
    B.GetCanvas()->GetBrush()->SetColor(Color);
    B.GetCanvas()->FillRect(R);
}

TEST(Bitmap, ResizingKeepsThePixelsThatRemain)
{
    TBitmap b;
    EXPECT_TRUE(b.Empty());
    b.SetSize(4, 4);
    Fill(b, TRect(0, 0, 4, 4), clRed);
    // Widening from 4 to 6 adds columns 4 and 5 in white; the later cut in height keeps the upper
    // 2 rows.
    b.SetWidth(6);
    EXPECT_EQ(Pixel(b, 3, 3), clRed);
    EXPECT_EQ(Pixel(b, 5, 3), clWhite);
    b.SetHeight(2);
    EXPECT_EQ(b.GetHeight(), 2);
    EXPECT_EQ(Pixel(b, 0, 1), clRed);
}

TEST(Bitmap, MonochromeKeepsOnlyBlackAndWhite)
{
    TBitmap b;
    b.SetSize(2, 1);
    Fill(b, TRect(0, 0, 1, 1), clSilver);
    Fill(b, TRect(1, 0, 2, 1), clNavy);
    // Colours are reduced by brightness: light silver turns white, dark navy turns black.
    b.SetMonochrome(true);
    EXPECT_EQ(b.GetPixelFormat(), pf1bit);
    EXPECT_EQ(Pixel(b, 0, 0), clWhite);
    EXPECT_EQ(Pixel(b, 1, 0), clBlack);
    Fill(b, TRect(0, 0, 2, 1), clYellow); // a bright colour lands as white
    EXPECT_EQ(Pixel(b, 1, 0), clWhite);
    b.SetPixelFormat(pf24bit);
    EXPECT_FALSE(b.GetMonochrome());
}

TEST(Bitmap, MaskMarksTheColourWhite)
{
    TBitmap b;
    b.SetSize(2, 1);
    Fill(b, TRect(0, 0, 1, 1), clFuchsia);
    // The pixel that matches turns white, and the other, white until now, turns black.
    b.Mask(clFuchsia);
    EXPECT_TRUE(b.GetMonochrome());
    EXPECT_EQ(Pixel(b, 0, 0), clWhite);
    EXPECT_EQ(Pixel(b, 1, 0), clBlack);
}

TEST(Bitmap, TransparentColourFollowsTheModeAndDrawingSkipsIt)
{
    TBitmap glyph;
    glyph.SetSize(2, 2);
    Fill(glyph, TRect(0, 0, 2, 2), clFuchsia);
    Fill(glyph, TRect(1, 0, 2, 1), clBlue);
    EXPECT_EQ(glyph.GetTransparentColor(), clFuchsia); // bottom-left pixel
    glyph.SetTransparent(true);
    TBitmap target;
    target.SetSize(4, 4);
    Fill(target, TRect(0, 0, 4, 4), clLime);
    // Glyph pixel (0, 0) is transparent and leaves the lime at (1, 1), while the blue one at (1,
    // 0) lands on (2, 1).
    target.GetCanvas()->Draw(1, 1, &glyph);
    EXPECT_EQ(Pixel(target, 1, 1), clLime);
    EXPECT_EQ(Pixel(target, 2, 1), clBlue);
    glyph.SetTransparentColor(clBlue);
    EXPECT_EQ(glyph.GetTransparentMode(), tmFixed);
    // Each glyph pixel now covers 2 by 2: target (0, 3) comes from fuchsia (0, 1), and (3, 0) from
    // blue (1, 0), which is now skipped.
    target.GetCanvas()->StretchDraw(TRect(0, 0, 4, 4), &glyph);
    EXPECT_EQ(Pixel(target, 0, 3), clFuchsia);
    EXPECT_EQ(Pixel(target, 3, 0), clLime);
    glyph.SetTransparentColor(clDefault);
    EXPECT_EQ(glyph.GetTransparentMode(), tmAuto);
}

TEST(Bitmap, BmpDataRoundTripsAndLoadsFromTheStreamPosition)
{
    TBitmap colour;
    colour.SetSize(3, 2);
    Fill(colour, TRect(0, 0, 1, 1), clMaroon);
    TBitmap mono;
    // At one bit a pixel, 9 pixels need a second byte, and pixel 8 is the one stored there.
    mono.SetSize(9, 1);
    mono.SetMonochrome(true);
    Fill(mono, TRect(0, 0, 4, 1), clBlack);
    TMemoryStream stream;
    colour.SaveToStream(&stream);
    mono.SaveToStream(&stream);
    stream.SetPosition(0);
    TBitmap a, b;
    // The images lie back to back, so the first load must stop exactly at the end of its own data
    // for the second to succeed.
    a.LoadFromStream(&stream);
    b.LoadFromStream(&stream);
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(a.GetWidth(), 3);
    EXPECT_EQ(Pixel(a, 0, 0), clMaroon);
    EXPECT_EQ(Pixel(a, 2, 1), clWhite);
    EXPECT_TRUE(b.GetMonochrome());
    EXPECT_EQ(Pixel(b, 3, 0), clBlack);
    EXPECT_EQ(Pixel(b, 8, 0), clWhite);
}

TEST(Bitmap, BadDataRaisesAndChangesNothing)
{
    TBitmap b;
    b.SetSize(2, 2);
    for (const QByteArray& data :
         {QByteArray("not a bitmap at all"), QByteArray("BM\xff\xff\x00\x00", 6),
          QByteArray("BM\x40\x00\x00\x00", 6) + QByteArray(58, '\0')}) {
        TMemoryStream stream;
        // Starting at 2 tells a position that was restored from a stream merely rewound to 0.
        stream.WriteBuffer("xx", 2);
        stream.WriteBuffer(data.constData(), data.size());
        stream.SetPosition(2);
        EXPECT_THROW(b.LoadFromStream(&stream), EInvalidGraphic);
        EXPECT_EQ(stream.Position(), 2);
        EXPECT_EQ(b.GetWidth(), 2);
    }
}

TEST(Bitmap, AssignCopiesThePixels)
{
    TBitmap a;
    a.SetSize(2, 2);
    TBitmap b;
    b.Assign(&a);
    // Painting the copy must leave the source white, so the two do not share what is drawn later.
    Fill(b, TRect(0, 0, 2, 2), clRed);
    EXPECT_EQ(Pixel(a, 0, 0), clWhite);
    EXPECT_EQ(b.GetWidth(), 2);
}

} // namespace
