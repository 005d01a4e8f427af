#include "platform/winapi/system_colors.h"

#include "platform/winapi/handles.h"
#include "platform/winapi/settings_store.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(SystemColors, SystemColoursResolveThroughTheTable)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
    EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0)); // BGR order: red is the low byte
    EXPECT_EQ(GetRValue(ColorToRGB(clRed)), 255);
    // An index outside the table, on either side, gives 0, which is also the value of black.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(SysColorCount), 0u);
    const int indexes[] = {COLOR_WINDOW, 99};
    const COLORREF values[] = {RGB(9, 9, 9), RGB(1, 1, 1)};
    // A false result does not mean that nothing changed: the valid entry before the bad one has
    // been applied.
    EXPECT_FALSE(SetSysColors(2, indexes, values)); // the bad index is skipped
    EXPECT_EQ(ColorToRGB(clWindow), RGB(9, 9, 9));
    RestoreClassicSysColors();
    EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
}

TEST(SystemColors, AChangeIsSentToTheTopLevelWindows)
{
    std::vector<HWND> told;
    // The listener keeps the handle and not just a count, so the check below also tells which
    // window was told.
    auto listen = [&told](HWND Wnd, TMessage& Message) {
        if (Message.Msg == WM_SYSCOLORCHANGE)
            told.push_back(Wnd);
    };
    HWND top = CreateWindowHandle(listen, nullptr); // a window without a host hears it too
    CreateWindowHandle(listen, nullptr, top);       // a child is not told
    const int index = COLOR_HIGHLIGHT;
    const COLORREF navy = RGB(0, 0, 128);
    SetSysColors(1, &index, &navy);
    EXPECT_EQ(told, std::vector<HWND>{top});
    DestroyWindow(top);
    RestoreClassicSysColors();
}

TEST(SystemColors, ClassicMetrics)
{
    struct Case {
        int Index, Value;
    };
    // An unknown index such as -5 gives 0 and no error.
    for (const Case& c :
         {Case{SM_CXVSCROLL, 16}, Case{SM_CYHSCROLL, 16}, Case{SM_CXEDGE, 2}, Case{SM_CXBORDER, 1},
          Case{SM_CYMENU, 19}, Case{SM_CXMENUCHECK, 13}, Case{SM_CXDOUBLECLK, 4}, Case{-5, 0}})
        EXPECT_EQ(GetSystemMetrics(c.Index), c.Value) << c.Index;
    // The width depends on the screen the tests run on, so only its sign can be checked.
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

TEST(SystemColors, WindowRectangleGrowsByTheFrameOfItsStyles)
{
    struct Case {
        DWORD Style, ExStyle;
        BOOL Menu;
        TRect Expected; // from the client rectangle (10, 20, 110, 70)
    };
    // The expected tops can be worked out from the frame. A captioned popup has 3 on each side and
    // a caption of 19, so 20 - 3 - 19 = -2. The overlapped window has 4, a caption and a menu of
    // 19 each, so 20 - 4 - 19 - 19 = -22. A tool window's caption is 16, which gives 1. In the
    // last case the dialog frame of 3 takes the place of the sizing frame of 4.
    const Case cases[] = {
        {WS_CHILD, 0, FALSE, TRect(10, 20, 110, 70)},
        {WS_CHILD | WS_BORDER, 0, FALSE, TRect(9, 19, 111, 71)},
        {WS_CHILD, WS_EX_CLIENTEDGE, FALSE, TRect(8, 18, 112, 72)},
        {WS_POPUP | WS_BORDER, WS_EX_STATICEDGE, FALSE, TRect(8, 18, 112, 72)},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, FALSE, TRect(7, -2, 113, 73)},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, TRect(6, -22, 114, 74)},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, FALSE, TRect(7, 1, 113, 73)},
        {WS_POPUP | WS_THICKFRAME, WS_EX_DLGMODALFRAME, FALSE, TRect(7, 17, 113, 73)},
    };
    for (const Case& c : cases) {
        // The call changes the rectangle in place, so each case starts from a new one.
        TRect r(10, 20, 110, 70);
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.Style, c.Menu, c.ExStyle));
        EXPECT_EQ(r, c.Expected) << std::hex << c.Style << " " << c.ExStyle;
    }
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_BORDER, FALSE, 0));
}

