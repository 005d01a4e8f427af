/*
 * Checks the frame around a floating bar on three levels: the plain geometry that maps a point to
 * a hit code, the window's answers to messages and real Qt mouse events, and the pixels of its
 * painted caption. The fixture floats a tool window and takes the frame from it, so Bar has to be
 * floating before Frame means anything. Where a call runs its own message loop, the messages or
 * script steps that end it are queued beforehand. Two tests change state shared by the whole
 * process, the menu font and the global skin, and restore it before their final checks.
 */
#include "toolbars/tb_floating_window_parent.h"

#include "platform/winapi/capture.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "testing/forms_fixture.h"
#include "toolbars/tb_caption_font.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_popup_menu.h"
#include "toolbars/tb_popup_window.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_tool_window.h"
#include "toolbars/tb_toolbar.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// A frame 100 by 60 with a border of 4 and a caption of 15: the caption runs from (4, 4) to
// (96, 18), its close button from 82.
TTBFloatingFrameGeometry FrameOf100By60(bool Corners)
{
    // The client width is the window less both borders, 100 - 2 x 4 = 92. The fields not set here
    // keep their defaults, and the tests count on those giving a caption, a close button and a
    // frame that can be resized.
    TTBFloatingFrameGeometry g;
    g.WindowSize = TPoint(100, 60);
    g.Border = TPoint(4, 4);
    g.CaptionHeight = 15;
    g.ClientWidth = 92;
    g.Corners = Corners;
    return g;
}

TEST(FloatingFrameGeometry, HitCodesFollowTheZones)
{
    struct Case {
        TPoint Point;
        int Toolbar;    // edges only
        int ToolWindow; // corners too
    };
    // The right and bottom zones reach one pixel further in than the border of 4: x = 95 still
    // answers HTRIGHT and y = 55 HTBOTTOM, while x = 94 gives 0. Without corners the top and
    // bottom edges win where two edges meet, so (1, 1) is HTTOP. With corners, the bottom left one
    // reaches along the edge to x = 17 and ends before 18.
    const Case cases[] = {
        {TPoint(30, 8), HT_TB_CAPTION, HT_TB_CAPTION},
        {TPoint(90, 8), HT_TB_CLOSE, HT_TB_CLOSE},
        {TPoint(81, 8), HT_TB_CAPTION, HT_TB_CAPTION},
        {TPoint(50, 1), HTTOP, HTTOP},
        {TPoint(1, 1), HTTOP, HTTOPLEFT},
        {TPoint(98, 2), HTTOP, HTTOPRIGHT},
        {TPoint(1, 30), HTLEFT, HTLEFT},
        {TPoint(1, 10), HTLEFT, HTTOPLEFT},
        {TPoint(1, 50), HTLEFT, HTBOTTOMLEFT},
        {TPoint(98, 30), HTRIGHT, HTRIGHT},
        {TPoint(95, 30), HTRIGHT, HTRIGHT},
        {TPoint(94, 30), 0, 0},
        {TPoint(50, 58), HTBOTTOM, HTBOTTOM},
        {TPoint(50, 55), HTBOTTOM, HTBOTTOM},
        {TPoint(17, 58), HTBOTTOM, HTBOTTOMLEFT},
        {TPoint(18, 58), HTBOTTOM, HTBOTTOM},
        {TPoint(99, 59), HTBOTTOM, HTBOTTOMRIGHT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameOf100By60(false).HitTest(c.Point), c.Toolbar)
            << c.Point.x << "," << c.Point.y;
        EXPECT_EQ(FrameOf100By60(true).HitTest(c.Point), c.ToolWindow)
            << c.Point.x << "," << c.Point.y;
    }
}

TEST(FloatingFrameGeometry, WithoutACaptionOrSizingNothingAnswers)
{
    TTBFloatingFrameGeometry g = FrameOf100By60(true);
    g.ShowCaption = false;
    // Goes over all 6000 points of the window, so no stray caption zone can be left anywhere once
    // the caption is off.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NE(g.HitTest(TPoint(x, y)), HT_TB_CAPTION) << x << "," << y;
    g.ShowCaption = true;
    g.CloseButton = false;
    // The button's place falls back to the caption when there is no button.
    EXPECT_EQ(g.HitTest(TPoint(90, 8)), HT_TB_CAPTION);
    g.Resizable = false;
    // A frame that cannot be resized answers 0 on its border, both at a corner and along an edge.
    EXPECT_EQ(g.HitTest(TPoint(1, 1)), 0);
    EXPECT_EQ(g.HitTest(TPoint(50, 58)), 0);
}

