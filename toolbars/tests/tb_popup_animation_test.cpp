// The show animation of popups on the test clock: its steps, its end, and what stops it early.
#include "platform/forms/custom_control.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "testing/forms_fixture.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_popup_animation.h"
#include "toolbars/tb_popup_window.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Opens popups from a three-entry item tree over a shown form and drives their show animation by
// moving the test clock, so no test waits for real time. The menu effect is on from SetUp to
// TearDown, and PopUp keeps each view so that TearDown can free its window. AdvanceAndDraw moves
// the clock, pumps the queue and returns the step drawn. The step and the serial number are read
// without naming a window, because one animation is current at a time.
class PopupAnimationTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        // Both switches are needed: Qt reports the menu effect as enabled only while the general
        // effect is on as well. They belong to the whole application, so TearDown has to turn them
        // off again for other tests.
        QApplication::setEffectEnabled(Qt::UI_General, true);
        QApplication::setEffectEnabled(Qt::UI_AnimateMenu, true);
        Root = new TTBRootItem(Form.get());
        for (const char* caption : {"&Open", "&Save", "&Close"}) {
            auto* item = new TTBItem(Form.get());
            item->SetCaption(caption);
            Root->Add(item);
        }
    }
    void TearDown() override
    {
        // Each window in the list is freed here, so a test must not free a popup it got from
        // PopUp.
        for (TTBView* popup : Popups)
            popup->Window()->Free();
        QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
        QApplication::setEffectEnabled(Qt::UI_General, false);
        ShownFormTest::TearDown();
    }

    TTBPopupWindow* PopUp()
    {
        const TPoint point(100, 100);
        Popups.push_back(Root->CreatePopup(nullptr, nullptr, false, false, false, &point, 0));
        return static_cast<TTBPopupWindow*>(Popups.back()->Window());
    }

    // Moves the clock and lets the timers and the posted steps run; the step drawn then.
    int AdvanceAndDraw(int Milliseconds)
    {
        Clock.Advance(Milliseconds);
        Pump();
        return ShowAnimationDrawnStep();
    }

    TTBRootItem* Root = nullptr;
    std::vector<TTBView*> Popups;
};

TEST_F(PopupAnimationTest, StepsOfSixteenEndAt240AndShowTheWindowComplete)
{
    TTBPopupWindow* window = PopUp();
    ASSERT_TRUE(ShowAnimationRunning(window));
    // Timers tick at least 10 ms apart; 9 ms moves of the clock bring a tick at 144 ms, inside
    // the last step (141 to 150 ms of 150).
    std::vector<int> steps;
    // The bound of 200 allows 23 moves, 207 ms in all. An animation that never ended would
    // therefore fail the check after the loop instead of hanging the test.
    for (int elapsed = 0; elapsed < 200 && ShowAnimationRunning(window); elapsed += 9) {
        // A move that brings no tick reports the step already drawn, so only changes are kept and
        // the list can be checked as strictly rising. The move that ends the animation is recorded
        // too: the drawn step has to stay at its last value then, not fall back to 0.
        if (const int step = AdvanceAndDraw(9); steps.empty() || steps.back() != step)
            steps.push_back(step);
    }
    ASSERT_FALSE(steps.empty());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i] % 16, 0) << steps[i];
        if (i > 0) {
            EXPECT_GT(steps[i], steps[i - 1]);
        }
    }
    // 240 is 15 steps of 16, and 15/16 of 150 ms is 140.6 ms, which is why the last step begins at
    // 141 ms.
    EXPECT_EQ(steps.back(), 240) << ::testing::PrintToString(steps);
    EXPECT_FALSE(ShowAnimationRunning(window)) << "over at the duration";
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_TRUE(window->Host()->mask().isEmpty()) << "no part of the window masked any more";
}

TEST_F(PopupAnimationTest, TheCursorEnteringThePopupShowsItComplete)
{
    TTBPopupWindow* window = PopUp();
    AdvanceAndDraw(40);
    ASSERT_TRUE(ShowAnimationRunning(window));
    const TPoint inside = window->ClientToScreen(TPoint(5, 5));
    SetCursorPos(inside.x, inside.y);
    // Only 50 of the 150 ms have passed by now, so the end can come from the cursor alone and not
    // from the duration.
    AdvanceAndDraw(10);
    EXPECT_FALSE(ShowAnimationRunning(window));
    EXPECT_TRUE(window->Host()->mask().isEmpty());
}

