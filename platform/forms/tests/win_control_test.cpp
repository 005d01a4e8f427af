#include "forms_fixture.h"

#include "platform/forms/graphic_control.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"

#include <QMouseEvent>

namespace {

using WindowedControlTest = FormsTest;

TEST_F(WindowedControlTest, TypedKeysArriveAsKeyDownThenCharInTypingOrder)
{
    FormPtr form = MakeForm();
    TRecordingControl* edit = AddControl(form.get(), "Edit", 10);
    edit->Watched = {WM_KEYDOWN, WM_CHAR};
    edit->DialogCode = DLGC_WANTARROWS;
    form->Show();
    edit->SetFocus();
    Pump();

    QWidget* host = edit->Host();
    TypeKey(host, Qt::Key_A, "a");
    TypeKey(host, Qt::Key_B, "b");
    TypeKey(host, Qt::Key_Left, "");
    TypeKey(host, Qt::Key_C, "c");
    // A Cyrillic letter on its key (the scan code of the US "A" position) and its text.
    TypeKey(host, 0x0444, QStringLiteral("ф"), Qt::NoModifier, 38);
    Pump();

    std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'},        {WM_KEYDOWN, 'B'},
        {WM_CHAR, 'b'},    {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, 'C'},
        {WM_CHAR, 'c'},    {WM_KEYDOWN, 'A'},     {WM_CHAR, 0x0444},
    };
    EXPECT_EQ(edit->Log, expected);
}

TEST_F(WindowedControlTest, KeysTypedAheadGoWhereAnEarlierKeyMovedTheFocus)
{
    FormPtr form = MakeForm();
    TRecordingControl* first = AddControl(form.get(), "First", 10);
    TRecordingControl* second = AddControl(form.get(), "Second", 40);
    for (TRecordingControl* control : {first, second}) {
        control->Watched = {WM_CHAR};
        control->DialogCode = DLGC_WANTCHARS;
    }
    first->FOnKeyPress = [&](TObject*, QChar&) { second->SetFocus(); };
    form->Show();
    first->SetFocus();
    Pump();

    // Both keys are queued for the first control before either is handled.
    TypeKey(first->Host(), Qt::Key_A, "a");
    TypeKey(first->Host(), Qt::Key_B, "b");
    Pump();
    EXPECT_EQ(first->Log, (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, 'a'}}));
    EXPECT_EQ(second->Log, (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, 'b'}}));
}

TEST_F(WindowedControlTest, KeyEventsMayChangeOrSwallowKeysAndKeyPreviewComesFirst)
{
    FormPtr form = MakeForm();
    TRecordingControl* edit = AddControl(form.get(), "Edit", 10);
    edit->Watched = {WM_CHAR};
    QString typed, previewed;
    edit->FOnKeyPress = [&](TObject*, QChar& key) {
        typed += key;
        if (key == QLatin1Char('x'))
            key = QChar();
        else
            key = key.toUpper();
    };
    form->FOnKeyPress = [&](TObject*, QChar& key) { previewed += key; };
    form->Show();
    edit->SetFocus();
    for (const char* text : {"x", "y"})
        TypeKey(edit->Host(), Qt::Key_X + (text[0] - 'x'), QString::fromLatin1(text));
    Pump();
    EXPECT_EQ(typed, "xy");
    EXPECT_TRUE(previewed.isEmpty());

    form->SetKeyPreview(true);
    TypeKey(edit->Host(), Qt::Key_Z, "z");
    Pump();
    EXPECT_EQ(previewed, "z");
    EXPECT_EQ(typed, "xyz");
}

TEST_F(WindowedControlTest, TabMovesTheFocusInTabOrderUnlessTheControlWantsTab)
{
    FormPtr form = MakeForm();
    TRecordingControl* first = AddControl(form.get(), "First", 10);
    TRecordingControl* second = AddControl(form.get(), "Second", 40);
    TRecordingControl* third = AddControl(form.get(), "Third", 70);
    third->SetTabOrder(0);
    form->Show();
    Pump();
    EXPECT_EQ(form->GetActiveControl(), third);

    TypeKey(third->Host(), Qt::Key_Tab, "\t");
    Pump();
    EXPECT_EQ(form->GetActiveControl(), first);
    TypeKey(first->Host(), Qt::Key_Tab, "\t", Qt::ShiftModifier);
    Pump();
    EXPECT_EQ(form->GetActiveControl(), third);

    third->Watched = {WM_KEYDOWN};
    third->DialogCode = DLGC_WANTTAB;
    TypeKey(third->Host(), Qt::Key_Tab, "\t");
    Pump();
    EXPECT_EQ(form->GetActiveControl(), third);
    EXPECT_EQ(third->Log, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_TAB}}));
    (void)second;
}

