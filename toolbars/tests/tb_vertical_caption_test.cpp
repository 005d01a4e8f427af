/*
 * Checks captions turned to run from top to bottom, using fonts and pixels in memory images, so no
 * window is needed. One test selects fonts into a DC and reads back the description of the turned
 * font. The others draw a caption, look for the pixels that are not white and compare them with
 * positions worked out from measured text. Drawing and measuring each set up their own DC, so both
 * must use the same face and height or the expected positions no longer fit the picture.
 */
#include "toolbars/tb_common.h"

#include "platform/winapi/gdi.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(TBVerticalCaption, TheTurnedFontKeepsTheFaceUnlessItCannotTurn)
{
    const struct {
        const char* Face;
        const char* Turned;
    } cases[] = {{"MS Sans Serif", "Arial"},
                 {"Microsoft Sans Serif", "Arial"},
                 {"DejaVu Sans", "DejaVu Sans"},
                 {"Tahoma", "Tahoma"}};
    QImage image(4, 4, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&image);
    for (const auto& c : cases) {
        LOGFONT description;
        // A negative height asks for the height of the characters and not of the whole cell; the
        // sign has to survive the turning.
        description.lfHeight = -13;
        description.lfWeight = FW_BOLD;
        description.lfItalic = 1;
        description.lfFaceName = QString::fromLatin1(c.Face);
        HFONT font = CreateFontIndirect(&description);
        HGDIOBJ old = SelectObject(dc, font);
        // The turned font is derived from the one selected in the DC, so the selection has to come
        // first. The result is a new font that the caller deletes.
        HFONT turned = CreateVerticalFont(dc);
        LOGFONT made;
        ASSERT_EQ(GetObject(turned, sizeof(LOGFONT), &made), int(sizeof(LOGFONT)));
        EXPECT_EQ(made.lfFaceName, QString::fromLatin1(c.Turned)) << c.Face;
        // Angles count in tenths of a degree, anticlockwise: 2700 is 270 degrees, the same as a
        // quarter turn clockwise.
        EXPECT_EQ(made.lfEscapement, 2700) << c.Face;
        EXPECT_EQ(made.lfOrientation, 2700) << c.Face;
        EXPECT_EQ(made.lfOutPrecision, OUT_TT_ONLY_PRECIS) << c.Face;
        EXPECT_EQ(made.lfHeight, -13) << c.Face;
        EXPECT_EQ(made.lfWeight, FW_BOLD) << c.Face;
        EXPECT_EQ(made.lfItalic, 1) << c.Face;
        // The old font goes back first, since a font must not be deleted while a DC still has it
        // selected.
        SelectObject(dc, old);
        DeleteObject(turned);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

// The caption area of the pictures below: tall and narrow, as on a vertical toolbar.
const TRect CaptionArea(10, 20, 40, 170);
const COLORREF CaptionInk = RGB(200, 0, 0);
// The same red as CaptionInk, but a COLORREF holds red in its lowest byte and a QRgb holds it
// above green and blue, so the two cannot be compared directly.
const QRgb CaptionInkPixel = qRgb(200, 0, 0);

// A caption drawn in DejaVu Sans at 12 pixels, red on white, into a DC aligning its text right.
QImage VerticalCaption(const QString& Text, UINT Flags)
{
    // The image leaves 10 pixels beside the 30 by 150 area and 20 above and below it, so ink drawn
    // outside the area still shows up.
    QImage image(50, 190, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    LOGFONT description;
    description.lfHeight = -12;
    description.lfFaceName = QStringLiteral("DejaVu Sans");
    HFONT font = CreateFontIndirect(&description);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, CaptionInk);
    // The alignment is deliberately not the default: the caption must come out in its place all
    // the same, and the setting must be found unchanged afterwards.
    SetTextAlign(dc, TA_RIGHT);
    DrawVerticalCaption(dc, Text, CaptionArea, Flags);
    // The DC is left as it was given.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    EXPECT_EQ(GetTextAlign(dc), UINT(TA_RIGHT));
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return image;
}

// The smallest rectangle holding every pixel that is not white.
QRect InkBounds(const QImage& image)
{
    // A null rectangle joined with the first pixel becomes just that pixel, and for a blank image
    // the result stays empty.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// What the caption's DC measures: the text's width and the font's cell height.
struct CaptionMetrics {
    int Width;
    int PrefixWidth;
    int CellHeight;
};

// Shown is the text as it appears, without its ampersand marks. Prefix is a leading part of it,
// whose width tells how far down the next letter starts; it may be empty when only the other
// measures matter.
CaptionMetrics MeasureCaptionParts(const QString& Shown, const QString& Prefix)
{
    QImage image(4, 4, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&image);
    LOGFONT description;
    description.lfHeight = -12;
    description.lfFaceName = QStringLiteral("DejaVu Sans");
    HFONT font = CreateFontIndirect(&description);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    const CaptionMetrics result{MeasureCaption(dc, Shown, false), MeasureCaption(dc, Prefix, false),
                                int(metrics.tmHeight)};
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return result;
}

TEST(TBVerticalCaption, TheCaptionRunsTopToBottomCentredInItsArea)
{
    // Turned clockwise, the bar of a T stands on the right and its stem points left.
    const QImage tee = VerticalCaption(QStringLiteral("T"), 0);
    const QRect bar = InkBounds(tee);
    ASSERT_FALSE(bar.isEmpty());
    auto inkInColumn = [&tee, &bar](int x) {
        int count = 0;
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            count += tee.pixel(x, y) != qRgb(255, 255, 255);
        return count;
    };
    // The bar of the T has to fill the rightmost column from end to end, while the leftmost one
    // meets only the narrow stem. A turn the other way would swap the two.
    EXPECT_EQ(inkInColumn(bar.right()), bar.height());
    EXPECT_LT(inkInColumn(bar.left()), bar.height() / 2);

    const QImage image = VerticalCaption(QStringLiteral("Exit"), 0);
    const QRect ink = InkBounds(image);
    const CaptionMetrics m = MeasureCaptionParts(QStringLiteral("Exit"), QString());
    // The text's cell: its width centred along the height, the font's height across the width.
    const QRect cell(CaptionArea.left + (CaptionArea.Width() - m.CellHeight) / 2,
                     CaptionArea.top + (CaptionArea.Height() - m.Width) / 2, m.CellHeight, m.Width);
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_TRUE(cell.contains(ink))
        << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // Letters may stand a little inside their cell, so two pixels are allowed at either end.
    EXPECT_LE(ink.top() - cell.top(), 2);
    EXPECT_LE(cell.bottom() - ink.bottom(), 2);
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                // The colour has to match exactly, so blended edge pixels fail too. ASSERT stops
                // at the first wrong pixel instead of reporting each one.
                ASSERT_EQ(image.pixel(x, y), CaptionInkPixel) << x << "," << y;
            }
}

TEST(TBVerticalCaption, TheAcceleratorIsUnderlinedUnlessPrefixesAreHidden)
{
    const struct {
        const char* Text;
        const char* Shown;
        const char* BeforeAccelerator; // nullptr: no accelerator
    } cases[] = {{"E&xit", "Exit", "E"},
                 {"&Open &Recent", "Open Recent", "Open "},
                 {"Save && E&xit", "Save & Exit", "Save & E"},
                 {"Save && Exit", "Save & Exit", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const QString text = QString::fromLatin1(c.Text);
        const QString shown = QString::fromLatin1(c.Shown);
        // Each ampersand that should be seen is doubled, so this picture has the same letters and
        // no underline: "Save & Exit" is passed as "Save && Exit".
        const QImage plain =
            VerticalCaption(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")), 0);
        EXPECT_EQ(VerticalCaption(text, DT_HIDEPREFIX), plain);
        const QImage marked = VerticalCaption(text, 0);
        if (!c.BeforeAccelerator) {
            EXPECT_EQ(marked, plain);
            continue;
        }
        // The underline: one column of the ink's colour along the accelerator, two pixels off
        // the cell's bottom edge (which faces left).
        const QString before = QString::fromLatin1(c.BeforeAccelerator);
        const CaptionMetrics m = MeasureCaptionParts(shown, before);
        // Measures one letter further: for "Exit" the prefixes are "E" and "Ex", and the
        // difference of their widths is the length of the line under the x.
        const CaptionMetrics upTo = MeasureCaptionParts(shown, shown.left(before.size() + 1));
        const int top = CaptionArea.top + (CaptionArea.Height() - m.Width) / 2;
        const int column = CaptionArea.left + (CaptionArea.Width() - m.CellHeight) / 2 + 2;
        QRect changed;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                if (marked.pixel(x, y) != plain.pixel(x, y)) {
                    changed |= QRect(x, y, 1, 1);
                    EXPECT_EQ(marked.pixel(x, y), CaptionInkPixel);
                }
        // Only the underline may differ between the two pictures, so the changed pixels must form
        // exactly this one column.
        EXPECT_EQ(changed, QRect(column, top + m.PrefixWidth, 1, upTo.PrefixWidth - m.PrefixWidth));
    }
}

} // namespace
