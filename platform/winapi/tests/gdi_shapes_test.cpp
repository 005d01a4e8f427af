/*
 * Draws lines, shapes, fills and gradients into small memory DCs and reads single pixels back to
 * pin down which pixels belong to a shape. The probes sit in pairs on both sides of an edge, so a
 * shape that is one pixel too large or too small fails. Pens and brushes made by a test are its
 * own to delete, and the outline tests put stock objects back into the DC first. The last group
 * turns from pixels to handles: stale ones, a bitmap already in use, and a system brush whose
 * colour changes.
 */
#include "memory_dc.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <gtest/gtest.h>

namespace {

TEST(GdiShapes, LineToLeavesOutItsEndPoint)
{
    MemoryDc m(10, 10);
    MoveToEx(m.Dc, 1, 1, nullptr);
    LineTo(m.Dc, 6, 1);
    EXPECT_EQ(m.At(1, 1), Black);
    EXPECT_EQ(m.At(5, 1), Black);
    EXPECT_EQ(m.At(6, 1), White);
    TPoint pos;
    GetCurrentPositionEx(m.Dc, &pos);
    EXPECT_EQ(pos, TPoint(6, 1));
    // The current position is (6, 1) even though that pixel is still white, so this line paints y
    // = 1 to 4 and again stops short of its end.
    LineTo(m.Dc, 6, 5); // a vertical continuation starts at the point the first line left out
    EXPECT_EQ(m.At(6, 1), Black);
    EXPECT_EQ(m.At(6, 4), Black);
    EXPECT_EQ(m.At(6, 5), White);
}

TEST(GdiShapes, RectangleOutlinesInPenAndFillsInBrushWithinRightBottomExclusive)
{
    MemoryDc m(12, 12);
    HPEN pen = CreatePen(PS_SOLID, 1, Red);
    HBRUSH brush = CreateSolidBrush(Blue);
    SelectObject(m.Dc, pen);
    SelectObject(m.Dc, brush);
    // The right and bottom edges are exclusive: the outline runs over x = 2 to 7 and y = 2 to 6,
    // which leaves x = 3 to 6 and y = 3 to 5 for the brush.
    Rectangle(m.Dc, 2, 2, 8, 7);
    struct Probe {
        int X, Y;
        COLORREF Expected;
    };
    for (const Probe& p :
         {Probe{2, 2, Red}, Probe{7, 2, Red}, Probe{7, 6, Red}, Probe{2, 6, Red}, Probe{3, 3, Blue},
          Probe{6, 5, Blue}, Probe{8, 4, White}, Probe{4, 7, White}, Probe{1, 1, White}})
        EXPECT_EQ(m.At(p.X, p.Y), p.Expected) << p.X << "," << p.Y;
    // The stock pen and brush replace the test's own first, so neither is deleted while the DC
    // still has it selected.
    SelectObject(m.Dc, GetStockObject(BLACK_PEN));
    SelectObject(m.Dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(GdiShapes, PolyPolylineDrawsSeparateLinesAndPolygonCloses)
{
    MemoryDc m(12, 12);
    const TPoint points[] = {{1, 1}, {6, 1}, {1, 5}, {6, 5}};
    const DWORD counts[] = {2, 2};
    // The counts split the four points into (1, 1)-(6, 1) and (1, 5)-(6, 5). A stroke joining them
    // would run from (6, 1) to (1, 5) and cross y = 3 at about x = 3.5, which the probe at (3, 3)
    // watches.
    ASSERT_TRUE(PolyPolyline(m.Dc, points, counts, 2));
    EXPECT_EQ(m.At(1, 1), Black);
    EXPECT_EQ(m.At(5, 1), Black);
    EXPECT_EQ(m.At(1, 5), Black);
    EXPECT_EQ(m.At(5, 5), Black);
    EXPECT_EQ(m.At(1, 3), White); // nothing joins the end of one line to the next
    EXPECT_EQ(m.At(3, 3), White);

    MemoryDc shape(12, 12);
    SelectObject(shape.Dc, GetStockObject(BLACK_BRUSH));
    const TPoint triangle[] = {{1, 1}, {9, 1}, {1, 9}};
    // The closing edge from (1, 9) back to (1, 1) is implied. The slanted side follows x + y = 10,
    // so (3, 3) lies inside and (9, 9) far outside.
    Polygon(shape.Dc, triangle, 3);
    EXPECT_EQ(shape.At(3, 3), Black); // filled
    EXPECT_EQ(shape.At(9, 9), White); // outside the closing edge
    SelectObject(shape.Dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, RoundRectCutsItsCorners)
{
    MemoryDc m(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 1, Red);
    HBRUSH brush = CreateSolidBrush(Blue);
    SelectObject(m.Dc, pen);
    SelectObject(m.Dc, brush);
    // The box covers x = 2 to 17 and y = 2 to 15. Corner ellipses 8 across take about 4 pixels
    // from each end of a side, so x = 10 and y = 9 fall on the straight parts.
    RoundRect(m.Dc, 2, 2, 18, 16, 8, 8);
    EXPECT_EQ(m.At(2, 2), White); // the corner is cut away
    EXPECT_EQ(m.At(17, 15), White);
    EXPECT_EQ(m.At(10, 2), Red); // straight edges in the pen
    EXPECT_EQ(m.At(2, 9), Red);
    EXPECT_EQ(m.At(10, 9), Blue); // the inside in the brush
    SelectObject(m.Dc, GetStockObject(BLACK_PEN));
    SelectObject(m.Dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(GdiShapes, FillRectAndFrameRectCoverExactlyTheRectangle)
{
    MemoryDc m(10, 10);
    HBRUSH red = CreateSolidBrush(Red);
    const TRect r(2, 3, 6, 8);
    FillRect(m.Dc, &r, red);
    EXPECT_EQ(m.At(2, 3), Red);
    EXPECT_EQ(m.At(5, 7), Red);
    EXPECT_EQ(m.At(6, 7), White);
    EXPECT_EQ(m.At(5, 8), White);
    const TRect f(0, 0, 10, 10);
    // The frame is one pixel thick and lies inside the rectangle: (9, 9) is its last corner, while
    // (1, 1) is already interior.
    FrameRect(m.Dc, &f, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(m.At(9, 9), Black);
    EXPECT_EQ(m.At(1, 1), White);
    DeleteObject(red);
}

TEST(GdiShapes, PatternBrushTilesFromTheBrushOrigin)
{
    // Monochrome pattern: 0 bits in the text colour, 1 bits in the background colour.
    static const uint8_t stripes[] = {0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0,
                                      0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0};
    // Bitmap rows are padded to whole 16-bit words, so 8 pixels at one bit take two bytes and the
    // 8 rows need 16.
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, stripes);
    HBRUSH brush = CreatePatternBrush(bits);
    DeleteObject(bits); // the brush keeps its own copy
    MemoryDc m(16, 4);
    SetTextColor(m.Dc, Blue);
    SetBkColor(m.Dc, Red);
    const TRect all(0, 0, 16, 4);
    FillRect(m.Dc, &all, brush);
    EXPECT_EQ(m.At(0, 0), Red);
    EXPECT_EQ(m.At(8, 2), Red);
    EXPECT_EQ(m.At(1, 0), Blue);
    // Pattern column 0 now falls on x = 3. At x = 0 the brush shows column (0 - 3) mod 8 = 5,
    // which is blue, where it showed red before.
    SetBrushOrgEx(m.Dc, 3, 0, nullptr);
    FillRect(m.Dc, &all, brush);
    EXPECT_EQ(m.At(3, 0), Red);
    EXPECT_EQ(m.At(0, 0), Blue);
    DeleteObject(brush);
}

TEST(GdiShapes, ViewportOriginMovesDrawingAndSaveRestoreBringsItBack)
{
    MemoryDc m(10, 10);
    const int level = SaveDC(m.Dc);
    // Logical (0, 0) now lands on device pixel (3, 4). GetPixel goes through the same shift and so
    // finds the red at (0, 0) until the state is restored.
    SetViewportOrgEx(m.Dc, 3, 4, nullptr);
    SetPixel(m.Dc, 0, 0, Red);
    EXPECT_EQ(GetPixel(m.Dc, 0, 0), Red);
    RestoreDC(m.Dc, level);
    EXPECT_EQ(m.At(3, 4), Red);
    EXPECT_EQ(m.At(0, 0), White);
    EXPECT_FALSE(RestoreDC(m.Dc, -1)); // nothing saved any more
}

TEST(GdiShapes, FocusRectIsADottedInversionThatUndoesItself)
{
    MemoryDc m(10, 10);
    SetTextColor(m.Dc, Black);
    SetBkColor(m.Dc, White);
    const TRect r(1, 1, 9, 9);
    // A deep copy is needed here, since the frame is about to be drawn into the DC's own pixels.
    const QImage before = m.Image().copy();
    DrawFocusRect(m.Dc, &r);
    EXPECT_NE(m.At(1, 1), m.At(2, 1)); // alternate pixels along the frame
    EXPECT_EQ(m.At(1, 1), m.At(3, 1));
    EXPECT_EQ(m.At(4, 4), White); // inside untouched
    DrawFocusRect(m.Dc, &r);
    EXPECT_EQ(m.Image(), before);
}

TEST(GdiShapes, GradientFillRunsFromStartToEndColour)
{
    MemoryDc m(10, 4);
    TRIVERTEX v[2];
    v[0].x = 0;
    v[0].y = 0;
    v[0].Red = 0;
    v[1].x = 10;
    v[1].y = 4;
    v[1].Red = 0xFF00;
    GRADIENT_RECT g{0, 1};
    // The rectangle names its corners by index into v. Channels are 16 bits wide with the visible
    // value in the high byte, so red reaches 0xFF at x = 10, one past the last column; at x = 9 it
    // is 255 * 9 / 10 = 229.
    ASSERT_TRUE(GradientFill(m.Dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(GetRValue(m.At(0, 0)), 0);
    EXPECT_LT(GetRValue(m.At(4, 2)), GetRValue(m.At(8, 2)));
    EXPECT_EQ(GetRValue(m.At(9, 3)), 0xFF * 9 / 10);
    EXPECT_EQ(m.At(4, 0), m.At(4, 3)); // horizontal: columns are uniform
}

TEST(GdiObjects, StaleAndWrongKindHandlesFailSafely)
{
    HPEN pen = CreatePen(PS_SOLID, 1, Red);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    MemoryDc m(4, 4);
    EXPECT_EQ(SelectObject(m.Dc, pen), nullptr);
    EXPECT_FALSE(FillRect(m.Dc, nullptr, nullptr));
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(pen), GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock objects survive
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), UINT(OBJ_BRUSH));
}

TEST(GdiObjects, ABitmapSelectsIntoOneDcAtATime)
{
    MemoryDc m(4, 4);
    HDC other = CreateCompatibleDC(nullptr);
    // The bitmap is still selected into the fixture's DC, so the second DC gets null instead of
    // the previous bitmap.
    EXPECT_EQ(SelectObject(other, m.Bitmap), nullptr);
    BITMAP bm;
    ASSERT_EQ(GetObject(m.Bitmap, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteDC(other);
}

TEST(GdiObjects, SystemColourBrushFollowsTheColourTable)
{
    MemoryDc m(2, 2);
    const TRect r(0, 0, 2, 2);
    const int index = COLOR_BTNFACE;
    const COLORREF custom = RGB(1, 2, 3);
    SetSysColors(1, &index, &custom);
    FillRect(m.Dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(m.At(0, 0), custom);
    // The colour table is shared by the whole process, so it is put back here, which also keeps
    // the custom colour from later tests.
    RestoreClassicSysColors();
    FillRect(m.Dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(m.At(0, 0), GetSysColor(COLOR_BTNFACE));
}

} // namespace
