#pragma once
// Date controls shown by real Qt widgets: TDateTimePicker (a date or a time, edited in place or
// picked from a drop-down calendar) and TMonthCalendar. Values are TDateTime; changes the user
// makes fire OnChange / OnClick, values set by code do not.
#include "platform/forms/typed_date.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/date_time.h"

#include <optional>

class TDateTimeHost;
class TCalendarHost;

enum TDateTimeKind { dtkDate, dtkTime };
LT_REGISTER_ENUM(TDateTimeKind, dtkDate, dtkTime);
enum TDTDateFormat { dfShort, dfLong };
LT_REGISTER_ENUM(TDTDateFormat, dfShort, dfLong);

class TDateTimePicker : public TWinControl {
    LT_DECLARE_CLASS(TDateTimePicker)
public:
    explicit TDateTimePicker(TComponent* AOwner);
    ~TDateTimePicker() override;

    TDateTime GetDateTime() const { return FDateTime; }
    void SetDateTime(TDateTime Value);
    // The whole days of DateTime, and its fraction.
    TDateTime GetDate() const;
    void SetDate(TDateTime Value);
    TDateTime GetTime() const;
    void SetTime(TDateTime Value);
    TDateTimeKind GetKind() const { return FKind; }
    void SetKind(TDateTimeKind Value);
    TDTDateFormat GetDateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat Value);

    TNotifyEvent FOnChange;

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

protected:
    std::unique_ptr<THostWidget> CreateHostWidget(const TCreateParams& Params,
                                                  QWidget* ParentWidget) override;
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    void UpdateWidget();
    // A short date takes its typed digits part by part here rather than in the Qt widget, whose
    // day cannot pass the days of the month shown: 31 typed over February became 03.
    bool TypesItsOwnDigits() const;
    // True when Message was a typed character, handled.
    bool TypedByHand(const TMessage& Message);
    void TypeCharacter(QChar Ch);
    // Takes the typed date when it is a date; otherwise puts back the date from before the typing
    // and raises an error naming the impossible one.
    void FinishTyping();
    void ShowTyping();
    void ShowText(const QString& Text, int SelStart, int SelLength);
    // The date the user chose: shown and reported through OnChange.
    void ChooseDate(TDateTime Value);

    TDateTimeHost* FPickerHost = nullptr;
    TDateTime FDateTime = 0;
    TDateTimeKind FKind = dtkDate;
    TDTDateFormat FDateFormat = dfShort;
    bool FSyncing = false;
    std::optional<TTypedDate> FTyping;
    TDateTime FBeforeTyping = 0;
};

// What lies under a point of a month calendar (the classic hit-test codes).
enum : int {
    MCHT_NOWHERE = 0x00000000,
    MCHT_TITLEBTNNEXT = 0x01010003,
    MCHT_TITLEBTNPREV = 0x02010003,
    MCHT_TITLE = 0x00010000,
    MCHT_CALENDAR = 0x00020000,
    MCHT_CALENDARDATE = 0x00020001,
    MCHT_CALENDARDAY = 0x00020002,
};

class TMonthCalendar : public TWinControl {
    LT_DECLARE_CLASS(TMonthCalendar)
public:
    explicit TMonthCalendar(TComponent* AOwner);
    ~TMonthCalendar() override;

    TDateTime GetDate() const { return FDate; }
    void SetDate(TDateTime Value);
    // The part of the calendar at a client point: a date, a day name, the title or its buttons.
    int HitTest(TPoint Point) const;
    // The smallest client size that shows a whole month.
    TSize MinimumSize() const;

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

protected:
    std::unique_ptr<THostWidget> CreateHostWidget(const TCreateParams& Params,
                                                  QWidget* ParentWidget) override;
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    TCalendarHost* FCalendarHost = nullptr;
    TDateTime FDate = 0;
    bool FSyncing = false;
};