TEST_F(PopupAnimationTest, StepsOfAnOlderAnimationAreDropped)
{
    TTBPopupWindow* window = PopUp();
    AdvanceAndDraw(20);
    const int drawn = ShowAnimationDrawnStep();
    // The next step falls due; its message is taken out of the queue and sent again with the
    // serial number of an older animation, then with the present one.
    Clock.Advance(40);
    MSG msg;
    // Only timer messages are taken out here. Pump would also deliver the step message that the
    // timer posts, and the step would be drawn before the test could intercept it.
    while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        DispatchMessage(&msg);
    ASSERT_TRUE(
        PeekMessage(&msg, window->Handle(), WM_TB_ANIMATION_STEP, WM_TB_ANIMATION_STEP, PM_REMOVE));
    // The message carries its serial number in LPARAM. One less than the present number stands for
    // a step left in the queue by an animation that has since been replaced.
    SendMessage(window->Handle(), WM_TB_ANIMATION_STEP, 0, LPARAM(ShowAnimationSerial() - 1));
    EXPECT_EQ(ShowAnimationDrawnStep(), drawn);
    // The same message with the present number does draw, so the number alone decided that the one
    // before was dropped.
    SendMessage(window->Handle(), WM_TB_ANIMATION_STEP, 0, LPARAM(ShowAnimationSerial()));
    EXPECT_GT(ShowAnimationDrawnStep(), drawn);
}

TEST_F(PopupAnimationTest, HidingOrANewAnimationStopsIt)
{
    TTBPopupWindow* first = PopUp();
    AdvanceAndDraw(20);
    // The first popup is only 20 ms into its 150, so it is the second that cuts its animation
    // short.
    TTBPopupWindow* second = PopUp();
    EXPECT_FALSE(ShowAnimationRunning(first));
    EXPECT_TRUE(IsWindowVisible(first->Handle())) << "the first is shown complete";
    EXPECT_TRUE(ShowAnimationRunning(second));
    second->SetVisible(false);
    EXPECT_FALSE(ShowAnimationRunning(second));
    EXPECT_FALSE(IsWindowVisible(second->Handle()));
}

// A menu bar's view, whose submenus are the popups of one run of the menu loop.
class TAnimatedBarView : public TTBView {
public:
    using TTBView::TTBView;
    bool IsToolbarView() const override { return true; }
};

TEST_F(PopupAnimationTest, OnlyTheFirstMenuOfALoopRunSlides)
{
    auto* bar = new TCustomControl(Form.get());
    bar->SetBounds(0, 0, 200, 24);
    bar->SetParent(Form.get());
    auto* barRoot = new TTBRootItem(Form.get());
    for (const char* caption : {"&File", "&Edit"}) {
        auto* sub = new TTBSubmenuItem(Form.get());
        sub->SetCaption(caption);
        barRoot->Add(sub);
        auto* line = new TTBItem(Form.get());
        line->SetCaption("&Line");
        sub->Add(line);
    }
    auto* view = new TAnimatedBarView(Form.get(), false, false, true, bar, barRoot, nullptr);
    view->ValidateLayout();
    Pump();
    view->SetSelected(view->Viewers(0));
    ASSERT_TRUE(view->OpenSelectedPopup(false));
    EXPECT_TRUE(ShowAnimationRunning(view->OpenWindow())) << "the first menu slides";
    // The selection moves on without ClosePopups in between, so both menus belong to the same run
    // of the loop.
    view->SetSelected(view->Viewers(1));
    ASSERT_TRUE(view->OpenSelectedPopup(false));
    EXPECT_FALSE(ShowAnimationRunning(view->OpenWindow())) << "the next one shows at once";
    EXPECT_TRUE(IsWindowVisible(view->OpenWindow()->Handle()));
    view->ClosePopups();

    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    // A free popup like this one slides in the tests above, so here the switched-off effect is the
    // only thing that can stop it.
    TTBPopupWindow* unanimated = PopUp();
    EXPECT_FALSE(ShowAnimationRunning(unanimated)) << "menu animation off";
    EXPECT_TRUE(IsWindowVisible(unanimated->Handle()));
}

} // namespace
