/*
 * Checks region handles on their own, as the clip of a device context and as the shape of a widget
 * or window. Shapes are probed point by point with PtInRegion, clips by drawing into a small
 * MemoryDc and reading its pixels back. Region handles must be deleted by the caller unless a call
 * has taken them over.
 */
#include "memory_dc.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/regions.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(Regions, CombineModesProduceTheExpectedPixels)
{
    struct Case {
        int Mode;
        bool InA, InBoth, InB;
        // The expected return value of CombineRgn: one rectangle or a more complex shape.
        int Kind;
    };
    // A = (0,0)-(4,4), B = (2,0)-(6,4): probe (1,1) only in A, (3,1) in both, (5,1) only in B.
    for (const Case& c : {Case{RGN_AND, false, true, false, SIMPLEREGION},
                          Case{RGN_OR, true, true, true, SIMPLEREGION},
                          Case{RGN_XOR, true, false, true, COMPLEXREGION},
                          Case{RGN_DIFF, true, false, false, SIMPLEREGION},
                          Case{RGN_COPY, true, true, false, SIMPLEREGION}}) {
        HRGN a = CreateRectRgn(0, 0, 4, 4);
        HRGN b = CreateRectRgn(2, 0, 6, 4);
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        // RGN_XOR leaves two separate pieces, (0,0)-(2,4) and (4,0)-(6,4), hence COMPLEXREGION.
        // The other modes leave a single rectangle, for example (2,0)-(4,4) for RGN_AND.
        EXPECT_EQ(CombineRgn(out, a, b, c.Mode), c.Kind) << c.Mode;
        EXPECT_EQ(bool(PtInRegion(out, 1, 1)), c.InA) << c.Mode;
        EXPECT_EQ(bool(PtInRegion(out, 3, 1)), c.InBoth) << c.Mode;
        EXPECT_EQ(bool(PtInRegion(out, 5, 1)), c.InB) << c.Mode;
        EXPECT_FALSE(PtInRegion(out, 6, 1)); // right edges are exclusive
        for (HRGN r : {a, b, out})
            DeleteObject(r);
    }
    EXPECT_EQ(CombineRgn(nullptr, nullptr, nullptr, RGN_OR), ERROR);
}

TEST(Regions, EllipseAndPolygonShapes)
{
    HRGN ellipse = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(PtInRegion(ellipse, 10, 5));
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    // Inside the bounding box but outside the curve, like the corner (0,0).
    EXPECT_FALSE(PtInRegion(ellipse, 19, 9));
    TRect box;
    GetRgnBox(ellipse, &box);
    EXPECT_EQ(box, TRect(0, 0, 20, 10));
    const TPoint triangle[] = {TPoint(0, 0), TPoint(10, 0), TPoint(0, 10)};
    HRGN poly = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(poly, 1, 1));
    // The long side runs where x + y = 10, and 8 + 8 lies beyond it.
    EXPECT_FALSE(PtInRegion(poly, 8, 8));
    DeleteObject(ellipse);
    DeleteObject(poly);
}

TEST(Regions, ClipRegionLimitsDrawingAndIsKeptInDeviceCoordinates)
{
    MemoryDc m(10, 10);
    HRGN clip = CreateRectRgn(2, 2, 5, 5);
    SelectClipRgn(m.Dc, clip);
    DeleteObject(clip); // the DC keeps its own copy
    // The origin moves after the clip is set. The clip stays at device (2,2)-(5,5), which now
    // reads as logical (1,1)-(4,4).
    SetViewportOrgEx(m.Dc, 1, 1, nullptr);
    PatBlt(m.Dc, 0, 0, 10, 10, BLACKNESS);
    EXPECT_EQ(m.At(1, 1), Black); // logical (1,1) is device (2,2)
    EXPECT_EQ(m.At(0, 0), White); // device (1,1): outside the clip
    EXPECT_EQ(m.At(4, 4), White);
    TRect visible;
    EXPECT_EQ(GetClipBox(m.Dc, &visible), SIMPLEREGION);
    EXPECT_EQ(visible, TRect(1, 1, 4, 4));
    // Takes logical coordinates: (0,0)-(2,2) is device (1,1)-(3,3). Its overlap with the clip is
    // device (2,2)-(3,3), so logical (1,1)-(2,2) remains.
    IntersectClipRect(m.Dc, 0, 0, 2, 2);
    GetClipBox(m.Dc, &visible);
    EXPECT_EQ(visible, TRect(1, 1, 2, 2));
    // A null region removes the clip, and the box becomes the whole 10 by 10 surface seen from the
    // shifted origin.
    SelectClipRgn(m.Dc, nullptr);
    GetClipBox(m.Dc, &visible);
    EXPECT_EQ(visible, TRect(-1, -1, 9, 9));
}

TEST(Regions, SaveDcKeepsTheClip)
{
    MemoryDc m(10, 10);
    SaveDC(m.Dc);
    ExcludeClipRect(m.Dc, 0, 0, 5, 10);
    RestoreDC(m.Dc, -1);
    // Reaches (0,0) only if RestoreDC has undone the exclusion of the left half.
    PatBlt(m.Dc, 0, 0, 10, 10, BLACKNESS);
    EXPECT_EQ(m.At(0, 0), Black);
}

TEST(Regions, WidgetRegionBecomesItsMask)
{
    QWidget widget;
    widget.resize(20, 20);
    SetWidgetRegion(&widget, CreateEllipticRgn(0, 0, 20, 20));
    EXPECT_TRUE(widget.mask().contains(QPoint(10, 10)));
    EXPECT_FALSE(widget.mask().contains(QPoint(0, 0)));
    SetWidgetRegion(&widget, nullptr);
    EXPECT_TRUE(widget.mask().isEmpty());

    HWND window = CreateWindowHandle([](HWND, TMessage&) {}, &widget);
    // On success the window takes the region over, so it is not deleted here.
    EXPECT_EQ(SetWindowRgn(window, CreateRectRgn(0, 0, 5, 5), TRUE), 1);
    EXPECT_EQ(widget.mask().boundingRect(), QRect(0, 0, 5, 5));
    DestroyWindow(window);
    HRGN kept = CreateRectRgn(0, 0, 1, 1);
    // The window is already destroyed, so the call fails and does not take the region.
    EXPECT_EQ(SetWindowRgn(window, kept, TRUE), 0);
    EXPECT_TRUE(DeleteObject(kept)); // still the caller's
}

} // namespace