TEST_F(WindowedControlTest, ClicksReachWindowlessChildrenAndCaptureFollowsThePress)
{
    FormPtr form = MakeForm();
    auto* panel = AddControl(form.get(), "Panel", 10);
    panel->SetBounds(10, 10, 200, 100);
    auto* label = new TGraphicControl(form.get());
    label->SetBounds(20, 30, 50, 20);
    label->SetParent(panel);
    std::vector<QString> clicks;
    panel->FOnClick = [&](TObject*) { clicks.push_back("panel"); };
    label->FOnClick = [&](TObject*) { clicks.push_back("label"); };
    std::vector<TPoint> downs;
    label->FOnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        downs.emplace_back(x, y);
    };
    form->Show();
    Pump();

    HWND wnd = panel->Handle();
    PostMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 35));
    PostMessage(wnd, WM_LBUTTONUP, 0, MAKELPARAM(25, 35));
    PostMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 80));
    Pump();
    EXPECT_EQ(GetCapture(), wnd);
    // Released outside: no click.
    PostMessage(wnd, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(clicks, std::vector<QString>{"label"});
    EXPECT_EQ(downs, std::vector<TPoint>{TPoint(5, 5)});

    // WM_CANCELMODE ends a press in progress: the release does not click.
    PostMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 80));
    Pump();
    CancelMode();
    EXPECT_EQ(GetCapture(), nullptr);
    PostMessage(wnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 80));
    Pump();
    EXPECT_EQ(clicks, std::vector<QString>{"label"});
}

TEST_F(WindowedControlTest, RealMousePressesAreHitTestedToTheWindowUnderTheCursor)
{
    FormPtr form = MakeForm();
    TRecordingControl* left = AddControl(form.get(), "Left", 10);
    TRecordingControl* right = AddControl(form.get(), "Right", 60);
    right->Watched = {WM_LBUTTONDOWN};
    form->Show();
    Pump();
    // Qt delivers the press to the left host, but the cursor is over the right one.
    QPoint local = left->Host()->mapFromGlobal(right->Host()->mapToGlobal(QPoint(7, 8)));
    QMouseEvent press(QEvent::MouseButtonPress, local, left->Host()->mapToGlobal(local),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(left->Host(), &press);
    Pump();
    EXPECT_EQ(right->Log.size(), 1u);
    ReleaseCapture();
}

TEST_F(WindowedControlTest, WheelNotchesGoToTheFocusedControlThenUpToItsParent)
{
    FormPtr form = MakeForm();
    TRecordingControl* list = AddControl(form.get(), "List", 10);
    std::vector<QString> steps;
    list->FOnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
        steps.push_back("down");
        handled = true;
    };
    form->FOnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& handled) {
        steps.push_back("form up");
        handled = true;
    };
    form->Show();
    list->SetFocus();
    for (int delta : {-120, -240, 120})
        PostMessage(list->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
    Pump();
    EXPECT_EQ(steps, (std::vector<QString>{"down", "down", "down", "form up"}));
}

TEST_F(WindowedControlTest, AnchorsAndAlignFollowTheParentsSize)
{
    FormPtr form = MakeForm();
    auto* top = AddControl(form.get(), "Top", 0);
    top->SetAlign(alTop);
    auto* client = AddControl(form.get(), "Client", 0);
    client->SetAlign(alClient);
    auto* corner = AddControl(form.get(), "Corner", 0);
    corner->SetAnchors({akRight, akBottom});
    corner->SetBounds(300, 200, 50, 20);
    form->SetBounds(100, 100, 500, 400);
    EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 500, 24));
    EXPECT_EQ(client->BoundsRect(), TRect(0, 24, 500, 400));
    EXPECT_EQ(corner->BoundsRect(), TRect(400, 300, 450, 320));
}

TEST_F(WindowedControlTest, RecreatingTheWindowKeepsChildrenAndFocus)
{
    FormPtr form = MakeForm();
    auto* panel = AddControl(form.get(), "Panel", 10);
    panel->SetBounds(0, 0, 300, 200);
    auto* inner = AddControl(panel, "Inner", 10);
    form->Show();
    inner->SetFocus();
    HWND before = inner->Handle();
    panel->RecreateWnd();
    EXPECT_FALSE(IsWindow(before));
    EXPECT_TRUE(inner->HandleAllocated());
    EXPECT_EQ(inner->Host()->parentWidget(), panel->Host());
    EXPECT_TRUE(inner->Focused());
    EXPECT_EQ(form->GetActiveControl(), inner);
}

// A control with a two-pixel frame: its client area starts inside it.
class TFramedControl : public TRecordingControl {
public:
    using TRecordingControl::TRecordingControl;
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_NCCALCSIZE) {
            InflateRect(&reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0], -2, -2);
            return;
        }
        if (Message.Msg == WM_NCHITTEST) {
            TRecordingControl::WndProc(Message);
            if (Message.Result == HTBORDER)
                Message.Result = HTBOTTOMRIGHT;
            return;
        }
        TRecordingControl::WndProc(Message);
    }
};

TEST_F(WindowedControlTest, NonClientInsetsShrinkTheClientAreaAndPlaceChildren)
{
    FormPtr form = MakeForm();
    auto* framed = new TFramedControl(form.get());
    framed->SetBounds(10, 10, 100, 50);
    framed->SetParent(form.get());
    auto* child = AddControl(framed, "Child", 0);
    form->Show();
    Pump();
    EXPECT_EQ(framed->GetClientRect(), TRect(0, 0, 96, 46));
    EXPECT_EQ(child->Host()->pos(), QPoint(2 + child->GetLeft(), 2));
    TPoint corner = framed->ClientToScreen(TPoint(95, 45));
    EXPECT_EQ(SendMessage(framed->Handle(), WM_NCHITTEST, 0, PointToLParam(corner)), HTCLIENT);
    corner.x += 2;
    EXPECT_EQ(SendMessage(framed->Handle(), WM_NCHITTEST, 0, PointToLParam(corner)), HTBOTTOMRIGHT);
}

} // namespace
