/*
 * Checks screen grabs by showing frameless one-colour windows at known places and comparing single
 * pixels. The grab must put the program's windows over the desktop colour in their stacking order,
 * leave out hidden ones and give a null image for an empty rectangle. Rectangles grabbed in one
 * call must match those grabbed one by one.
 */
#include "platform/winapi/screen_capture.h"

#include "platform/winapi/system_colors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A shown window filled with one colour, its pixels on the screen.
std::unique_ptr<QWidget> ShownColourWindow(const QRect& Geometry, Qt::GlobalColor Colour,
                                           Qt::WindowFlags Flags = Qt::Window)
{
    // Without a frame the geometry set below is exactly the coloured area, so the edge pixels can
    // be computed.
    auto window = std::make_unique<QWidget>(nullptr, Flags | Qt::FramelessWindowHint);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Colour);
    window->setPalette(palette);
    window->setGeometry(Geometry);
    window->show();
    // Showing and painting go through the event loop, so a few rounds run before a grab.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return window;
}

QRgb DesktopRgb()
{
    // A COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the colour is rebuilt
    // channel by channel.
    const COLORREF c = GetSysColor(COLOR_DESKTOP);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST(ScreenCapture, TheProgramsWindowsAreLaidOverTheDesktopTopMostOnesLast)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "the X server's own picture is checked by the shadow screenshot test";
    const auto below = ShownColourWindow(QRect(100, 100, 60, 40), Qt::red);
    const auto topMost = ShownColourWindow(QRect(140, 120, 40, 40), Qt::blue,
                                           Qt::ToolTip | Qt::WindowStaysOnTopHint);
    // made after the top-most one and over it, yet below it
    const auto later = ShownColourWindow(QRect(150, 110, 40, 20), Qt::green);
    const auto hidden = ShownColourWindow(QRect(90, 90, 20, 20), Qt::yellow);
    hidden->hide();

    const QImage shot = GrabScreenRect(TRect(90, 90, 200, 170));
    ASSERT_EQ(shot.size(), QSize(110, 80));
    // Right and bottom edges are exclusive: red covers x 100 to 159, so (160,100) is desktop. Blue
    // and green overlap at (150,125), where the top-most blue wins although green was shown later.
    // (95,95) lies where the hidden yellow window was.
    const struct {
        QPoint Screen;
        QRgb Expected;
    } cases[] = {
        {{95, 95}, DesktopRgb()},      {{100, 100}, qRgb(255, 0, 0)}, {{159, 139}, qRgb(0, 0, 255)},
        {{139, 139}, qRgb(255, 0, 0)}, {{160, 100}, DesktopRgb()},    {{185, 112}, qRgb(0, 255, 0)},
        {{150, 125}, qRgb(0, 0, 255)}, {{185, 165}, DesktopRgb()},
    };
    // Image pixels count from the grabbed corner, so screen (159,139) is pixel (69,49).
    for (const auto& c : cases)
        EXPECT_EQ(shot.pixel(c.Screen - QPoint(90, 90)), c.Expected)
            << c.Screen.x() << ", " << c.Screen.y();
}

TEST(ScreenCapture, OffScreenPartsShowTheDesktopAndAnEmptyRectangleGivesNothing)
{
    const QImage far = GrabScreenRect(TRect(-5000, -5000, -4990, -4996));
    ASSERT_EQ(far.size(), QSize(10, 4));
    for (int y = 0; y < far.height(); ++y)
        for (int x = 0; x < far.width(); ++x)
            EXPECT_EQ(far.pixel(x, y), DesktopRgb());
    // Zero width makes the rectangle empty, whatever its height.
    EXPECT_TRUE(GrabScreenRect(TRect(10, 10, 10, 30)).isNull());
}

TEST(ScreenCapture, RectanglesTakenTogetherEachGetTheirOwnPicture)
{
    const auto red = ShownColourWindow(QRect(100, 100, 60, 40), Qt::red);
    const auto blue = ShownColourWindow(QRect(300, 100, 20, 60), Qt::blue);
    // The empty rectangle stands in the middle, so a result that dropped it would shift the last
    // picture.
    const std::vector<TRect> rects = {TRect(150, 130, 170, 150), TRect(10, 10, 10, 30),
                                      TRect(310, 90, 314, 200)};
    const std::vector<QImage> shots = GrabScreenRects(rects);
    ASSERT_EQ(shots.size(), rects.size());
    EXPECT_TRUE(shots[1].isNull()) << "an empty rectangle among them";
    for (size_t i : {0u, 2u}) {
        SCOPED_TRACE(i);
        ASSERT_EQ(shots[i].size(), rects[i].ToQRect().size());
        EXPECT_EQ(shots[i], GrabScreenRect(rects[i])) << "the same as taken alone";
    }
    // The first picture starts at (150,130): pixel (9,9) is screen (159,139), the last red one,
    // and (10,10) is just outside.
    EXPECT_EQ(shots[0].pixel(9, 9), qRgb(255, 0, 0));
    EXPECT_EQ(shots[0].pixel(10, 10), DesktopRgb());
    // This picture starts at y 90 and the blue window at y 100, so the change falls between rows 9
    // and 10.
    EXPECT_EQ(shots[2].pixel(0, 9), DesktopRgb());
    EXPECT_EQ(shots[2].pixel(0, 10), qRgb(0, 0, 255));
}

} // namespace
