// The frame an MDI child draws itself, driven by real Qt mouse events on the frame's window:
// where its caption, buttons and edges are, moving and sizing by them, the buttons' commands and
// the caption's colours; a maximized child's buttons at the end of the frame's menu row, and the
// children's window key.
#include "testing/forms_fixture.h"

#include "platform/forms/application.h"
#include "platform/forms/mdi_buttons.h"
#include "platform/forms/panels.h"
#include "platform/winapi/system_colors.h"

#include <QImage>
#include <QMouseEvent>
#include <optional>

namespace {

QRgb PixelOf(TColor Color)
{
    const COLORREF c = ColorToRGB(Color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
}

class MDIChildFrameTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Frame = MakeForm("Frame");
        Frame->SetFormStyle(fsMDIForm);
        Frame->SetBounds(0, 0, 640, 480);
        Application->SetMainForm(Frame.get());
        Frame->Show();
        Child = MakeChild("Типы счетчиков", Bounds(20, 30, 300, 200));
    }
    void TearDown() override
    {
        Others.clear();
        Child.reset();
        Application->SetMainForm(nullptr);
        Frame.reset();
        FormsTest::TearDown();
    }
    FormPtr MakeChild(const QString& Caption, const TRect& Place)
    {
        FormPtr child = MakeForm();
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(Caption);
        child->SetBoundsRect(Place);
        child->Show();
        Pump();
        return child;
    }
    // A point of the child's window (its frame included) on the screen.
    TPoint Screen(TPoint WindowPos) const
    {
        const TPoint origin = Child->ClientOrigin();
        const TRect insets = Child->ClientInsets();
        return TPoint(origin.x - insets.left + WindowPos.x, origin.y - insets.top + WindowPos.y);
    }
    LRESULT HitAt(TPoint WindowPos) const
    {
        const TPoint p = Screen(WindowPos);
        return Child->Perform(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    }
    // The mouse on the frame's window, at a point of the child's window.
    void Mouse(QEvent::Type Type, TPoint WindowPos, Qt::MouseButtons Buttons)
    {
        QWidget* host = Frame->Host();
        const TPoint p = Screen(WindowPos);
        const QPointF global(p.x, p.y);
        const QPointF local = host->mapFromGlobal(global);
        QMouseEvent event(Type, local, global, Qt::LeftButton, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(
            host->childAt(local.toPoint()) ? host->childAt(local.toPoint()) : host, &event);
        Pump();
    }
    void Drag(TPoint From, TPoint To)
    {
        Mouse(QEvent::MouseButtonPress, From, Qt::LeftButton);
        Mouse(QEvent::MouseMove, To, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, To, Qt::NoButton);
    }
    QRgb PixelAt(TPoint WindowPos) const
    {
        Pump();
        const QImage image = Child->Host()->grab().toImage();
        return image.pixel(WindowPos.x, WindowPos.y) & 0xFFFFFF;
    }

    FormPtr Frame;
    FormPtr Child;
    std::vector<FormPtr> Others;
};

TEST_F(MDIChildFrameTest, TheFrameTakesBorderAndCaptionAndShowsWhereEachPartIs)
{
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(Child->ClientInsets(), TRect(frame, frame + caption, frame, frame));
    EXPECT_EQ(Child->ClientWidth(), 300 - 2 * frame);

    const int w = Child->GetWidth(), h = Child->GetHeight();
    const int buttonY = frame + caption / 2;
    const struct {
        TPoint At;
        LRESULT Hit;
    } cases[] = {
        {{w / 2, buttonY}, HTCAPTION},
        {{w - frame - 4, buttonY}, HTCLOSE},
        {{w - frame - 24, buttonY}, HTMAXBUTTON},
        {{w - frame - 40, buttonY}, HTMINBUTTON},
        {{1, h / 2}, HTLEFT},
        {{w - 2, h / 2}, HTRIGHT},
        {{w / 2, 1}, HTTOP},
        {{w / 2, h - 2}, HTBOTTOM},
        {{1, 1}, HTTOPLEFT},
        {{w - 2, h - 2}, HTBOTTOMRIGHT},
        {{8, h - 2}, HTBOTTOMLEFT},
        {{w / 2, h / 2}, HTCLIENT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitAt(c.At), c.Hit) << c.At.x << "," << c.At.y;

    // Maximized, the child has no frame; restored, it has it again.
    Child->SetWindowState(wsMaximized);
    EXPECT_EQ(Child->ClientInsets(), TRect(0, 0, 0, 0));
    EXPECT_EQ(HitAt({w / 2, buttonY}), HTCLIENT);
    Child->SetWindowState(wsNormal);
    EXPECT_EQ(Child->BoundsRect(), Bounds(20, 30, 300, 200));
    EXPECT_EQ(Child->ClientInsets().top, frame + caption);
}

TEST_F(MDIChildFrameTest, TheCaptionMovesTheChildAndTheEdgesSizeIt)
{
    Drag({100, 10}, {150, 50});
    EXPECT_EQ(Child->BoundsRect(), Bounds(70, 70, 300, 200));
    // Dragged above the area, the caption stays within reach.
    Drag({100, 10}, {100, -200});
    EXPECT_EQ(Child->GetTop(), 0);

    Drag({299, 100}, {339, 100});
    EXPECT_EQ(Child->BoundsRect(), Bounds(70, 0, 340, 200));
    Drag({339, 199}, {309, 219});
    EXPECT_EQ(Child->BoundsRect(), Bounds(70, 0, 310, 220));
    // Not smaller than the smallest window.
    Drag({1, 100}, {600, 100});
    EXPECT_EQ(Child->GetWidth(), GetSystemMetrics(SM_CXMINTRACK));
    EXPECT_EQ(Child->BoundsRect().right, 380);
}

TEST_F(MDIChildFrameTest, TheButtonsMaximizeMinimizeAndCloseOnlyWhenReleasedOverThem)
{
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const int buttonY = frame + GetSystemMetrics(SM_CYCAPTION) / 2;
    const int w = Child->GetWidth();
    // Let go away from the button: nothing happens.
    Drag({w - frame - 24, buttonY}, {w / 2, 100});
    EXPECT_EQ(Child->GetWindowState(), wsNormal);

    Drag({w - frame - 24, buttonY}, {w - frame - 24, buttonY});
    EXPECT_EQ(Child->GetWindowState(), wsMaximized);
    EXPECT_EQ(Child->BoundsRect(), Bounds(0, 0, Frame->ClientWidth(), Frame->ClientHeight()));
    Child->SetWindowState(wsNormal);

    Drag({w - frame - 40, buttonY}, {w - frame - 40, buttonY});
    EXPECT_EQ(Child->GetWindowState(), wsMinimized);
    EXPECT_EQ(Child->ClientHeight(), 0) << "the caption alone";
    EXPECT_EQ(Child->BoundsRect().bottom, Frame->ClientHeight());
    // Minimized, the first button restores, and a double click on the caption maximizes.
    Child->Perform(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_EQ(Child->GetWindowState(), wsNormal);
    EXPECT_EQ(Child->BoundsRect(), Bounds(20, 30, 300, 200));

    bool closed = false;
    Child->FOnClose = [&closed](TObject*, TCloseAction&) { closed = true; };
    Drag({w - frame - 4, buttonY}, {w - frame - 4, buttonY});
    EXPECT_TRUE(closed);
}

TEST_F(MDIChildFrameTest, TheCaptionShowsTheActiveChildInTheActiveColour)
{
    const TPoint caption(60, GetSystemMetrics(SM_CXFRAME) + 2);
    EXPECT_EQ(PixelAt(caption), PixelOf(clActiveCaption));
    FormPtr other = MakeChild("Тесты", Bounds(200, 200, 300, 200));
    EXPECT_TRUE(other->Active());
    EXPECT_EQ(PixelAt(caption), PixelOf(clInactiveCaption));
    Others.push_back(std::move(other));
    // A press on the caption activates the child again, and so does one in its client area.
    Drag({60, 10}, {60, 10});
    EXPECT_TRUE(Child->Active());
    EXPECT_EQ(PixelAt(caption), PixelOf(clActiveCaption));
    Others.back()->Show();
    ASSERT_FALSE(Child->Active());
    Drag({60, 100}, {60, 100});
    EXPECT_TRUE(Child->Active());
}

// The maximized child's buttons at the right end of the frame's menu row.
class MaximizedChildTest : public MDIChildFrameTest {
protected:
    void SetUp() override
    {
        MDIChildFrameTest::SetUp();
        auto* row = new TPanel(Frame.get());
        row->SetParent(Frame.get());
        row->SetAlign(alTop);
        row->SetHeight(22);
        Buttons = new TMDIChildButtons(Frame.get());
        Buttons->SetParent(row);
        Buttons->SetAlign(alRight);
        Others.push_back(MakeChild("Тесты", Bounds(40, 50, 300, 200)));
        First = Child.get();
        Second = Others.back().get();
    }
    // One idle step of the application loop, where the buttons follow the children.
    void Idle()
    {
        Application->FOnIdle = [](TObject*, bool& done) { done = false; };
        Application->HandleMessage();
        Application->FOnIdle = nullptr;
    }
    // The left button pressed at the middle of one button and let go at another point of the
    // control (by default the same).
    void Click(int Button, std::optional<TPoint> ReleaseAt = std::nullopt)
    {
        const int width = GetSystemMetrics(SM_CXMENUSIZE) - 2;
        // Right to left: close, a gap, restore, minimize.
        const int right = Buttons->GetWidth() - (2 - Button) * width - (Button < 2 ? 2 : 0);
        const TPoint press(right - width / 2, Buttons->GetHeight() / 2);
        QWidget* window = Frame->Host();
        for (auto [type, at] : {std::pair{QEvent::MouseButtonPress, press},
                                std::pair{QEvent::MouseButtonRelease, ReleaseAt.value_or(press)}}) {
            const QPoint local = window->mapFromGlobal(Buttons->ClientToScreen(at).ToQPoint());
            QWidget* target = window->childAt(local) ? window->childAt(local) : window;
            SendHostMouse(target, type, target->mapFrom(window, local));
            Pump();
        }
    }

    TMDIChildButtons* Buttons = nullptr;
    TCustomForm* First = nullptr;
    TCustomForm* Second = nullptr;
};

enum { Minimize, Restore, Close };

TEST_F(MaximizedChildTest, TheButtonsShowOnlyWhileTheActiveChildIsMaximizedAndActOnIt)
{
    bool closed = false;
    Second->FOnClose = [&closed](TObject*, TCloseAction& Action) {
        closed = true;
        Action = caNone;
    };
    const struct {
        int Button;
        TWindowState Then;
    } cases[] = {{Minimize, wsMinimized}, {Restore, wsNormal}, {Close, wsMaximized}};
    for (const auto& c : cases) {
        Idle();
        EXPECT_FALSE(Buttons->GetVisible()) << c.Button;
        // The first maximized, then the second activated: the state passes to it, and the
        // buttons act on the second.
        First->SetWindowState(wsMaximized);
        Second->Show();
        Pump();
        ASSERT_EQ(Second->GetWindowState(), wsMaximized);
        Idle();
        ASSERT_TRUE(Buttons->GetVisible()) << c.Button;
        EXPECT_EQ(Buttons->GetLeft() + Buttons->GetWidth(), Buttons->GetParent()->ClientWidth());

        // Let go away from the button, it does nothing.
        Click(c.Button, TPoint(-20, 5));
        EXPECT_EQ(Second->GetWindowState(), wsMaximized) << c.Button;
        EXPECT_FALSE(closed);

        Click(c.Button);
        EXPECT_EQ(Second->GetWindowState(), c.Then) << c.Button;
        EXPECT_EQ(First->GetWindowState(), wsNormal) << c.Button;
        EXPECT_EQ(closed, c.Button == Close);
        EXPECT_EQ(Buttons->GetVisible(), c.Then == wsMaximized) << c.Button;
        Second->SetWindowState(wsNormal);
        closed = false;
    }
}

TEST_F(MaximizedChildTest, CtrlF5RestoresTheActiveChild)
{
    const struct {
        Qt::KeyboardModifiers Modifiers;
        TWindowState Then;
    } cases[] = {
        {Qt::ControlModifier, wsNormal},
        {Qt::NoModifier, wsMaximized},
        {Qt::ControlModifier | Qt::ShiftModifier, wsMaximized},
        {Qt::ControlModifier | Qt::AltModifier, wsMaximized},
    };
    for (const auto& c : cases) {
        Second->SetWindowState(wsMaximized);
        PressKey(Second->Host(), Qt::Key_F5, QString(), c.Modifiers);
        EXPECT_EQ(Second->GetWindowState(), c.Then) << c.Modifiers.toInt();
    }
    // Pressed in the frame itself, the key acts on its active child too.
    PressKey(Frame->Host(), Qt::Key_F5, QString(), Qt::ControlModifier);
    EXPECT_EQ(Second->GetWindowState(), wsNormal);
}

} // namespace
