#include "platform/forms/date_controls.h"

#include "platform/forms/control_look.h"
#include "platform/forms/detail/widget_host.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/sounds.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

#include <cmath>

namespace {

// Month and day names in the programs' own language, whatever the machine's locale.
QLocale DateLocale()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

} // namespace

class TDateTimeHost : public TWidgetHost {
public:
    TDateTimeHost(TWinControl* Control, QWidget* Parent)
        : TWidgetHost(Control, Parent), Edit(new QDateTimeEdit(this)) // a Qt child of the host
    {
        Edit->setLocale(DateLocale());
        // The text part covers most of the edit: a click on it is the control's click too.
        AdoptInnerWidget(Edit);
        for (QWidget* child : Edit->findChildren<QWidget*>())
            AdoptInnerWidget(child);
    }
    QWidget* InnerWidget() const override { return Edit; }

    QDateTimeEdit* Edit;
};

class TCalendarHost : public TWidgetHost {
public:
    TCalendarHost(TWinControl* Control, QWidget* Parent)
        : TWidgetHost(Control, Parent), Calendar(new QCalendarWidget(this)) // a Qt child
    {
        Calendar->setLocale(DateLocale());
        Calendar->setFirstDayOfWeek(Qt::Monday);
        Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        AdoptInnerWidget(Calendar);
        for (QWidget* child : Calendar->findChildren<QWidget*>())
            AdoptInnerWidget(child);
    }
    QWidget* InnerWidget() const override { return Calendar; }
    // The day table moves the chosen day on the arrows; the calendar itself ignores them.
    QWidget* KeyTarget() const override
    {
        auto* days = Calendar->findChild<QAbstractItemView*>();
        return days ? static_cast<QWidget*>(days) : Calendar;
    }

    QCalendarWidget* Calendar;
};

namespace {

bool IsPress(UINT Msg)
{
    return Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN || Msg == WM_LBUTTONDOWN ||
           Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN || Msg == WM_LBUTTONDBLCLK;
}

bool IsDateSeparator(QChar Ch)
{
    return QStringLiteral("./,- ").contains(Ch);
}

bool IsInput(const TMessage& Message)
{
    return (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) ||
           (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST);
}

// The arrows move within the date rather than to the next control; true when Message asked.
bool WantsArrows(TMessage& Message)
{
    if (Message.Msg != WM_GETDLGCODE)
        return false;
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return true;
}

// Keys and clicks go to the Qt widget: it does all the editing of a date.
void DeliverInput(TWidgetHost* Host, TWinControl* Control, TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONDOWN && !Control->Focused() && Control->CanFocus())
        Control->SetFocus();
    if (Message.Msg == WM_CHAR)
        return;
    if (Message.Queued && Message.Queued->QtEvent)
        Host->HandleQtEvent(Message.Queued->QtEvent.get());
}

} // namespace

// ---- TDateTimePicker ----------------------------------------------------------------------------

LT_BEGIN_CLASS(TDateTimePicker, TWinControl)
    LT_PROPERTY(Date, GetDate, SetDate)
    LT_PROPERTY_DEFAULT(DateFormat, GetDateFormat, SetDateFormat, dfShort)
    LT_PROPERTY_DEFAULT(Kind, GetKind, SetKind, dtkDate)
    LT_PROPERTY(Time, GetTime, SetTime)
    LT_EVENT(OnChange)
LT_END_CLASS

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner), FDateTime(Now())
{
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    SetBounds(0, 0, 186, 21);
}

TDateTimePicker::~TDateTimePicker()
{
    DestroyHandle();
}

TDateTime TDateTimePicker::GetDate() const
{
    return std::floor(FDateTime);
}
TDateTime TDateTimePicker::GetTime() const
{
    return FDateTime - std::floor(FDateTime);
}

void TDateTimePicker::SetDateTime(TDateTime Value)
{
    FDateTime = Value;
    UpdateWidget();
}

void TDateTimePicker::SetDate(TDateTime Value)
{
    SetDateTime(std::floor(Value) + GetTime());
}

void TDateTimePicker::SetTime(TDateTime Value)
{
    SetDateTime(GetDate() + (Value - std::floor(Value)));
}

void TDateTimePicker::SetKind(TDateTimeKind Value)
{
    FKind = Value;
    UpdateWidget();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value)
{
    FDateFormat = Value;
    UpdateWidget();
}

std::unique_ptr<THostWidget> TDateTimePicker::CreateHostWidget(const TCreateParams& Params,
                                                               QWidget* ParentWidget)
{
    if (!ParentWidget)
        return TWinControl::CreateHostWidget(Params, ParentWidget);
    auto host = std::make_unique<TDateTimeHost>(this, ParentWidget);
    FPickerHost = host.get();
    return host;
}

