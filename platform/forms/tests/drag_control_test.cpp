/*
 * Checks the drag protocol of form controls by feeding mouse input to a source control and
 * comparing the order and coordinates of the resulting events with an expected string. The
 * fixture's handlers append to a shared log: the source writes clicks, start and end, the target
 * writes enter, move, leave and drop. Tests then vary one thing at a time: a refusing target, Esc,
 * a cancel message, a short move, a manual start, real Qt events, and controls destroyed in
 * mid-drag. Cursor, mouse capture and the current drag control are checked as well, since a
 * finished drag has to give them back. The last test repeats the drag with a windowless label
 * loaded from a form resource.
 */
#include "platform/forms/buttons.h"
#include "platform/forms/drag_control.h"
#include "platform/forms/panels.h"
#include "platform/forms/screen.h"
#include "platform/forms/std_labels.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/message_queue.h"
#include "testing/forms_fixture.h"

#include <QStringList>

namespace {

// Two controls side by side on a shown form: a source with automatic dragging and a target,
// each writing down the drag protocol as it sees it.
class DragTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        // The last argument is the top edge. Judging by the logged positions both controls have
        // their left edge at 10, so form point (20, 70) is (10, 10) in Target and (10, 60) in
        // Source.
        Source = AddControl(Form.get(), "Source", 10);
        Target = AddControl(Form.get(), "Target", 60);
        Source->SetDragMode(dmAutomatic);
        Source->FOnClick = [this](TObject*) { Log << "click"; };
        // The drag object parameter is left alone, so the target's handlers receive the control
        // itself and log its name.
        Source->FOnStartDrag = [this](TObject*, TDragObject*&) { Log << "start"; };
        // A null target means nothing was dropped and is logged as "-". The coordinates are then
        // relative to the source instead of the target: ending at form point (20, 70) gives "end -
        // 10,60".
        Source->FOnEndDrag = [this](TObject*, TObject* target, int x, int y) {
            Log << QString("end %1 %2,%3").arg(target ? ObjectName(target) : "-").arg(x).arg(y);
        };
        Target->FOnDragOver = [this](TObject*, TObject* source, int x, int y, TDragState state,
                                     bool& accept) {
            // Indexed by the TDragState value, so the order must follow the enum: enter 0, leave
            // 1, move 2.
            static const char* names[] = {"enter", "leave", "move"};
            Log << QString("%1 %2 %3,%4").arg(names[state], ObjectName(source)).arg(x).arg(y);
            // Read on each call, so a test can change the answer between two drags by setting
            // Accepts.
            accept = Accepts;
        };
        Target->FOnDragDrop = [this](TObject*, TObject* source, int x, int y) {
            Log << QString("drop %1 %2,%3").arg(ObjectName(source)).arg(x).arg(y);
        };
        Pump();
    }
    void TearDown() override
    {
        // Ends a drag that a failed test left running while the form, its controls and the log
        // that the handlers write to still exist.
        CancelDrag();
        ShownFormTest::TearDown();
    }

    QString Events() const { return Log.join(" | "); }
    static QString ObjectName(TObject* object)
    {
        // A TDragObject supplied by a test is not a component, so the cast fails and it is logged
        // as "object".
        auto* component = dynamic_cast<TComponent*>(object);
        return component ? component->GetName() : QString("object");
    }
    // Posts a mouse message to the source's window at a point of the form's client area, as the
    // window system does while the source holds the mouse, and runs the queue.
    void Mouse(UINT msg, int x, int y)
    {
        // Messages go to the source's window even when the point lies over the target, so the
        // point is converted to source coordinates. Form point (20, 70) is sent as (10, 60).
        TPoint p = Source->ScreenToClient(Form->ClientToScreen(TPoint(x, y)));
        // The key state describes the buttons after the message: the left button is down for a
        // press or a move and already up for a release.
        PostMessage(Source->Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                    MAKELPARAM(p.x, p.y));
        Pump();
    }
    // Tests that delete one of these controls also reset the pointer, so later code cannot reach
    // the freed object through it.
    TRecordingControl* Source = nullptr;
    TRecordingControl* Target = nullptr;
    bool Accepts = true;
    QStringList Log;
};

