/*
 * Checks how windowed controls handle keys, mouse, focus, placement and the making of their
 * windows. Input is queued as Windows messages or sent as Qt events, Pump delivers it, and the
 * tests then compare what the controls recorded. Recording controls log the messages listed in
 * Watched as pairs of message and WParam, and their DialogCode says which keys they keep for
 * themselves. Small subclasses further down answer single messages or change the creation style,
 * to act as a particular kind of window. Focus and bounds are usually set up before the input,
 * since both decide where it goes.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/check_buttons.h"
#include "platform/forms/edits.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/graphic_control.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/menus.h"
#include "platform/forms/pages.h"
#include "platform/forms/panels.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

namespace {

using WindowedControlTest = FormsTest;

TEST_F(WindowedControlTest, TypedKeysArriveAsKeyDownThenCharInTypingOrder)
{
    FormPtr form = MakeForm();
    TRecordingControl* edit = AddControl(form.get(), "Edit", 10);
    edit->Watched = {WM_KEYDOWN, WM_CHAR};
    // Without this the Left key could be used to move the focus in the form and would not reach
    // the log.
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

    // A key-down carries the virtual key, which is the capital letter even when a small one is
    // typed; WM_CHAR carries the character itself. Left has no text and so no WM_CHAR. The last
    // pair shows that the virtual key comes from the scan code: the Qt key was 0x0444, yet the
    // key-down says 'A'.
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
        // The control keeps its characters, so neither letter is offered round the form as an
        // accelerator first.
        control->DialogCode = DLGC_WANTCHARS;
    }
    // The focus moves while 'a' is being handled. 'b' was queued for the first control's host, yet
    // it has to land in the second control, because the target is chosen when a key is handled and
    // not when it is typed.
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
    // The key comes by reference, so the handler can replace it: 'x' becomes the null character
    // and 'y' becomes 'Y'. It is added to typed before the change, which is why typed holds the
    // original letters.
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
    // Qt numbers its letter keys in alphabetical order, so for "y" the difference 'y' - 'x' is 1
    // and the key is Qt::Key_Y.
    for (const char* text : {"x", "y"})
        TypeKey(edit->Host(), Qt::Key_X + (text[0] - 'x'), QString::fromLatin1(text));
    Pump();
    EXPECT_EQ(typed, "xy");
    // The form's handler has been set all along, but it hears nothing until key preview is on.
    EXPECT_TRUE(previewed.isEmpty());

    // The form now sees the key as well. It leaves the key unchanged, so the edit still receives
    // it and typed grows to "xyz".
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
    // This moves the third control to the front, so the order becomes third, first, second. Tab
    // from the third therefore goes to the first, and Shift+Tab goes back.
    third->SetTabOrder(0);
    form->Show();
    Pump();
    // Nothing has called SetFocus: a form being shown activates the first control in tab order.
    EXPECT_EQ(form->GetActiveControl(), third);

    TypeKey(third->Host(), Qt::Key_Tab, "\t");
    Pump();
    EXPECT_EQ(form->GetActiveControl(), first);
    TypeKey(first->Host(), Qt::Key_Tab, "\t", Qt::ShiftModifier);
    Pump();
    EXPECT_EQ(form->GetActiveControl(), third);

    // Watched is set only now, so the earlier Tab presses are not in the log and exactly one
    // key-down is expected.
    third->Watched = {WM_KEYDOWN};
    third->DialogCode = DLGC_WANTTAB;
    TypeKey(third->Host(), Qt::Key_Tab, "\t");
    Pump();
    EXPECT_EQ(form->GetActiveControl(), third);
    EXPECT_EQ(third->Log, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_TAB}}));
    (void)second;
}

// A control may claim a navigation key by CM_WANTSPECIALKEY; a character that the focused control
// does not want goes round the form as CM_DIALOGCHAR (an accelerator of a label or a button).
TEST_F(WindowedControlTest, SpecialKeysAndDialogCharacters)
{
    FormPtr form = MakeForm();
    TRecordingControl* first = AddControl(form.get(), "First", 10);
    TRecordingControl* second = AddControl(form.get(), "Second", 40);
    // Wraps the control's window procedure so that it answers 1 to one message with one key and
    // passes everything else on. The old procedure is captured by value, because the local
    // variable is gone by the time messages arrive.
    auto answer = [](TRecordingControl* Control, UINT Msg, WPARAM Key) {
        auto previous = Control->WindowProc;
        Control->WindowProc = [previous, Msg, Key](TMessage& Message) {
            if (Message.Msg == Msg && Message.WParam == Key)
                Message.Result = 1;
            else
                previous(Message);
        };
    };
    answer(first, CM_WANTSPECIALKEY, VK_TAB);
    answer(second, CM_DIALOGCHAR, 'k');
    first->Watched = second->Watched = {WM_KEYDOWN, WM_CHAR};
    form->Show();
    first->SetFocus();
    Pump();

    // The first control has set no dialog code and claims Tab by its answer alone. Tab then counts
    // as an ordinary key: the focus stays, and both the key-down and the tab character arrive.
    TypeKey(first->Host(), Qt::Key_Tab, "\t");
    Pump();
    EXPECT_EQ(form->GetActiveControl(), first);
    EXPECT_EQ(first->Log,
              (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_TAB}, {WM_CHAR, '\t'}}));
    first->Log.clear();
    // Only the character is offered round the form, not the key, so both key-downs are logged
    // whoever takes the character.
    TypeKey(first->Host(), Qt::Key_K, "k");
    TypeKey(first->Host(), Qt::Key_J, "j");
    Pump();
    // 'k' is taken by the other control's accelerator; 'j' nobody claims.
    EXPECT_EQ(first->Log, (std::vector<std::pair<UINT, WPARAM>>{
                              {WM_KEYDOWN, 'K'}, {WM_KEYDOWN, 'J'}, {WM_CHAR, 'j'}}));
    first->Log.clear();
    first->DialogCode = DLGC_WANTCHARS; // an edit keeps every character
    TypeKey(first->Host(), Qt::Key_K, "k");
    Pump();
    EXPECT_EQ(first->Log,
              (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'K'}, {WM_CHAR, 'k'}}));
    // The second control was asked through CM_DIALOGCHAR, not sent a key or a character, so
    // nothing it watches has reached it.
    EXPECT_TRUE(second->Log.empty());
}

TEST_F(WindowedControlTest, ClicksReachWindowlessChildrenAndCaptureFollowsThePress)
{
    FormPtr form = MakeForm();
    auto* panel = AddControl(form.get(), "Panel", 10);
    panel->SetBounds(10, 10, 200, 100);
    // This control has no window of its own. The panel's window gets the mouse messages and passes
    // them on in the label's coordinates: 25, 35 in the panel less the label's corner 20, 30 gives
    // 5, 5.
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
    // The first press and release are over the label, which covers 20 to 70 across and 30 to 50
    // down. The later press at 150, 80 meets only the panel.
    PostMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 35));
    PostMessage(wnd, WM_LBUTTONUP, 0, MAKELPARAM(25, 35));
    PostMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 80));
    Pump();
    // The capture lasts from the press to the release. The release at 500, 500 is outside the 200
    // x 100 panel, so it ends the capture without a click.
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
    // The release that follows is at the same point as the press and would click if the press were
    // still remembered.
    CancelMode();
    EXPECT_EQ(GetCapture(), nullptr);
    PostMessage(wnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 80));
    Pump();
    EXPECT_EQ(clicks, std::vector<QString>{"label"});
}

// A right click asks for the context menu: the control's own popup menu, else its parent's.
TEST_F(WindowedControlTest, ARightClickOpensThePopupMenuOfTheControlOrOfAParent)
{
    // The form text names its classes as strings, so they have to be registered before it is
    // loaded, the popup menu's class included.
    RegisterFormsClasses();
    RegisterClasses({TPopupMenu::StaticClass()});
    FormPtr form(new TForm(nullptr));
    form->LoadFromResource(QStringLiteral("object FMenus: TForm\n"
                                          "  Width = 400\n"
                                          "  Height = 300\n"
                                          "  object Panel: TWinControl\n"
                                          "    Left = 10\n"
                                          "    Top = 10\n"
                                          "    Width = 200\n"
                                          "    Height = 100\n"
                                          "    PopupMenu = PanelMenu\n"
                                          "    object Inner: TWinControl\n"
                                          "      Left = 100\n"
                                          "      Width = 50\n"
                                          "      Height = 50\n"
                                          "    end\n"
                                          "    object Lamp: TGraphicControl\n"
                                          "      Top = 60\n"
                                          "      Width = 20\n"
                                          "      Height = 20\n"
                                          "      PopupMenu = LampMenu\n"
                                          "    end\n"
                                          "  end\n"
                                          "  object PanelMenu: TPopupMenu\n"
                                          "  end\n"
                                          "  object LampMenu: TPopupMenu\n"
                                          "  end\n"
                                          "end\n"),
                           QStringLiteral("menus.form"));
    auto* panel = ObjectAs<TWinControl>(form->FindComponent("Panel"));
    auto* inner = ObjectAs<TWinControl>(form->FindComponent("Inner"));
    auto* lamp = ObjectAs<TControl>(form->FindComponent("Lamp"));
    auto* panelMenu = ObjectAs<TPopupMenu>(form->FindComponent("PanelMenu"));
    auto* lampMenu = ObjectAs<TPopupMenu>(form->FindComponent("LampMenu"));
    ASSERT_TRUE(panel && inner && lamp && panelMenu && lampMenu);
    EXPECT_EQ(panel->GetPopupMenu(), panelMenu); // declared after the control that uses it
    form->Show();
    Pump();

    using Shown = std::vector<std::pair<QString, QString>>; // menu, component it opened for
    Shown popups;
    for (TPopupMenu* menu : {panelMenu, lampMenu}) {
        menu->Items()->Add(new TMenuItem(menu));
        // The handler is called as the menu is about to open, so the closing is put off with a
        // zero timer until the menu is up. The menu pointer is captured by value because the loop
        // variable changes while the handler lives on.
        menu->FOnPopup = [&popups, menu](TObject*) {
            QTimer::singleShot(0, [] {
                if (QWidget* shown = QApplication::activePopupWidget())
                    shown->close();
            });
            popups.emplace_back(menu->GetName(), menu->GetPopupComponent()->GetName());
        };
    }
    auto rightClick = [&](HWND wnd, int x, int y) {
        PostMessage(wnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
        PostMessage(wnd, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
        Pump();
    };
    // Returns the popups seen so far and empties the list, so each check covers only its own
    // click.
    auto shown = [&] { return std::exchange(popups, {}); };
    // At 20, 20 there is only the panel: Inner starts at 100 across and Lamp at 60 down.
    rightClick(panel->Handle(), 20, 20);
    EXPECT_EQ(shown(), (Shown{{"PanelMenu", "Panel"}}));
    // The popup component is the panel, whose menu it is, and not the control that was clicked.
    rightClick(inner->Handle(), 5, 5); // no menu of its own: the parent's
    EXPECT_EQ(shown(), (Shown{{"PanelMenu", "Panel"}}));
    rightClick(panel->Handle(), 5, 65); // the windowless control's own menu
    EXPECT_EQ(shown(), (Shown{{"LampMenu", "Lamp"}}));
    panelMenu->SetAutoPopup(false);
    rightClick(inner->Handle(), 5, 5);
    EXPECT_EQ(shown(), Shown{});

    lampMenu->Free(); // the control forgets a menu that is gone
    EXPECT_EQ(lamp->GetPopupMenu(), nullptr);
    // The lamp has no menu now, so the panel's is next in turn, and that one no longer opens by
    // itself because AutoPopup is off.
    rightClick(panel->Handle(), 5, 65);
    EXPECT_EQ(shown(), Shown{});
}

// A control shown by a real Qt widget takes the right button's release itself; its popup menu
// still opens.
TEST_F(WindowedControlTest, AControlOnAQtWidgetOpensItsPopupMenuToo)
{
    FormPtr form = MakeForm();
    auto* list = new TListBox(form.get());
    list->SetBounds(10, 10, 120, 80);
    list->SetParent(form.get());
    auto* menu = new TPopupMenu(form.get());
    menu->Items()->Add(new TMenuItem(menu));
    list->SetPopupMenu(menu);
    int popups = 0;
    menu->FOnPopup = [&](TObject*) {
        ++popups;
        QTimer::singleShot(0, [] {
            if (QWidget* shown = QApplication::activePopupWidget())
                shown->close();
        });
    };
    form->Show();
    Pump();
    const QPoint at(20, 20);
    // The events are sent straight to the list's host, as Qt would do, instead of being posted as
    // messages. The buttons argument is the state after the event: the right button is down after
    // the press and none is after the release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, list->Host()->mapToGlobal(at), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(list->Host(), &event);
    }
    Pump();
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(menu->GetPopupComponent(), list);
    // The capture outlives the form's controls as shared state, so it is given up here and the
    // next test starts without one.
    ReleaseCapture();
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

// A pop-up window of its own that may let the mouse through.
class TOverlayWindow : public TCustomControl {
public:
    // The order matters. FVisible is cleared first so that HandleNeeded makes a hidden window at
    // the right place, and SetVisible then shows it. FClickThrough is set in the initializer list,
    // before the window exists, so that a message sent during creation already gets the right
    // answer. With no parent the bounds are screen coordinates: 20 x 20 around the centre.
    TOverlayWindow(bool ClickThrough, const QPoint& Centre)
        : TCustomControl(nullptr), FClickThrough(ClickThrough)
    {
        FVisible = false;
        SetBounds(Centre.x() - 10, Centre.y() - 10, 20, 20);
        HandleNeeded();
        SetVisible(true);
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        // The base fills in the parameters first; the style and parent are then replaced, which
        // makes this a top-level pop-up instead of a child window.
        TCustomControl::CreateParams(Params);
        Params.Style = WS_POPUP;
        Params.WndParent = nullptr;
    }
    void Dispatch(TMessage& Message) override
    {
        // HTTRANSPARENT tells the hit test to look at the window underneath. The message ends
        // here, as passing it on could overwrite the answer.
        if (Message.Msg == WM_NCHITTEST && FClickThrough) {
            Message.Result = HTTRANSPARENT;
            return;
        }
        TCustomControl::Dispatch(Message);
    }

private:
    bool FClickThrough;
};

TEST_F(WindowedControlTest, AWindowAnsweringTransparentLetsTheMouseThroughToTheWindowBelow)
{
    FormPtr form = MakeForm();
    TRecordingControl* below = AddControl(form.get(), "Below", 10);
    below->Watched = {WM_LBUTTONDOWN};
    form->Show();
    Pump();
    const QPoint screen = below->Host()->mapToGlobal(QPoint(7, 8));
    {
        // The block destroys this overlay before the next one is made, so only one window at a
        // time lies over the control.
        TOverlayWindow opaque(false, screen);
        Pump();
        EXPECT_FALSE(opaque.Host()->windowFlags() & Qt::WindowTransparentForInput);
        EXPECT_EQ(WindowFromPoint(TPoint(screen.x(), screen.y())), opaque.Handle());
    }
    TOverlayWindow through(true, screen);
    Pump();
    // The answer to the hit test also shows up as a Qt window flag, so the window system lets
    // input through as well as WindowFromPoint.
    EXPECT_TRUE(through.Host()->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_EQ(WindowFromPoint(TPoint(screen.x(), screen.y())), below->Handle());
    // A press Qt hands to the overlay still reaches the control under it.
    const QPoint local = through.Host()->mapFromGlobal(screen);
    QMouseEvent press(QEvent::MouseButtonPress, local, screen, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(through.Host(), &press);
    Pump();
    EXPECT_EQ(below->Log.size(), 1u);
    ReleaseCapture();
}

TEST_F(WindowedControlTest, WheelNotchesGoToTheFocusedControlThenUpToItsParent)
{
    FormPtr form = MakeForm();
    TRecordingControl* list = AddControl(form.get(), "List", 10);
    std::vector<QString> steps;
    // Setting handled stops a notch from going on to the parent. The list has no handler for
    // upward notches, so those go up to the form.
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
    // One notch is 120, carried with its sign in the high word of WParam. So -120 gives one step
    // down, -240 gives two, and 120 gives one step up, four steps in all.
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
    // Anchored only to the right and bottom, the control keeps its distance from those edges and
    // its size. It goes from 300, 200 to 400, 300, just as far as the form has grown.
    corner->SetAnchors({akRight, akBottom});
    corner->SetBounds(300, 200, 50, 20);
    form->SetBounds(100, 100, 500, 400);
    EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 500, 24));
    // The top control keeps its height of 24 and takes the full width; the client control gets
    // what is left below it.
    EXPECT_EQ(client->BoundsRect(), TRect(0, 24, 500, 400));
    EXPECT_EQ(corner->BoundsRect(), TRect(400, 300, 450, 320));
}

TEST_F(WindowedControlTest, ConstraintsLimitTheSizeHoweverItIsSet)
{
    RegisterFormsClasses();
    FormPtr form(new TForm(nullptr));
    form->LoadFromResource(QStringLiteral("object FLimits: TForm\n"
                                          "  Width = 300\n"
                                          "  Height = 200\n"
                                          "  object Box: TWinControl\n"
                                          "    Width = 10\n"
                                          "    Height = 100\n"
                                          "    Constraints.MinWidth = 50\n"
                                          "    Constraints.MaxHeight = 30\n"
                                          "  end\n"
                                          "end\n"),
                           QStringLiteral("limits.form"));
    auto* box = ObjectAs<TWinControl>(form->FindComponent("Box"));
    ASSERT_NE(box, nullptr);
    // The text asks for 10 x 100, but the least width of 50 and the greatest height of 30 turn
    // that into 50 x 30.
    EXPECT_EQ(box->BoundsRect(), TRect(0, 0, 50, 30));
    box->SetAlign(alClient);
    // Alignment is limited too: the width follows the form, while the height stays at 30.
    EXPECT_EQ(box->BoundsRect(), TRect(0, 0, form->ClientWidth(), 30));
    // The alignment is taken off first, or it would go on setting the width that is checked next.
    box->SetAlign(alNone);
    box->GetConstraints()->SetMaxWidth(40); // below the minimum: the minimum follows
    EXPECT_EQ(box->GetConstraints()->GetMinWidth(), 40);
    EXPECT_EQ(box->GetWidth(), 40);
    box->GetConstraints()->SetMaxHeight(0); // no limit any more
    box->SetHeight(120);
    EXPECT_EQ(box->GetHeight(), 120);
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
    // The child's window goes with the panel's, so its old handle is dead. The child gets a new
    // window inside the panel's new host without being asked for, and the focus it had comes back
    // to it.
    panel->RecreateWnd();
    EXPECT_FALSE(IsWindow(before));
    EXPECT_TRUE(inner->HandleAllocated());
    EXPECT_EQ(inner->Host()->parentWidget(), panel->Host());
    EXPECT_TRUE(inner->Focused());
    EXPECT_EQ(form->GetActiveControl(), inner);
}

// A control that keeps at least 30 x 20 pixels and writes down what it was asked.
class TMinimumSizeControl : public TRecordingControl {
public:
    using TRecordingControl::TRecordingControl;
    void WndProc(TMessage& Message) override
    {
        // This message is sent before the window moves or changes size, and LParam points to the
        // place proposed. Whatever is written there is what the window gets, so raising cx and cy
        // sets a least size.
        if (Message.Msg == WM_WINDOWPOSCHANGING) {
            auto* place = reinterpret_cast<WINDOWPOS*>(Message.LParam);
            Flags.push_back(place->flags);
            place->cx = std::max(place->cx, 30);
            place->cy = std::max(place->cy, 20);
            return;
        }
        TRecordingControl::WndProc(Message);
    }
    // One entry for each time the window was asked; the test clears it before each case.
    std::vector<UINT> Flags;
};

TEST_F(WindowedControlTest, AWindowIsAskedBeforeItsPlaceChangesAndMayChangeIt)
{
    FormPtr form = MakeForm();
    auto* control = new TMinimumSizeControl(form.get());
    control->SetParent(form.get());
    // The window has to exist before the cases run, since a control without one cannot be asked.
    // Questions asked while it is being made are dropped by the clear in the loop.
    control->HandleNeeded();
    struct Case {
        TRect bounds;
        TRect expected;
        std::vector<UINT> flags; // what the window was asked with; none when nothing changes
    };
    // Each case starts from the place the last one left. First 10 x 8 grows to 30 x 20, and both
    // place and size change, so the flags are 0. Next only the position changes. Then 50 x 5
    // becomes 50 x 20 at the same position. The last repeats the current place, so the window is
    // not asked at all.
    const Case cases[] = {
        {TRect(5, 6, 10, 8), TRect(5, 6, 35, 26), {0}},
        {TRect(7, 9, 7 + 30, 9 + 20), TRect(7, 9, 37, 29), {SWP_NOSIZE}},
        {TRect(7, 9, 7 + 50, 9 + 5), TRect(7, 9, 57, 29), {SWP_NOMOVE}},
        {TRect(7, 9, 57, 29), TRect(7, 9, 57, 29), {}},
    };
    for (const Case& c : cases) {
        control->Flags.clear();
        control->SetBounds(c.bounds.left, c.bounds.top, c.bounds.Width(), c.bounds.Height());
        EXPECT_EQ(control->BoundsRect(), c.expected);
        EXPECT_EQ(control->Flags, c.flags);
    }
    // The Qt widget has the size as changed by the window, 50 x 20, and not the 50 x 5 that was
    // requested.
    EXPECT_EQ(control->Host()->size(), QSize(50, 20));
}

// A control with a two-pixel frame: its client area starts inside it.
class TFramedControl : public TRecordingControl {
public:
    using TRecordingControl::TRecordingControl;
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_NCCALCSIZE) {
            // The first rectangle comes in as the whole window and goes back as the client area.
            // Inflating by -2 takes two pixels off each side, so 100 x 50 leaves 96 x 46.
            InflateRect(&reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0], -2, -2);
            return;
        }
        if (Message.Msg == WM_NCHITTEST) {
            // The base class does the hit test first; only its answer for the frame is changed, so
            // the client area is still reported as usual.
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
    // The host widget covers the frame as well, so a child at client position 0 lies 2 pixels into
    // it.
    EXPECT_EQ(child->Host()->pos(), QPoint(2 + child->GetLeft(), 2));
    // The hit test takes screen coordinates. Client column 95 is the last of 96; two further on,
    // 97 is in the right-hand frame.
    TPoint corner = framed->ClientToScreen(TPoint(95, 45));
    EXPECT_EQ(SendMessage(framed->Handle(), WM_NCHITTEST, 0, PointToLParam(corner)), HTCLIENT);
    corner.x += 2;
    EXPECT_EQ(SendMessage(framed->Handle(), WM_NCHITTEST, 0, PointToLParam(corner)), HTBOTTOMRIGHT);
}

// Asked for in a form without windows yet, a nested control's window comes once: with its
// parent's, which makes the windows of its visible children.
TEST_F(WindowedControlTest, AWindowAskedForBeforeItsParentsIsMadeOnce)
{
    FormPtr form = MakeForm();
    auto* outer = new TRecordingControl(form.get());
    outer->SetParent(form.get());
    auto* inner = new TRecordingControl(form.get());
    inner->SetParent(outer);
    auto* leaf = new TRecordingControl(form.get());
    leaf->SetParent(inner);
    // The parents' windows have to come first, and making the outer one already makes those of its
    // visible children. The call must then find the inner window there and not make a second.
    inner->HandleNeeded();
    const HWND first = inner->Handle();
    // Nobody asked for the leaf's window; it comes with its parent's.
    ASSERT_TRUE(leaf->HandleAllocated());
    EXPECT_EQ(leaf->Host()->parentWidget(), inner->Host());
    // If the window had been made twice, this handle could belong to a widget the control no
    // longer uses.
    EXPECT_EQ(WindowWidget(first), inner->Host());
}

} // namespace

namespace {

// A panel hidden while its parent's window was made and shown again before the form is shown:
// it and its children get their windows when the form shows.
TEST_F(WindowedControlTest, AControlShownAgainBeforeItsFormShowsGetsItsWindowWithTheForm)
{
    FormPtr form = MakeForm();
    auto* page = new TRecordingControl(form.get());
    page->SetParent(form.get());
    auto* panel = new TRecordingControl(form.get());
    panel->SetParent(page);
    auto* child = new TRecordingControl(form.get());
    child->SetParent(panel);
    // The panel is hidden before its parent's window is made, so it is passed over then. Showing
    // it again makes no windows while the form is still hidden, which leaves that to the form's
    // Show.
    panel->SetVisible(false);
    page->HandleNeeded();
    panel->SetVisible(true);
    EXPECT_FALSE(child->HandleAllocated()) << "nothing is shown yet";

    form->Show();
    Pump();
    ASSERT_TRUE(panel->HandleAllocated());
    ASSERT_TRUE(child->HandleAllocated());
    EXPECT_TRUE(child->Host()->isVisible());
}

} // namespace

// A parentless window by its style: only a whole caption (border and dialog frame) makes a
// framed, activatable window; a popup with a plain border, as a hint window has, stays a
// frameless window that takes no focus.
class TStyledTopLevel : public TCustomControl {
public:
    TStyledTopLevel(DWORD Style) : TCustomControl(nullptr), FStyle(Style) {}
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        // Replaces the style chosen by the base class outright, so the window has just the bits
        // under test; the null parent makes it top-level.
        Params.Style = FStyle;
        Params.WndParent = nullptr;
    }

private:
    DWORD FStyle;
};

TEST_F(WindowedControlTest, OnlyAWholeCaptionGivesAPopupAFrame)
{
    // WS_CAPTION is made up of two bits, WS_BORDER and WS_DLGFRAME. A test for either bit alone
    // would take the popup with a plain border for a captioned one, so both have to be set.
    const struct {
        DWORD Style;
        bool Frameless;
    } cases[] = {
        {WS_POPUP, true},
        {WS_POPUP | WS_BORDER, true},
        {WS_POPUP | WS_CAPTION, false},
        {WS_CAPTION, false},
    };
    for (const auto& c : cases) {
        TStyledTopLevel window(c.Style);
        window.HandleNeeded();
        const Qt::WindowFlags flags = window.Host()->windowFlags();
        EXPECT_EQ(bool(flags & Qt::FramelessWindowHint), c.Frameless) << std::hex << c.Style;
        // The same expected value serves both flags: a window without a frame is also one that
        // takes no focus.
        EXPECT_EQ(bool(flags & Qt::WindowDoesNotAcceptFocus), c.Frameless) << std::hex << c.Style;
    }
}

namespace {

// A radio button, a check box and an edit inside a container that can be disabled.
struct TDisabledContainerCase {
    // Goes into the failure trace, since the same checks run for each kind of container.
    const char* Kind;
    // Makes the container on the form and returns the control the three are put on.
    std::function<std::pair<TWinControl*, TWinControl*>(TForm*)> Make;
};

} // namespace

TEST_F(WindowedControlTest, ADisabledContainerKeepsMouseAndKeysFromWhatItHolds)
{
    const TDisabledContainerCase cases[] = {
        {"group box",
         [](TForm* form) -> std::pair<TWinControl*, TWinControl*> {
             auto* box = new TGroupBox(form);
             box->SetParent(form);
             return {box, box};
         }},
        {"panel",
         [](TForm* form) -> std::pair<TWinControl*, TWinControl*> {
             auto* panel = new TPanel(form);
             panel->SetParent(form);
             return {panel, panel};
         }},
        {"page control",
         [](TForm* form) -> std::pair<TWinControl*, TWinControl*> {
             auto* pages = new TPageControl(form);
             pages->SetParent(form);
             // Here the container and the holder differ: the page control is disabled, but the
             // controls sit on its sheet. Being disabled has to reach them through the level in
             // between.
             auto* sheet = new TTabSheet(form);
             sheet->SetPageControl(pages);
             pages->SetActivePage(sheet);
             return {pages, sheet};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        FormPtr form = MakeForm();
        auto [container, holder] = c.Make(form.get());
        container->SetBounds(10, 10, 260, 200);
        auto* radio = new TRadioButton(form.get());
        auto* check = new TCheckBox(form.get());
        auto* edit = new TEdit(form.get());
        int top = 30;
        // The tops are 30, 70 and 110, so the three controls do not overlap and all fit into the
        // container's height of 200.
        for (TWinControl* control : std::initializer_list<TWinControl*>{radio, check, edit}) {
            control->SetParent(holder);
            control->SetBounds(20, top, 150, 24);
            top += 40;
        }
        // This edit is outside the container and stays enabled, so the form still has a control
        // that can take the focus.
        auto* outside = new TEdit(form.get());
        outside->SetParent(form.get());
        outside->SetBounds(280, 10, 100, 24);
        form->Show();
        Pump();
        edit->SetFocus();
        Pump();
        ASSERT_TRUE(edit->Focused());
        // A click on each of the three, then a key typed: what reached them.
        auto clicksAndKeysReach = [&] {
            // The edit is clicked last, so when clicks get through it has the focus and the key
            // goes to it. When nothing has the focus, the key is sent to the form's host.
            for (TWinControl* control : std::initializer_list<TWinControl*>{radio, check, edit})
                ClickInTheMiddle(control);
            PressKey(QApplication::focusWidget() ? QApplication::focusWidget() : form->Host(),
                     Qt::Key_X, QStringLiteral("x"));
            // The lambda runs twice on the same controls, so the first run must leave no trace: a
            // check box already toggled would be cleared by the second click, and an 'x' already
            // typed would make the text "xx".
            return std::vector<bool>{radio->GetChecked(), check->GetChecked(), edit->Focused(),
                                     edit->GetText() == QStringLiteral("x")};
        };

        container->SetEnabled(false);
        Pump();
        // Disabling the container has to move the focus out of it, or keys would go on reaching
        // the edit.
        EXPECT_FALSE(edit->Focused()) << "the focus stays inside a disabled container";
        EXPECT_EQ(clicksAndKeysReach(), std::vector<bool>(4, false));
        // Enabled again, the same clicks and keys reach them.
        container->SetEnabled(true);
        Pump();
        EXPECT_EQ(clicksAndKeysReach(), std::vector<bool>(4, true));
    }
}
