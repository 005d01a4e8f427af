/*
 * Draws edges, buttons, arrows and caption glyphs into small bitmaps and checks them by single
 * pixels or by the shape of the inked area. The canvases start in a colour that no control uses,
 * so a pixel the drawing left alone can be told from a painted one. Table-driven tests list
 * coordinates with the system colour expected there; the glyph tests count or box the pixels of
 * one ink colour, which leaves a glyph's exact place open.
 */
#include "memory_dc.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF Paper = RGB(1, 2, 3); // a colour no edge or control uses

// Expected colours are looked up by index, so the checks follow whatever palette is in force.
COLORREF Sys(int Index)
{
    return GetSysColor(Index);
}

struct Probe {
    int X, Y;
    int Color; // system colour index, or -1 for untouched paper
};

void ExpectPixels(const MemoryDc& M, std::initializer_list<Probe> Probes, const char* What)
{
    for (const Probe& p : Probes)
        EXPECT_EQ(M.At(p.X, p.Y), p.Color < 0 ? Paper : Sys(p.Color))
            << What << " at " << p.X << "," << p.Y;
}

TEST(GdiFrames, DrawEdgeColoursEachRingAndGivesTheFarCornersToTheShadow)
{
    struct Case {
        const char* Name;
        UINT Edge, Flags;
        std::initializer_list<Probe> Probes;
    };
    // On a 10 x 10 square the outer ring lies at 0 and 9, the inner one at 1 and 8. On a raised
    // edge the corners (9, 0) and (0, 9), where light and dark sides meet, go to the dark one.
    // BF_SOFT swaps the top and left colours of the two rings, while BF_FLAT and BF_MONO use one
    // colour for a whole ring. With bottom and right alone the inner line has no top edge to stop
    // at and starts in row 0, hence the probe at (8, 0).
    const Case cases[] = {
        {"raised",
         EDGE_RAISED,
         BF_RECT,
         {{0, 0, COLOR_3DLIGHT},
          {9, 0, COLOR_3DDKSHADOW},
          {0, 9, COLOR_3DDKSHADOW},
          {1, 1, COLOR_BTNHIGHLIGHT},
          {8, 1, COLOR_BTNSHADOW},
          {1, 8, COLOR_BTNSHADOW},
          {5, 5, -1}}},
        {"sunken",
         EDGE_SUNKEN,
         BF_RECT | BF_MIDDLE,
         {{0, 0, COLOR_BTNSHADOW},
          {9, 9, COLOR_BTNHIGHLIGHT},
          {1, 1, COLOR_3DDKSHADOW},
          {8, 8, COLOR_3DLIGHT},
          {5, 5, COLOR_BTNFACE}}},
        {"soft raised",
         EDGE_RAISED,
         BF_RECT | BF_SOFT,
         {{0, 0, COLOR_BTNHIGHLIGHT}, {1, 1, COLOR_3DLIGHT}, {9, 9, COLOR_3DDKSHADOW}}},
        {"soft sunken",
         EDGE_SUNKEN,
         BF_RECT | BF_SOFT,
         {{0, 0, COLOR_3DDKSHADOW}, {1, 1, COLOR_BTNSHADOW}}},
        {"flat",
         EDGE_SUNKEN,
         BF_RECT | BF_FLAT | BF_MIDDLE,
         {{0, 0, COLOR_BTNSHADOW},
          {9, 9, COLOR_BTNSHADOW},
          {1, 1, COLOR_BTNFACE},
          {5, 5, COLOR_WINDOW}}},
        {"mono",
         EDGE_RAISED,
         BF_RECT | BF_MONO,
         {{0, 0, COLOR_WINDOWFRAME}, {9, 0, COLOR_WINDOWFRAME}, {1, 1, COLOR_WINDOW}}},
        {"outer only",
         BDR_SUNKENOUTER,
         BF_RECT,
         {{0, 0, COLOR_BTNSHADOW}, {9, 9, COLOR_BTNHIGHLIGHT}, {1, 1, -1}}},
        {"inner only at the outside",
         BDR_RAISEDINNER,
         BF_RECT,
         {{0, 0, COLOR_BTNHIGHLIGHT}, {9, 9, COLOR_BTNSHADOW}}},
        {"bottom and right",
         EDGE_RAISED,
         BF_BOTTOMRIGHT,
         {{0, 0, -1},
          {5, 0, -1},
          {0, 5, -1},
          {9, 0, COLOR_3DDKSHADOW},
          {0, 9, COLOR_3DDKSHADOW},
          {8, 0, COLOR_BTNSHADOW}}},
    };
    for (const Case& c : cases) {
        MemoryDc m(10, 10, Paper);
        TRect r(0, 0, 10, 10);
        ASSERT_TRUE(DrawEdge(m.Dc, &r, c.Edge, c.Flags));
        EXPECT_EQ(r, TRect(0, 0, 10, 10)) << c.Name; // moved only with BF_ADJUST
        ExpectPixels(m, c.Probes, c.Name);
    }
}