TEST_F(DragTest, AutomaticDragDropsOnAnAcceptingTarget)
{
    Mouse(WM_LBUTTONDOWN, 20, 20);
    // The control counts as dragging from the press on, although OnStartDrag has not been called
    // yet; that waits until the mouse has moved far enough.
    EXPECT_TRUE(Source->Dragging());
    Mouse(WM_MOUSEMOVE, 30, 20);
    EXPECT_EQ(Screen->GetCursor(), crNoDrop) << "over the source itself, which accepts nothing";
    Mouse(WM_MOUSEMOVE, 20, 70);
    EXPECT_EQ(Screen->GetCursor(), crDrag);
    // Capture stays with the source while the mouse is over the target, which is why the drag is
    // driven through the source's window.
    EXPECT_EQ(GetCaptureControl(), Source);
    Mouse(WM_MOUSEMOVE, 25, 72);
    Mouse(WM_LBUTTONUP, 25, 72);
    // The second "move" at 15,12 comes from the release: the target is asked once more at the
    // final point before it gets the drop. The end comes last and reports the target in its own
    // coordinates.
    EXPECT_EQ(Events(), "start | enter Source 10,10 | move Source 15,12 | move Source 15,12 | drop "
                        "Source 15,12 | end Target 15,12");
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(DragControl(), nullptr);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragTest, RejectingTargetGetsNoDropAndTheSourceEndsWithoutTarget)
{
    Accepts = false;
    Source->SetDragCursor(crMultiDrag);
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 20, 70);
    // A refusal shows crNoDrop even though the source has its own drag cursor.
    EXPECT_EQ(Screen->GetCursor(), crNoDrop);
    Mouse(WM_LBUTTONUP, 20, 70);
    // The release asks again, gets another refusal and so turns into a leave, followed by an end
    // without a target.
    EXPECT_EQ(Events(),
              "start | enter Source 10,10 | move Source 10,10 | leave Source 10,10 | end - 10,60");
    EXPECT_EQ(Screen->GetCursor(), crDefault);

    Accepts = true;
    Log.clear();
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 20, 70);
    EXPECT_EQ(Screen->GetCursor(), crMultiDrag) << "an accepting target shows the DragCursor";
    Mouse(WM_MOUSEMOVE, 20, 20);
    // The leave carries the new mouse position in target coordinates, which may lie outside it:
    // form y 20 minus the target's top 60 gives -40.
    EXPECT_EQ(Log.last(), "leave Source 10,-40") << "leaving the target tells it";
    Mouse(WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(Log.last(), "end - 10,10");
}

TEST_F(DragTest, EscCancelsTheDragBeforeTheFormsCancelButton)
{
    auto* cancel = new TButton(Form.get());
    cancel->SetParent(Form.get());
    cancel->SetBounds(200, 10, 75, 25);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    // Esc is typed into the focused target, not the source, so the drag has to catch the key
    // before it reaches the form's Cancel button.
    Target->SetFocus();
    Pump();
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 20, 70);
    TypeKey(Target->Host(), Qt::Key_Escape, QStringLiteral("\x1b"));
    Pump();
    EXPECT_EQ(Form->GetModalResult(), mrNone);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    // Posted straight to the source's window, so it arrives although the capture is already gone.
    Mouse(WM_LBUTTONUP, 20, 70);
    EXPECT_EQ(Events(), "start | enter Source 10,10 | leave Source 10,10 | end - 10,60")
        << "no drop, and the release after the cancel is no click";
    TypeKey(Target->Host(), Qt::Key_Escape, QStringLiteral("\x1b"));
    Pump();
    EXPECT_EQ(Form->GetModalResult(), mrCancel) << "without a drag Esc is the form's again";
}

TEST_F(DragTest, CancelModeOfTheSourceEndsTheDrag)
{
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 20, 70);
    // Sent rather than posted, so the drag must be over when the call returns; no queue run is
    // needed before the checks.
    SendMessage(Source->Handle(), WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_EQ(Events(), "start | enter Source 10,10 | leave Source 10,10 | end - 10,60");
}

TEST_F(DragTest, ReleaseWithinTheThresholdIsAClick)
{
    Mouse(WM_LBUTTONDOWN, 20, 20);
    // A move of 2 by 1 pixels stays below the threshold: no start is logged, the cursor does not
    // change and the release still counts as a click.
    Mouse(WM_MOUSEMOVE, 22, 21);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    Mouse(WM_LBUTTONUP, 22, 21);
    EXPECT_EQ(Events(), "click");
    EXPECT_FALSE(Source->Dragging());

    Source->SetDragMode(dmManual);
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 20, 70);
    Mouse(WM_LBUTTONUP, 20, 70);
    // The log was not cleared, so an extra click, start or enter from the second gesture would
    // show up here.
    EXPECT_EQ(Events(), "click") << "a manual control drags only when asked";
}

TEST_F(DragTest, ManualDragWithItsOwnDragObject)
{
    // The drag works with the address of this local object, so it has to be ended before the test
    // returns; EndDrag below does that.
    TDragObject object;
    Source->SetDragMode(dmManual);
    Source->FOnStartDrag = [&](TObject*, TDragObject*& drag) { drag = &object; };
    Source->FOnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        Source->BeginDrag(true);
    };
    Mouse(WM_LBUTTONDOWN, 20, 20);
    EXPECT_TRUE(Source->Dragging()) << "an immediate drag runs before the mouse moves";
    Mouse(WM_MOUSEMOVE, 21, 70);
    EXPECT_EQ(object.DragTarget(), Target);
    // Dropping from code uses the target found by the last move and does not ask it again, so the
    // log has no "move" between enter and drop, unlike a mouse release.
    Source->EndDrag(true);
    EXPECT_EQ(Log.join(" | "), "enter object 11,10 | drop object 11,10 | end Target 11,10");
}

