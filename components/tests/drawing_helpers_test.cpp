/*
 * Checks the bevel, mask and bitmap helpers on small bitmaps in memory, without a form or window.
 * The usual path is that Filled makes a bitmap of one colour, the test plants a few other pixels,
 * a helper runs, and Pixel reads single results back. In the masks white stands for a listed
 * colour and black for the rest, and PaintThroughMask paints where the mask is white.
 */
#include "components/drawing_helpers.h"

#include <gtest/gtest.h>

namespace {

TColor Pixel(TBitmap& b, int x, int y)
{
    return b.GetCanvas()->GetPixels(x, y);
}

std::unique_ptr<TBitmap> Filled(int w, int h, TColor color)
{
    auto b = std::make_unique<TBitmap>();
    // The size comes first, since a new bitmap is empty and has no pixels to fill.
    b->SetSize(w, h);
    b->GetCanvas()->GetBrush()->SetColor(color);
    b->GetCanvas()->FillRect(TRect(0, 0, w, h));
    return b;
}

TEST(DrawBevelEdges, CornerPixelsAndReturnedRectangle)
{
    const TColor tl = clRed, br = clBlue, bg = clWhite;
    struct Case {
        int Edges;
        TColor TopLeft, TopRight, BottomLeft, BottomRight;
    };
    // Lines leave their end point, so the top-right and bottom-left corners go to the bottom-right
    // colour when both of their edges are drawn.
    const Case cases[] = {
        {abeAll, tl, br, br, br},
        {abeLeft | abeTop, tl, bg, tl, bg},
        {abeRight | abeBottom, bg, br, br, br},
        {abeLeft, bg, bg, tl, bg}, // the line stops short of the top-left corner
        {abeBottom, bg, bg, br, br},
        {0, bg, bg, bg, bg},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TBitmap> b = Filled(10, 8, bg);
        TRect r(0, 0, 10, 8);
        DrawBevelEdges(b->GetCanvas(), r, tl, br, 2, c.Edges);
        SCOPED_TRACE(c.Edges);
        // The rectangle shrinks by the width of 2 on all four sides, from 10 x 8 to 6 x 4,
        // whichever edges are drawn, and even when none are.
        EXPECT_EQ(r, TRect(2, 2, 8, 6));
        EXPECT_EQ(Pixel(*b, 0, 0), c.TopLeft);
        EXPECT_EQ(Pixel(*b, 9, 0), c.TopRight);
        EXPECT_EQ(Pixel(*b, 0, 7), c.BottomLeft);
        EXPECT_EQ(Pixel(*b, 9, 7), c.BottomRight);
        // The second ring lies one pixel inside; the middle stays.
        EXPECT_EQ(Pixel(*b, 1, 1), c.TopLeft);
        EXPECT_EQ(Pixel(*b, 4, 4), bg);
    }
}

TEST(MakeMonoMask32, RowStrideIsPaddedTo32Bits)
{
    // Widths are rounded up to whole 32-bit words: 33 pixels need two words, so 8 bytes, and 65
    // need three, so 12. The pairs 32 and 33 sit on either side of the step.
    const std::pair<int, int> cases[] = {{1, 4}, {8, 4}, {9, 4}, {32, 4}, {33, 8}, {65, 12}};
    for (auto [width, stride] : cases)
        EXPECT_EQ(MonoMaskStride(width), stride) << width;
}

TEST(MakeMonoMask32, MarksTheListedColoursAndTheBottomLeftColour)
{
    // With 33 columns, the pixel at x = 32 falls into the second word of its mask row, so the step
    // from one word to the next is tested too.
    std::unique_ptr<TBitmap> source = Filled(33, 3, clWhite);
    TCanvas* c = source->GetCanvas();
    c->SetPixels(0, 0, clSilver);
    c->SetPixels(32, 0, clRed);
    c->SetPixels(5, 1, clBlack);
    c->SetPixels(0, 2, clGreen); // bottom-left: what -1 stands for
    TBitmap mask;
    MakeMonoMask32(&mask, source.get(), TRect(0, 0, 33, 3), {clSilver, TColor(-1)}, TSize(33, 3));
    ASSERT_TRUE(mask.GetMonochrome());
    EXPECT_EQ(mask.GetWidth(), 33);
    EXPECT_EQ(Pixel(mask, 0, 0), clWhite);  // silver
    EXPECT_EQ(Pixel(mask, 32, 0), clBlack); // red is not listed
    EXPECT_EQ(Pixel(mask, 5, 1), clBlack);
    EXPECT_EQ(Pixel(mask, 1, 1), clBlack); // white is not listed
    EXPECT_EQ(Pixel(mask, 0, 2), clWhite); // the bottom-left colour
}

TEST(MakeMonoMask32, ARectangleBeyondTheBitmapReadsOnlyWhatIsInside)
{
    std::unique_ptr<TBitmap> source = Filled(4, 4, clGray);
    TBitmap mask;
    // Half of the rectangle lies outside: those mask pixels stay black, nothing else is read.
    MakeMonoMask32(&mask, source.get(), TRect(2, 2, 10, 10), {clGray}, TSize(8, 8));
    EXPECT_EQ(Pixel(mask, 0, 0), clWhite);
    EXPECT_EQ(Pixel(mask, 1, 1), clWhite);
    EXPECT_EQ(Pixel(mask, 2, 0), clBlack);
    EXPECT_EQ(Pixel(mask, 0, 2), clBlack);
    EXPECT_EQ(Pixel(mask, 7, 7), clBlack);
    TBitmap left;
    // Here the rectangle starts left of the bitmap: mask column 0 is source column -2, and column
    // 2 is the first real one.
    MakeMonoMask32(&left, source.get(), TRect(-2, 0, 2, 4), {clGray}, TSize(4, 4));
    EXPECT_EQ(Pixel(left, 0, 0), clBlack);
    EXPECT_EQ(Pixel(left, 2, 0), clWhite);
}

TEST(MakeColorMask, MatchesMakeMonoMask32)
{
    std::unique_ptr<TBitmap> source = Filled(6, 2, clWhite);
    source->GetCanvas()->SetPixels(1, 0, clSilver);
    source->GetCanvas()->SetPixels(2, 1, clNavy);
    TBitmap blitted, direct;
    MakeColorMask(&blitted, source.get(), TRect(0, 0, 6, 2), {clWhite, clSilver}, TSize(6, 2));
    MakeMonoMask32(&direct, source.get(), TRect(0, 0, 6, 2), {clWhite, clSilver}, TSize(6, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(blitted, x, y), Pixel(direct, x, y)) << x << "," << y;
    // Both masks could agree and still be wrong, so one unlisted colour is checked by value.
    EXPECT_EQ(Pixel(direct, 2, 1), clBlack);
}

TEST(MakeMonoMask32, MarksColoursWhoseRedAndBlueDiffer)
{
    // Navy and maroon, red and blue, the face colour and its mirror differ only in the order of red
    // and blue.
    const TColor row[] = {clRed, clBlue, clNavy, clMaroon, clBtnFace};
    std::unique_ptr<TBitmap> source = Filled(5, 1, clWhite);
    for (int x = 0; x < 5; ++x)
        source->GetCanvas()->SetPixels(x, 0, row[x]);
    TBitmap blitted, direct;
    const std::vector<TColor> listed = {clRed, clNavy, clBtnFace};
    MakeColorMask(&blitted, source.get(), TRect(0, 0, 5, 1), listed, TSize(5, 1));
    MakeMonoMask32(&direct, source.get(), TRect(0, 0, 5, 1), listed, TSize(5, 1));
    // If one side had red and blue exchanged, blue and maroon would be marked in place of red and
    // navy.
    const TColor expected[] = {clWhite, clBlack, clWhite, clBlack, clWhite};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(Pixel(direct, x, 0), expected[x]) << x;
        EXPECT_EQ(Pixel(blitted, x, 0), expected[x]) << x;
    }
}

TEST(PaintThroughMask, PaintsOnlyWhereTheMaskIsWhite)
{
    std::unique_ptr<TBitmap> source = Filled(3, 1, clWhite);
    source->GetCanvas()->SetPixels(1, 0, clBlack);
    TBitmap mask;
    MakeMonoMask32(&mask, source.get(), TRect(0, 0, 3, 1), {clBlack}, TSize(3, 1));
    std::unique_ptr<TBitmap> dest = Filled(5, 2, clYellow);
    // The mask is white only at x = 1, which the destination point (1, 1) moves to (2, 1). Pixel
    // (1, 1) lies under a black mask pixel, and (2, 0) lies above the painted area.
    PaintThroughMask(&mask, dest.get(), TPoint(1, 1), clRed, TSize(3, 1));
    EXPECT_EQ(Pixel(*dest, 2, 1), clRed);
    EXPECT_EQ(Pixel(*dest, 1, 1), clYellow);
    EXPECT_EQ(Pixel(*dest, 2, 0), clYellow);
}

TEST(MakeGreyBitmap, TakesTheRedByte)
{
    std::unique_ptr<TBitmap> b = Filled(2, 1, TColor(0x204080));
    // A TColor holds blue, green and red from the high byte down, so 0x204080 has red 0x80, and
    // that value fills all three channels.
    MakeGreyBitmap(b.get());
    EXPECT_EQ(Pixel(*b, 1, 0), TColor(0x808080));
}

TEST(CopyBitmapDeviceIndependent, CopiesSizeAndPixels)
{
    std::unique_ptr<TBitmap> b = Filled(3, 2, clTeal);
    // The odd pixel is in the last row and column, so a copy with its rows upside down would show
    // it at (2, 0) and fail.
    b->GetCanvas()->SetPixels(2, 1, clMaroon);
    std::unique_ptr<TBitmap> copy = CopyBitmapDeviceIndependent(b.get());
    EXPECT_EQ(copy->GetWidth(), 3);
    EXPECT_EQ(copy->GetHeight(), 2);
    EXPECT_EQ(Pixel(*copy, 2, 1), clMaroon);
    EXPECT_EQ(Pixel(*copy, 0, 0), clTeal);
}

} // namespace
