/*
 * Runs the modal message loop that drives menus and toolbars while one is open. EnterModalLoop
 * prepares a toolbar view and calls RunMenuLoop, which takes the modal capture and lets a
 * TMenuLoopRun fetch messages until Done is set, the capture is lost or a click lands outside.
 * Keys go to the deepest open view, while mouse messages go to the viewer found by MouseTarget
 * after the selections have been brought up to date. State is shared through TTBMenuLoop and the
 * views' state flags. A chosen action is stored and run after the loop has ended and the popups
 * are closed.
 */
#include "toolbars/tb_menu_loop.h"

#include "platform/forms/application.h"
#include "platform/forms/hint_window.h"
#include "platform/forms/win_control.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/sounds.h"
#include "platform/winapi/timers.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_delay_timers.h"
#include "toolbars/tb_modal_capture.h"
#include "toolbars/tb_view.h"

namespace {

// The position at the time the message was posted, which can differ from where the cursor is by
// now.
TPoint ScreenPointOf(const MSG& Msg)
{
    return Msg.pt;
}

TTBView* DeepestOpenView(TTBView* View)
{
    while (View->OpenView())
        View = View->OpenView();
    return View;
}

bool MouseInWindowOf(TTBView* View, TPoint ScreenPoint)
{
    TWinControl* window = View->Window();
    return window && FindDragTarget(ScreenPoint, true) == window;
}

// One run of the loop on one view.
class TMenuLoopRun {
public:
    TMenuLoopRun(TTBMenuLoop& Loop, bool TrackRightButton)
        : FLoop(Loop), FTrackRightButton(TrackRightButton)
    {
    }

    void Run(bool StartWithMouseDown, bool SelectFirst);
    void UpdateSelections(TPoint ScreenPoint, bool AllowNewSelection);

private:
    bool ButtonDown() const;
    bool LeavesLoop(const MSG& Msg);
    bool InLoopChain(const TControl* Control) const;
    void PressAtMessagePoint();
    void Loop();
    void Handle(MSG& Msg);
    void HandleKeyDown(MSG& Msg);
    void HandleChar(const MSG& Msg);
    void HandleTimer(MSG& Msg);
    void HandleMouseMove(const MSG& Msg);
    void HandleButtonDown(const MSG& Msg, bool Double);
    void HandleButtonUp(const MSG& Msg);
    void HandleWheel(const MSG& Msg);
    TTBItemViewer* MouseTarget(TPoint ScreenPoint) const;
    void UpdateDelayTimers(TTBView* View, TTBItemViewer* OldSelected);
    void UpdateHint();
    void SetApplicationHint();