void TDateTimePicker::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!FPickerHost)
        return;
    QDateTimeEdit* edit = FPickerHost->Edit;
    ApplyWidgetLook(edit, this);
    FPickerHost->PlaceInnerWidget(FInsets);
    UpdateWidget();
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this](const QDateTime& value) {
        if (FSyncing)
            return;
        FDateTime = QDateTimeToDateTime(value);
        if (FOnChange)
            FOnChange(this);
    });
}

void TDateTimePicker::DestroyWnd()
{
    FTyping.reset();
    FPickerHost = nullptr;
    TWinControl::DestroyWnd();
}

void TDateTimePicker::UpdateWidget()
{
    if (!FPickerHost)
        return;
    FSyncing = true;
    QDateTimeEdit* edit = FPickerHost->Edit;
    edit->setCalendarPopup(FKind == dtkDate);
    if (FKind == dtkTime)
        edit->setDisplayFormat(QStringLiteral("H:mm:ss"));
    else
        edit->setDisplayFormat(FDateFormat == dfLong ? QStringLiteral("d MMMM yyyy 'г.'")
                                                     : QStringLiteral("dd.MM.yyyy"));
    // A format of time only pins the edit's dates to the one it holds; a time picker still keeps
    // the date that code gives it, and a date picker that was a time picker must change its date.
    edit->clearMinimumDateTime();
    edit->clearMaximumDateTime();
    edit->setDateTime(DateTimeToQDateTime(FDateTime));
    FSyncing = false;
}

void TDateTimePicker::DefaultHandler(TMessage& Message)
{
    if (!FPickerHost || !IsInput(Message))
        return TWinControl::DefaultHandler(Message);
    if (TypedByHand(Message))
        return;
    if (IsPress(Message.Msg))
        FinishTyping();
    DeliverInput(FPickerHost, this, Message);
    // A click picks the part of the date under it whole, so the digits typed next replace it.
    if (Message.Msg == WM_LBUTTONUP) {
        QDateTimeEdit* edit = FPickerHost->Edit;
        edit->setSelectedSection(edit->currentSection());
    }
}

bool TDateTimePicker::TypesItsOwnDigits() const
{
    return FKind == dtkDate && FDateFormat == dfShort;
}

bool TDateTimePicker::TypedByHand(const TMessage& Message)
{
    if (!TypesItsOwnDigits())
        return false;
    // A key that makes a character waits for its WM_CHAR.
    if (Message.Msg == WM_KEYDOWN && MakesCharacter(KeptKeyEvent(Message)))
        return true;
    if (Message.Msg != WM_CHAR)
        return false;
    const QChar ch(char16_t(Message.WParam));
    if (ch == u'\r')
        FinishTyping();
    else if (ch.isDigit() || IsDateSeparator(ch))
        TypeCharacter(ch);
    else if (ch.unicode() >= 32)
        MessageBeep(0);
    return true;
}

void TDateTimePicker::TypeCharacter(QChar Ch)
{
    if (!FTyping) {
        FBeforeTyping = FDateTime;
        FTyping.emplace(FPickerHost->Edit->text(), FPickerHost->Edit->currentSectionIndex());
    }
    const int part = FTyping->Part();
    if (Ch.isDigit() ? FTyping->TypeDigit(Ch) : FTyping->TypeSeparator())
        return FinishTyping();
    // A completed part takes effect at once when it makes a date.
    const QDate date = FTyping->Date();
    if (FTyping->Part() != part && date.isValid())
        ChooseDate(QDateTimeToDateTime(date.startOfDay()) + GetTime());
    ShowTyping();
}

void TDateTimePicker::FinishTyping()
{
    if (!FTyping)
        return;
    const TTypedDate typed = *FTyping;
    FTyping.reset();
    const QDate date = typed.Date();
    ChooseDate(date.isValid() ? QDateTimeToDateTime(date.startOfDay()) + GetTime() : FBeforeTyping);
    QDateTimeEdit* edit = FPickerHost->Edit;
    ShowText(edit->dateTime().toString(edit->displayFormat()), 0, 0);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("Даты %1 не существует").arg(typed.Text()));
}

void TDateTimePicker::ShowTyping()
{
    ShowText(FTyping->Text(), FTyping->PartStart(), FTyping->PartWidth());
}

// The text goes to the widget's line as it stands: neither the widget nor its validator may read
// it as a date of their own (they would make 30.02 into 28.02).
void TDateTimePicker::ShowText(const QString& Text, int SelStart, int SelLength)
{
    auto* line = FPickerHost->Edit->findChild<QLineEdit*>();
    if (!line)
        return;
    const QSignalBlocker blocker(line);
    const QValidator* validator = line->validator();
    line->setValidator(nullptr);
    line->setText(Text);
    line->setSelection(SelStart, SelLength);
    line->setValidator(validator);
}