TEST_F(DragTest, RealQtMouseEventsDragBetweenControls)
{
    QWidget* host = Source->Host();
    auto send = [&](QEvent::Type type, QPoint formPoint, Qt::MouseButtons buttons) {
        TPoint p =
            Source->ScreenToClient(Form->ClientToScreen(TPoint(formPoint.x(), formPoint.y())));
        QPointF local(p.x, p.y);
        // Qt reports the buttons still held after the event, hence NoButton for the release.
        QMouseEvent event(type, local, host->mapToGlobal(local), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(host, &event);
        Pump();
    };
    send(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
    send(QEvent::MouseMove, {20, 70}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {20, 70}, Qt::NoButton);
    EXPECT_EQ(
        Events(),
        "start | enter Source 10,10 | move Source 10,10 | drop Source 10,10 | end Target 10,10");
}

TEST_F(DragTest, DestroyedTargetOrSourceEndsSafely)
{
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 20, 70);
    // The target dies while the mouse is over it. The release must then end like a drop on
    // nothing, with a null target and source coordinates.
    delete Target;
    Target = nullptr;
    Mouse(WM_LBUTTONUP, 20, 70);
    EXPECT_EQ(Log.last(), "end - 10,60");

    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 20, 70);
    EXPECT_TRUE(Source->Dragging());
    // Freeing the source in mid-drag has to clear the global drag state too, since no release will
    // be handled by it any more.
    delete Source;
    Source = nullptr;
    EXPECT_EQ(DragControl(), nullptr);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
}

TEST_F(DragTest, HandlersMayEndTheDragOrFreeTheSource)
{
    Target->FOnDragOver = [this](TObject*, TObject*, int, int, TDragState state, bool& accept) {
        Log << QString("over %1").arg(int(state));
        accept = true;
        // Cancelling from inside the enter call makes the target receive its leave, nested in the
        // first call. That leave cancels again, which must neither recurse further nor produce a
        // second end.
        CancelDrag();
    };
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 20, 70);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(Screen->GetCursor(), crDefault) << "a drag cancelled from OnDragOver shows no cursor";
    EXPECT_EQ(Events(), "start | over 0 | over 1 | end - 10,60");

    Log.clear();
    Target->FOnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) {
        accept = true;
    };
    Target->FOnDragDrop = [this](TObject*, TObject*, int, int) {
        Log << "drop";
        // The end handler belongs to the source and goes with it, so the drag code must notice the
        // deletion after the drop and not touch the control again.
        delete Source;
        Source = nullptr;
    };
    Mouse(WM_LBUTTONDOWN, 20, 20);
    Mouse(WM_MOUSEMOVE, 20, 70);
    Mouse(WM_LBUTTONUP, 20, 70);
    EXPECT_EQ(Events(), "start | drop") << "a source freed by the drop hears no end";
    EXPECT_EQ(DragControl(), nullptr);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
}

// A label of a form resource, dragged with its published DragMode and DragCursor: a windowless
// source holds the mouse through its parent's window.
TEST_F(FormsTest, WindowlessSourceOfAFormResourceDropsOnAPanel)
{
    FormPtr form = LoadForm(QStringLiteral(R"(object FDrag: TForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object Label1: TLabel
    Left = 10
    Top = 10
    Width = 80
    Height = 20
    Caption = 'Счётчик'
    DragCursor = -16
    DragKind = dkDrag
    DragMode = dmAutomatic
  end
  object Panel1: TPanel
    Left = 10
    Top = 60
    Width = 100
    Height = 40
  end
end
)"));
    form->Show();
    Pump();
    auto* label = ObjectAs<TLabel>(form->FindComponent("Label1"));
    auto* panel = ObjectAs<TPanel>(form->FindComponent("Panel1"));
    // Stops the test here when a control was not created, since both pointers are dereferenced
    // below.
    ASSERT_TRUE(label && panel);
    EXPECT_EQ(label->GetDragMode(), dmAutomatic);
    QStringList log;
    panel->FOnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) {
        accept = true;
    };
    panel->FOnDragDrop = [&](TObject*, TObject* source, int x, int y) {
        log << QString("drop %1 %2,%3").arg(ObjectAs<TLabel>(source)->GetName()).arg(x).arg(y);
    };
    label->FOnEndDrag = [&](TObject*, TObject* target, int, int) {
        log << QString("end %1").arg(target == panel);
    };
    HWND wnd = form->Handle();
    // The label has no window, so the form's window gets the messages, in form coordinates. The
    // press at (20, 15) falls inside the label, which covers x 10 to 90 and y 10 to 30.
    PostMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 15));
    PostMessage(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 70));
    Pump();
    EXPECT_EQ(GetCaptureControl(), label);
    // The DragCursor number from the resource must arrive as this cursor once the panel accepts.
    EXPECT_EQ(Screen->GetCursor(), crMultiDrag);
    PostMessage(wnd, WM_LBUTTONUP, 0, MAKELPARAM(25, 75));
    Pump();
    // The release at (25, 75) is (15, 15) in the panel, whose corner is at (10, 60). The 1 is the
    // comparison with the panel printed as a number.
    EXPECT_EQ(log.join(" | "), "drop Label1 15,15 | end 1");
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
}

} // namespace