    TTBMenuLoop& FLoop;
    bool FTrackRightButton;
};

bool TMenuLoopRun::ButtonDown() const
{
    // GetKeyState sets the high bit for a pressed key, which makes its result negative. It
    // reflects the messages already taken from the queue, so it agrees with the one being handled.
    return GetKeyState(VK_LBUTTON) < 0 || (FTrackRightButton && GetKeyState(VK_RBUTTON) < 0);
}

bool TMenuLoopRun::InLoopChain(const TControl* Control) const
{
    // Toolbar views are passed over, because for them LeavesLoop also has to check the client area
    // and the entry that was hit.
    for (TTBView* view = FLoop.View; view; view = view->OpenView())
        if (!view->IsToolbarView() && view->Window() == Control)
            return true;
    return false;
}

// Whether a button-down waiting in the queue ends the loop before it is taken: a click outside
// the menus is left for its target.
bool TMenuLoopRun::LeavesLoop(const MSG& Msg)
{
    if (Msg.message != WM_LBUTTONDOWN && Msg.message != WM_RBUTTONDOWN)
        return false;
    const TPoint point = ScreenPointOf(Msg);
    TControl* control = FindDragTarget(point, true);
    TTBView* view = FLoop.View;
    if (InLoopChain(control))
        return false;
    if (view->IsPopup() || control != view->Window())
        return true;
    TRect client;
    GetClientRect(view->Window()->Handle(), &client);
    TPoint local = point;
    ScreenToClient(view->Window()->Handle(), &local);
    // A click on the toolbar's window but outside its client area, such as its border, ends the
    // loop.
    if (!PtInRect(&client, local))
        return true;
    if (Msg.message != WM_LBUTTONDOWN)
        return false;
    // The selection has to follow the click first, since the answer depends on the entry under it.
    // Empty space and entries that wrap a control get the click themselves, so the loop ends for
    // them.
    UpdateSelections(point, true);
    TTBItemViewer* selected = view->Selected();
    return !selected || !view->MouseOverSelected() ||
           (selected->Item()->ItemStyle() & ikWrapsControl) != 0;
}

void TMenuLoopRun::PressAtMessagePoint()
{
    TTBItemViewer* selected = FLoop.View->Selected();
    if (!selected)
        return;
    const DWORD position = GetMessagePos();
    // GetMessagePos packs screen coordinates into one value. The GET_X_LPARAM and GET_Y_LPARAM
    // macros keep the sign, which is needed on monitors left of or above the primary one.
    const TPoint point =
        selected->ViewerPoint(TPoint(GET_X_LPARAM(position), GET_Y_LPARAM(position)));
    selected->MousePressed(TShiftState(), point.x, point.y, FLoop);
}

void TMenuLoopRun::Run(bool StartWithMouseDown, bool SelectFirst)
{
    TTBView* view = FLoop.View;
    if (StartWithMouseDown)
        PressAtMessagePoint();
    // The initial press may already have finished the loop, in which case no popup should open.
    if (FLoop.Done)
        return;
    if (view->State() & tbvsDropDown)
        view->OpenSelectedPopup(SelectFirst);
    Loop();
}

void TMenuLoopRun::Loop()
{
    bool foundLast = true;
    while (!FLoop.Done) {
        // Another window taking the capture ends the loop; this is checked before each message.
        if (GetCapture() != ModalCaptureWindow())
            return;
        // Waits only after a look that found nothing. WaitMessage doesn't return for messages that
        // an earlier PeekMessage has already seen, so waiting at other times could stall with
        // input still queued.
        if (!foundLast)
            WaitMessage();
        MSG msg;
        // The message is looked at without removal, so that a click which ends the loop stays
        // queued for the window it was meant for.
        foundLast = PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        if (!foundLast)
            continue;
        if (LeavesLoop(msg))
            return;
        // The queue may have changed since the first look, so the message is fetched again and the
        // loop starts over if there is none.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            continue;
        if (msg.message == WM_QUIT) {
            // The quit message has been taken out of the queue, so it is posted again for the loop
            // outside this one.
            PostQuitMessage(int(msg.wParam));
            return;
        }
        Handle(msg);
        // After the remembered mouse position has been dropped, the selection and hint are worked
        // out afresh from this message's position.
        if (LastMenuMousePosForgotten()) {
            LastMenuMousePos() = ScreenPointOf(msg);
            UpdateHint();
        }
        SetApplicationHint();
    }
}

void TMenuLoopRun::Handle(MSG& Msg)
{
    switch (Msg.message) {
    case WM_CONTEXTMENU:
    case 0x118: // the system's caret blink
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        // These messages are swallowed, so that other windows don't react to them while a menu is
        // up.
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HandleKeyDown(Msg);
        return;
    case WM_CHAR:
    case WM_SYSCHAR:
        HandleChar(Msg);
        return;
    case WM_KEYUP:
    case WM_DEADCHAR:
    case WM_SYSKEYUP:
    case WM_SYSDEADCHAR:
    case 0x108:
        Application->CancelHint();
        return;
    case WM_TIMER:
        HandleTimer(Msg);
        return;
    case WM_MOUSEMOVE:
        HandleMouseMove(Msg);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        HandleButtonDown(Msg, Msg.message == WM_LBUTTONDBLCLK);
        return;
    case WM_LBUTTONUP:
        HandleButtonUp(Msg);
        return;
    case WM_MOUSEWHEEL:
        HandleWheel(Msg);
        return;
    default:
        break;
    }
    if (FTrackRightButton && Msg.message == WM_RBUTTONDOWN)
        HandleButtonDown(Msg, false);
    else if (FTrackRightButton && Msg.message == WM_RBUTTONUP)
        HandleButtonUp(Msg);
    else
        DispatchMessage(&Msg);
}

void TMenuLoopRun::HandleKeyDown(MSG& Msg)
{
    Application->CancelHint();
    WORD key = WORD(Msg.wParam);
    // While a mouse button is down, F1 is the one key let through.
    if (ButtonDown() && key != VK_F1)
        return;
    TTBView* view = DeepestOpenView(FLoop.View);
    const TShiftState shift = KeyDataToShiftState(Msg.lParam);
    // The selected viewer sees the key first and may set it to 0 to mark it as used; the view then
    // doesn't get it, and no character is made from it.
    if (TTBItemViewer* selected = view->Selected())
        selected->KeyPressed(key, shift, FLoop);
    if (key != 0)
        view->HandleKey(key, shift, FLoop);
    SetMenuKeyboardUsed(true);
    // TranslateMessage queues the WM_CHAR that HandleChar looks up as an accelerator.
    if (!FLoop.Done && key != 0)
        TranslateMessage(&Msg);
}

void TMenuLoopRun::HandleChar(const MSG& Msg)
{
    if (ButtonDown())
        return;
    TTBView* view = DeepestOpenView(FLoop.View);
    const QChar character(char16_t(Msg.wParam));
    bool unique = false;
    // The search is given the current selection. A unique match is selected and carried out as if
    // Enter were pressed; otherwise the entry found is just selected, and the user presses again
    // or confirms.
    if (TTBItemViewer* found = FindAccelerator(view, view->Selected(), character, unique)) {
        view->SetSelected(found);
        if (unique) {
            WORD enter = VK_RETURN;
            view->HandleKey(enter, TShiftState(), FLoop);
        }
        return;
    }
    // Space and minus reach the system menu only from the loop's own toolbar with no popup open.
    // The key is stored as the deferred action, because the loop must end first.
    const bool systemMenuKey = character == QLatin1Char(' ') || character == QLatin1Char('-');
    if (systemMenuKey && FLoop.View->IsToolbarView() && view == FLoop.View && HasActiveWindow()) {
        FLoop.Action->Kind = dkSystemMenuKey;
        FLoop.Action->Target = reinterpret_cast<intptr_t>(GetActiveWindow());
        FLoop.Action->Parameter = uint32_t(Msg.wParam);
        FLoop.Done = true;
        return;
    }
    MessageBeep(0);
}

void TMenuLoopRun::HandleTimer(MSG& Msg)
{
    // Ticks of other timers are dispatched as usual, so the rest of the program keeps running
    // while a menu is open.
    if (Msg.hwnd != DelayTimerWindow() || !Msg.hwnd) {
        DispatchMessage(&Msg);
        return;
    }
    TTBView* view = DelayTimerView(unsigned(Msg.wParam));
    // A tick may arrive for a slot that has been emptied; its timer is stopped and nothing else
    // happens.
    if (!view) {
        KillTimer(Msg.hwnd, Msg.wParam);
        return;
    }
    if (Msg.wParam == view->OpenDelayTimer()) {
        // Both delays are stopped before the popups change, since opening replaces what the close
        // delay would have closed.
        StopDelayTimer(view->OpenDelayTimer());
        StopDelayTimer(view->CloseDelayTimer());
        view->ClosePopups();
        if (view->Selected() && view->Selected()->Item()->GetEnabled())
            view->OpenSelectedPopup(false);
    } else if (Msg.wParam == view->CloseDelayTimer()) {
        StopDelayTimer(view->CloseDelayTimer());
        view->ClosePopups();
    }
}

void TMenuLoopRun::HandleMouseMove(const MSG& Msg)
{
    const TPoint point = ScreenPointOf(Msg);
    // Windows also sends WM_MOUSEMOVE when the mouse has not moved, for instance when a window
    // appears under it. Comparing positions keeps such a message from overriding a selection made
    // by keyboard.
    if (point != LastMenuMousePos()) {
        LastMenuMousePos() = point;
        UpdateHint();
    }
    if (TTBItemViewer* target = MouseTarget(point)) {
        const TPoint local = target->ViewerPoint(point);
        target->MouseMoved(local.x, local.y, FLoop);
    }
}

void TMenuLoopRun::HandleButtonDown(const MSG& Msg, bool Double)
{
    Application->CancelHint();
    FLoop.PressedAgain = false;
    FLoop.View->ExcludeViewState(tbvsIgnoreMouseUp);
    const TPoint point = ScreenPointOf(Msg);
    // The selection is updated before MouseTarget is asked, because the target is found through
    // the selected entry.
    UpdateSelections(point, true);
    if (TTBItemViewer* target = MouseTarget(point)) {
        const TPoint local = target->ViewerPoint(point);
        TShiftState shift;
        if (Double)
            shift.Include(ssDouble);
        target->MousePressed(shift, local.x, local.y, FLoop);
        // Remembers the point so that a following mouse move at the same place is not taken for a
        // real move.
        LastMenuMousePos() = point;
    }
}

void TMenuLoopRun::HandleButtonUp(const MSG& Msg)
{
    const TPoint point = ScreenPointOf(Msg);
    // Letting go of the button doesn't select anything in a view that had no selection.
    UpdateSelections(point, false);
    if (TTBItemViewer* target = MouseTarget(point)) {
        const TPoint local = target->ViewerPoint(point);
        target->MouseReleased(local.x, local.y, FLoop);
        return;
    }
    // A release inside an open popup but on no entry keeps the menu up. For the toolbar the loop
    // was started on, it counts as a release outside.
    for (TTBView* view = FLoop.View; view; view = view->OpenView())
        if ((view != FLoop.View || !view->IsToolbarView()) && MouseInWindowOf(view, point))
            return;
    // The flag lets one release pass without closing the menu; the next one outside ends the loop.
    if (FLoop.View->State() & tbvsIgnoreMouseUp)
        FLoop.View->ExcludeViewState(tbvsIgnoreMouseUp);
    else
        FLoop.Done = true;
}

void TMenuLoopRun::HandleWheel(const MSG& Msg)
{
    const TPoint point = ScreenPointOf(Msg);
    if (TTBItemViewer* target = MouseTarget(point)) {
        const TPoint local = target->ViewerPoint(point);
        // The wheel amount is signed and sits in the high word: 0xFF88 becomes -120 through the
        // cast, where an unsigned reading would give 65416.
        target->WheelTurned(int16_t(HIWORD(Msg.wParam)), local.x, local.y, FLoop);
    }
}

// The viewer a mouse message goes to: the one holding the button, else the selected one under
// the mouse, walking down from the loop's view.
TTBItemViewer* TMenuLoopRun::MouseTarget(TPoint ScreenPoint) const
{
    for (TTBView* view = FLoop.View; view; view = view->OpenView())
        if (view->ButtonHeld())
            return view->Selected();
    for (TTBView* view = FLoop.View; view; view = view->OpenView()) {
        if (view->Selected() && view->MouseOverSelected())
            return view->Selected();
        // The mouse is over this window but not on its selected entry, so deeper views are not
        // searched.
        if (MouseInWindowOf(view, ScreenPoint))
            return nullptr;
    }
    return nullptr;
}

void TMenuLoopRun::UpdateSelections(TPoint ScreenPoint, bool AllowNewSelection)
{
    TTBView* deepest = DeepestOpenView(FLoop.View);
    TTBView* heldView = nullptr;
    // The walk goes from the deepest view outwards and overwrites heldView, so the outermost view
    // holding the button wins.
    for (TTBView* view = deepest; view; view = view->ParentView())
        if (view->ButtonHeld())
            heldView = view;
    // Goes from the deepest view outwards, as a popup under the mouse puts its parent's selection
    // back on the entry that opened it. With a held button only the view holding it is updated.
    for (TTBView* view = heldView ? heldView : deepest; view; view = view->ParentView()) {
        TTBItemViewer* oldSelected = view->Selected();
        UpdateSelectionFromPoint(view, &ScreenPoint, AllowNewSelection);
        TTBItemViewer* selected = view->Selected();
        const bool selectedHasSubmenu =
            selected && (selected->Item()->ItemStyle() & ikHasSubmenu) != 0;
        // Nothing to open or close when the mouse is elsewhere, when the selected entry is the
        // open one, or when no popup is open and the entry has none.
        const bool skip = !MouseInWindowOf(view, ScreenPoint) || view->OpenViewer() == selected ||
                          (!view->OpenViewer() && !selectedHasSubmenu);
        if (!skip) {
            if (view->IsToolbarView()) {
                // Coming onto a different toolbar view than the loop's own puts that one in
                // drop-down mode, so its popup opens at once.
                if (view != FLoop.View && !view->ButtonHeld())
                    view->IncludeViewState(tbvsDropDown);
                if (view->State() & tbvsDropDown)
                    view->OpenSelectedPopup(false);
            } else {
                UpdateDelayTimers(view, oldSelected);
            }
        }
        if (heldView)
            break;
    }
}

// In a popup a submenu opens (or closes) only after the menu delay, so that crossing entries on
// the way to an open submenu does not close it.
void TMenuLoopRun::UpdateDelayTimers(TTBView* View, TTBItemViewer* OldSelected)
{
    const int delay = MenuPopupDelay();
    // The first change starts both delays; a later one restarts only the open delay. With a delay
    // of 400 ms and another entry chosen after 300 ms, the old submenu closes at 400 and the new
    // one opens at 700.
    if (!View->OpenDelayTimer()) {
        StopDelayTimer(View->CloseDelayTimer());
        View->CloseDelayTimer() = StartDelayTimer(View, delay);
    } else if (View->Selected() == OldSelected) {
        return;
    }
    StopDelayTimer(View->OpenDelayTimer());
    View->OpenDelayTimer() = StartDelayTimer(View, delay);
}

void TMenuLoopRun::UpdateHint()
{
    // Besides the hint, this is the step that moves the selection along with the mouse and ends
    // keyboard mode.
    UpdateSelections(LastMenuMousePos(), true);
    SetMenuKeyboardUsed(false);
    TTBView* view = DeepestOpenView(FLoop.View);
    TTBItemViewer* selected = view->Selected();
    const bool wantsHint = selected && view->Window() &&
                           ((view->Options() & tbvoptShowAllHints) ||
                            selected->Item()->EffectiveOptions().Contains(tboShowHint));
    if (!wantsHint || ButtonDown()) {
        Application->CancelHint();
        return;
    }
    // The hint is placed over what the window shows now.
    UpdateWindow(view->Window()->Handle());
    Application->HintMouseMessage(view->Window());
}

void TMenuLoopRun::SetApplicationHint()
{
    // The deepest view with a selection supplies the hint, so a popup without one falls back to
    // the entry that opened it. The search stops at the loop's view, and the hint is cleared if
    // nothing is selected.
    for (TTBView* view = DeepestOpenView(FLoop.View); view; view = view->ParentView()) {
        if (TTBItemViewer* selected = view->Selected()) {
            Application->SetHint(GetLongHint(selected->Item()->GetHint()));
            return;
        }
        if (view == FLoop.View)
            break;
    }
    Application->SetHint(QString());
}

void EndLoop(TTBView* View)
{
    View->SetButtonHeld(false);
    View->ExcludeViewState(tbvsLoopRunning);
    EndModalCapture();
    Application->SetHint(QString());
    // Characters that TranslateMessage queued but the loop did not take would otherwise be typed
    // into the focused window.
    PurgeMessages(WM_CHAR, WM_CHAR);
    PurgeMessages(WM_DEADCHAR, WM_DEADCHAR);
    PurgeMessages(WM_SYSCHAR, WM_SYSCHAR);
    PurgeMessages(WM_SYSDEADCHAR, WM_SYSDEADCHAR);
}

} // namespace

