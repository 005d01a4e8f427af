/*
 * Checks that the window calls for showing, moving and stacking act on the Qt widget hosting the
 * window, and that their results describe the window correctly. Each case compares the call's
 * return value with the widget's own state, then covers windows that are destroyed or have no
 * host.
 */
#include "platform/winapi/handles.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The return value is the visibility before the call, not its success: the first SW_SHOW answers
// FALSE and still shows the widget. Each step starts from the state the previous one left.
TEST(WindowVisibility, ShowWindowShowsAndHidesTheHostAndAnswersTheFormerState)
{
    QWidget widget;
    HWND window = CreateWindowHandle([](HWND, TMessage&) {}, &widget);
    struct Step {
        int CmdShow;
        BOOL WasVisible;
        bool Visible;
    };
    for (const Step& step : {Step{SW_SHOW, FALSE, true}, Step{SW_SHOW, TRUE, true},
                             Step{SW_HIDE, TRUE, false}, Step{SW_HIDE, FALSE, false}}) {
        EXPECT_EQ(ShowWindow(window, step.CmdShow), step.WasVisible) << step.CmdShow;
        EXPECT_EQ(widget.isVisible(), step.Visible) << step.CmdShow;
        EXPECT_EQ(bool(IsWindowVisible(window)), step.Visible) << step.CmdShow;
    }
    DestroyWindow(window);
}

TEST(WindowVisibility, SetWindowPosMovesShowsHidesAndKeepsOnTop)
{
    QWidget active;
    active.show();
    active.activateWindow();
    QWidget widget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    widget.resize(50, 40);
    HWND window = CreateWindowHandle([](HWND, TMessage&) {}, &widget);
    // With these three flags the zero position, size and insert-after arguments are ignored, so
    // only the show or hide flag acts.
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 0, 0, keep | SWP_NOACTIVATE | SWP_SHOWWINDOW));
    EXPECT_TRUE(widget.isVisible());
    EXPECT_TRUE(widget.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(widget.size(), QSize(50, 40)) << "SWP_NOSIZE";
    // Without SWP_NOMOVE and SWP_NOSIZE all four numbers apply. The widget is frameless, so its
    // geometry equals the window rectangle.
    EXPECT_TRUE(SetWindowPos(window, nullptr, 30, 20, 60, 45, SWP_NOZORDER));
    EXPECT_EQ(widget.geometry(), QRect(30, 20, 60, 45));
    // SWP_NOZORDER is absent here, since with it HWND_TOPMOST would be ignored. Qt hides a widget
    // whose window flags change, so visibility and geometry are checked again afterwards.
    EXPECT_TRUE(SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(widget.isVisible()) << "changing the flags does not hide it";
    EXPECT_EQ(widget.geometry(), QRect(30, 20, 60, 45));
    EXPECT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_FALSE(widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(SetWindowPos(window, nullptr, 0, 0, 0, 0, keep | SWP_HIDEWINDOW));
    EXPECT_FALSE(widget.isVisible());
    DestroyWindow(window);
    EXPECT_FALSE(SetWindowPos(window, nullptr, 0, 0, 0, 0, keep | SWP_SHOWWINDOW)) << "stale";
}

TEST(WindowVisibility, StaleAndHostlessWindowsAreLeftAlone)
{
    // The widget outlives its window, so it can show that a call on the stale handle does not
    // reach the former host.
    QWidget widget;
    HWND stale = CreateWindowHandle([](HWND, TMessage&) {}, &widget);
    DestroyWindow(stale);
    EXPECT_FALSE(ShowWindow(stale, SW_SHOW));
    EXPECT_FALSE(widget.isVisible());
    EXPECT_FALSE(IsWindowVisible(stale));

    HWND hostless = CreateWindowHandle([](HWND, TMessage&) {}, nullptr);
    EXPECT_FALSE(ShowWindow(hostless, SW_SHOW));
    EXPECT_FALSE(IsWindowVisible(hostless));
    DestroyWindow(hostless);
}

} // namespace
