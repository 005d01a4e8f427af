/*
 * Tests the application loop, its hints and mouse tracking, and the screen object. Input is posted
 * to the queue and Pump works it off, while hint delays pass by advancing Clock, so nothing waits
 * in real time. A hint test therefore goes through the same steps: move the mouse, pump, advance
 * the clock by HintPause, pump again, then look at the hint window. Application is shared between
 * tests, so handlers, hooks and hints set on it are removed before a test ends.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/hint_window.h"
#include "platform/forms/screen.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/handles.h"

#include <QApplication>
#include <QCursor>

// A hint window that notes the data it measured its text with.
class TDataHintWindow : public THintWindow {
    LT_DECLARE_CLASS(TDataHintWindow)
public:
    using THintWindow::THintWindow;
    TRect CalcHintRect(int MaxWidth, const QString& Hint, void* Data) override
    {
        LastData = Data;
        return THintWindow::CalcHintRect(MaxWidth, Hint, Data);
    }
    // Kept as a bare pointer, to be compared with the address the control supplied.
    void* LastData = nullptr;
};

LT_BEGIN_CLASS(TDataHintWindow, THintWindow)
LT_END_CLASS

namespace {

using ApplicationTest = FormsTest;

TEST_F(ApplicationTest, AnExceptionInAHandlerIsShownAndTheLoopGoesOn)
{
    FormPtr form = MakeForm();
    TRecordingControl* button = AddControl(form.get(), "Button", 10);
    int clicks = 0;
    button->FOnClick = [&](TObject*) {
        // The first click raises an ordinary error, the second a silent abort and the third
        // nothing. Reaching 3 shows that the loop survived both.
        if (++clicks == 1)
            throw EConvertError(QStringLiteral("Bad value"));
        if (clicks == 2)
            Abort();
    };
    form->Show();
    // All three clicks are queued before Pump runs, so the later ones are handled only if the loop
    // goes on after an exception.
    for (int i = 0; i < 3; ++i) {
        PostMessage(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessage(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    Pump();
    EXPECT_EQ(clicks, 3);
    // EAbort is silent; a message gets its full stop.
    EXPECT_EQ(Errors, std::vector<QString>{"Bad value."});

    std::vector<QString> seen;
    Application->FOnException = [&](TObject*, const std::exception& e) {
        // The handler receives the exception's own text, "Bad value", without the full stop that
        // the displayed message gets.
        seen.push_back(e.what());
    };
    // Counting from zero again makes the next click the one that throws.
    clicks = 0;
    PostMessage(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessage(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    Application->FOnException = nullptr;
    EXPECT_EQ(seen, std::vector<QString>{"Bad value"});
}

TEST_F(ApplicationTest, IdleRunsOnIdleAndActionUpdatesOnceTheQueueIsEmpty)
{
    FormPtr form = MakeForm();
    form->Show();
    std::vector<QString> order;
    // The client supplies just the second of its two callbacks, the one that runs when actions are
    // updated.
    int client = form->AddActionClient({nullptr, [&] { order.push_back("update"); }});
    Application->FOnIdle = [&](TObject*, bool& done) {
        order.push_back("idle");
        // Leaving done false keeps the loop from waiting for a message that would not come.
        done = false;
    };
    PostMessage(form->Handle(), WM_NULL, 0, 0);
    // This call takes the posted message and does no idle work. The next finds the queue empty and
    // runs OnIdle, then the updates.
    Application->HandleMessage();
    EXPECT_TRUE(order.empty());
    Application->HandleMessage();
    EXPECT_EQ(order, (std::vector<QString>{"idle", "update"}));
    Application->FOnIdle = nullptr;
    // The client holds a reference to order, which is destroyed before form, so it is removed
    // while both exist.
    form->RemoveActionClient(client);
}

TEST_F(ApplicationTest, MainWindowHooksSeeMessagesFirst)
{
    FormPtr form = MakeForm();
    Application->SetMainForm(form.get());
    std::vector<UINT> hooked;
    Application->HookMainWindow([&](TMessage& m) {
        hooked.push_back(m.Msg);
        // Returning true claims the message: WM_CLOSE stops here, the main form does not close and
        // the application is not terminated.
        return m.Msg == WM_CLOSE;
    });
    form->Show();
    SendMessage(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(Application->Terminated());
    Application->UnhookMainWindow();
    Application->SetMainForm(nullptr);
    // Showing the form may send other messages through the hook, so the test looks for WM_CLOSE
    // anywhere in the list.
    EXPECT_NE(std::find(hooked.begin(), hooked.end(), WM_CLOSE), hooked.end());
}

// The cursor moves over a control, or the left button goes down there, as the window system
// reports it.
void PostMouse(TWinControl* Control, UINT Message, int X, int Y)
{
    MSG mouse;
    mouse.hwnd = Control->Handle();
    mouse.message = Message;
    mouse.wParam = Message == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
    // The position is given twice, relative to the control here and in screen coordinates in pt,
    // and both must name the same spot.
    mouse.lParam = MAKELPARAM(X, Y);
    mouse.pt = Control->ClientToScreen(TPoint(X, Y));
    PostInputMessage(mouse);
}

void PostMouseMove(TWinControl* Control, int X, int Y)
{
    PostMouse(Control, WM_MOUSEMOVE, X, Y);
}

// A control with a hint on the form, shown.
TRecordingControl* ShowHintedButton(TForm* Form, const QString& Hint)
{
    // The form owns the button, so the pointer returned is good while the form lives.
    TRecordingControl* button = AddControl(Form, "Button", 10);
    button->SetHint(Hint);
    button->SetShowHint(true);
    Form->Show();
    Pump();
    return button;
}

TEST_F(ApplicationTest, HintShowsAfterThePauseAndHidesAfterItsTime)
{
    FormPtr form = MakeForm();
    // The part before the bar is the text of the hint window; the part after it becomes the
    // application's hint as soon as the pointer is over the control.
    TRecordingControl* button =
        ShowHintedButton(form.get(), QStringLiteral("Start|Starts the test"));

    PostMouseMove(button, 5, 5);
    Pump();
    EXPECT_EQ(Application->GetHint(), "Starts the test");
    EXPECT_EQ(Application->HintControl(), button);
    // One step short of the pause nothing may show; the single step that follows completes it.
    Clock.Advance(Application->HintPause - 1);
    Pump();
    // There may be no hint window before the first hint has appeared, hence the check for null
    // ahead of IsShowing.
    EXPECT_FALSE(Application->HintWindow() && Application->HintWindow()->IsShowing());
    Clock.Advance(1);
    Pump();
    ASSERT_TRUE(Application->HintWindow());
    EXPECT_TRUE(Application->HintWindow()->IsShowing());
    EXPECT_EQ(Application->HintWindow()->GetCaption(), "Start");
    Clock.Advance(Application->HintHidePause);
    Pump();
    EXPECT_FALSE(Application->HintWindow()->IsShowing());
    Application->CancelHint();
}

// A press of the button hides its hint at once, and one pending does not come: the press opens
// what the hint would stand over.
TEST_F(ApplicationTest, APressHidesTheHintOfTheControlPressed)
{
    FormPtr form = MakeForm();
    TRecordingControl* button = ShowHintedButton(form.get(), QStringLiteral("Start"));
    // The first pass waits the whole pause, so the press finds the hint showing. The second waits
    // half of it, so the press finds the hint still pending.
    for (int waited : {Application->HintPause, Application->HintPause / 2}) {
        SCOPED_TRACE(waited);
        PostMouseMove(button, 5, 5);
        Pump();
        Clock.Advance(waited);
        Pump();
        EXPECT_EQ(Application->HintWindow() && Application->HintWindow()->IsShowing(),
                  waited == Application->HintPause);
        PostMouse(button, WM_LBUTTONDOWN, 5, 5);
        Pump();
        // A full pause after the press is long enough for a pending hint to appear if the press
        // had not cancelled it.
        Clock.Advance(Application->HintPause);
        Pump();
        EXPECT_FALSE(Application->HintWindow() && Application->HintWindow()->IsShowing());
        // Moving off the button makes the next pass enter it afresh.
        PostMouseMove(form.get(), 200, 200);
        Pump();
    }
}

// A form that shows hints shows them for the controls on it that follow it, however deep, and
// not for one that says otherwise; a change of the form's choice reaches them.
TEST_F(ApplicationTest, ControlsFollowTheirParentsShowHint)
{
    // Panel1, Start and Note say nothing about ShowHint and so follow the form, two of them
    // through the panel. Quiet sets it to False itself. Away has no hint and serves as a place to
    // rest the pointer.
    FormPtr form = LoadForm(QStringLiteral(R"(object FHints: TForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  ShowHint = True
  object Panel1: TPanel
    Left = 10
    Top = 10
    Width = 300
    Height = 100
    object Start: TButton
      Left = 10
      Top = 10
      Width = 80
      Height = 30
      Caption = 'Пуск'
      Hint = 'Начать тест'
    end
    object Note: TLabel
      Left = 100
      Top = 10
      Width = 80
      Height = 30
      Caption = 'Метка'
      Hint = 'Подпись'
    end
    object Quiet: TButton
      Left = 200
      Top = 10
      Width = 80
      Height = 30
      Caption = 'Тихо'
      Hint = 'Не видна'
      ShowHint = False
    end
  end
  object Away: TButton
    Left = 10
    Top = 200
    Width = 80
    Height = 30
    Caption = 'Прочь'
  end
end
)"));
    form->Show();
    Pump();
    // The hint shown once the pointer rested over the control, or none.
    auto hintOver = [&](const char* Name) {
        // Going by way of Away makes the pointer enter the named control anew, even when the same
        // one is asked for twice in a row, as Start is below.
        MoveMouseToTheMiddle(ObjectAs<TControl>(form->FindComponent("Away")));
        MoveMouseToTheMiddle(ObjectAs<TControl>(form->FindComponent(Name)));
        Clock.Advance(Application->HintPause);
        Pump();
        THintWindow* hint = Application->HintWindow();
        // An empty string stands for no hint showing.
        return hint && hint->IsShowing() ? hint->GetCaption() : QString();
    };
    EXPECT_EQ(hintOver("Start"), QStringLiteral("Начать тест"));
    EXPECT_EQ(hintOver("Note"), QStringLiteral("Подпись"));
    EXPECT_EQ(hintOver("Quiet"), QString());
    // The form's change has to pass through the panel to reach Start, and back again when it is
    // switched on.
    form->SetShowHint(false);
    EXPECT_EQ(hintOver("Start"), QString());
    form->SetShowHint(true);
    EXPECT_EQ(hintOver("Start"), QStringLiteral("Начать тест"));
    Application->CancelHint();
}

// The control under the cursor hears CM_HINTSHOW before its hint shows: it may change the text
// and the time it stays, or refuse the hint.
TEST_F(ApplicationTest, AControlMayChangeOrRefuseItsHint)
{
    FormPtr form = MakeForm();
    TRecordingControl* button = AddControl(form.get(), "Button", 10);
    button->SetHint(QStringLiteral("Start"));
    button->SetShowHint(true);
    bool refuse = false;
    // The control's former procedure is kept, and messages other than CM_HINTSHOW go on to it.
    auto previous = button->WindowProc;
    button->WindowProc = [&](TMessage& Message) {
        if (Message.Msg != CM_HINTSHOW)
            return previous(Message);
        auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
        EXPECT_EQ(info->HintControl, button);
        info->HintStr = QStringLiteral("Start at 13:05");
        // Replaces the usual hide time for this hint, which is why advancing the clock by 100 is
        // enough to hide it below.
        info->HideTimeout = 100;
        // A result of 1 refuses the hint although its text has been filled in; 0 lets it show.
        Message.Result = refuse ? 1 : 0;
    };
    form->Show();
    Pump();
    auto hover = [&] {
        PostMouseMove(button, 5, 5);
        Pump();
        Clock.Advance(Application->HintPause);
        Pump();
    };
    hover();
    ASSERT_TRUE(Application->HintWindow());
    EXPECT_TRUE(Application->HintWindow()->IsShowing());
    EXPECT_EQ(Application->HintWindow()->GetCaption(), "Start at 13:05");
    Clock.Advance(100);
    Pump();
    EXPECT_FALSE(Application->HintWindow()->IsShowing());
    // Ends the first hint, so that the second hover at the same point starts over and asks the
    // control again.
    Application->CancelHint();

    refuse = true;
    hover();
    EXPECT_FALSE(Application->HintWindow()->IsShowing());
    Application->CancelHint();
}

// A control may show its hint in a window class of its own, give that window data, and tie the
// hint to a part of itself: leaving that part asks again, moving inside it does not. A control
// with no hint text of its own may still give one.
TEST_F(ApplicationTest, AHintMayChooseItsWindowAndHoldOnlyInARectangle)
{
    FormPtr form = MakeForm();
    TRecordingControl* button = AddControl(form.get(), "Button", 10);
    // ShowHint is set but no hint text is given: the text comes from the CM_HINTSHOW answer alone.
    button->SetShowHint(true);
    int data = 0;
    // Collects the cursor position of every request, so its size tells how often the control was
    // asked.
    QList<TPoint> asked;
    auto previous = button->WindowProc;
    button->WindowProc = [&](TMessage& Message) {
        if (Message.Msg != CM_HINTSHOW)
            return previous(Message);
        auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
        const TPoint at = button->ScreenToClient(info->CursorPos);
        asked << at;
        // The control is split at x = 10. Positions 2 and 8 fall in the left rectangle and share
        // one request, while 15 lies in the right one and brings a second.
        const bool left = at.x < 10;
        info->HintStr = left ? QStringLiteral("Left half") : QStringLiteral("Right half");
        info->CursorRect = left ? TRect(0, 0, 10, 10) : TRect(10, 0, 20, 10);
        // For the right part no class is named, and the hint then appears in a plain THintWindow,
        // as the ClassType check below confirms.
        info->HintWindowClass = left ? TDataHintWindow::StaticClass() : nullptr;
        info->HintData = &data;
    };
    form->Show();
    Pump();
    auto hoverAt = [&](int X) {
        const TPoint screen = button->ClientToScreen(TPoint(X, 5));
        // The system cursor is placed at the same point as the posted message, so the two agree.
        QCursor::setPos(screen.x, screen.y);
        PostMouseMove(button, X, 5);
        Pump();
        Clock.Advance(Application->HintPause);
        Pump();
    };
    hoverAt(2);
    ASSERT_EQ(asked.size(), 1);
    // The cast gives null if the hint came up in a window of another class, which the assertion
    // then catches.
    auto* dataWindow = dynamic_cast<TDataHintWindow*>(Application->HintWindow());
    ASSERT_TRUE(dataWindow);
    EXPECT_TRUE(dataWindow->IsShowing());
    EXPECT_EQ(dataWindow->LastData, &data);
    EXPECT_EQ(dataWindow->GetCaption(), "Left half");

    hoverAt(8);
    EXPECT_EQ(asked.size(), 1) << "inside the rectangle the hint holds";
    hoverAt(15);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last(), TPoint(15, 5));
    ASSERT_TRUE(Application->HintWindow());
    EXPECT_EQ(Application->HintWindow()->ClassType(), THintWindow::StaticClass());
    EXPECT_EQ(Application->HintWindow()->GetCaption(), "Right half");
    Application->CancelHint();
}

TEST_F(ApplicationTest, MouseEnterAndLeaveFollowTheCursor)
{
    FormPtr form = MakeForm();
    TRecordingControl* a = AddControl(form.get(), "A", 10);
    TRecordingControl* b = AddControl(form.get(), "B", 60);
    std::vector<QString> events;
    for (TRecordingControl* c : {a, b}) {
        // The name is captured by value, because it goes out of scope at the end of each pass
        // while the handlers live on.
        QString name = c->GetName();
        c->FOnMouseEnter = [&events, name](TObject*) { events.push_back("enter " + name); };
        c->FOnMouseLeave = [&events, name](TObject*) { events.push_back("leave " + name); };
    }
    form->Show();
    Application->TrackMouse(a->ClientToScreen(TPoint(3, 3)));
    // A second point inside the same control must add no event, so three moves give one enter for
    // A, one leave, and one enter for B.
    Application->TrackMouse(a->ClientToScreen(TPoint(4, 4)));
    Application->TrackMouse(b->ClientToScreen(TPoint(3, 3)));
    EXPECT_EQ(events, (std::vector<QString>{"enter A", "leave A", "enter B"}));
    // A point far from both controls ends the tracking of B while events still exists for its
    // handler.
    Application->TrackMouse(TPoint(-1000, -1000));
}

TEST(ScreenTest, KnowsItsFormsCursorAndMetrics)
{
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
    EXPECT_GE(Screen->MonitorCount(), 1);
    EXPECT_FALSE(Screen->WorkAreaRect().IsEmpty());
    // Other forms may already exist, so the test compares with this count. The new form is added
    // at the end, at index before.
    int before = Screen->FormCount();
    {
        FormPtr form = MakeForm();
        EXPECT_EQ(Screen->FormCount(), before + 1);
        EXPECT_EQ(Screen->Forms(before), form.get());
    }
    // The inner block has destroyed its form, which must have taken itself off the screen's list.
    EXPECT_EQ(Screen->FormCount(), before);
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crDefault);
    // The default cursor removes Qt's override altogether instead of setting an arrow over it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