TEST(SystemColors, ParametersAndMonitorsComeFromTheScreen)
{
    TRect work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_FALSE(work.IsEmpty());
    int delay = 0;
    {
        // The menu delay is the user's stored text, the classic 400 without one.
        QTemporaryDir directory;
        // With an empty directory the delay cannot come from a settings file left by an earlier
        // run.
        SettingsStore::SetDirectoryForTests(directory.path());
        SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
        EXPECT_EQ(delay, 400);
        SettingsStore().Update([](SettingsTree& tree) {
            tree.SetValue(QStringLiteral("Control Panel\\Desktop"),
                          SettingsValue{QStringLiteral("MenuShowDelay"), rdString, "150"});
            return true;
        });
        // The second query must see the new text, so the delay may not be remembered from the
        // first one.
        SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
        EXPECT_EQ(delay, 150);
        // Ends the override before the block closes and the temporary directory is deleted.
        SettingsStore::SetDirectoryForTests(QString());
    }
    // Starts as TRUE, so the check passes only if the call really writes its answer.
    BOOL flat = TRUE;
    SystemParametersInfo(SPI_GETFLATMENU, 0, &flat, 0);
    EXPECT_FALSE(flat);
    // Menus animate and fade as Qt's effects say; off unless the program turns them on.
    for (UINT action : {SPI_GETMENUANIMATION, SPI_GETMENUFADE}) {
        BOOL effect = TRUE;
        ASSERT_TRUE(SystemParametersInfo(action, 0, &effect, 0));
        EXPECT_FALSE(effect) << action;
    }
    // Qt treats the general effect as a master switch: fading counts as enabled only when both are
    // on.
    QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, true);
    BOOL fade = FALSE;
    SystemParametersInfo(SPI_GETMENUFADE, 0, &fade, 0);
    EXPECT_TRUE(fade);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    QApplication::setEffectEnabled(Qt::UI_General, false);
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfo(0xFFFF, 0, &delay, 0));

    HMONITOR monitor = MonitorFromPoint(TPoint(work.left, work.top), MONITOR_DEFAULTTONULL);
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(monitor, &info));
    EXPECT_EQ(info.rcWork, work);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    // A point far off every screen shows the difference between the flags: one gives null, the
    // other falls back to the closest monitor.
    EXPECT_EQ(MonitorFromPoint(TPoint(-100000, -100000), MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint(TPoint(-100000, -100000), MONITOR_DEFAULTTONEAREST), monitor);
}

TEST(SystemColors, NonClientFontsAreTheApplicationsMenuFont)
{
    // Kept so that the menu font can be put back at the end; the loop replaces it for the whole
    // application.
    const QFont testsMenuFont = QApplication::font("QMenu");
    struct Case {
        const char* Family;
        int PixelSize; // 0: the point size gives it
        int PointSize;
        bool Bold;
        bool Italic;
        LONG Height;
    };
    // A negative height means the character height in pixels. The point sizes are converted at 96
    // dots per inch: 9 points give 9 * 96 / 72 = 12 pixels, and 12 points give 16.
    for (const Case& c : {Case{"DejaVu Sans", 12, 0, false, false, -12},
                          Case{"DejaVu Sans Mono", 0, 9, false, true, -12},
                          Case{"DejaVu Sans", 0, 12, true, false, -16}}) {
        SCOPED_TRACE(c.Family);
        QFont menuFont(QString::fromLatin1(c.Family));
        if (c.PixelSize)
            menuFont.setPixelSize(c.PixelSize);
        else
            menuFont.setPointSize(c.PointSize);
        menuFont.setBold(c.Bold);
        menuFont.setItalic(c.Italic);
        QApplication::setFont(menuFont, "QMenu");
        NONCLIENTMETRICS metrics;
        ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
        // These four follow the menu font in every respect, weight included.
        for (const LOGFONT* font : {&metrics.lfMenuFont, &metrics.lfSmCaptionFont,
                                    &metrics.lfStatusFont, &metrics.lfMessageFont}) {
            EXPECT_EQ(font->lfFaceName, QString::fromLatin1(c.Family));
            EXPECT_EQ(font->lfHeight, c.Height);
            EXPECT_EQ(font->lfWeight, c.Bold ? FW_BOLD : FW_NORMAL);
            EXPECT_EQ(font->lfItalic != 0, c.Italic);
        }
        EXPECT_EQ(metrics.lfCaptionFont.lfFaceName, QString::fromLatin1(c.Family));
        EXPECT_EQ(metrics.lfCaptionFont.lfHeight, c.Height);
        // The caption font shares the family and height but is bold in every case, even when the
        // menu font is not.
        EXPECT_EQ(metrics.lfCaptionFont.lfWeight, FW_BOLD);
    }
    QApplication::setFont(testsMenuFont, "QMenu");
}

} // namespace
