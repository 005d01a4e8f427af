#include "memory_dc.h"
#include "platform/winapi/gdi.h"

#include <gtest/gtest.h>

namespace {

// The box of device pixels a red FillRect of the logical rectangle paints.
QRect PaintedBox(MemoryDc& M, const TRect& Logical)
{
    HBRUSH red = CreateSolidBrush(Red);
    FillRect(M.Dc, &Logical, red);
    DeleteObject(red);
    const QImage image = M.Image(); // read after the DC let its painter go
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(GdiMapMode, ScalingModesMapLogicalUnitsByTheExtentsRatio)
{
    struct Case {
        int Mode;
        TSize Window, Viewport;
        TPoint WindowOrg;
        QRect Expected; // of the logical rectangle (12, 12) - (48, 60)
    };
    const Case cases[] = {
        // The fixed mode keeps its unit whatever the extents say.
        {MM_TEXT, {2, 2}, {1, 1}, {0, 0}, QRect(12, 12, 36, 48)},
        // Half on both axes, then a third across and a half down.
        {MM_ANISOTROPIC, {2, 2}, {1, 1}, {0, 0}, QRect(6, 6, 18, 24)},
        {MM_ANISOTROPIC, {3, 2}, {1, 1}, {0, 0}, QRect(4, 6, 12, 24)},
        // Isotropic takes the smaller ratio for both axes.
        {MM_ISOTROPIC, {3, 2}, {1, 1}, {0, 0}, QRect(4, 4, 12, 16)},
        // The window origin is a logical point, moved before the scale.
        {MM_ANISOTROPIC, {2, 2}, {1, 1}, {12, 12}, QRect(0, 0, 18, 24)},
    };
    for (const Case& c : cases) {
        MemoryDc m(80, 80);
        EXPECT_EQ(SetMapMode(m.Dc, c.Mode), MM_TEXT);
        EXPECT_TRUE(SetWindowExtEx(m.Dc, c.Window.cx, c.Window.cy, nullptr));
        EXPECT_TRUE(SetViewportExtEx(m.Dc, c.Viewport.cx, c.Viewport.cy, nullptr));
        SetWindowOrgEx(m.Dc, c.WindowOrg.x, c.WindowOrg.y, nullptr);
        EXPECT_EQ(PaintedBox(m, TRect(12, 12, 48, 60)), c.Expected) << c.Mode;
    }
}

TEST(GdiMapMode, RefusesWhatItCannotMapAndRestoresWithTheSavedState)
{
    MemoryDc m(40, 40);
    EXPECT_EQ(SetMapMode(m.Dc, 2), 0); // a metric mode
    EXPECT_EQ(SetMapMode(nullptr, MM_ISOTROPIC), 0);
    EXPECT_EQ(GetMapMode(m.Dc), MM_TEXT);
    const int saved = SaveDC(m.Dc);
    SetMapMode(m.Dc, MM_ANISOTROPIC);
    EXPECT_FALSE(SetWindowExtEx(m.Dc, 0, 5, nullptr));
    SetWindowExtEx(m.Dc, 4, 4, nullptr);
    TSize old;
    EXPECT_TRUE(SetViewportExtEx(m.Dc, 1, 1, &old));
    EXPECT_EQ(old, TSize(1, 1));
    EXPECT_EQ(PaintedBox(m, TRect(0, 0, 40, 40)), QRect(0, 0, 10, 10));
    RestoreDC(m.Dc, saved);
    EXPECT_EQ(GetMapMode(m.Dc), MM_TEXT);
    EXPECT_EQ(PaintedBox(m, TRect(0, 0, 20, 20)), QRect(0, 0, 20, 20));
}

} // namespace
