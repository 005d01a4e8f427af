/*
 * Turns mouse messages into clicks, menu presses and repeated clicks. MouseDown decides the kind
 * of press: a menu press or a repeating button clicks at once, while an ordinary press sets
 * FTracking and clicks in MouseUp if released inside. MouseMove keeps the pressed look in step and
 * wakes a repeat timer that RepeatTick has stopped. Event handlers may destroy the button, so
 * MouseDown, RepeatTick and MouseUp hold a copy of FAlive to find out.
 */
#include "components/toolbar_button.h"

#include "platform/forms/application.h"
#include "platform/winapi/handles.h"

bool TabcToolbarButton::InArrowSegment(int X) const
{
    // At width 40 and arrow width 9 the segment starts at 29, where Paint puts its edge.
    return FDropdownCombo && X >= GetWidth() - FDropdownArrowWidth - 2;
}

void TabcToolbarButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    BecomeHot();
    if (!FTracking)
        return;
    const bool inside = X >= 0 && Y >= 0 && X < GetWidth() && Y < GetHeight() &&
                        !(FDropdownCombo && InArrowSegment(X));
    // Re-enabling a running timer would start its period again.
    if (inside && FRepeatTimer && !FRepeatTimer->GetEnabled())
        FRepeatTimer->SetEnabled(true);
    const int state = FDown ? tbsDown : inside ? tbsPressed : tbsUp;
    if (state != FState) {
        FState = state;
        RedrawButton();
    }
}

void TabcToolbarButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!GetEnabled()) {
        TGraphicControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    MouseEnter();
    if (Button != mbLeft) {
        TGraphicControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    // A combo button opens its menu from the arrow segment only, other buttons with a menu from
    // anywhere.
    FMenuPress = HasDropdown() && !(FDropdownCombo && X < GetWidth() - FDropdownArrowWidth - 2);
    if (!FDown) {
        FState = tbsPressed;
        RedrawButton();
    } else if (FAllowAllUp) {
        RedrawButton();
    }
    // Untracked, a menu press gets no second click from MouseUp.
    if (!FMenuPress)
        FTracking = true;
    auto alive = FAlive;
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (!*alive)
        return;
    if (FMenuPress) {
        Click();
    } else if (FRepeating) {
        Click();
        if (!*alive)
            return;
        if (!FRepeatTimer) {
            FRepeatTimer = new TTimer(this);
            FRepeatTimer->SetOnTimer([this](TObject*) { RepeatTick(); });
        }
        // The first click came with the press; with the defaults of 400 and 100 the next ones come
        // at about 400, 500 and 600 ms.
        FRepeatTimer->SetInterval(UINT(FRepeatDelay));
        FRepeatTimer->SetEnabled(true);
    }
    if (*alive)
        FMenuPress = false;
}

void TabcToolbarButton::RepeatTick()
{
    auto alive = FAlive;
    FInRepeatTick = true;
    FRepeatTimer->SetInterval(UINT(FRepeatInterval));
    TPoint p = ScreenToClient([] {
        TPoint cursor;
        GetCursorPos(&cursor);
        return cursor;
    }());
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < GetWidth() && p.y < GetHeight();
    // Otherwise the timer is only stopped, so that MouseMove can start it again once the cursor is
    // back inside.
    if (FRepeating && FTracking && GetCaptureControl() == this && inside)
        Click();
    else
        FRepeatTimer->SetEnabled(false);
    if (*alive)
        FInRepeatTick = false;
}

void TabcToolbarButton::FreeRepeatTimer()
{
    if (!FRepeatTimer)
        return;
    FRepeatTimer->SetEnabled(false);
    if (FInRepeatTick) {
        // Never inside its own tick: the timer goes at the next idle moment.
        RemoveComponent(FRepeatTimer);
        // RemoveComponent has ended the button's ownership, so the button's own destruction
        // doesn't free the timer as well.
        Application->ReleaseLater(FRepeatTimer);
    } else {
        delete FRepeatTimer;
    }
    FRepeatTimer = nullptr;
}

void TabcToolbarButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FreeRepeatTimer();
    if (Button == mbRight && GetEnabled()) {
        FTracking = false;
        MouseLeave();
    }
    auto alive = FAlive;
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!*alive || Button != mbLeft || !FTracking)
        return;
    FTracking = false;
    const bool inside = X >= 0 && Y >= 0 && X < GetWidth() && Y < GetHeight();
    // A repeating button has had its clicks during the press.
    if (!inside || FRepeating)
        MouseLeave();
    else
        Click();
}

void TabcToolbarButton::DblClick()
{
    if (FDown)
        TGraphicControl::DblClick();
}
