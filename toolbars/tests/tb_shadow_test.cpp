/*
 * Checks the shadow window from its captured picture to its stored properties. The picture tests
 * show a shadow over a known colour, have it paint into an image through WM_ERASEBKGND and compare
 * single pixels with the darkening formulas. What lies under the shadow must be on screen before
 * ShowShadow, since the picture is taken then and kept.
 */
#include "toolbars/tb_shadow.h"
#include "toolbars/toolbars_registration.h"

#include "testing/forms_fixture.h"
#include "testing/published_properties.h"

#include "platform/forms/data_module.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/system_colors.h"

#include <QImage>
#include <QWidget>

namespace {

using TBShadowTest = FormsTest;

// What the shadow paints as its face.
QImage ShadowFace(TShadow& Shadow)
{
    QImage face(Shadow.GetWidth(), Shadow.GetHeight(), QImage::Format_RGB32);
    face.fill(Qt::white);
    HDC dc = CreateImageDC(&face);
    // The erase message carries the DC in its first parameter, so the shadow paints into the image
    // instead of the screen. A pixel it leaves out stays white.
    SendMessage(Shadow.Handle(), WM_ERASEBKGND, WPARAM(dc), 0);
    DeleteDC(dc);
    return face;
}

COLORREF FacePixel(const QImage& Face, int X, int Y)
{
    // QRgb and COLORREF hold red and blue in opposite places, so the channels are repacked one by
    // one.
    const QRgb c = Face.pixel(X, Y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

TEST_F(TBShadowTest, ItsPictureIsTheScreenUnderItDarkenedTakenOnceBeforeItShows)
{
    FormPtr form = MakeForm();
    form->SetColor(clRed);
    form->Show();
    Pump();
    const QPoint middle = form->Host()->mapToGlobal(QPoint(200, 100));
    const COLORREF desktop = GetSysColor(COLOR_DESKTOP);

    // One strip lies over the form, the other on the bare desktop.
    TShadow overForm(nullptr, 0, true);
    overForm.ShowShadow(Bounds(middle.x(), middle.y(), 4, 40));
    EXPECT_TRUE(overForm.Captured());
    EXPECT_TRUE(IsWindowVisible(overForm.Handle()));
    TShadow overDesktop(nullptr, 1, false);
    // The style is set before the shadow is shown, because the picture is darkened with the style
    // in force when it is taken.
    overDesktop.SetShadowStyle(sWindowsXP);
    overDesktop.ShowShadow(Bounds(4000, 4000, 30, 4));

    const QImage face = ShadowFace(overForm);
    // The strip is 4 wide, so row 2 lies beside the popup's corner and stays plain. Row 20 loses
    // 60 - 15x: 60 at x = 0 and 15 at x = 3, which turns red 255 into 195 and 240.
    EXPECT_EQ(FacePixel(face, 0, 2), COLORREF(clRed));
    EXPECT_EQ(FacePixel(face, 0, 20), Darken(clRed, 60));
    EXPECT_EQ(FacePixel(face, 3, 20), Darken(clRed, 15));
    EXPECT_EQ(FacePixel(ShadowFace(overDesktop), 10, 0), Blend(desktop, RGB(30, 30, 30), 0.5));

    // Moved onto the desktop, it keeps the picture it took over the form.
    overForm.SetBounds(4000, 3000, 4, 40);
    // A second capture must change nothing, or the desktop colour would replace the darkened red.
    overForm.CaptureShadow();
    EXPECT_EQ(FacePixel(ShadowFace(overForm), 0, 20), Darken(clRed, 60));
    overForm.HideShadow();
    EXPECT_FALSE(IsWindowVisible(overForm.Handle()));
}

TEST_F(TBShadowTest, TheMousePassesThroughToTheWindowUnderIt)
{
    FormPtr form = MakeForm();
    form->Show();
    Pump();
    const QPoint middle = form->Host()->mapToGlobal(QPoint(200, 100));
    TShadow shadow(nullptr, 0, true);
    shadow.ShowShadow(Bounds(middle.x(), middle.y(), 4, 40));
    Pump();
    EXPECT_EQ(SendMessage(shadow.Handle(), WM_NCHITTEST, 0,
                          PointToLParam(TPoint(middle.x() + 1, middle.y() + 1))),
              HTTRANSPARENT);
    EXPECT_TRUE(shadow.Host()->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(shadow.Host()->windowFlags() & Qt::WindowStaysOnTopHint);
    // The point lies inside the 4 by 40 strip, yet the form below is found.
    EXPECT_EQ(WindowFromPoint(TPoint(middle.x() + 1, middle.y() + 10)), form->Handle());
}

TEST_F(TBShadowTest, PublishedPropertiesComeBack)
{
    RegisterToolbarClasses();
    // Each value differs from that of a fresh shadow, checked at the end, so a property that fell
    // back to its default would show.
    const QString text = QStringLiteral("object Data: TDataModule\n"
                                        "  object Shadow1: TShadow\n"
                                        "    Corner1 = True\n"
                                        "    Corner2 = True\n"
                                        "    ShadowStyle = sWindowsXP\n"
                                        "    ClipStart = 10\n"
                                        "    ClipFinish = 20\n"
                                        "  end\n"
                                        "end\n");
    TDataModule data(nullptr);
    EXPECT_EQ(LostPublishedProperties(text, &data), "");
    TShadow fresh(nullptr);
    EXPECT_EQ(fresh.GetClipStart(), -1);
    EXPECT_EQ(fresh.GetClipFinish(), 0);
    EXPECT_FALSE(fresh.GetCorner1() || fresh.GetCorner2() || fresh.GetVisible());
    EXPECT_EQ(fresh.GetShadowStyle(), sOfficeXP);
}

} // namespace
