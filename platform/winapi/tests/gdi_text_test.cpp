/*
 * Checks text measuring and drawing mostly by comparison: one DC draws through the option under
 * test, another draws the same text at a position worked out by hand, and the two images must
 * match. This keeps glyph shapes and exact metrics out of the expectations, which are built from
 * widths and heights measured in the same font. Where two images are compared, a check that ink
 * exists can stop two blank ones from passing. The last tests cover font handles, which equal
 * descriptions share, and the scaling of widths on pages finer than the screen.
 */
#include "memory_dc.h"
#include "platform/winapi/display_list.h"
#include "platform/winapi/gdi.h"

#include <QFont>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A white memory DC with DejaVu Sans at 13 pixels selected, drawing black and transparently.
class TextDc : public MemoryDc {
public:
    // A negative height asks for the em size of the characters, not the height of the line cell.
    // The transparent mode leaves the cell background unpainted, so that non-white pixels come
    // from the glyphs alone.
    TextDc(int Width, int Height) : MemoryDc(Width, Height)
    {
        LOGFONT lf;
        lf.lfHeight = -13;
        lf.lfFaceName = QStringLiteral("DejaVu Sans");
        Font = CreateFontIndirect(&lf);
        SelectObject(Dc, Font);
        SetBkMode(Dc, TRANSPARENT);
    }
    // Runs before the base destructor, while Dc still exists. The font leaves the DC before it is
    // deleted.
    ~TextDc()
    {
        SelectObject(Dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(Font);
    }
    int Width(const QString& Text)
    {
        TSize size;
        GetTextExtentPoint32(Dc, Text, &size);
        return size.cx;
    }
    int LineHeight()
    {
        TEXTMETRIC tm;
        GetTextMetrics(Dc, &tm);
        return tm.tmHeight;
    }
    // The box around every non-white pixel.
    QRect Inked() const
    {
        // A null QRect united with a pixel becomes that pixel, so the box starts from the first
        // ink found and stays empty on a blank image.
        QRect box;
        for (int y = 0; y < Image().height(); ++y)
            for (int x = 0; x < Image().width(); ++x)
                if (Image().pixel(x, y) != qRgb(255, 255, 255))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // Owned by this object. A test that selects another font puts this one back before deleting
    // its own.
    HFONT Font;
};

TEST(GdiText, CalcRectMeasuresWithoutDrawing)
{
    TextDc t(200, 100);
    struct Case {
        QString Text;
        UINT Format;
        int Width;
        int Lines;
    };
    const int w = t.Width(QStringLiteral("File"));
    // A single ampersand marks a prefix and takes no width, unless DT_NOPREFIX makes it plain
    // text; a doubled one measures as one. CR LF counts as one break and a lone CR as another,
    // giving three lines. DT_SINGLELINE drops the break, and an empty text is still one line high.
    for (const Case& c :
         {Case{QStringLiteral("File"), DT_SINGLELINE, w, 1},
          Case{QStringLiteral("&File"), DT_SINGLELINE, w, 1},
          Case{QStringLiteral("&File"), DT_SINGLELINE | DT_NOPREFIX,
               t.Width(QStringLiteral("&File")), 1},
          Case{QStringLiteral("a&&b"), DT_SINGLELINE, t.Width(QStringLiteral("a&b")), 1},
          Case{QStringLiteral("File\nFile"), 0, w, 2},
          Case{QStringLiteral("File\r\nFile\rFile"), 0, w, 3},
          Case{QStringLiteral("File\nFile"), DT_SINGLELINE, t.Width(QStringLiteral("FileFile")), 1},
          Case{QString(), DT_SINGLELINE, 0, 1}}) {
        // Starting from an empty rectangle away from the origin shows that left and top stay put
        // while right and bottom are moved to fit the text.
        TRect r(10, 20, 10, 20);
        const int height = DrawText(t.Dc, c.Text, &r, c.Format | DT_CALCRECT);
        EXPECT_EQ(r, TRect(10, 20, 10 + c.Width, 20 + c.Lines * t.LineHeight()))
            << c.Text.toStdString();
        EXPECT_EQ(height, c.Lines * t.LineHeight()) << c.Text.toStdString();
    }
    EXPECT_TRUE(t.Inked().isEmpty());
}

TEST(GdiText, WordBreakFillsLinesGreedilyAndKeepsLongWordsWhole)
{
    TextDc t(300, 200);
    const QString text = QStringLiteral("one two three fourfivesix");
    // Two spare pixels let "one two" fit without room for a third word. "fourfivesix" is wider
    // than this, so it overflows on a line of its own and the measured rectangle grows to its
    // width.
    const int room = t.Width(QStringLiteral("one two")) + 2;
    TRect r(0, 0, room, 0);
    DrawText(t.Dc, text, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(r.Height(), 3 * t.LineHeight()); // "one two" / "three" / "fourfivesix"
    EXPECT_EQ(r.Width(), t.Width(QStringLiteral("fourfivesix")));
}

TEST(GdiText, AlignmentPlacesTheLineInTheRectangle)
{
    const QString text = QStringLiteral("Ab");
    TextDc aligned(120, 40);
    TRect r(0, 0, 100, 40);
    // The returned value is measured from the rectangle's top to the bottom of the text, so
    // centring adds the gap above the line: (40 - h) / 2 + h.
    const int offset = DrawText(aligned.Dc, text, &r, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    TextDc placed(120, 40);
    const int w = placed.Width(text);
    const int h = placed.LineHeight();
    // The same position by hand: right-aligned text starts at 100 - w, and the spare height is
    // halved with integer division. Rounding the other way would shift the image by a pixel for an
    // odd difference.
    TRect p(100 - w, (40 - h) / 2, 100, 40);
    DrawText(placed.Dc, text, &p, DT_SINGLELINE);
    EXPECT_FALSE(placed.Inked().isEmpty());
    EXPECT_EQ(aligned.Image(), placed.Image());
    EXPECT_EQ(offset, (40 - h) / 2 + h);

    TextDc centred(120, 40);
    TRect c(0, 0, 100, 40);
    DrawText(centred.Dc, text, &c, DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    TextDc manual(120, 40);
    TRect m((100 - w) / 2, 40 - h, 100, 40);
    DrawText(manual.Dc, text, &m, DT_SINGLELINE);
    EXPECT_EQ(centred.Image(), manual.Image());
}

TEST(GdiText, PrefixUnderlinesTheMarkedCharacterUnlessHidden)
{
    // Returns the ink count of the lowest row that has any, scanning upwards from the bottom. With
    // the underline that row is as wide as the letter's advance; without it, it is the foot of the
    // W, which is narrower.
    auto underlineRow = [](UINT Format) {
        TextDc t(60, 30);
        TRect r(0, 0, 60, 30);
        DrawText(t.Dc, QStringLiteral("&W"), &r, DT_SINGLELINE | Format);
        // The underline is a full-width run of ink below the glyph's lowest row.
        for (int y = 29; y >= 0; --y) {
            int ink = 0;
            for (int x = 0; x < t.Width(QStringLiteral("W")); ++x)
                ink += t.At(x, y) == Black;
            if (ink)
                return ink;
        }
        return 0;
    };
    const int glyphWidth = TextDc(1, 1).Width(QStringLiteral("W"));
    EXPECT_EQ(underlineRow(0), glyphWidth);
    EXPECT_LT(underlineRow(DT_HIDEPREFIX), glyphWidth);
}

TEST(GdiText, EllipsisKeepsTheLineInsideTheRectangle)
{
    const QString text = QStringLiteral("A long caption that cannot fit");
    // DT_NOCLIP lets the full caption run past the 60-pixel rectangle, so ink that ends inside it
    // in the ellipsis modes shows that the text was shortened and not merely clipped.
    auto rightmostInk = [&](UINT Format) {
        TextDc t(300, 20);
        TRect r(0, 0, 60, 20);
        DrawText(t.Dc, text, &r, DT_SINGLELINE | DT_NOCLIP | Format);
        return t.Inked().right();
    };
    EXPECT_GT(rightmostInk(0), 100);
    EXPECT_LT(rightmostInk(DT_END_ELLIPSIS), 60);
    EXPECT_LT(rightmostInk(DT_WORD_ELLIPSIS), 60);
}

TEST(GdiText, PathEllipsisKeepsTheFileName)
{
    const QString tail = QStringLiteral("...\\report.txt");
    TextDc expected(200, 20);
    // The room is exactly the shortened path's width, so the directories have to go while the file
    // name stays whole.
    const int room = expected.Width(tail);
    TRect e(0, 0, room, 20);
    DrawText(expected.Dc, tail, &e, DT_SINGLELINE | DT_NOPREFIX);
    TextDc path(200, 20);
    TRect p(0, 0, room, 20);
    DrawText(path.Dc, QStringLiteral("C:\\Program Files\\Bench\\report.txt"), &p,
             DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_EQ(path.Image(), expected.Image());
}

TEST(GdiText, TabsExpandToStopsOfEightAverageCharacters)
{
    TextDc t(400, 20);
    TEXTMETRIC tm;
    GetTextMetrics(t.Dc, &tm);
    TRect r(0, 0, 0, 0);
    // The "a" is narrower than the first tab stop, so "b" starts at the stop itself and the
    // letter's own width does not enter the sum.
    DrawText(t.Dc, QStringLiteral("a\tb"), &r, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(r.Width(), 8 * tm.tmAveCharWidth + t.Width(QStringLiteral("b")));
    DRAWTEXTPARAMS params;
    params.iTabLength = 2;
    params.iLeftMargin = 5;
    TRect m(0, 0, 0, 0);
    DrawTextEx(t.Dc, QStringLiteral("\tb"), &m, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT,
               &params);
    // The stop is counted from the left margin: 5 pixels, then two average characters, then the
    // "b". The tab counts as a drawn character, hence a length of 2.
    EXPECT_EQ(m.Width(), 5 + 2 * tm.tmAveCharWidth + t.Width(QStringLiteral("b")));
    EXPECT_EQ(params.uiLengthDrawn, 2u);
}

TEST(GdiText, OpaqueModeFillsTheTextCell)
{
    TextDc t(60, 30);
    SetBkMode(t.Dc, OPAQUE);
    SetBkColor(t.Dc, RGB(0, 0, 255));
    TextOut(t.Dc, 5, 5, QStringLiteral("i"));
    EXPECT_EQ(t.At(5, 5), RGB(0, 0, 255));
    // The cell starts at (5, 5) and excludes its right and bottom edges: its last column is 5 +
    // width - 1, and the next one is still white.
    EXPECT_EQ(t.At(5 + t.Width(QStringLiteral("i")) - 1, 5 + t.LineHeight() - 1), RGB(0, 0, 255));
    EXPECT_EQ(t.At(5 + t.Width(QStringLiteral("i")), 5), White);
}

TEST(GdiText, ExtTextOutFillsTheRectangleAndTheTextCellAsItsOptionsSay)
{
    struct Case {
        UINT Options;
        int BkMode;
        // Three probes: beside the text but in the rectangle, in both the rectangle and the text
        // cell, and in the cell beyond the rectangle's right edge.
        COLORREF RectangleOnly, CellInside, CellOutside;
    };
    // Two fills act independently. ETO_OPAQUE fills the rectangle in either background mode, and
    // the OPAQUE mode fills the text cell even without it. ETO_CLIPPED cuts the second fill off at
    // the rectangle, which is why the outside probe is blue just in the two unclipped OPAQUE rows.
    const Case cases[] = {
        {ETO_OPAQUE | ETO_CLIPPED, OPAQUE, Blue, Blue, White},
        {ETO_OPAQUE | ETO_CLIPPED, TRANSPARENT, Blue, Blue, White},
        {ETO_OPAQUE, OPAQUE, Blue, Blue, Blue},
        {ETO_OPAQUE, TRANSPARENT, Blue, Blue, White},
        {ETO_CLIPPED, OPAQUE, White, Blue, White},
        {0, OPAQUE, White, Blue, Blue},
    };
    for (const Case& c : cases) {
        TextDc t(140, 40);
        SetBkMode(t.Dc, c.BkMode);
        SetBkColor(t.Dc, Blue);
        const TRect rect(10, 5, 30, 30);
        // No descenders: the cell's bottom row is background only.
        const QString text = QStringLiteral("Wide text here");
        ExtTextOut(t.Dc, 12, 8, c.Options, &rect, text);
        const int bottom = 8 + t.LineHeight() - 1;
        // The outside probe at x = 38 means something only if the text cell reaches that far, so a
        // narrower font stops the test here.
        ASSERT_GT(12 + t.Width(text), 40);
        SCOPED_TRACE(testing::Message() << "options " << c.Options << ", mode " << c.BkMode);
        EXPECT_EQ(t.At(11, 6), c.RectangleOnly);
        EXPECT_EQ(t.At(14, bottom), c.CellInside);
        EXPECT_EQ(t.At(38, bottom), c.CellOutside);
    }
}

TEST(GdiText, TextAlignMovesTheReferencePoint)
{
    TextDc aligned(100, 60);
    SetTextAlign(aligned.Dc, TA_RIGHT | TA_BOTTOM);
    TextOut(aligned.Dc, 80, 40, QStringLiteral("Xy"));
    TextDc plain(100, 60);
    // With TA_RIGHT and TA_BOTTOM the point (80, 40) is the cell's lower right corner, so the
    // default top-left reference has to move back by one width and one height.
    TextOut(plain.Dc, 80 - plain.Width(QStringLiteral("Xy")), 40 - plain.LineHeight(),
            QStringLiteral("Xy"));
    EXPECT_FALSE(plain.Inked().isEmpty());
    EXPECT_EQ(aligned.Image(), plain.Image());
}

TEST(GdiText, EscapementTurnsTheText)
{
    TextDc t(60, 100);
    LOGFONT lf;
    lf.lfHeight = -13;
    // Angles are in tenths of a degree, counter-clockwise: 900 is a quarter turn, so the text runs
    // upwards.
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    lf.lfFaceName = QStringLiteral("DejaVu Sans");
    HFONT up = CreateFontIndirect(&lf);
    SelectObject(t.Dc, up);
    TextOut(t.Dc, 20, 90, QStringLiteral("Vertical"));
    const QRect ink = t.Inked();
    EXPECT_GT(ink.height(), 2 * ink.width()); // runs up the page from the point
    EXPECT_LE(ink.bottom(), 90);
    EXPECT_GE(ink.left(), 20);

    TextDc drawn(60, 100);
    SelectObject(drawn.Dc, up);
    TRect r(20, 90, 60, 100);
    // The rectangle is just 10 pixels high below the starting point, so without DT_NOCLIP the
    // upward run would be cut off.
    DrawText(drawn.Dc, QStringLiteral("Vertical"), &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ(drawn.Image(), t.Image()); // the line turns about its start, as TextOut's does
    // The turned font is selected in two DCs, and both take their own font back before it is
    // deleted.
    SelectObject(drawn.Dc, drawn.Font);
    SelectObject(t.Dc, t.Font);
    DeleteObject(up);
}

TEST(GdiText, EachCallDrawsInTheFontSelectedAtThatMoment)
{
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    lf.lfFaceName = QStringLiteral("DejaVu Sans");
    HFONT big = CreateFontIndirect(&lf);
    // Each step draws into its own band of the image, in the font it selects.
    const auto small = [](TextDc& t) { TextOut(t.Dc, 5, 2, QStringLiteral("Aa")); };
    // Puts the small font back when done, because the next step draws without selecting one.
    const auto bold = [&](TextDc& t) {
        SelectObject(t.Dc, big);
        TextOut(t.Dc, 5, 22, QStringLiteral("Aa"));
        SelectObject(t.Dc, t.Font);
    };
    const auto smallAgain = [](TextDc& t) {
        TRect r(5, 52, 60, 70);
        DrawText(t.Dc, QStringLiteral("Aa"), &r, DT_SINGLELINE);
    };
    TextDc all(60, 70);
    small(all);
    bold(all);
    smallAgain(all);
    TextDc one(60, 70), two(60, 70), three(60, 70);
    small(one);
    bold(two);
    smallAgain(three);
    // The bands are y = 0 to 19, 20 to 49 and 50 to 69. Each must look as it does when its step
    // runs alone, so a font selected later or earlier must not leak into it.
    EXPECT_EQ(all.Image().copy(0, 0, 60, 20), one.Image().copy(0, 0, 60, 20));
    EXPECT_EQ(all.Image().copy(0, 20, 60, 30), two.Image().copy(0, 20, 60, 30));
    EXPECT_EQ(all.Image().copy(0, 50, 60, 20), three.Image().copy(0, 50, 60, 20));
    EXPECT_FALSE(two.Inked().isEmpty());
    DeleteObject(big);
}

TEST(GdiText, EqualFontDescriptionsShareOneHandle)
{
    LOGFONT lf;
    lf.lfHeight = -11;
    lf.lfFaceName = QStringLiteral("MS Sans Serif");
    HFONT a = CreateFontIndirect(&lf);
    // The letter case of the face name does not make a different font, so this creation returns
    // the first handle again. The weight does, as the next one shows.
    lf.lfFaceName = QStringLiteral("ms sans serif");
    HFONT b = CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirect(&lf);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, bold);
    EXPECT_EQ(FontOf(bold).weight(), QFont::Bold);
    EXPECT_EQ(FontOf(a).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(FontOf(a).pixelSize(), 9) << "drawn no wider than the dialog face";
    // Every creation of a shared font needs its own delete: the first leaves the handle alive for
    // the other creator, and the second ends it.
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_EQ(GetObjectType(b), UINT(OBJ_FONT)); // still held by its second creator
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(GetObjectType(b), 0u);
    DeleteObject(bold);
}

// A page finer than the screen sets a font as the screen does, scaled: a text is no wider there,
// for its size, than on the screen (where columns and controls are sized to it), and not
// needlessly narrower. The font is asked for at the page's size, as a canvas there asks.
TEST(GdiText, OnAFinerPageATextIsAsWideAsOnTheScreenScaledAtMost)
{
    const QString text = QStringLiteral("Преобразователь 15.12.2026 WWMM");
    // Measures in a temporary font and then puts the previous one back, so the DC is unchanged for
    // the caller.
    const auto width = [&](HDC Dc, const char* Face, int Height) {
        LOGFONT lf;
        lf.lfHeight = Height;
        lf.lfFaceName = QLatin1String(Face);
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(Dc, font);
        TSize size;
        GetTextExtentPoint32(Dc, text, &size);
        SelectObject(Dc, old);
        DeleteObject(font);
        return size.cx;
    };
    for (const char* face : {"MS Sans Serif", "Arial", "Courier New"}) {
        MemoryDc screen(10, 10);
        const int onScreen = width(screen.Dc, face, -11);
        for (int resolution : {96, 120, 144, 192, 288, 300, 600}) {
            const double scale = resolution / 96.0;
            TDisplayList page(QSize(100, 100), resolution, resolution);
            // Declared after the page so that it is destroyed first, since a painter must end
            // before the device it paints on.
            QPainter painter(&page);
            HDC dc = CreatePainterDC(&painter);
            // The height is rounded to whole pixels: at 144 dots per inch, 11 * 1.5 = 16.5 becomes
            // 17, so the font itself may be slightly larger than the exact scale.
            const int onPage = width(dc, face, -int(std::lround(11 * scale)));
            DeleteDC(dc);
            // Half a pixel allows for rounding on the screen, scaled up, and another half for
            // rounding on the page. A text 100 wide on the screen may take at most 100.5 * 1.5 +
            // 0.5 = 151.25 at 144 dots per inch, and must take at least 135.
            EXPECT_LE(onPage, (onScreen + 0.5) * scale + 0.5) << face << " " << resolution;
            EXPECT_GE(onPage, 0.9 * onScreen * scale) << face << " " << resolution;
        }
    }
}

} // namespace
