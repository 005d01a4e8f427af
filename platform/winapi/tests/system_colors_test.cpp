#include "platform/winapi/system_colors.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemColors, SystemColoursResolveThroughTheTable)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
    EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0)); // BGR order: red is the low byte
    EXPECT_EQ(GetRValue(ColorToRGB(clRed)), 255);
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(SysColorCount), 0u);
    const int indexes[] = {COLOR_WINDOW, 99};
    const COLORREF values[] = {RGB(9, 9, 9), RGB(1, 1, 1)};
    EXPECT_FALSE(SetSysColors(2, indexes, values)); // the bad index is skipped
    EXPECT_EQ(ColorToRGB(clWindow), RGB(9, 9, 9));
    RestoreClassicSysColors();
    EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
}

TEST(SystemColors, ClassicMetrics)
{
    struct Case {
        int Index, Value;
    };
    for (const Case& c :
         {Case{SM_CXVSCROLL, 16}, Case{SM_CYHSCROLL, 16}, Case{SM_CXEDGE, 2}, Case{SM_CXBORDER, 1},
          Case{SM_CYMENU, 19}, Case{SM_CXMENUCHECK, 13}, Case{SM_CXDOUBLECLK, 4}, Case{-5, 0}})
        EXPECT_EQ(GetSystemMetrics(c.Index), c.Value) << c.Index;
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

TEST(SystemColors, ParametersAndMonitorsComeFromTheScreen)
{
    TRect work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_FALSE(work.IsEmpty());
    int delay = 0;
    SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
    EXPECT_EQ(delay, 400);
    BOOL flat = TRUE;
    SystemParametersInfo(SPI_GETFLATMENU, 0, &flat, 0);
    EXPECT_FALSE(flat);
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfo(0xFFFF, 0, &delay, 0));

    HMONITOR monitor = MonitorFromPoint(TPoint(work.left, work.top), MONITOR_DEFAULTTONULL);
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(monitor, &info));
    EXPECT_EQ(info.rcWork, work);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(MonitorFromPoint(TPoint(-100000, -100000), MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint(TPoint(-100000, -100000), MONITOR_DEFAULTTONEAREST), monitor);
}

} // namespace
