#include "platform/winapi/handles.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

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

TEST(WindowVisibility, StaleAndHostlessWindowsAreLeftAlone)
{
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
