/*
 * Shows a month calendar as a top-level drop-down that moves its date by keys and wheel and asks
 * its pop-up owner to close it. AskOwnerToClose carries these requests: accept for Enter or a
 * release on a date, cancel for Escape, a press outside the client area or a lost focus. On a
 * mouse release the base class runs first, so the clicked date is already set when the owner
 * accepts it.
 */
#include "editors/popup_month_calendar.h"

#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/message_queue.h"

LT_BEGIN_CLASS(TPopupMonthCalendarEh, TMonthCalendar)
LT_END_CLASS

TPopupMonthCalendarEh::TPopupMonthCalendarEh(TComponent* AOwner) : TMonthCalendar(AOwner)
{
    FControlStyle.Include(csReplicatable);
    FTabStop = false;
}

void TPopupMonthCalendarEh::CreateParams(TCreateParams& Params)
{
    TMonthCalendar::CreateParams(Params);
    // A window cannot be both child and pop-up; without a parent it is not clipped to the form.
    Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW;
    Params.WndParent = nullptr;
}

void TPopupMonthCalendarEh::CreateWnd()
{
    TMonthCalendar::CreateWnd();
    TSize size = MinimumSize();
    // The frame takes FBorderWidth on each side, so it is added twice to keep the whole month in
    // the client area.
    SetBounds(FLeft, FTop, size.cx + 2 * FBorderWidth, size.cy + 2 * FBorderWidth);
}

bool TPopupMonthCalendarEh::AskOwnerToClose(bool Accept)
{
    IPopupOwnerEh* owner = PopupOwnerOf(this);
    if (owner)
        owner->CloseUp(Accept);
    // False tells the caller that nobody took the request, so it can pass the message on.
    return owner != nullptr;
}

// The calendar never has the focus: its owner hands it the keys, which move the date here.
int TPopupMonthCalendarEh::DaysOfKey(WORD Key)
{
    switch (Key) {
    case VK_LEFT:
        return -1;
    case VK_RIGHT:
        return 1;
    case VK_UP:
        return -7;
    case VK_DOWN:
        return 7;
    default:
        return 0;
    }
}

void TPopupMonthCalendarEh::KeyDown(WORD& Key, TShiftState Shift)
{
    // Arrows with Shift, Ctrl or Alt go to the base class. Up takes the 15th to the 8th.
    if (const int days = DaysOfKey(Key); days != 0 && Shift.IsEmpty()) {
        SetDate(GetDate() + days);
        Key = 0;
        return;
    }
    TMonthCalendar::KeyDown(Key, Shift);
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
        AskOwnerToClose(Key == VK_RETURN);
        Key = 0;
    }
}

// A release on a date takes it; the title, its buttons and the day names do not.
void TPopupMonthCalendarEh::ReleasedAt(TPoint Point)
{
    if (GetClientRect().Contains(Point) && HitTest(Point) == MCHT_CALENDARDATE)
        AskOwnerToClose(true);
}

bool TPopupMonthCalendarEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // The date moves by a day only if the base class left the wheel unused.
    if (!TMonthCalendar::DoMouseWheelDown(Shift, MousePos))
        SetDate(GetDate() + 1);
    return true;
}

bool TPopupMonthCalendarEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!TMonthCalendar::DoMouseWheelUp(Shift, MousePos))
        SetDate(GetDate() - 1);
    return true;
}

void TPopupMonthCalendarEh::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        TMonthCalendar::Dispatch(Message);
        // Added to the base result; without these flags a dialog would use the arrows, Tab and
        // Enter for its own navigation.
        Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return;
    case CM_WANTSPECIALKEY:
        // Enter and Escape are claimed only if an owner was found; otherwise the base class
        // decides.
        if ((Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) &&
            AskOwnerToClose(Message.WParam == VK_RETURN)) {
            Message.Result = 1;
            return;
        }
        return TMonthCalendar::Dispatch(Message);
    case WM_LBUTTONDOWN: {
        TPoint point = LParamToPoint(Message.LParam);
        TMonthCalendar::Dispatch(Message);
        if (!GetClientRect().Contains(point))
            AskOwnerToClose(false);
        return;
    }
    case WM_LBUTTONUP:
        TMonthCalendar::Dispatch(Message);
        return ReleasedAt(LParamToPoint(Message.LParam));
    case WM_KILLFOCUS: {
        TMonthCalendar::Dispatch(Message);
        TWinControl* next = FindControl(HWND(Message.WParam));
        // Focus moving to a control inside the calendar keeps it open. The cancel is posted so
        // that the focus change finishes before the owner closes the window.
        if (!next || !ContainsControl(next))
            PostMessage(Handle(), CM_DEFERREDCANCELEH, 0, 0);
        return;
    }
    case CM_DEFERREDCANCELEH:
        AskOwnerToClose(false);
        return;
    case WM_NCCALCSIZE:
        return ShrinkClientByBorder(Message, FBorderWidth);
    case WM_NCPAINT:
        return PaintDropDownFrame(HDC(Message.WParam), FWidth, FHeight);
    default:
        TMonthCalendar::Dispatch(Message);
    }
}
