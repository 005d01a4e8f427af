#pragma once
// TPopupMonthCalendarEh: the month calendar that drops down under a date cell. Enter or a click on
// a date takes the date, Esc or a click outside cancels; each asks the owner (IPopupOwnerEh) to
// close it.
#include "editors/drop_down_window.h"
#include "platform/forms/date_controls.h"

class TPopupMonthCalendarEh : public TMonthCalendar {
    LT_DECLARE_CLASS(TPopupMonthCalendarEh)
public:
    explicit TPopupMonthCalendarEh(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

private:
    // The days an arrow key moves the date; 0 for other keys.
    static int DaysOfKey(WORD Key);
    // False when the owner does not take close requests.
    bool AskOwnerToClose(bool Accept);
    void ReleasedAt(TPoint Point);

    int FBorderWidth = 2;
};