void TDateTimePicker::ChooseDate(TDateTime Value)
{
    if (Value == FDateTime)
        return;
    SetDateTime(Value);
    if (FOnChange)
        FOnChange(this);
}

void TDateTimePicker::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_EXIT)
        FinishTyping();
    if (!WantsArrows(Message))
        TWinControl::Dispatch(Message);
}

// ---- TMonthCalendar -----------------------------------------------------------------------------

LT_BEGIN_CLASS(TMonthCalendar, TWinControl)
    LT_PROPERTY(Date, GetDate, SetDate)
LT_END_CLASS

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TWinControl(AOwner), FDate(::Date())
{
    FTabStop = true;
    // OnClick tells of a day chosen, by mouse or keys; a press itself would make a second one.
    FControlStyle.Exclude(csClickEvents);
    SetBounds(0, 0, 191, 154);
}

TMonthCalendar::~TMonthCalendar()
{
    DestroyHandle();
}

void TMonthCalendar::SetDate(TDateTime Value)
{
    FDate = std::floor(Value);
    if (!FCalendarHost)
        return;
    FSyncing = true;
    FCalendarHost->Calendar->setSelectedDate(DateTimeToQDate(FDate));
    FSyncing = false;
}

std::unique_ptr<THostWidget> TMonthCalendar::CreateHostWidget(const TCreateParams& Params,
                                                              QWidget* ParentWidget)
{
    auto host = std::make_unique<TCalendarHost>(this, ParentWidget);
    if (!ParentWidget) {
        // A calendar of its own window (a drop-down) is the kind of window its style asks for.
        std::unique_ptr<THostWidget> plain = TWinControl::CreateHostWidget(Params, nullptr);
        host->setWindowFlags(plain->windowFlags());
        host->setAttribute(Qt::WA_ShowWithoutActivating,
                           plain->testAttribute(Qt::WA_ShowWithoutActivating));
    }
    FCalendarHost = host.get();
    return host;
}

int TMonthCalendar::HitTest(TPoint Point) const
{
    if (!FCalendarHost)
        return MCHT_NOWHERE;
    QCalendarWidget* calendar = FCalendarHost->Calendar;
    QPoint at =
        calendar->mapFrom(FCalendarHost, QPoint(Point.x + FInsets.left, Point.y + FInsets.top));
    if (!calendar->rect().contains(at))
        return MCHT_NOWHERE;
    auto* view = calendar->findChild<QTableView*>();
    if (!view || !view->geometry().contains(at)) {
        QWidget* child = calendar->childAt(at);
        if (child && child->objectName() == QStringLiteral("qt_calendar_nextmonth"))
            return MCHT_TITLEBTNNEXT;
        if (child && child->objectName() == QStringLiteral("qt_calendar_prevmonth"))
            return MCHT_TITLEBTNPREV;
        return MCHT_TITLE;
    }
    QModelIndex index = view->indexAt(view->viewport()->mapFrom(calendar, at));
    if (!index.isValid())
        return MCHT_CALENDAR;
    // The first row names the days of the week.
    return index.row() == 0 ? MCHT_CALENDARDAY : MCHT_CALENDARDATE;
}

TSize TMonthCalendar::MinimumSize() const
{
    if (!FCalendarHost)
        return TSize{0, 0};
    QSize size = FCalendarHost->Calendar->minimumSizeHint();
    return TSize{size.width(), size.height()};
}

void TMonthCalendar::CreateWnd()
{
    TWinControl::CreateWnd();
    if (!FCalendarHost)
        return;
    QCalendarWidget* calendar = FCalendarHost->Calendar;
    ApplyWidgetLook(calendar, this);
    // The rows share the height there is rather than keeping a height of their own, so the
    // whole month fits the classic size.
    if (auto* days = calendar->findChild<QTableView*>()) {
        days->verticalHeader()->setMinimumSectionSize(0);
        days->horizontalHeader()->setMinimumSectionSize(0);
    }
    FCalendarHost->PlaceInnerWidget(FInsets);
    SetDate(FDate);
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, calendar, [this] {
        if (FSyncing)
            return;
        FDate = QDateTimeToDateTime(FCalendarHost->Calendar->selectedDate().startOfDay());
        Click();
    });
}

void TMonthCalendar::DestroyWnd()
{
    FCalendarHost = nullptr;
    TWinControl::DestroyWnd();
}

void TMonthCalendar::DefaultHandler(TMessage& Message)
{
    if (FCalendarHost && IsInput(Message))
        return DeliverInput(FCalendarHost, this, Message);
    TWinControl::DefaultHandler(Message);
}

void TMonthCalendar::Dispatch(TMessage& Message)
{
    if (!WantsArrows(Message))
        TWinControl::Dispatch(Message);
}