TEST(FloatingFrameGeometry, ASkinMovesTheCaptionOutByAPixel)
{
    TTBFloatingFrameGeometry g = FrameOf100By60(false);
    // The bottom is 4 + 15 - 1 = 18, one less than the caption height would give. Passing true
    // leaves out the close button, so the right edge drops from 96 to 82, where the button starts.
    EXPECT_EQ(g.CaptionRect(false), TRect(4, 4, 96, 18));
    EXPECT_EQ(g.CaptionRect(true), TRect(4, 4, 82, 18));
    EXPECT_EQ(g.CloseButtonRect(), TRect(82, 4, 96, 18));
    g.Skinned = true;
    EXPECT_EQ(g.CaptionRect(false), TRect(3, 3, 95, 17));
    // The skinned button is 15 wide, from 80 to 95, against 14 for the plain one. The XP look
    // takes the extra pixel off again on the right, which gives 80 to 94.
    EXPECT_EQ(g.CloseButtonRect(), TRect(80, 3, 95, 17));
    g.WindowsXPLook = true;
    EXPECT_EQ(g.CloseButtonRect(), TRect(80, 3, 94, 17));
}

// Gives the tests a tool window that floats at (300, 200) and the frame it lives in. The helpers
// translate between points on the frame, screen points and mouse events.
class FloatingFrameTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        // The Alt of an earlier test's Alt+letter is up again, as a hand would have let it go.
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(Form->Host(), &altUp);
        Pump();
        Bar = new TTBToolWindow(Form.get());
        Bar->SetName(QStringLiteral("FloatingToolWindow"));
        Bar->SetHideWhenInactive(false);
        Bar->SetParent(Form.get());
        Bar->SetFloatingPosition(TPoint(300, 200));
        Bar->SetFloating(true);
        // The frame is fetched only after SetFloating, since it is the floating bar that has one.
        Frame = Bar->FloatingParent();
        Pump();
    }

    // Counts from the corner of the whole window and not of the client area, because the border
    // and caption under test lie outside the client area.
    TPoint OnFrame(int X, int Y) const
    {
        TRect window;
        GetWindowRect(Frame->Handle(), &window);
        return TPoint(window.left + X, window.top + Y);
    }

    // The message takes its point in screen coordinates, so results of OnFrame can be passed
    // straight in.
    int HitAt(TPoint Screen) const
    {
        return int(SendMessage(Frame->Handle(), WM_NCHITTEST, 0, MAKELPARAM(Screen.x, Screen.y)));
    }

    // Real Qt mouse input at a screen point, delivered to the widget of Wnd.
    static void MouseAt(HWND Wnd, QEvent::Type Type, Qt::MouseButton Button, TPoint Screen)
    {
        QWidget* widget = WindowWidget(Wnd);
        const QPointF global(Screen.x, Screen.y);
        const QPointF local = widget->mapFromGlobal(global);
        // Qt reports the buttons held after the event, so a press names its button there, while a
        // release or a move names none.
        QMouseEvent event(Type, local, global, Button,
                          Type == QEvent::MouseButtonPress ? Button : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    // The geometry is read at the time of the call, so the point follows a change of the frame's
    // size or skin.
    TPoint OnCloseButton() const
    {
        const TRect button = Frame->Geometry().CloseButtonRect();
        return OnFrame((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    }

    TTBToolWindow* Bar = nullptr;
    TTBFloatingWindowParent* Frame = nullptr;
};

TEST_F(FloatingFrameTest, TheClientAreaIsTheWindowLessTheBorderAndTheCaption)
{
    const TPoint border = Bar->GetFloatingBorderSize();
    const int caption = GetSystemMetrics(SM_CYSMCAPTION);
    EXPECT_EQ(Frame->GetWidth() - Frame->ClientWidth(), 2 * border.x);
    EXPECT_EQ(Frame->GetHeight() - Frame->ClientHeight(), 2 * border.y + caption);
    EXPECT_EQ(Frame->ClientWidth(), 32);
    // Without a caption the frame loses that height outside the client area, and just the two
    // borders remain.
    Bar->SetShowCaption(false);
    EXPECT_EQ(Frame->GetHeight() - Frame->ClientHeight(), 2 * border.y);
    EXPECT_EQ(Frame->ClientHeight(), 32);
}

TEST_F(FloatingFrameTest, AToolWindowSizesByItsCornersAndAToolbarOnlyByItsEdges)
{
    EXPECT_EQ(HitAt(OnFrame(0, 0)), HTTOPLEFT);
    EXPECT_EQ(HitAt(OnFrame(Frame->GetWidth() - 1, Frame->GetHeight() - 1)), HTBOTTOMRIGHT);
    // Six pixels down is past the top border and inside the caption, and the middle of the width
    // keeps clear of the close button.
    EXPECT_EQ(HitAt(OnFrame(Frame->GetWidth() / 2, 6)), HT_TB_CAPTION);
    EXPECT_EQ(HitAt(OnFrame(Frame->ClientWidth() / 2 + 4, Frame->GetHeight() - 10)), HTCLIENT);

    auto* toolbar = new TTBToolbar(Form.get());
    toolbar->SetHideWhenInactive(false);
    toolbar->SetParent(Form.get());
    toolbar->SetFloating(true);
    TTBFloatingWindowParent* frame = toolbar->FloatingParent();
    TRect window;
    GetWindowRect(frame->Handle(), &window);
    // The same two corner points that size a tool window diagonally give plain top and bottom
    // here, as in the geometry without corners.
    EXPECT_EQ(SendMessage(frame->Handle(), WM_NCHITTEST, 0, MAKELPARAM(window.left, window.top)),
              HTTOP);
    EXPECT_EQ(SendMessage(frame->Handle(), WM_NCHITTEST, 0,
                          MAKELPARAM(window.right - 1, window.bottom - 1)),
              HTBOTTOM);
}

TEST_F(FloatingFrameTest, TheCloseButtonClosesTheBarOnAReleaseOverIt)
{
    const TTBFloatingFrameGeometry g = Frame->Geometry();
    const TRect button = g.CloseButtonRect();
    const TPoint onButton =
        OnFrame((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    const TPoint offButton = OnFrame(g.CaptionRect(false).left + 2, button.top + 2);
    ASSERT_EQ(HitAt(onButton), HT_TB_CLOSE);
    // The release off the button comes first because the bar has to be still visible for the
    // second round, which closes it.
    for (const auto& [releasedAt, closes] :
         {std::pair{offButton, false}, std::pair{onButton, true}}) {
        int closed = 0;
        Bar->FOnClose = [&closed](TObject*) { ++closed; };
        // The cursor is put where the posted messages say it is, so the position agrees whichever
        // of the two the frame looks at.
        SetCursorPos(releasedAt.x, releasedAt.y);
        // The caption lies above the client area, so y is negative here and has to be read back
        // from the message as a signed 16-bit value.
        const TPoint client = Frame->ScreenToClient(releasedAt);
        PostMessage(Frame->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        PostMessage(Frame->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        // The press tracks the button until the release, so the move and the release are already
        // waiting in the queue. Unlike them, a non-client message carries screen coordinates.
        Frame->Perform(WM_NCLBUTTONDOWN, WPARAM(HT_TB_CLOSE), MAKELPARAM(onButton.x, onButton.y));
        EXPECT_EQ(closed, closes ? 1 : 0);
        EXPECT_EQ(Bar->GetVisible(), !closes);
        // A release must leave the button unpressed and the capture free whether or not it closed
        // the bar.
        EXPECT_FALSE(Frame->CloseButtonPushed());
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(FloatingFrameTest, AltF4InTheFrameClosesTheFormAndNotTheFrame)
{
    int formClosed = 0;
    Form->FOnClose = [&formClosed](TObject*, TCloseAction&) { ++formClosed; };
    // Alt+F4 reaches a window as WM_CLOSE. The frame has to pass it on to the form and stay in
    // place itself.
    SendMessage(Frame->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(formClosed, 1);
    EXPECT_EQ(Bar->FloatingParent(), Frame);
}

TEST_F(FloatingFrameTest, EscapeGivesTheFocusToTheForm)
{
    // A result of 1 means the key was used and goes no further; Return gives 0 and is left to
    // others.
    EXPECT_EQ(Frame->Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 1);
    EXPECT_EQ(GetFocus(), Form->Handle());
    EXPECT_EQ(Frame->Perform(CM_DIALOGKEY, VK_RETURN, 0), 0);
}

TEST_F(FloatingFrameTest, ClickingTheBarLeavesTheFormActive)
{
    SetActiveWindow(Form->Handle());
    // This answer lets the click through but keeps the window from being activated, so the form
    // has to be made active first for the check below to mean something.
    EXPECT_EQ(SendMessage(Frame->Handle(), WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
}

TEST_F(FloatingFrameTest, ARightReleaseOnTheFramesBorderOrCaptionOpensTheBarsMenuThere)
{
    auto* menu = new TTBPopupMenu(Form.get());
    auto* hide = new TTBItem(Form.get());
    hide->SetCaption(QStringLiteral("Hide"));
    menu->GetItems()->Add(hide);
    Bar->SetPopupMenu(menu);
    const TTBFloatingFrameGeometry g = Frame->Geometry();
    const struct {
        const char* What;
        TPoint At;
    } cases[] = {{"the caption", OnFrame(g.CaptionRect(true).left + 10, 8)},
                 {"the bottom border", OnFrame(Frame->GetWidth() / 2, Frame->GetHeight() - 2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TComponent* openedFor = nullptr;
        // The component is read while the popup event runs, which shows whom the menu was opened
        // for: the bar and not the frame.
        menu->FOnPopup = [&openedFor, menu](TObject*) { openedFor = menu->GetPopupComponent(); };
        TRect shown;
        TMessageScript script;
        // Runs while the menu is open. The open menu holds the capture, so its window is found
        // that way, its place is noted, and the posted Escape closes it again.
        script.Then([&shown] {
            auto* window = dynamic_cast<TTBPopupWindow*>(FindControl(GetCapture()));
            ASSERT_NE(window, nullptr);
            GetWindowRect(window->Handle(), &shown);
            PostMessage(window->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
        MouseAt(Frame->Handle(), QEvent::MouseButtonPress, Qt::RightButton, c.At);
        MouseAt(Frame->Handle(), QEvent::MouseButtonRelease, Qt::RightButton, c.At);
        Pump();
        EXPECT_EQ(openedFor, Bar);
        // Nothing remaining proves that the step ran, so the rectangle compared next was really
        // filled in.
        EXPECT_EQ(script.Remaining(), 0);
        EXPECT_EQ(TPoint(shown.left, shown.top), c.At);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(FloatingFrameTest, TheHotCloseButtonCoolsDownOnceThePointerLeavesTheFrame)
{
    const TPoint onBar = Bar->ClientToScreen(TPoint(10, 10));
    const TPoint onForm = Form->ClientToScreen(TPoint(5, 5));
    const struct {
        const char* What;
        std::function<void()> Leave;
    } cases[] = {
        {"onto the bar", [&] { MouseAt(Bar->Handle(), QEvent::MouseMove, Qt::NoButton, onBar); }},
        {"onto the form",
         [&] { MouseAt(Form->Handle(), QEvent::MouseMove, Qt::NoButton, onForm); }},
        {"off the window",
         [this] {
             QEvent leave(QEvent::Leave);
             QCoreApplication::sendEvent(WindowWidget(Frame->Handle()), &leave);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MouseAt(Frame->Handle(), QEvent::MouseMove, Qt::NoButton, OnCloseButton());
        Pump();
        // Each round has to heat the button again, and without that the check after leaving would
        // pass for nothing.
        ASSERT_TRUE(Frame->CloseButtonHot());
        c.Leave();
        Pump();
        EXPECT_FALSE(Frame->CloseButtonHot());
    }
    // Along the caption it is the hit code that cools it.
    MouseAt(Frame->Handle(), QEvent::MouseMove, Qt::NoButton, OnCloseButton());
    Pump();
    MouseAt(Frame->Handle(), QEvent::MouseMove, Qt::NoButton,
            OnFrame(Frame->Geometry().CaptionRect(true).left + 5, 8));
    Pump();
    EXPECT_FALSE(Frame->CloseButtonHot());
}

// The columns of the caption that hold text in Text (the active caption's text colour unless
// given).
int CaptionInkWidth(TTBFloatingWindowParent* Frame, COLORREF Text = GetSysColor(COLOR_CAPTIONTEXT))
{
    QImage image(Frame->GetWidth(), Frame->GetHeight(), QImage::Format_RGB32);
    image.fill(Qt::black);
    HDC dc = CreateImageDC(&image);
    // The frame paints its border and caption into the device context passed in wParam, so the
    // result can be read from the image instead of the screen.
    SendMessage(Frame->Handle(), WM_NCPAINT, WPARAM(dc), 0);
    // The context goes before the pixels are read, so the drawing on the image is finished by
    // then.
    DeleteDC(dc);
    const TRect caption = Frame->Geometry().CaptionRect(true);
    const QRgb ink = qRgb(GetRValue(Text), GetGValue(Text), GetBValue(Text));
    int first = -1, last = -1;
    for (int x = caption.left; x < caption.right; ++x)
        for (int y = caption.top; y < caption.bottom; ++y)
            if (image.pixel(x, y) == ink) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    // Both end columns count: text from column 10 to column 14 gives 5. A caption without any
    // matching pixel gives 0.
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(FloatingFrameTest, TheCaptionTakesUpAChangedDesktopFontAtTheNextFrameChange)
{
    const QFont original = QApplication::font("QMenu");
    Bar->SetCaption(QStringLiteral("Tools"));
    Frame->RecalcNCArea();
    const int before = CaptionInkWidth(Frame);
    // Stands before the application font is changed, so a failure that leaves the test here leaves
    // nothing to restore.
    ASSERT_GT(before, 0);
    QFont larger = original;
    larger.setPixelSize(15);
    QApplication::setFont(larger, "QMenu");
    // The new font takes effect in the caption through this call, not through setFont alone.
    Frame->RecalcNCArea();
    const int after = CaptionInkWidth(Frame);
    // Measured before the original font comes back. The checks follow the restoring, so a failure
    // does not leave the larger font to other tests.
    const int fontHeight = TBSmallCaptionFont()->GetHeight();
    QApplication::setFont(original, "QMenu");
    RebuildSmallCaptionFont();
    // A negative height is a character height in pixels, so -15 stands for the pixel size of 15
    // set above.
    EXPECT_EQ(fontHeight, -15);
    EXPECT_GT(after, before);
}

TEST_F(FloatingFrameTest, ASkinWithACaptionFontOfItsOwnKeepsIt)
{
    auto skin = std::make_unique<TTBSkin>(nullptr);
    skin->SetSkinType(tbsOfficeXP);
    Bar->SetSkin(skin.get());
    Bar->SetCaption(QStringLiteral("Tools"));
    // A skinned caption draws its text in the skin's colour, so the system colour that is the
    // helper's default would find the wrong pixels.
    const COLORREF text = ColorToRGB(skin->GetColors()->GetColor(tcCaptionText));
    Frame->RecalcNCArea();
    const int desktopFont = CaptionInkWidth(Frame, text);
    ASSERT_GT(desktopFont, 0);
    TFont larger;
    larger.Assign(TBSmallCaptionFont());
    // The height is negative, so subtracting 4 makes the font larger: -11 would become -15.
    larger.SetHeight(TBSmallCaptionFont()->GetHeight() - 4);
    skin->SetCaptionFont(&larger);
    Frame->RecalcNCArea();
    const int ownFont = CaptionInkWidth(Frame, text);
    // The first skin made passes its changes on to the global one: undone for the other tests.
    skin->SetParentFont(true);
    // The bar lets go of the skin before the skin is destroyed at the end of the test.
    Bar->SetSkin(nullptr);
    EXPECT_GT(ownFont, desktopFont);
}

} // namespace
