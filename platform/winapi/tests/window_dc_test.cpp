/*
 * Checks drawing through client, window and screen device contexts, and what getting and releasing
 * them returns. The fixture shows a 60 by 40 widget behind a window with a 5 pixel frame; tests
 * draw through one context and read pixels back through a fresh window context, whose origin is
 * the window's corner and not the client area's.
 */
#include "memory_dc.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/window_dc.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A shown window whose client area lies 5 pixels inside on every side.
class WindowDcTest : public testing::Test {
protected:
    void SetUp() override
    {
        Widget.resize(60, 40);
        // Makes each paint fill the whole widget, which is what lets a repaint cover earlier
        // drawing.
        Widget.setAutoFillBackground(true);
        Wnd = CreateWindowHandle(
            [](HWND, TMessage& Message) {
                if (Message.Msg == WM_NCCALCSIZE) {
                    auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam);
                    // Negative amounts shrink the rectangle: 60 by 40 becomes a client area from
                    // (5, 5) up to, but not including, (55, 35).
                    InflateRect(&params->rgrc[0], -5, -5);
                }
            },
            &Widget);
        Widget.show();
        // Lets the pending show and paint events run first, so they can't wipe out what a test
        // draws later.
        QCoreApplication::processEvents();
    }
    void TearDown() override { DestroyWindow(Wnd); }

    COLORREF WindowPixel(int X, int Y)
    {
        HDC dc = GetWindowDC(Wnd);
        COLORREF pixel = GetPixel(dc, X, Y);
        EXPECT_EQ(ReleaseDC(Wnd, dc), 1);
        return pixel;
    }
    void Fill(HDC Dc, const TRect& Rect, COLORREF Color)
    {
        HBRUSH brush = CreateSolidBrush(Color);
        FillRect(Dc, &Rect, brush);
        DeleteObject(brush);
    }

    QWidget Widget;
    HWND Wnd = nullptr;
};

TEST_F(WindowDcTest, DrawingOutsideAPaintShowsUntilTheNextPaint)
{
    HDC client = GetDC(Wnd);
    ASSERT_NE(client, nullptr);
    // Client (0, 0) is window (5, 5), and the last client pixel (49, 29) is window (54, 34); the
    // pixels just outside, (4, 4) and (55, 35), must keep their colour.
    Fill(client, TRect(0, 0, 100, 100), Red); // limited to the client area
    EXPECT_EQ(ReleaseDC(Wnd, client), 1);
    EXPECT_EQ(WindowPixel(5, 5), Red);
    EXPECT_EQ(WindowPixel(54, 34), Red);
    EXPECT_NE(WindowPixel(4, 4), Red);
    EXPECT_NE(WindowPixel(55, 35), Red);

    HDC window = GetWindowDC(Wnd);
    Fill(window, TRect(0, 0, 2, 2), Blue);
    ReleaseDC(Wnd, window);
    EXPECT_EQ(WindowPixel(1, 1), Blue);

    Widget.repaint(); // the window's own painting covers it again
    EXPECT_NE(WindowPixel(10, 10), Red);
    EXPECT_NE(WindowPixel(1, 1), Blue);
}

TEST_F(WindowDcTest, HiddenOrStaleWindowsAndForeignContextsAreHarmless)
{
    Widget.hide();
    HDC dc = GetDC(Wnd);
    ASSERT_NE(dc, nullptr); // drawing goes nowhere
    Fill(dc, TRect(0, 0, 10, 10), Red);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0); // not this window's
    EXPECT_EQ(ReleaseDC(Wnd, dc), 1);
    // The failed release above left the context valid, so the first matching release succeeds and
    // only the second finds nothing.
    EXPECT_EQ(ReleaseDC(Wnd, dc), 0); // already given back

    HWND stale = CreateWindowHandle([](HWND, TMessage&) {}, nullptr);
    DestroyWindow(stale);
    EXPECT_EQ(GetDC(stale), nullptr);
}

TEST(ScreenDc, IsAColourDeviceWhoseDrawingIsDropped)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // -1 is the answer for devices with more than 8 bits per pixel, which have no meaningful
    // colour count.
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetNearestColor(screen, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

} // namespace
