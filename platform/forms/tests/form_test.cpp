/*
 * Runs forms through their life: modal loops, closing, event order, window state and borders, MDI
 * frames with their children and menus, and loading from resource text. ShowModal and Run block
 * until their loop ends, so tests queue their steps in a TMessageScript beforehand and the loop
 * carries them out. Tests that name a main form set it back to null before they end, so
 * Application is not left holding a form about to be freed. Pump and WaitUntil let posted messages
 * and the window manager catch up before results are compared.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/forms_registration.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/forms/screen.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/handles.h"

namespace {

using FormTest = FormsTest;

TEST_F(FormTest, ShowModalReturnsTheResultSetByAClick)
{
    FormPtr dialog = MakeForm("Dialog");
    TRecordingControl* ok = AddControl(dialog.get(), "Ok", 10);
    // A modal result other than mrNone ends the modal loop, and ShowModal returns that value.
    ok->FOnClick = [&](TObject*) { dialog->SetModalResult(mrOk); };
    TMessageScript script;
    // The step is queued before ShowModal because nothing after that call runs until the dialog
    // ends. The press and release are only posted here, so the modal loop itself has to deliver
    // them to the button.
    script.Then([&] {
        PostMessage(ok->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessage(ok->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_FALSE(dialog->GetVisible());
    EXPECT_FALSE(dialog->IsModal());
}

TEST_F(FormTest, ModalFormsNestAndDisableTheOthers)
{
    FormPtr outer = MakeForm("Outer");
    FormPtr inner = MakeForm("Inner");
    TModalResult innerResult = mrNone;
    // Starts as true, the opposite of what is expected, so the test also fails if the step that
    // sets it never runs.
    bool outerEnabledInside = true;
    TMessageScript script;
    // The steps run in order, but the first blocks inside inner's loop. The second therefore runs
    // nested within the first and ends inner; control then returns to outer's loop, where the
    // third step ends outer.
    script.Then([&] { innerResult = inner->ShowModal(); })
        .Then([&] {
            outerEnabledInside = IsWindowEnabled(outer->Handle());
            inner->SetModalResult(mrYes);
        })
        .Then([&] { outer->SetModalResult(mrNo); });
    EXPECT_EQ(outer->ShowModal(), mrNo);
    EXPECT_EQ(innerResult, mrYes);
    EXPECT_FALSE(outerEnabledInside);
    // No step is left over, so both loops ended on the steps meant for them.
    EXPECT_EQ(script.Remaining(), 0);
}

// A released form is freed by the modal loop's idle step while the modal form runs; ending the
// modal form must not enable the freed form (a use-after-free under the address sanitizer).
TEST_F(FormTest, AFormReleasedBeforeAModalRunIsFreedSafelyDuringIt)
{
    FormPtr main = MakeForm("Main");
    main->Show();
    // A plain pointer, because Release leads to the form being freed by the loop; an owning
    // FormPtr would free it a second time.
    auto* released = new TForm(nullptr);
    released->SetBounds(10, 10, 100, 100);
    released->Show();
    bool releasedFreed = false;
    released->FOnDestroy = [&](TObject*) { releasedFreed = true; };
    // Release only puts the freeing off: the form still exists, and is still shown, when ShowModal
    // begins and disables the other windows.
    released->Release();
    FormPtr dialog = MakeForm("Dialog");
    TMessageScript script;
    bool releasedFreedInside = false;
    script.Then([&] {
        // Copies the flag while the dialog is still running. Read after ShowModal, it could not
        // tell a form freed during the run from one freed at its end.
        releasedFreedInside = releasedFreed;
        dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(releasedFreedInside);
    // The window that outlived the run must be usable again, although another one disabled with it
    // has gone.
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
}

TEST_F(FormTest, AModalLoopFailsInsteadOfHangingWhenTheScriptRunsOut)
{
    FormPtr dialog = MakeForm();
    // The script has no steps, so the modal loop throws once it finds nothing to do, where a real
    // loop would wait for input.
    TMessageScript script;
    EXPECT_THROW(dialog->ShowModal(), EMessageScriptExhausted);
    // The exception leaves through ShowModal, which still has to hide the dialog and clear its
    // modal state on the way out.
    EXPECT_FALSE(dialog->GetVisible());
    EXPECT_FALSE(dialog->IsModal());
    dialog->Show();
    // ShowModal refuses a form that is already visible, and does so with a different exception
    // from the one above.
    EXPECT_THROW(dialog->ShowModal(), EInvalidOperation);
}

TEST_F(FormTest, CloseAsksCloseQueryThenOnCloseDecides)
{
    FormPtr main = MakeForm("Main");
    Application->SetMainForm(main.get());
    std::vector<QString> events;
    bool allow = false;
    TCloseAction action = caHide;
    // Not held by a FormPtr, since the caFree case below makes the form free itself.
    TForm* second = new TForm(nullptr);
    second->FOnCloseQuery = [&](TObject*, bool& canClose) {
        events.push_back("query");
        canClose = allow;
    };
    second->FOnClose = [&](TObject*, TCloseAction& a) {
        events.push_back("close");
        a = action;
    };
    second->FOnDestroy = [&](TObject*) { events.push_back("destroy"); };
    second->Show();
    // The query answers false, so OnClose is not asked and the form stays visible. The next Close
    // gets true, goes on to OnClose, and caHide only hides the form, which leaves it usable for
    // the caFree case.
    second->Close();
    EXPECT_TRUE(second->GetVisible());
    allow = true;
    second->Close();
    EXPECT_FALSE(second->GetVisible());
    EXPECT_EQ(events, (std::vector<QString>{"query", "query", "close"}));

    // caFree: the form goes once the loop is idle, not inside its own handler.
    action = caFree;
    second->Show();
    PostMessage(second->Handle(), WM_CLOSE, 0, 0);
    TMessageScript script;
    // An empty step lets the loop go idle once; with no steps left it would throw
    // EMessageScriptExhausted.
    script.Then([] {});
    Pump();
    // Pump has delivered WM_CLOSE and OnClose has run, but the form is still alive. Only the
    // HandleMessage below reaches the idle point where it is destroyed.
    EXPECT_EQ(events.back(), "close");
    Application->HandleMessage();
    EXPECT_EQ(events.back(), "destroy");
    // Only main is left, so the freed form has taken itself off the screen's list.
    EXPECT_EQ(Screen->FormCount(), 1);

    // Closing the main form ends the application's loop.
    script.Then([&] { main->Close(); });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    Application->SetMainForm(nullptr);
}

// A program that shows another window before its loop begins finds that window still in front:
// the loop makes a hidden main form visible and leaves a visible one where it is.
TEST_F(FormTest, TheLoopLeavesAWindowShownBeforeItInFront)
{
    FormPtr main = MakeForm("Main");
    FormPtr other = MakeForm("Other");
    Application->SetMainForm(main.get());
    // main is shown first so that other ends up as the active window before Run starts.
    main->Show();
    other->Show();
    HWND activeInLoop = nullptr;
    TMessageScript script;
    script.Then([&] {
        // Read inside the loop, since the next line closes main and ends the run.
        activeInLoop = GetActiveWindow();
        main->Close();
    });
    Application->Run();
    EXPECT_EQ(activeInLoop, other->Handle());
    Application->SetMainForm(nullptr);
}

TEST_F(FormTest, EventsComeInTheClassicOrder)
{
    std::vector<QString> events;
    // A plain pointer, because FreeForm below destroys the form.
    auto* form = new TForm(nullptr);
    form->FOnCreate = [&](TObject*) { events.push_back("create"); };
    form->FOnShow = [&](TObject*) { events.push_back("show"); };
    form->FOnActivate = [&](TObject*) { events.push_back("activate"); };
    form->FOnDeactivate = [&](TObject*) { events.push_back("deactivate"); };
    form->FOnHide = [&](TObject*) { events.push_back("hide"); };
    form->FOnDestroy = [&](TObject*) { events.push_back("destroy"); };
    // OnCreate fires from this call and not from the constructor, which is why the handlers can be
    // set in between.
    form->AfterConstruction();
    form->Show();
    FormPtr other = MakeForm();
    other->Show();
    // The form is still visible, so this Show only brings it forward: it adds an activate but no
    // second show.
    form->Show();
    form->FreeForm();
    // The first Show gives show and activate, showing the other form gives deactivate, and the
    // second Show gives activate. FreeForm adds the last three, with hide ahead of deactivate.
    EXPECT_EQ(events, (std::vector<QString>{"create", "show", "activate", "deactivate", "activate",
                                            "hide", "deactivate", "destroy"}));
}

TEST_F(FormTest, OwnedFormFiresOnDestroyOnceWhenItsOwnerIsFreed)
{
    auto* owner = new TComponent(nullptr);
    auto* form = new TForm(owner);
    // A counter and not a flag, so that a handler fired twice would be noticed.
    int destroyed = 0;
    form->FOnDestroy = [&](TObject*) { ++destroyed; };
    // The owner deletes the form it was given in the constructor; deleting the form here as well
    // would be a double free.
    owner->Free();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(FormTest, WindowStateKeepsTheNormalBounds)
{
    FormPtr form = MakeForm();
    form->Show();
    TRect normal = form->BoundsRect();
    form->SetWindowState(wsMaximized);
    // The window manager maximizes the window: the whole frame, title bar included, fills the
    // work area, and the window can be restored.
    EXPECT_TRUE(form->Host()->isMaximized());
    const TRect area = Screen->WorkAreaRect();
    // The window manager may apply the new state later than the call, so the frame is polled until
    // it reaches the work area.
    WaitUntil([&] { return TRect::FromQRect(form->Host()->frameGeometry()) == area; });
    // Without a visible title bar the frame and the inner window would be equal, and the next
    // check could not show that the title bar is counted in.
    ASSERT_NE(form->Host()->frameGeometry(), form->Host()->geometry());
    EXPECT_EQ(TRect::FromQRect(form->Host()->frameGeometry()), area);
    EXPECT_EQ(form->BoundsRect().Width(), form->Host()->width());
    // BoundsRect follows the maximized window, while NormalBounds keeps the rectangle taken before
    // it, which wsNormal then brings back.
    EXPECT_EQ(form->NormalBounds(), normal);
    form->SetWindowState(wsNormal);
    EXPECT_FALSE(form->Host()->isMaximized());
    WaitUntil([&] { return TRect::FromQRect(form->Host()->frameGeometry()) != area; });
    EXPECT_EQ(form->BoundsRect(), normal);
    // Qt's size leaves out the window frame, so this also shows that the form's bounds do not
    // count the title bar.
    EXPECT_EQ(form->Host()->size(), QSize(normal.Width(), normal.Height()));
}

// A window the user maximizes or restores through its title bar is so for the program too: the
// program's next request is carried out.
TEST_F(FormTest, TheWindowStateFollowsTheWindowManager)
{
    FormPtr form = MakeForm();
    form->Show();
    // Setting the state on the Qt window, past the form, stands in for a click on the title bar.
    form->Host()->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(form->GetWindowState(), wsMaximized);
    form->Host()->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(form->GetWindowState(), wsNormal);
    // If the form still remembered the earlier wsMaximized, this request could be taken for no
    // change and be dropped.
    form->SetWindowState(wsMaximized);
    EXPECT_TRUE(form->Host()->isMaximized());
}

// A border that cannot be sized gives the window manager a window of a fixed size, which it
// offers neither to size nor to maximize; the program still sizes it.
TEST_F(FormTest, OnlyASizeableBorderOrAMaximizeBoxLetsTheUserSizeTheWindow)
{
    // The two bsSingle rows differ in their maximize or minimize icon: biMaximize alone makes the
    // window sizeable. The bsSizeable row shows that such a border needs no maximize box for it.
    const struct {
        TFormBorderStyle Border;
        TBorderIcons Icons;
        bool Fixed;
    } cases[] = {
        {bsDialog, {biSystemMenu}, true},
        {bsSingle, {biSystemMenu, biMinimize}, true},
        {bsSingle, {biSystemMenu, biMaximize}, false},
        {bsSizeable, {biSystemMenu}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Border));
        FormPtr form = MakeForm();
        form->SetBorderStyle(c.Border);
        form->SetBorderIcons(c.Icons);
        form->Show();
        // Sized after Show on purpose: a fixed window's limits have to move along with a size set
        // by the program, or the old limits would hold it back.
        form->SetBounds(120, 110, 330, 150);
        QWidget* host = form->Host();
        EXPECT_EQ(host->size(), QSize(330, 150));
        // In Qt a window has a fixed size when its minimum and maximum sizes are equal.
        EXPECT_EQ(host->minimumSize() == host->maximumSize(), c.Fixed);
        EXPECT_EQ(bool(host->windowFlags() & Qt::WindowMaximizeButtonHint),
                  c.Icons.Contains(biMaximize));
    }
}

TEST_F(FormTest, MdiChildrenTileAndCascadeInTheFrame)
{
    FormPtr frame = MakeForm("Frame");
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 600, 400);
    Application->SetMainForm(frame.get());
    frame->Show();
    std::vector<FormPtr> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(MakeForm());
        children.back()->SetFormStyle(fsMDIChild);
        children.back()->Show();
    }
    EXPECT_EQ(frame->MDIChildCount(), 3);
    // Showing a child activates it, so the one shown last is the active one.
    EXPECT_EQ(frame->ActiveMDIChild(), children[2].get());
    EXPECT_EQ(children[0]->Host()->parentWidget(), frame->Host());

    frame->Tile(tbVertical);
    // Tiling starts with the active child: children[2] gets x = 0, children[1] x = 200 and
    // children[0] x = 400. Each is 600 / 3 = 200 wide and takes the full height of 400.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(children[2 - i]->BoundsRect(), Bounds(i * 200, 0, 200, 400));
    frame->Cascade();
    // The cascade ends with the active child, so children[2] has the place furthest from the
    // corner. Its size is three quarters of the frame's: 450 of 600 by 300 of 400.
    EXPECT_EQ(children[2]->BoundsRect(), Bounds(48, 48, 450, 300));
    frame->Next();
    EXPECT_EQ(frame->ActiveMDIChild(), children[1].get());
    // Destroying the forms must also take them off the frame's list, which the next line checks.
    children.clear();
    EXPECT_EQ(frame->MDIChildCount(), 0);
    Application->SetMainForm(nullptr);
}

// One child of a frame is maximized at a time, the active one, in front: maximizing a child
// brings it forward and restores the one maximized before; a child activated while the active
// one is maximized takes the state over; a child restored gets its normal bounds back.
TEST_F(FormTest, OneMdiChildIsMaximizedAtATimeAndActivationPassesTheState)
{
    FormPtr frame = MakeForm("Frame");
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 600, 400);
    Application->SetMainForm(frame.get());
    frame->Show();
    std::vector<FormPtr> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(MakeForm());
        children.back()->SetFormStyle(fsMDIChild);
        // Each child gets a different place, so restoring one to another's bounds would be
        // noticed.
        children.back()->SetBounds(10 * i, 10 * i, 200, 150);
        children.back()->Show();
    }
    // Gives one letter per child in order of creation: "Mnn" means that children[0] is maximized
    // and the other two are not.
    auto states = [&] {
        QString result;
        for (const FormPtr& child : children)
            result += child->GetWindowState() == wsMaximized ? u'M' : u'n';
        return result;
    };
    const TRect normal0 = children[0]->BoundsRect();

    children[0]->SetWindowState(wsMaximized);
    EXPECT_EQ(frame->ActiveMDIChild(), children[0].get());
    EXPECT_EQ(states(), QStringLiteral("Mnn"));
    EXPECT_EQ(children[0]->BoundsRect().Width(), frame->ClientWidth());

    children[2]->Show(); // as the window list does
    EXPECT_EQ(frame->ActiveMDIChild(), children[2].get());
    EXPECT_EQ(states(), QStringLiteral("nnM"));
    // children[0] lost the state without a call of its own, and must be back at the bounds it had
    // before it was maximized.
    EXPECT_EQ(children[0]->BoundsRect(), normal0);

    // children[1] is not active at this point: maximizing it has to activate it and restore
    // children[2] as well.
    children[1]->SetWindowState(wsMaximized);
    EXPECT_EQ(frame->ActiveMDIChild(), children[1].get());
    EXPECT_EQ(states(), QStringLiteral("nMn"));

    children[1]->SetWindowState(wsNormal);
    children[0]->Show(); // no maximized child: the states stay
    EXPECT_EQ(states(), QStringLiteral("nnn"));
    children.clear();
    Application->SetMainForm(nullptr);
}

// A program makes its children before it shows the frame: a control made visible in a child
// meanwhile (a notebook's page turned to) shows with the frame.
TEST_F(FormTest, AControlShownInAChildWhileTheFrameIsHiddenShowsWithTheFrame)
{
    FormPtr frame = MakeForm("Frame");
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 600, 400);
    Application->SetMainForm(frame.get());
    FormPtr child = MakeForm();
    child->SetFormStyle(fsMDIChild);
    // The child is asked to show while its frame is still hidden, so nothing can appear on the
    // screen yet.
    child->Show();
    auto* outer = new TPanel(child.get());
    outer->SetParent(child.get());
    auto* inner = new TPanel(child.get());
    inner->SetVisible(false);
    inner->SetParent(outer);
    // Made visible with no shown window above it. The request has to be kept until the frame
    // appears, or the panel would stay missing.
    inner->SetVisible(true);
    // The case matters only if the parent already has its window; otherwise inner would simply be
    // created along with it.
    ASSERT_TRUE(outer->HandleAllocated());

    frame->Show();
    Pump();
    ASSERT_TRUE(inner->HandleAllocated());
    EXPECT_TRUE(inner->Host()->isVisible());
    child.reset();
    Application->SetMainForm(nullptr);
}

// A toolbar strip along the frame's top stays in view: the children sit, maximize, tile and move
// in what the aligned controls leave, and follow when the strip goes.
TEST_F(FormTest, MdiChildrenShareTheRoomTheFramesAlignedControlsLeave)
{
    FormPtr frame = MakeForm("Frame");
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 600, 400);
    Application->SetMainForm(frame.get());
    frame->Show();
    auto* strip = new TPanel(frame.get());
    strip->SetHeight(24);
    strip->SetAlign(alTop);
    strip->SetParent(frame.get());
    const int w = frame->ClientWidth(), h = frame->ClientHeight();
    // The strip takes 24 rows from the top, so the children's area starts at y = 24 and is 24
    // lower in height.
    EXPECT_EQ(frame->MDIClientRect(), Bounds(0, 24, w, h - 24));

    FormPtr normal = MakeForm();
    normal->SetFormStyle(fsMDIChild);
    normal->SetBounds(0, 0, 200, 100);
    normal->Show();
    Pump();
    EXPECT_EQ(normal->BoundsRect(), Bounds(0, 0, 200, 100)) << "bounds are the shared area's";
    // The height of the child's own title bar. ClientOrigin lies below it, so it is added wherever
    // the normal child's position is checked.
    const int frameTop = normal->ClientInsets().top;
    EXPECT_EQ(normal->ClientOrigin().y, strip->ClientOrigin().y + 24 + frameTop)
        << "below the strip";
    FormPtr maximized = MakeForm();
    maximized->SetFormStyle(fsMDIChild);
    maximized->Show();
    maximized->SetWindowState(wsMaximized);
    EXPECT_EQ(maximized->BoundsRect(), Bounds(0, 0, w, h - 24));
    // Unlike the normal child, the maximized one adds no frameTop: its client area begins directly
    // under the strip, with no title bar between.
    EXPECT_EQ(maximized->ClientOrigin().y, strip->ClientOrigin().y + 24);

    strip->SetVisible(false);
    EXPECT_EQ(frame->MDIClientRect(), Bounds(0, 0, w, h));
    EXPECT_EQ(maximized->BoundsRect(), Bounds(0, 0, w, h)) << "a maximized child fills the room";
    // The child's bounds still start at 0 in the shared area. The area itself moved up by 24, and
    // the child moved with it on the screen.
    EXPECT_EQ(normal->ClientOrigin().y, frame->ClientOrigin().y + frameTop);
    strip->SetVisible(true);
    frame->Tile(tbVertical);
    EXPECT_EQ(normal->BoundsRect().Height(), h - 24);
    EXPECT_EQ(normal->ClientOrigin().y, strip->ClientOrigin().y + 24 + frameTop);
    // Children freed after the frame stopped being the main window are gone from its list, and
    // its layout goes on without them.
    Application->SetMainForm(nullptr);
    normal.reset();
    maximized.reset();
    EXPECT_EQ(frame->MDIChildCount(), 0);
    // Makes the frame lay out its children's area once more, now that both children are destroyed.
    strip->SetVisible(false);
}

// Alt+letter is no character for the focused control: the window's menu gets the letter.
TEST_F(FormTest, AltLetterInAFocusedControlGoesToTheMenuOfItsWindow)
{
    FormPtr frame = MakeForm("Frame");
    Application->SetMainForm(frame.get());
    frame->Show();
    TRecordingControl* control = AddControl(frame.get(), "Target", 10);
    // Limits the control's log to these two messages, so its size can be compared exactly below.
    control->Watched = {WM_CHAR, WM_SYSCHAR};
    // A control that takes every character it is offered, as a grid starting an edit does.
    int keyPresses = 0;
    control->FOnKeyPress = [&keyPresses](TObject*, QChar& Key) {
        ++keyPresses;
        // Clearing Key swallows the character. Had Alt+letter come this way, it would have been
        // counted and lost to the menu.
        Key = QChar();
    };
    control->SetFocus();
    QList<WPARAM> menuKeys;
    Application->HookMainWindow([&menuKeys](TMessage& Message) {
        // Returning false leaves the other messages to their usual handling; true marks this one
        // as dealt with.
        if (Message.Msg != CM_APPSYSCOMMAND)
            return false;
        const auto* command = reinterpret_cast<TMessage*>(Message.LParam);
        // Windows uses the low four bits of a system command itself, so they are masked off before
        // comparing. For SC_KEYMENU, LParam carries the letter typed.
        if ((command->WParam & 0xFFF0) == SC_KEYMENU)
            menuKeys << WPARAM(command->LParam);
        return true;
    });
    // The first key is a Cyrillic letter with its own code, 0x0442. The second has the key code of
    // a capital F, yet the menu is expected to get 'f', the character that was typed.
    PressKey(control->Host(), 0x0442, QStringLiteral("т"), Qt::AltModifier);
    PressKey(control->Host(), Qt::Key_F, QStringLiteral("f"), Qt::AltModifier);
    // The hook refers to the local menuKeys, so it has to be removed before the test returns.
    Application->UnhookMainWindow();
    EXPECT_EQ(menuKeys, QList<WPARAM>({0x0442, 'f'}));
    EXPECT_EQ(keyPresses, 0) << "Alt+letter types nothing";
    // Two keys leave two entries, so no WM_CHAR came in addition to a WM_SYSCHAR.
    ASSERT_EQ(control->Log.size(), 2u) << "the control still sees the messages";
    EXPECT_EQ(control->Log[0].first, UINT(WM_SYSCHAR));
    Application->SetMainForm(nullptr);
}

TEST_F(FormTest, TheWindowMenuListsTheShownChildrenAndChecksTheActiveOne)
{
    RegisterFormsClasses();
    // The loader finds classes by the names in the text, so they have to be registered before the
    // form is read.
    RegisterClasses({TMainMenu::StaticClass(), TMenuItem::StaticClass()});
    FormPtr frame(new TForm(nullptr));
    // WindowMenu names an item that appears only further down, so the reference can be resolved
    // only once that item has been read.
    frame->LoadFromResource(QStringLiteral("object Frame: TForm\n"
                                           "  FormStyle = fsMDIForm\n"
                                           "  WindowMenu = NWindow\n"
                                           "  object MainMenu1: TMainMenu\n"
                                           "    object NWindow: TMenuItem\n"
                                           "      Caption = '&Окно'\n"
                                           "      object NTile: TMenuItem\n"
                                           "        Caption = 'Мозаика'\n"
                                           "      end\n"
                                           "    end\n"
                                           "  end\n"
                                           "end\n"),
                            QStringLiteral("frame.form"));
    TMenuItem* menu = frame->GetWindowMenu();
    ASSERT_NE(menu, nullptr);
    Application->SetMainForm(frame.get());
    frame->Show();
    auto entries = [menu] {
        QStringList result;
        // Lists the captions from top to bottom, with a star after a checked item.
        for (int i = 0; i < menu->Count(); ++i)
            result << menu->Items(i)->GetCaption() + (menu->Items(i)->GetChecked() ? "*" : "");
        return result;
    };
    EXPECT_EQ(entries(), QStringList({"Мозаика"})); // no children, no list

    std::vector<FormPtr> children;
    for (const char* caption : {"Протокол", "Архив", "Запрос"}) {
        children.push_back(MakeForm());
        children.back()->SetCaption(QString::fromUtf8(caption));
        children.back()->SetFormStyle(fsMDIChild);
        children.back()->Show();
    }
    // The children follow the designed item after a separator, numbered in the order they were
    // made. The star is on the third, which was shown last and so is active.
    EXPECT_EQ(entries(), QStringList({"Мозаика", "-", "&1 Протокол", "&2 Архив", "&3 Запрос*"}));

    EXPECT_FALSE(children[0]->Active()); // a new child takes over
    // Item 0 is the designed one and item 1 the separator, so item 2 stands for children[0].
    menu->Items(2)->Click();             // brings the first child forward
    EXPECT_EQ(frame->ActiveMDIChild(), children[0].get());
    EXPECT_TRUE(children[0]->Active());
    EXPECT_FALSE(children[2]->Active());
    children[1]->SetCaption(QStringLiteral("Архив 2"));
    // The new caption shows at once and the numbers stay: bringing a child forward moves the star
    // but does not reorder the list.
    EXPECT_EQ(entries(), QStringList({"Мозаика", "-", "&1 Протокол*", "&2 Архив 2", "&3 Запрос"}));

    children[0]->Hide();
    children.pop_back();
    // One child is hidden and another destroyed, and both leave the list. The remaining one moves
    // up from number 2 to 1 and becomes active.
    EXPECT_EQ(entries(), QStringList({"Мозаика", "-", "&1 Архив 2*"}));
    children.clear();
    // The separator goes together with the last child.
    EXPECT_EQ(entries(), QStringList({"Мозаика"}));
    Application->SetMainForm(nullptr);
}

} // namespace

namespace {

TEST_F(FormTest, AFormReadsItsControlsFromAResource)
{
    RegisterFormsClasses();
    const QString text = QStringLiteral("object FTest: TForm\n"
                                        "  Left = 10\n"
                                        "  Top = 20\n"
                                        "  Width = 300\n"
                                        "  Height = 200\n"
                                        "  Caption = 'Тест'\n"
                                        "  KeyPreview = True\n"
                                        "  Color = clBtnFace\n"
                                        "  object Panel: TWinControl\n"
                                        "    Left = 5\n"
                                        "    Top = 6\n"
                                        "    Width = 100\n"
                                        "    Height = 50\n"
                                        "    Align = alTop\n"
                                        "    object Inner: TWinControl\n"
                                        "      Width = 20\n"
                                        "      Height = 10\n"
                                        "      TabStop = True\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    bool created = false;
    FormPtr form(new TForm(nullptr));
    // Set before loading, because LoadFromResource is what fires OnCreate here.
    form->FOnCreate = [&](TObject*) { created = true; };
    form->LoadFromResource(text, QStringLiteral("test.form"));
    EXPECT_TRUE(created);
    EXPECT_EQ(form->GetName(), "FTest");
    EXPECT_EQ(form->GetCaption(), QStringLiteral("Тест"));
    EXPECT_TRUE(form->GetKeyPreview());
    EXPECT_EQ(form->GetColor(), clBtnFace); // colours by name
    auto* panel = ObjectAs<TWinControl>(form->FindComponent("Panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), form.get());
    // alTop overrides the Left, Top and Width in the text: the panel moves from (5, 6) to the
    // corner and widens from 100 to 300. Only its Height of 50 is kept.
    EXPECT_EQ(panel->BoundsRect(), TRect(0, 0, 300, 50));
    // Inner sits inside Panel, yet it is found through the form, which looks up nested controls by
    // name as well.
    auto* inner = ObjectAs<TWinControl>(form->FindComponent("Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetParent(), panel);
    form->Show();
    // Inner is the control the text marks with TabStop, so showing the form activates it even
    // though it is nested in Panel.
    EXPECT_EQ(form->GetActiveControl(), inner);
}

} // namespace

namespace {

// A form with a menu bar, a band at the top and a red one at the bottom; SIZE sizes it.
QString MenuFormText(const char* Size)
{
    // Size is a whole property line, such as "ClientHeight = 240", and takes the place of %1.
    // PBottom's designed Top of 216 plus its Height of 24 makes 240, so it touches the bottom only
    // if the client area is 240 high.
    return QString::fromUtf8("object FMenu: TForm\n"
                             "  BorderIcons = [biSystemMenu, biMinimize]\n"
                             "  BorderStyle = bsSingle\n"
                             "  ClientWidth = 320\n"
                             "  Position = poScreenCenter\n"
                             "  %1\n"
                             "  Menu = MainMenu1\n"
                             "  object PTop: TPanel\n"
                             "    Height = 40\n"
                             "    Align = alTop\n"
                             "  end\n"
                             "  object PBottom: TPanel\n"
                             "    Top = 216\n"
                             "    Height = 24\n"
                             "    Align = alBottom\n"
                             "    BevelOuter = bvNone\n"
                             "    Color = clRed\n"
                             "  end\n"
                             "  object MainMenu1: TMainMenu\n"
                             "    object MFile: TMenuItem\n"
                             "      Caption = 'Файл'\n"
                             "    end\n"
                             "  end\n"
                             "end\n")
        .arg(QString::fromUtf8(Size));
}

TEST_F(FormTest, AMenuBarLeavesTheBottomBandInView)
{
    RegisterFormsClasses();
    RegisterClasses({TMainMenu::StaticClass(), TMenuItem::StaticClass(), TPanel::StaticClass()});
    // The client height asked for holds under the menu bar; a window height asked for includes it.
    for (const bool clientSize : {true, false}) {
        FormPtr form = LoadForm(MenuFormText(clientSize ? "ClientHeight = 240" : "Height = 240"));
        form->Show();
        Pump();
        const int menuHeight = form->ClientInsets().top;
        ASSERT_GT(menuHeight, 0);
        // With a menu bar of 20, for example, ClientHeight = 240 gives a form 260 high, while
        // Height = 240 leaves a client area of 220.
        const int clientHeight = clientSize ? 240 : 240 - menuHeight;
        EXPECT_EQ(form->GetClientWidth(), 320);
        EXPECT_EQ(form->GetClientHeight(), clientHeight) << clientSize;
        EXPECT_EQ(form->GetHeight(), clientHeight + menuHeight) << clientSize;
        // Centred with the height it has under its menu bar.
        const TRect area = Screen->WorkAreaRect();
        EXPECT_EQ(form->GetTop(), area.top + (area.Height() - form->GetHeight()) / 2) << clientSize;
        auto* bottom = ObjectAs<TPanel>(form->FindComponent("PBottom"));
        EXPECT_EQ(bottom->BoundsRect(), TRect(0, clientHeight - 24, 320, clientHeight))
            << clientSize;
        // The band's rows are the window's last 24, below the menu bar.
        QImage shot = form->Host()->grab().toImage();
        // The image must have one row per unit of the form's height, or the row numbers used below
        // would point elsewhere.
        ASSERT_EQ(shot.height(), clientHeight + menuHeight);
        // The last row and the 24th from the bottom are red and the 25th is not, which places the
        // band's edges exactly: it is neither cut off nor pushed up.
        EXPECT_EQ(shot.pixelColor(160, shot.height() - 1), QColor(Qt::red)) << clientSize;
        EXPECT_EQ(shot.pixelColor(160, shot.height() - 24), QColor(Qt::red)) << clientSize;
        EXPECT_NE(shot.pixelColor(160, shot.height() - 25), QColor(Qt::red)) << clientSize;

        // Taking the menu away gives the client area its room back: the band follows the bottom.
        form->SetMenu(nullptr);
        Pump();
        // The form keeps its height, so the client area grows by exactly the height the menu bar
        // had.
        EXPECT_EQ(form->GetClientHeight(), clientHeight + menuHeight);
        EXPECT_EQ(bottom->BoundsRect().bottom, clientHeight + menuHeight);
    }
}

// The window's minimum size is its constraints': a resize from outside, as the window manager's,
// stops there, and the form follows the window. A dialog keeps its fixed size.
TEST_F(FormTest, TheWindowIsNoSmallerThanTheFormsConstraints)
{
    FormPtr form = MakeForm();
    form->GetConstraints()->SetMinWidth(300);
    form->GetConstraints()->SetMinHeight(200);
    form->SetBounds(10, 10, 400, 300);
    form->Show();
    Pump();
    // Resizes the Qt window directly, past the form's own methods. Both sides ask for less than
    // allowed, so 150 by 100 ends up as 300 by 200.
    form->Host()->resize(150, 100);
    Pump();
    EXPECT_EQ(form->Host()->size(), QSize(300, 200));
    EXPECT_EQ(form->GetWidth(), 300);
    EXPECT_EQ(form->GetHeight(), 200);

    FormPtr dialog = MakeForm();
    dialog->SetBorderStyle(bsDialog);
    dialog->SetBounds(10, 10, 400, 300);
    dialog->Show();
    Pump();
    // Equal limits hold the dialog at the 400 by 300 it was given.
    EXPECT_EQ(dialog->Host()->minimumSize(), QSize(400, 300));
    EXPECT_EQ(dialog->Host()->maximumSize(), QSize(400, 300));
}

TEST_F(FormTest, BorderIconsChooseTheTitleBarButtons)
{
    struct Case {
        TFormBorderStyle Border;
        TBorderIcons Icons;
        bool Minimize, Maximize, Close;
    };
    // Each row gives the border, the icons and the buttons expected from them. In the last row
    // biSystemMenu is missing, and without it the window gets no button at all, although the
    // minimize and maximize icons are asked for.
    for (const Case& c : {
             Case{bsSingle, {biSystemMenu, biMinimize}, true, false, true},
             {bsSizeable, {biSystemMenu, biMinimize, biMaximize}, true, true, true},
             {bsSizeable, {biSystemMenu}, false, false, true},
             {bsSingle, {biMinimize, biMaximize}, false, false, false},
         }) {
        FormPtr form = MakeForm();
        form->SetBorderStyle(c.Border);
        form->SetBorderIcons(c.Icons);
        form->Show();
        Qt::WindowFlags flags = form->Host()->windowFlags();
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.Minimize) << c.Border;
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), c.Maximize) << c.Border;
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), c.Close) << c.Border;
    }
}

} // namespace
