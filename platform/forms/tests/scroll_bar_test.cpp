#include "testing/forms_fixture.h"

#include "platform/forms/scroll_bar.h"

#include <QScrollBar>
#include <utility>
#include <vector>

namespace {

// A vertical bar on a shown form whose window procedure writes down the scroll notifications it
// passes on, and whose OnScroll writes down the code and position it was given.
class ScrollBarTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        Bar = new TScrollBar(Form.get());
        Bar->SetName(QStringLiteral("SBList"));
        Bar->SetKind(sbVertical);
        Bar->SetBounds(10, 10, 17, 200);
        Bar->SetParams(50, 0, 100);
        Bar->SetLargeChange(10);
        Bar->SetParent(Form.get());
        Bar->FOnScroll = [this](TObject*, TScrollCode Code, int& Pos) {
            Scrolls.push_back({Code, Pos});
        };
        Bar->WindowProc = [this](TMessage& Message) {
            if (Message.Msg == CN_VSCROLL || Message.Msg == CN_HSCROLL)
                Notified.push_back({Message.Msg, Message.WParam, HWND(Message.LParam)});
            Bar->WndProc(Message);
        };
        Pump();
    }
    // The recording procedure refers to the fixture, which goes before the form.
    void TearDown() override
    {
        Bar->RestoreOwnWindowProc();
        ShownFormTest::TearDown();
    }
    QScrollBar* Inner() const { return Bar->Host()->findChild<QScrollBar*>(); }

    struct TNotice {
        UINT Msg;
        WPARAM WParam;
        HWND Wnd;
        bool operator==(const TNotice&) const = default;
    };
    TScrollBar* Bar = nullptr;
    std::vector<TNotice> Notified;
    std::vector<std::pair<TScrollCode, int>> Scrolls;
};

// Each key reaches the window procedure as the reflected notification with the classic code and
// the bar's window, then the end of the scroll; OnScroll gets the new position.
TEST_F(ScrollBarTest, KeysArriveAsReflectedNotificationsWithTheClassicCodes)
{
    struct Case {
        TScrollBarKind Kind;
        int Key;
        TScrollCode Code;
        int Position;
    };
    const Case cases[] = {
        {sbVertical, Qt::Key_Down, scLineDown, 51},     {sbVertical, Qt::Key_Up, scLineUp, 50},
        {sbVertical, Qt::Key_PageDown, scPageDown, 60}, {sbVertical, Qt::Key_PageUp, scPageUp, 50},
        {sbVertical, Qt::Key_End, scBottom, 100},       {sbVertical, Qt::Key_Home, scTop, 0},
        {sbHorizontal, Qt::Key_Right, scLineDown, 1},   {sbHorizontal, Qt::Key_Left, scLineUp, 0}};
    Bar->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        Bar->SetKind(c.Kind);
        Notified.clear();
        Scrolls.clear();
        PressKey(Bar->Host(), c.Key, QString());
        const UINT msg = c.Kind == sbVertical ? CN_VSCROLL : CN_HSCROLL;
        EXPECT_EQ(Notified,
                  (std::vector<TNotice>{{msg, MAKEWPARAM(c.Code, 0), Bar->Handle()},
                                        {msg, MAKEWPARAM(scEndScroll, 0), Bar->Handle()}}));
        EXPECT_EQ(Scrolls, (std::vector<std::pair<TScrollCode, int>>{{c.Code, c.Position},
                                                                     {scEndScroll, c.Position}}));
        EXPECT_EQ(Bar->GetPosition(), c.Position);
        EXPECT_EQ(Inner()->value(), c.Position);
    }
}

// A click on an arrow scrolls by a line.
TEST_F(ScrollBarTest, AClickOnAnArrowScrollsByALine)
{
    ClickHostAt(Bar->Host(), 8, 195);
    ASSERT_FALSE(Scrolls.empty());
    EXPECT_EQ(Scrolls.front(), std::make_pair(scLineDown, 51));
    EXPECT_EQ(Bar->GetPosition(), 51);
}

// Dragging the thumb with the mouse tracks; letting go gives the final position and then the end.
TEST_F(ScrollBarTest, DraggingTheThumbTracksThenEndsWithThePosition)
{
    QWidget* host = Bar->Host();
    const QPoint from(8, 100); // the thumb's middle at position 50 of 0..100
    const QPoint to(8, 130);
    auto send = [host](QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, QPointF(At), host->mapToGlobal(QPointF(At)), Qt::LeftButton,
                          Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(host, &event);
        Pump();
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    ASSERT_FALSE(Scrolls.empty());
    EXPECT_EQ(Scrolls.back().first, scTrack);
    const int tracked = Scrolls.back().second;
    EXPECT_GT(tracked, 50);
    EXPECT_EQ(Bar->GetPosition(), tracked);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    const std::vector<std::pair<TScrollCode, int>> end = {{scPosition, tracked},
                                                          {scEndScroll, tracked}};
    ASSERT_GE(Scrolls.size(), 3u);
    EXPECT_EQ(std::vector(Scrolls.end() - 2, Scrolls.end()), end);
    EXPECT_EQ(Notified.back().Msg, CN_VSCROLL);
}

// A handler may change the position it is given.
TEST_F(ScrollBarTest, OnScrollMayChangeThePosition)
{
    Bar->FOnScroll = [](TObject*, TScrollCode Code, int& Pos) {
        if (Code == scLineDown)
            Pos = 5;
    };
    Bar->SetFocus();
    PressKey(Bar->Host(), Qt::Key_Down, QString());
    EXPECT_EQ(Bar->GetPosition(), 5);
    EXPECT_EQ(Inner()->value(), 5);
}

// Another object may put its own window procedure in place and the control can take its own back;
// another control's own procedure is not the control's own.
TEST_F(ScrollBarTest, AReplacedWindowProcedureIsToldApartAndRestored)
{
    auto* other = new TScrollBar(Form.get());
    other->SetParams(3, 0, 10);
    EXPECT_TRUE(other->HasOwnWindowProc());
    EXPECT_FALSE(Bar->HasOwnWindowProc());
    Bar->RestoreOwnWindowProc();
    EXPECT_TRUE(Bar->HasOwnWindowProc());
    other->WindowProc = Bar->WindowProc;
    EXPECT_FALSE(other->HasOwnWindowProc());
    other->Perform(CN_HSCROLL, MAKEWPARAM(scLineDown, 0), 0);
    EXPECT_EQ(Bar->GetPosition(), 51);
    EXPECT_EQ(other->GetPosition(), 3);

    other->RestoreOwnWindowProc();
    EXPECT_TRUE(other->HasOwnWindowProc());
    other->Perform(CN_HSCROLL, MAKEWPARAM(scLineDown, 0), 0);
    EXPECT_EQ(other->GetPosition(), 4);
    EXPECT_EQ(Bar->GetPosition(), 51);
    EXPECT_TRUE(Notified.empty());
}

} // namespace
