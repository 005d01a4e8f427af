/*
 * Checks the emulation of WM_PRINT and the clipping of a DC to a non-client region, both on a DC
 * over a QImage. The probe windows share one log: each adds a line when a print message reaches
 * it, and the test compares the whole log, so order, origin, clip size and flags all count. The
 * log pointer has to be set in each probe before messages are sent, because the handler writes
 * through it.
 */
#include "toolbars/tb_common.h"

#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/regions.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window over a widget that writes down each print message with the DC's origin and clip box.
struct TPrintProbe {
    TPrintProbe(const QString& Name, QWidget* Parent, HWND ParentWnd, QRect Geometry)
        : Widget(Parent)
    {
        Widget.setGeometry(Geometry);
        Wnd = CreateWindowHandle(
            [this, Name](HWND Self, TMessage& Message) {
                // The emulation runs before this message is logged, so a child's erase and client
                // lines come ahead of its own WM_PRINT line.
                if (Message.Msg == WM_PRINT)
                    EmulatePrint(Self, Message, nullptr);
                if (Message.Msg != WM_ERASEBKGND && Message.Msg != WM_PRINTCLIENT &&
                    Message.Msg != WM_PRINT)
                    return;
                HDC dc = reinterpret_cast<HDC>(Message.WParam);
                TPoint origin;
                GetViewportOrgEx(dc, &origin);
                TRect clip;
                GetClipBox(dc, &clip);
                (*Log).push_back(QStringLiteral("%1 %2 at %3,%4 clip %5x%6 flags %7")
                                     .arg(Name)
                                     .arg(Message.Msg, 0, 16)
                                     .arg(origin.x)
                                     .arg(origin.y)
                                     .arg(clip.Width())
                                     .arg(clip.Height())
                                     .arg(Message.LParam));
            },
            &Widget, ParentWnd);
    }
    // The handle goes while the widget it was made over still exists. Probes declared later die
    // first, so a child widget leaves its parent before the parent's destructor could delete it.
    ~TPrintProbe() { DestroyWindow(Wnd); }
    QWidget Widget;
    HWND Wnd = nullptr;
    // Borrowed from the test, and null until the test sets it.
    QStringList* Log = nullptr;
};

TEST(TBPrint, EmulatedPrintSendsTheClientMessagesAndPrintsVisibleChildrenInPlace)
{
    QStringList log;
    TPrintProbe top(QStringLiteral("top"), nullptr, nullptr, QRect(0, 0, 40, 30));
    TPrintProbe shown(QStringLiteral("shown"), &top.Widget, top.Wnd, QRect(5, 7, 10, 6));
    TPrintProbe hidden(QStringLiteral("hidden"), &top.Widget, top.Wnd, QRect(20, 2, 4, 4));
    top.Log = shown.Log = hidden.Log = &log;
    top.Widget.show();
    hidden.Widget.hide();
    QImage image(40, 30, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&image);
    bool framed = false;
    auto frame = [&](HWND, HDC) { framed = true; };

    // The flags 1 and 4 give the 5 in the log. The result starts at 0, so the 1 expected below
    // comes from the emulation.
    TMessage print{WM_PRINT, WPARAM(dc), PRF_CHECKVISIBLE | PRF_CLIENT, 0};
    EmulatePrint(top.Wnd, print, frame);
    EXPECT_EQ(log, QStringList{QStringLiteral("top 318 at 0,0 clip 40x30 flags 5")});
    EXPECT_FALSE(framed);
    EXPECT_EQ(print.Result, 1);

    log.clear();
    // The flags 2, 4, 8 and 16 make the 30 in the log. PRF_CHECKVISIBLE is absent, yet the hidden
    // child must still be left out.
    print.LParam = PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN;
    EmulatePrint(top.Wnd, print, frame);
    EXPECT_TRUE(framed);
    // With the frame printed too, the client area lies inside it.
    TRect window;
    GetWindowRect(top.Wnd, &window);
    TPoint client;
    ClientToScreen(top.Wnd, &client);
    const int dx = client.x - window.left;
    const int dy = client.y - window.top;
    // Messages are logged in hex: 14 is WM_ERASEBKGND, 318 WM_PRINTCLIENT and 317 WM_PRINT. The
    // top window has no 317 line because EmulatePrint is called for it directly, while the child
    // is sent the message.
    const QStringList expected = {
        QStringLiteral("top 14 at %1,%2 clip 40x30 flags 0").arg(dx).arg(dy),
        QStringLiteral("top 318 at %1,%2 clip 40x30 flags 30").arg(dx).arg(dy),
        QStringLiteral("shown 14 at %1,%2 clip 10x6 flags 0").arg(dx + 5).arg(dy + 7),
        QStringLiteral("shown 318 at %1,%2 clip 10x6 flags 30").arg(dx + 5).arg(dy + 7),
        QStringLiteral("shown 317 at %1,%2 clip 10x6 flags 30").arg(dx + 5).arg(dy + 7),
    };
    EXPECT_EQ(log.join('\n'), expected.join('\n'));
    TPoint origin;
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin, TPoint(0, 0)); // the DC is handed back as it came

    log.clear();
    top.Widget.hide();
    print.LParam = PRF_CHECKVISIBLE | PRF_CLIENT;
    // The earlier calls left 1 here, so it is cleared to show that an invisible window leaves it
    // alone.
    print.Result = 0;
    EmulatePrint(top.Wnd, print, frame);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(print.Result, 0);
    DeleteDC(dc);
}

TEST(TBPrint, NonClientRegionTurnsIntoWindowCoordinates)
{
    QWidget widget;
    widget.setGeometry(30, 20, 40, 30);
    HWND wnd = CreateWindowHandle([](HWND, TMessage&) {}, &widget);
    TRect window;
    GetWindowRect(wnd, &window);
    QImage image(40, 30, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&image);
    // The region is in screen coordinates. Taking off the window's corner leaves 2..12 by 3..8,
    // which is 10 wide and 5 high at (2, 3).
    HRGN region = CreateRectRgn(window.left + 2, window.top + 3, window.left + 12, window.top + 8);
    // GetClipRgn fills a region that already exists, so an empty one is made for it.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    for (HRGN whole : {HRGN(nullptr), reinterpret_cast<HRGN>(1)}) {
        ClipToNonClientRegion(wnd, dc, whole);
        EXPECT_EQ(GetClipRgn(dc, clip), 0); // no clip: the whole window
    }
    ClipToNonClientRegion(wnd, dc, region);
    ASSERT_EQ(GetClipRgn(dc, clip), 1);
    EXPECT_EQ(RegionOf(clip), QRegion(2, 3, 10, 5));
    DeleteObject(clip);
    DeleteObject(region);
    DeleteDC(dc);
    DestroyWindow(wnd);
}

} // namespace
