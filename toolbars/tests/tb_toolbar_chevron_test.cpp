// The chevron's painting: two arrows along the toolbar in the button text colour, moved when held
// down in the classic look, embossed when disabled, on the skin's fills when skinned.
#include "platform/forms/canvas.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"
#include "testing/forms_fixture.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_chevron_item.h"
#include "toolbars/tb_toolbar_view.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr QRgb ChevronBack = 0xFFFF00FF;

// The chevron of Bar painted into a 12 by 22 image (Hot: held down, Selected: under the mouse),
// its pixels as '#' for Ink, '.' for the background and '?' for anything else, from Rect.
QStringList PaintedChevron(TTBToolbar* Bar, bool Hot, bool Selected, COLORREF Ink, TRect Rect)
{
    QImage image(12, 22, QImage::Format_RGB32);
    image.fill(ChevronBack);
    TTBChevronItemViewer viewer(Bar->View(), Bar->ChevronItem());
    HDC dc = CreateImageDC(&image);
    TCanvas canvas;
    canvas.SetHandle(dc);
    viewer.PaintItem(&canvas, TRect(0, 0, 12, 22), false, Hot, Selected);
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
    const QRgb ink = qRgb(GetRValue(Ink), GetGValue(Ink), GetBValue(Ink));
    QStringList rows;
    for (int y = Rect.top; y < Rect.bottom; ++y) {
        QString row;
        for (int x = Rect.left; x < Rect.right; ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xFF000000;
            row += pixel == (ink | 0xFF000000) ? '#' : pixel == ChevronBack ? '.' : '?';
        }
        rows << row;
    }
    return rows;
}

TEST(ToolbarChevronPaint, ArrowsAlongTheToolbarInEachState)
{
    TTBToolbar bar(nullptr);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // Horizontal: two arrows pointing right, from (2, 4).
    const QStringList right = {"##..##..", ".##..##.", "..##..##", ".##..##.", "##..##.."};
    EXPECT_EQ(PaintedChevron(&bar, false, false, text, TRect(2, 4, 10, 9)), right);
    // Held down in the classic look, it moves by one pixel both ways.
    EXPECT_EQ(PaintedChevron(&bar, true, false, text, TRect(3, 5, 11, 10)), right);
    // Disabled: the shadow colour in place over the highlight one pixel lower.
    bar.ChevronItem()->SetEnabled(false);
    const QStringList shadow =
        PaintedChevron(&bar, false, false, GetSysColor(COLOR_BTNSHADOW), TRect(2, 4, 10, 5));
    EXPECT_EQ(shadow, QStringList({"##..##.."}));
    const QStringList highlight =
        PaintedChevron(&bar, false, false, GetSysColor(COLOR_BTNHIGHLIGHT), TRect(2, 9, 10, 10));
    EXPECT_EQ(highlight, QStringList({"##..##.."}));
    bar.ChevronItem()->SetEnabled(true);
    // Vertical: two arrows pointing down, from (right - 9, 2).
    bar.View()->SetOrientation(tbvoVertical);
    const QStringList down = {"#...#", "##.##", ".###.", "..#..",
                              "#...#", "##.##", ".###.", "..#.."};
    EXPECT_EQ(PaintedChevron(&bar, false, false, text, TRect(3, 2, 8, 10)), down);
}

TEST(ToolbarChevronPaint, ASkinFillsAndFramesTheChevron)
{
    TTBToolbar bar(nullptr);
    TTBSkin skin(nullptr);
    skin.SetSkinType(tbsOfficeXP);
    bar.SetSkin(&skin);
    TTBColors* colors = skin.GetColors();
    // Held down: the face colour inside the border colour; the glyph does not move.
    const QStringList held =
        PaintedChevron(&bar, true, false, colors->CachedColor(tcBorder), TRect(0, 0, 12, 1));
    EXPECT_EQ(held, QStringList({"############"}));
    EXPECT_EQ(PaintedChevron(&bar, true, false, colors->CachedColor(tcFace), TRect(1, 1, 3, 2)),
              QStringList({"##"}));
    EXPECT_EQ(PaintedChevron(&bar, true, false, GetSysColor(COLOR_BTNTEXT), TRect(2, 4, 4, 5)),
              QStringList({"##"}));
    // Under the mouse: the selection colours.
    EXPECT_EQ(PaintedChevron(&bar, false, true, colors->CachedColor(tcSelBarBorder),
                             TRect(0, 21, 12, 22)),
              QStringList({"############"}));
    bar.SetSkin(nullptr);
}

} // namespace