TEST(GdiFrames, DrawEdgeAdjustShrinksByTheDrawnRings)
{
    MemoryDc m(10, 10, Paper);
    TRect all(0, 0, 10, 10);
    // Two rings of one pixel on each side: 0 becomes 2 and 10 becomes 8.
    DrawEdge(m.Dc, &all, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(all, TRect(2, 2, 8, 8));
    TRect part(0, 0, 10, 10);
    // One ring drawn on two sides moves just those two; right and bottom stay at 10.
    DrawEdge(m.Dc, &part, BDR_RAISEDOUTER, BF_TOPLEFT | BF_ADJUST);
    EXPECT_EQ(part, TRect(1, 1, 10, 10));
}

TEST(GdiFrames, CheckBoxStates)
{
    // A 13 x 13 box: the check mark's bottom-left stroke passes through (4, 7).
    struct Case {
        const char* Name;
        UINT State;
        std::initializer_list<Probe> Probes;
    };
    // (4, 7) tells whether there is a mark and in which colour, (9, 9) the colour of the box
    // beside it. A checked third-state box gives the same colours there as a disabled checked one.
    // A flat box has a border one pixel wide, so (1, 1) is already inside.
    const Case cases[] = {
        {"unchecked",
         DFCS_BUTTONCHECK,
         {{0, 0, COLOR_BTNSHADOW}, {12, 12, COLOR_BTNHIGHLIGHT}, {4, 7, COLOR_WINDOW}}},
        {"checked",
         DFCS_BUTTONCHECK | DFCS_CHECKED,
         {{4, 7, COLOR_WINDOWTEXT}, {9, 9, COLOR_WINDOW}}},
        {"disabled checked",
         DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE,
         {{4, 7, COLOR_BTNSHADOW}, {9, 9, COLOR_BTNFACE}}},
        {"grayed",
         DFCS_BUTTON3STATE | DFCS_CHECKED,
         {{4, 7, COLOR_BTNSHADOW}, {9, 9, COLOR_BTNFACE}}},
        {"flat",
         DFCS_BUTTONCHECK | DFCS_FLAT,
         {{0, 0, COLOR_BTNSHADOW}, {12, 12, COLOR_BTNSHADOW}, {1, 1, COLOR_WINDOW}}},
        {"pushed", DFCS_BUTTONCHECK | DFCS_PUSHED, {{6, 6, COLOR_BTNFACE}}},
    };
    for (const Case& c : cases) {
        MemoryDc m(13, 13, Paper);
        TRect r(0, 0, 13, 13);
        ASSERT_TRUE(DrawFrameControl(m.Dc, &r, DFC_BUTTON, c.State));
        ExpectPixels(m, c.Probes, c.Name);
    }
}

TEST(GdiFrames, PushButtonRaisedOrPressed)
{
    MemoryDc up(20, 12, Paper);
    TRect r(0, 0, 20, 12);
    DrawFrameControl(up.Dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    // The raised button takes the soft edge: its outer corner is the highlight, where the plain
    // raised edge above has COLOR_3DLIGHT.
    ExpectPixels(
        up, {{0, 0, COLOR_BTNHIGHLIGHT}, {19, 11, COLOR_3DDKSHADOW}, {10, 6, COLOR_BTNFACE}}, "up");
    MemoryDc down(20, 12, Paper);
    TRect d(0, 0, 20, 12);
    DrawFrameControl(down.Dc, &d, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_ADJUSTRECT);
    ExpectPixels(down, {{0, 0, COLOR_3DDKSHADOW}, {19, 11, COLOR_BTNHIGHLIGHT}}, "down");
    EXPECT_EQ(d, TRect(2, 2, 18, 10));
}

TEST(GdiFrames, RadioButtonShowsADotWhenChecked)
{
    MemoryDc off(13, 13, Paper);
    MemoryDc on(13, 13, Paper);
    TRect r(0, 0, 13, 13);
    DrawFrameControl(off.Dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO);
    DrawFrameControl(on.Dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    // The corners stay paper because the circle does not reach them. Shadow at the top and
    // highlight at the bottom make the ring look sunken.
    ExpectPixels(off,
                 {{0, 0, -1},
                  {12, 12, -1},
                  {6, 6, COLOR_WINDOW},
                  {6, 0, COLOR_BTNSHADOW},
                  {6, 12, COLOR_BTNHIGHLIGHT}},
                 "off");
    ExpectPixels(on, {{0, 0, -1}, {6, 6, COLOR_WINDOWTEXT}, {3, 6, COLOR_WINDOW}}, "on");
}

// Counts of button-text pixels per row of the control.
std::vector<int> InkRows(const MemoryDc& M, COLORREF Ink)
{
    std::vector<int> rows;
    for (int y = 0; y < M.Image().height(); ++y) {
        int n = 0;
        for (int x = 0; x < M.Image().width(); ++x)
            n += M.At(x, y) == Ink;
        // Empty rows are left out, so front and back are the first and last rows of the glyph
        // itself, wherever it stands; an arrow pointing down may give 5, 3, 1.
        if (n)
            rows.push_back(n);
    }
    return rows;
}

TEST(GdiFrames, ScrollArrowsPointTheirWay)
{
    struct Case {
        UINT State;
        // True when the top row is wider than the bottom one, so that the arrow points down.
        bool WideFirst;
    };
    for (const Case& c : {Case{DFCS_SCROLLDOWN, true}, Case{DFCS_SCROLLCOMBOBOX, true},
                          Case{DFCS_SCROLLUP, false}, Case{DFCS_SCROLLUP | DFCS_PUSHED, false}}) {
        MemoryDc m(16, 16, Paper);
        TRect r(0, 0, 16, 16);
        DrawFrameControl(m.Dc, &r, DFC_SCROLL, c.State);
        const std::vector<int> rows = InkRows(m, Sys(COLOR_BTNTEXT));
        // Fewer than three rows would hardly show a direction, and front() and back() on an empty
        // vector would be undefined.
        ASSERT_GE(rows.size(), 3u) << c.State;
        EXPECT_EQ(rows.front() > rows.back(), c.WideFirst) << c.State;
        EXPECT_EQ(std::min(rows.front(), rows.back()), 1) << c.State;
    }
    MemoryDc disabled(16, 16, Paper);
    TRect r(0, 0, 16, 16);
    DrawFrameControl(disabled.Dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
    EXPECT_TRUE(InkRows(disabled, Sys(COLOR_BTNTEXT)).empty());
    EXPECT_FALSE(InkRows(disabled, Sys(COLOR_BTNSHADOW)).empty());
}

TEST(GdiFrames, MenuGlyphsAreBlackOnWhite)
{
    for (UINT glyph : {DFCS_MENUARROW, DFCS_MENUCHECK, DFCS_MENUBULLET, DFCS_MENUARROWRIGHT}) {
        MemoryDc m(13, 13, Paper);
        TRect r(0, 0, 13, 13);
        ASSERT_TRUE(DrawFrameControl(m.Dc, &r, DFC_MENU, glyph));
        EXPECT_EQ(m.At(0, 0), RGB(255, 255, 255)) << glyph;
        EXPECT_FALSE(InkRows(m, RGB(0, 0, 0)).empty()) << glyph;
        // Two colours exactly: no paper may remain and no edge may be blended. The assertion stops
        // at the first wrong pixel instead of reporting up to 169.
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_TRUE(m.At(x, y) == RGB(0, 0, 0) || m.At(x, y) == RGB(255, 255, 255))
                    << glyph;
    }
}

// The box around the pixels of one colour (empty when there are none).
QRect InkBox(const MemoryDc& M, COLORREF Ink)
{
    // A null rectangle united with a pixel is that pixel, so the box grows from nothing. QRect's
    // right() and bottom() are the last inked column and row, not one past them.
    QRect box;
    for (int y = 0; y < M.Image().height(); ++y)
        for (int x = 0; x < M.Image().width(); ++x)
            if (M.At(x, y) == Ink)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(GdiFrames, CaptionButtonsDrawTheirGlyphs)
{
    const COLORREF ink = Sys(COLOR_BTNTEXT);
    auto draw = [](MemoryDc& M, UINT State) {
        TRect r(0, 0, 18, 16);
        return DrawFrameControl(M.Dc, &r, DFC_CAPTION, State);
    };
    MemoryDc close(18, 16, Paper);
    ASSERT_TRUE(draw(close, DFCS_CAPTIONCLOSE));
    const QRect cross = InkBox(close, ink);
    ASSERT_FALSE(cross.isEmpty());
    const QPoint centre = cross.center();
    EXPECT_EQ(close.At(centre.x(), centre.y()), ink);        // the two strokes cross in the middle
    EXPECT_EQ(close.At(cross.left() + 1, cross.top()), ink); // strokes two pixels wide
    EXPECT_EQ(close.At(cross.right() - 1, cross.top()), ink);
    EXPECT_EQ(close.At(cross.left(), cross.bottom()), ink);
    EXPECT_EQ(close.At(cross.right(), cross.bottom()), ink);
    // Between the strokes the top row is open, so the glyph is a cross and not a filled block.
    EXPECT_NE(close.At(centre.x(), cross.top()), ink);

    MemoryDc minimize(18, 16, Paper);
    draw(minimize, DFCS_CAPTIONMIN);
    const QRect bar = InkBox(minimize, ink);
    EXPECT_EQ(bar.height(), 2); // a bar at the bottom
    EXPECT_GT(bar.top(), cross.center().y());

    MemoryDc maximize(18, 16, Paper);
    draw(maximize, DFCS_CAPTIONMAX);
    const QRect window = InkBox(maximize, ink);
    EXPECT_EQ(maximize.At(window.center().x(), window.top() + 1), ink);    // the thick title bar
    EXPECT_NE(maximize.At(window.center().x(), window.center().y()), ink); // a hollow window

    MemoryDc restore(18, 16, Paper);
    draw(restore, DFCS_CAPTIONRESTORE);
    const QRect windows = InkBox(restore, ink);
    EXPECT_EQ(windows, window); // two smaller windows fill the same square
    // The back window stands up and to the right, the front one down and to the left, which leaves
    // the top left corner of the square free.
    EXPECT_NE(restore.At(windows.left(), windows.top()), ink);
    EXPECT_EQ(restore.At(windows.right(), windows.top()), ink);
    EXPECT_EQ(restore.At(windows.left(), windows.bottom()), ink);

    MemoryDc pushed(18, 16, Paper);
    draw(pushed, DFCS_CAPTIONCLOSE | DFCS_PUSHED);
    // Pressing moves the glyph one pixel right and down without changing its size.
    EXPECT_EQ(InkBox(pushed, ink), cross.translated(1, 1));
    MemoryDc inactive(18, 16, Paper);
    draw(inactive, DFCS_CAPTIONCLOSE | DFCS_INACTIVE);
    EXPECT_TRUE(InkBox(inactive, ink).isEmpty());
}

TEST(GdiFrames, TheCloseButtonOfASmallCaptionStillShowsItsCross)
{
    const COLORREF ink = Sys(COLOR_BTNTEXT);
    for (const QSize size : {QSize(13, 11), QSize(11, 9), QSize(10, 10)}) {
        MemoryDc small(size.width(), size.height(), Paper);
        TRect r(0, 0, size.width(), size.height());
        ASSERT_TRUE(DrawFrameControl(small.Dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE));
        const QRect cross = InkBox(small, ink);
        ASSERT_FALSE(cross.isEmpty()) << size.width() << "x" << size.height();
        // A cross needs at least three rows: apart, meeting, apart.
        EXPECT_GE(cross.height(), 3) << size.width() << "x" << size.height();
        // Both strokes: they start apart at the top, meet in the middle and end apart.
        EXPECT_EQ(small.At(cross.left() + 1, cross.top()), ink);
        EXPECT_EQ(small.At(cross.right() - 1, cross.top()), ink);
        EXPECT_EQ(small.At(cross.center().x(), cross.center().y()), ink);
        EXPECT_EQ(small.At(cross.left(), cross.bottom()), ink);
        EXPECT_EQ(small.At(cross.right(), cross.bottom()), ink);
    }
}

TEST(GdiFrames, SystemCheckBoxBitmapHoldsFourByThreeBoxes)
{
    // A null instance asks for a system bitmap; the caller owns the handle and deletes it.
    HBITMAP boxes = LoadBitmap(nullptr, OBM_CHECKBOXES);
    BITMAP bm;
    ASSERT_TRUE(GetObject(boxes, sizeof(bm), &bm));
    // A bitmap of 52 x 39 pixels gives boxes of 13 x 13, the size the check box test above draws.
    EXPECT_EQ(bm.bmWidth / 4, 13);
    EXPECT_EQ(bm.bmHeight / 3, 13);
    DeleteObject(boxes);
}

} // namespace
