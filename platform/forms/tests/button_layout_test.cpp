/*
 * Checks where a button's glyph, caption and drop arrow land on its face, and how large a caption
 * is measured to be. A table of sizes and settings goes through LayOutButtonContent, and the
 * places that come back are compared to the pixel. A second test leaves the settings at their
 * defaults and must get the places of the table's first row. The last test measures captions with
 * MeasureButtonCaption on a bitmap's canvas.
 */
#include "platform/forms/bitmap.h"
#include "platform/forms/button_layout.h"
#include "platform/winapi/gdi.h"

#include <gtest/gtest.h>

namespace {

TEST(LayOutButtonContent, PlacesGlyphCaptionAndArrowByLayoutMarginAndSpacing)
{
    // A face of odd size, so that centring leaves a pixel over.
    const TSize face(41, 21), glyph(10, 8), text(12, 6);
    // A Margin of -1 centres the content and a Spacing of -1 makes the gap a share of the free
    // room. In the first row the content is 10 + 4 + 12 = 26 wide, which leaves 15 of 41.
    // OddPixelBefore puts 8 of these in front, so the glyph is at 8, the caption at 8 + 10 + 4 =
    // 22 and the arrow at 22 + 12 = 34.
    struct Case {
        const char* What;
        TButtonLayout Layout;
        int Margin, Spacing, Arrow;
        TSize Glyph, Caption;
        bool OddPixelBefore;
        TPoint GlyphAt, CaptionAt;
        int ArrowX;
    };
    // clang-format off
    const Case cases[] = {
        {"centred",          blGlyphLeft,   -1,  4, 0, glyph, text, true,  {8, 7},   {22, 8},  34},
        {"odd pixel after",  blGlyphLeft,   -1,  4, 0, glyph, text, false, {7, 6},   {21, 7},  33},
        {"right, margin",    blGlyphRight,   3,  4, 0, glyph, text, true,  {28, 7},  {12, 8},  38},
        {"top, centred",     blGlyphTop,    -1,  4, 0, glyph, text, true,  {16, 2},  {15, 14}, 26},
        {"top, odd after",   blGlyphTop,    -1,  4, 0, glyph, text, false, {15, 1},  {14, 13}, 25},
        {"bottom, margin",   blGlyphBottom,  2,  4, 0, glyph, text, true,  {16, 11}, {15, 1},  26},
        {"thirds",           blGlyphLeft,   -1, -1, 0, glyph, text, true,  {6, 7},   {22, 8},  34},
        {"thirds down",      blGlyphTop,    -1, -1, 0, glyph, text, true,  {16, 2},  {15, 12}, 26},
        {"half rest",        blGlyphLeft,    2, -1, 0, glyph, text, true,  {2, 7},   {20, 8},  32},
        {"half rest down",   blGlyphTop,     1, -1, 0, glyph, text, true,  {16, 1},  {15, 12}, 26},
        {"no caption",       blGlyphLeft,   -1,  4, 0, glyph, {},   true,  {16, 7},  {26, 11}, 26},
        {"no glyph",         blGlyphLeft,   -1,  4, 0, {},    text, true,  {15, 11}, {15, 8},  27},
        {"arrow at the end", blGlyphLeft,   -1,  4, 7, glyph, text, true,  {4, 7},   {18, 8},  30},
        {"arrow after",      blGlyphRight,  -1,  4, 7, glyph, text, true,  {20, 7},  {4, 8},   30},
        {"arrow by glyph",   blGlyphTop,    -1,  4, 7, glyph, text, true,  {12, 2},  {15, 14}, 22},
        {"arrow in thirds",  blGlyphLeft,   -1, -1, 4, glyph, text, true,  {5, 7},   {20, 8},  32},
    };
    // clang-format on
    for (const Case& c : cases) {
        // With both at -1, 41 - 22 = 19 pixels are free and margin and gap get 6 each; a margin of
        // 2 leaves 17, and the gap takes half, 8. An arrow's width comes off the face before the
        // rest is shared out.
        const TButtonContentSizes sizes{face,     c.Glyph,  c.Caption, c.Arrow,
                                        c.Layout, c.Margin, c.Spacing, c.OddPixelBefore};
        const TButtonContentPlaces at = LayOutButtonContent(sizes);
        EXPECT_EQ(at.Glyph, c.GlyphAt) << c.What;
        EXPECT_EQ(at.Caption, c.CaptionAt) << c.What;
        EXPECT_EQ(at.ArrowX, c.ArrowX) << c.What;
    }
}

TEST(LayOutButtonContent, DefaultsCentreWithFourPixelsBetween)
{
    TButtonContentSizes sizes;
    sizes.Face = TSize(41, 21);
    sizes.Glyph = TSize(10, 8);
    sizes.Caption = TSize(12, 6);
    const TButtonContentPlaces at = LayOutButtonContent(sizes);
    EXPECT_EQ(at.Glyph, TPoint(8, 7));
    EXPECT_EQ(at.Caption, TPoint(22, 8));
}

TEST(MeasureButtonCaption, MeasuresWithTheCanvasFontEvenBeforeItIsSelected)
{
    TBitmap bitmap;
    bitmap.SetSize(200, 60);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetFont()->SetSize(24);
    const TSize expected = canvas->TextExtent("Go");
    canvas->Refresh(); // nothing selected into the DC any more
    canvas->GetFont()->SetSize(24);
    EXPECT_EQ(MeasureButtonCaption(canvas, "Go", 200, DT_SINGLELINE), expected);
    EXPECT_EQ(MeasureButtonCaption(canvas, "", 200, DT_SINGLELINE), TSize());
    // Broken at the width: two lines, neither wider than it.
    const TSize wrapped = MeasureButtonCaption(canvas, "Go Go", expected.cx + 2, DT_WORDBREAK);
    // Two pixels more than one word leave no room for the second, so the text breaks at the space
    // and the height doubles.
    EXPECT_EQ(wrapped.cy, 2 * expected.cy);
    EXPECT_LE(wrapped.cx, expected.cx + 2);
}

} // namespace
