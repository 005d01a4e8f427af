// Floating: the frame a bar floats in, the rules that show and hide a floating bar with its form
// and the application, and the thread hook client that keeps those rules up to date.
#include "platform/forms/screen.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/system_colors.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_dockable_window.h"
#include "toolbars/tb_floating_window_parent.h"
#include "toolbars/tb_skin.h"

#include <atomic>

namespace {
// Frames are named from a process-wide count: an address does not fit the eight digits of the
// name on a 64-bit system, and a count never repeats.
QString NextFloatingFrameName()
{
    static std::atomic<uint32_t> count{0};
    // The count is raised before it is formatted as eight zero-padded hex digits, so the first
    // name ends in 00000001. The atomic increment hands two threads different numbers.
    return QStringLiteral("NBFloatingWindowParent_%1").arg(++count, 8, 16, QLatin1Char('0'));
}

bool FormShown(TCustomForm* Form)
{
    // A form without a window counts as not shown, whatever its visible flag says.
    return Form->HandleAllocated() && Form->GetVisible() && Form->GetWindowState() != wsMinimized;
}
} // namespace

TTBFloatingWindowParent* TTBCustomDockableWindow::CreateFloatingWindowParent()
{
    return new TTBFloatingWindowParent(nullptr);
}

void TTBCustomDockableWindow::SetFloating(bool Value)
{
    if (Value == FFloating)
        return;
    // In the designer a request to float also ends in the parent form, so no floating frame is
    // created there.
    if (!Value || GetComponentState().Contains(csDesigning)) {
        MoveToParentForm();
        return;
    }
    TCustomForm* form = BarParentForm();
    if (!form)
        throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(GetName()));
    // An existing frame is reused as long as it belongs to the same form. A bar whose form has
    // changed gets a new frame.
    if (!FFloatingParent || FFloatingParent->GetParentForm() != form) {
        if (FFloatingParent)
            FFloatingParent->FreeForm();
        // The pointer is cleared before NewFloatingFrame, which can throw. Otherwise a failure
        // would leave it pointing at the frame just given up.
        FFloatingParent = nullptr;
        FFloatingParent = NewFloatingFrame(form);
    }
    SetParent(FFloatingParent);
    SetBounds(0, 0, FWidth, FHeight);
}

TTBFloatingWindowParent* TTBCustomDockableWindow::NewFloatingFrame(TCustomForm* Form)
{
    TTBFloatingWindowParent* frame = CreateFloatingWindowParent();
    try {
        // Until it is returned, the new frame is known only to this method, so a failure in any of
        // these steps has to free it here before the exception goes on.
        frame->SetParentForm(Form);
        frame->SetDockableWindow(this);
        frame->SetName(NextFloatingFrameName());
        frame->SetCaption(GetCaption());
        frame->SetBorderStyle(bsToolWindow);
        frame->SetBounds(FFloatingPosition.x, FFloatingPosition.y, FWidth, FHeight);
        // SetBounds settles the position. The two client size calls then replace the size, so that
        // the inside of the frame matches the bar's client area and the frame's own borders come
        // on top of it.
        frame->SetClientWidth(ClientWidth());
        frame->SetClientHeight(ClientHeight());
        frame->SetShowHint(true);
        frame->SetVisible(true);
    } catch (...) {
        frame->FreeForm();
        throw;
    }
    return frame;
}

void TTBCustomDockableWindow::DoubleClick()
{
    // A bar that is not docked returns to its last dock, or failing that to its default dock. With
    // neither it stays where it is. Row and position are set before SetParent so that they are in
    // place when the bar arrives in the default dock.
    if (!FDocked) {
        if (FLastDock) {
            SetParent(FLastDock);
        } else if (FDefaultDock) {
            FDockRow = 0;
            FDockPos = -8;
            SetParent(FDefaultDock);
        }
        return;
    }
    if (FDockMode == dmCanFloat) {
        SetFloating(true);
        // The remembered floating position may lie outside the monitor area by now. The true
        // argument corrects it only in that case.
        MoveOnScreen(true);
    }
}

void TTBCustomDockableWindow::SetFloatingPosition(TPoint Value)
{
    // The position is stored even while the bar is docked, because NewFloatingFrame places the
    // next frame by it. A frame already in use moves at once and keeps its size.
    FFloatingPosition = Value;
    if (FFloating)
        FFloatingParent->SetBounds(Value.x, Value.y, FFloatingParent->GetWidth(),
                                   FFloatingParent->GetHeight());
}

void TTBCustomDockableWindow::MoveOnScreen(bool OnlyWhenOff)
{
    if (!FFloating)
        return;
    const TRect frame = FFloatingParent->BoundsRect();
    const TRect area = MonitorAreaOfRect(frame, true);
    TRect overlap;
    // Any overlap with the area, however small, is enough to leave the frame alone when
    // OnlyWhenOff is set.
    if (OnlyWhenOff && IntersectRect(&overlap, &frame, &area))
        return;
    // Right and bottom are corrected first, left and top last, so a frame larger than the area
    // keeps its top left corner in view. In an area from 0 to 1000, a frame from 900 to 1200 moves
    // to 700. One that is 1200 wide would get -200 and then ends at 0.
    TPoint place(frame.left, frame.top);
    if (frame.right > area.right)
        place.x = area.right - frame.Width();
    if (frame.bottom > area.bottom)
        place.y = area.bottom - frame.Height();
    if (place.x < area.left)
        place.x = area.left;
    if (place.y < area.top)
        place.y = area.top;
    SetFloatingPosition(place);
}