void RunMenuLoop(TTBView* View, bool StartWithMouseDown, bool DropDownMode,
                 TTBDeferredAction& Action, bool TrackRightButton, bool SelectFirst)
{
    View->ValidateLayout();
    if (DropDownMode)
        View->IncludeViewState(tbvsDropDown);
    else
        View->ExcludeViewState(tbvsDropDown);
    View->IncludeViewState(tbvsLoopRunning);
    BeginModalCapture(View->Window()->Handle());
    TTBMenuLoop loop;
    loop.View = View;
    loop.Action = &Action;
    // EndLoop runs on both ways out, so an exception doesn't leave the capture or the running flag
    // behind.
    try {
        TMenuLoopRun(loop, TrackRightButton).Run(StartWithMouseDown, SelectFirst);
    } catch (...) {
        EndLoop(View);
        throw;
    }
    EndLoop(View);
}

void EnterModalLoop(TTBView* View, int Options)
{
    // A popup, or a view whose loop is already running, is left alone, so the loop isn't nested on
    // the same view.
    if (View->IsPopup() || (View->State() & tbvsLoopRunning))
        return;
    // Drops the state flags except the one for showing accelerators.
    View->SetState(View->State() & tbvsShowAccels);
    TTBDeferredAction action;
    auto afterLoop = [View] {
        View->ClosePopups();
        TPoint cursor;
        GetCursorPos(&cursor);
        UpdateSelectionFromPoint(View, &cursor, true);
    };
    try {
        RunMenuLoop(View, Options & tbmlStartWithMouseDown, Options & tbmlDropDown, action, false,
                    Options & tbmlSelectFirst);
    } catch (...) {
        afterLoop();
        throw;
    }
    afterLoop();
    View->ShowAccelerators(false);
    View->SetSelected(nullptr);
    // Comes last, when the popups are closed and the selection is cleared, so the action may open
    // windows or a loop of its own. After an exception it is not run.
    RunDeferredAction(action);
}

// Works out which viewer should be selected for a screen point and records whether the mouse is in
// the window. The later steps override the earlier ones: a held button keeps its entry whatever
// lies under the mouse, and leaving a popup can clear the selection.
void UpdateSelectionFromPoint(TTBView* View, const TPoint* ScreenPoint, bool AllowNewSelection)
{
    View->ValidateLayout();
    const bool loopRuns = View->State() & tbvsLoopRunning;
    TTBItemViewer* candidate = View->IsPopup() || loopRuns ? View->Selected() : nullptr;
    // Kept from before the flag changes below, so that the moment of leaving the window can be
    // told from having been outside already.
    const uint8_t oldState = View->State();
    TWinControl* window = View->Window();
    if (ScreenPoint && window && FindDragTarget(*ScreenPoint, true) == window) {
        if (View->IsPopup() || !loopRuns)
            candidate = nullptr;
        View->IncludeViewState(tbvsMouseInWindow);
        if (AllowNewSelection || View->Selected()) {
            const TPoint local = window->ScreenToClient(*ScreenPoint);
            candidate = View->ViewerAt(local);
        }
    } else {
        View->ExcludeViewState(tbvsMouseInWindow);
    }
    if (View->ButtonHeld())
        candidate = View->Selected();
    if (View->IsPopup() && candidate) {
        const bool justLeft = (oldState & tbvsMouseInWindow) &&
                              !(View->State() & tbvsMouseInWindow) && !View->ButtonHeld();
        // On leaving a popup the selection is dropped, unless a popup is open from it and the
        // selected entry has a submenu; the mouse may then be on its way there.
        if (justLeft && (!View->OpenViewer() || !(candidate->Item()->ItemStyle() & ikHasSubmenu)))
            candidate = nullptr;
    }
    if (View->IsPopup() && (View->State() & tbvsMouseInWindow)) {
        if (TTBView* parent = View->ParentView()) {
            // Once the mouse has reached the submenu, the parent's selection returns to the entry
            // that opened it and its delays are stopped. Otherwise an entry crossed on the way
            // could still close this popup.
            if (parent->OpenViewer() && parent->Selected() != parent->OpenViewer())
                parent->SetSelected(parent->OpenViewer());
            StopDelayTimer(parent->OpenDelayTimer());
            StopDelayTimer(parent->CloseDelayTimer());
        }
    }
    View->SetSelected(candidate);
}