TPoint TTBCustomDockableWindow::GetFloatingBorderSize() const
{
    if (FResizable)
        return TPoint(GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME));
    return TPoint(GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME));
}

TRect TTBCustomDockableWindow::GetFloatingNCArea() const
{
    const TPoint border = GetFloatingBorderSize();
    // This rectangle holds the thickness of each side, not two corners. With a border of 4 and a
    // caption of 17 the top is 21. The Office XP skin makes that 19 and the bottom 3.
    TRect area(border.x, border.y, border.x, border.y);
    if (FShowCaption)
        area.top += GetSystemMetrics(SM_CYSMCAPTION);
    if (FSkin->GetSkinType() == tbsOfficeXP) {
        area.top -= 2;
        area.bottom -= 1;
    }
    return area;
}

// ---- Showing rules -----------------------------------------------------------------------------

// The form a floating bar shows over: the MDI frame of an MDI child, else the bar's form.
TCustomForm* TTBCustomDockableWindow::ShowingForm() const
{
    TCustomForm* form = BarParentForm();
    if (!form || form->GetFormStyle() != fsMDIChild)
        return form;
    // The MDI frame is found by looking for the form among the children of each MDI form. If none
    // lists it the result is null, which keeps an fmOnTopOfParentForm bar hidden.
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* frame = Screen->Forms(i);
        if (frame->GetFormStyle() != fsMDIForm)
            continue;
        for (int child = 0; child < frame->MDIChildCount(); ++child)
            if (frame->MDIChildren(child) == form)
                return frame;
    }
    return nullptr;
}

bool TTBCustomDockableWindow::IsShowingByRules() const
{
    // A floating bar's frame shows only when the bar may show, so the frame's window cannot tell.
    const bool showing = FFloating ? FVisible && FFloatingParent->GetVisible() : Showing();
    if (!showing || FHideLock > 0)
        return false;
    // The rules below concern floating bars at run time. A docked bar, or one in the designer,
    // needs no more than the checks above.
    if (!FFloating || GetComponentState().Contains(csDesigning))
        return true;
    if (FFloatingMode == fmOnTopOfParentForm) {
        TCustomForm* form = BarParentForm();
        TCustomForm* shower = ShowingForm();
        // For an MDI child these are two different forms, and both must be shown: minimizing
        // either the child or its MDI frame hides the bar.
        if (!form || !shower || !FormShown(form) || !FormShown(shower))
            return false;
    }
    return !FHideWhenInactive || HasActiveWindow();
}

void TTBCustomDockableWindow::UpdateVisibility()
{
    // Only a floating bar that stays visible without an active window can have an inactive
    // caption. The state is kept so that the caption is redrawn on a change and not on every call.
    const bool inactive = FFloating && !FHideWhenInactive && !HasActiveWindow();
    if (inactive != FCaptionInactive) {
        FCaptionInactive = inactive;
        if (FFloating && !GetComponentState().Contains(csDesigning))
            FFloatingParent->RedrawCaption();
    }
    UpdateShowing();
}

// The platform shows the window whenever the control is showing; the rules may hide it even then,
// and a floating bar's frame follows the bar.
void TTBCustomDockableWindow::UpdateShowing()
{
    // The inherited call comes first because it may show the window. The rules are applied to its
    // outcome, so hiding before it could be undone.
    TCustomControl::UpdateShowing();
    const bool show = IsShowingByRules();
    if (FFloating)
        FFloatingParent->ShowForBar(show,
                                    FFloatingMode == fmOnTopOfAllForms ? nullptr : ShowingForm());
    if (!show && HandleAllocated() && IsWindowVisible(FHandle)) {
        ShowWindow(FHandle, SW_HIDE);
        Perform(CM_SHOWINGCHANGED, 0, 0);
    }
}

void TTBCustomDockableWindow::HookProc(TTBHookEvent Event, HWND Wnd, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    // A bar may stop floating while the list is walked: walk a copy.
    const std::vector<TTBCustomDockableWindow*> bars = FloatingBars();
    switch (Event) {
    case tbheActivateApp:
        for (TTBCustomDockableWindow* bar : bars)
            bar->UpdateVisibility();
        return;
    case tbheWindowPosChanged: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Only changes that show, hide or reframe a window can alter the result of the rules.
        // Plain moves and resizes are frequent and are dropped here.
        if (!pos || !(pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)))
            return;
        for (TTBCustomDockableWindow* bar : bars) {
            TCustomForm* form = bar->BarParentForm();
            if (bar->FFloatingMode != fmOnTopOfParentForm || !form || !form->HandleAllocated())
                continue;
            HWND formWnd = form->Handle();
            // The second test catches a window that contains the bar's form, such as the MDI frame
            // around a child form.
            if (formWnd == Wnd || IsChild(Wnd, formWnd))
                bar->UpdateVisibility();
        }
        return;
    }
    case tbheDestroyWindow:
        // Windows destroys owned windows together with their owner, so a floating frame has to let
        // go of an owner window that is going away.
        for (TTBCustomDockableWindow* bar : bars)
            if (bar->FFloatingParent && bar->FFloatingParent->OwnerWindow() == Wnd)
                bar->FFloatingParent->SetOwnerWindow(nullptr);
        return;
    case tbheGetMessage:
        return;
    }
}
