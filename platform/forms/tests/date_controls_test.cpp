#include "testing/forms_fixture.h"

#include "platform/forms/date_controls.h"
#include "platform/forms/edits.h"
#include "testing/beep_counter.h"
#include "testing/qstring_print.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

class DateControlsTest : public ShownFormTest {
protected:
    // The keys go where the focus is, whichever window the system gave them to.
    void TypeKeys(const QString& Text) { TypeText(Form->Host(), Text); }
    // A picker of 15 February 2026 under an edit that holds the focus.
    TDateTimePicker* PickerBelowAFocusedEdit()
    {
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 10, 100, 21);
        auto* picker = new TDateTimePicker(Form.get());
        picker->SetParent(Form.get());
        picker->SetBounds(10, 50, 186, 21);
        picker->SetDate(EncodeDate(2026, 2, 15));
        picker->FOnChange = [this](TObject*) { ++Changes; };
        Pump();
        Edit->SetFocus();
        Pump();
        TypeKeys(QStringLiteral("0.25"));
        return picker;
    }
    static QString Shown(TDateTimePicker* Picker)
    {
        return Picker->Host()->findChild<QDateTimeEdit*>()->findChild<QLineEdit*>()->text();
    }
    // Where a part of the picker's date shows.
    static QPoint PartAt(int Part) { return QPoint(8 + Part * 22, 10); }

    TEdit* Edit = nullptr;
    int Changes = 0;

    void Press(TWinControl* Control, int Key)
    {
        Control->SetFocus();
        TypeKey(Control->Host(), Key, QString());
        Pump();
    }
};

TEST_F(DateControlsTest, PickerShowsItsKindAndFormatAndReportsOnlyTheUsersChanges)
{
    auto* picker = new TDateTimePicker(Form.get());
    picker->SetParent(Form.get());
    picker->SetDateTime(45323.5); // 1 February 2024, noon
    int changes = 0;
    picker->FOnChange = [&](TObject*) { ++changes; };
    Pump();
    auto* edit = picker->Host()->findChild<QDateTimeEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("01.02.2024"));
    picker->SetDateFormat(dfLong);
    EXPECT_EQ(edit->text(), QStringLiteral("1 февраля 2024 г."));
    picker->SetKind(dtkTime);
    EXPECT_EQ(edit->text(), QStringLiteral("12:00:00"));
    picker->SetTime(0.75);
    EXPECT_DOUBLE_EQ(picker->GetDateTime(), 45323.75);
    EXPECT_EQ(changes, 0);

    // A time picker keeps the date that code gives it.
    picker->SetDate(45400);
    EXPECT_EQ(edit->date(), QDate(2024, 4, 18));

    // Up on the day, once the picker is a date picker again, moves to the next day.
    picker->SetKind(dtkDate);
    picker->SetDateFormat(dfShort);
    Press(picker, Qt::Key_Home);
    Press(picker, Qt::Key_Up);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(picker->GetDateTime(), 45401.75);
}

// A click on the text of a picker focuses it and picks the part under it; the digits typed then
// edit the date, never the control that had the focus.
TEST_F(DateControlsTest, AClickIntoThePickerFocusesItAndTheTypedDigitsMakeTheDate)
{
    TDateTimePicker* picker = PickerBelowAFocusedEdit();
    ClickDeepestAt(picker->Host(), PartAt(0));
    EXPECT_TRUE(picker->Focused());
    // A day the month shown has not is shown as typed, but no date yet; the month typed next
    // makes it one, which takes effect before the year is typed.
    TypeKeys(QStringLiteral("31"));
    EXPECT_EQ(Shown(picker), QStringLiteral("31.02.2026"));
    EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(2026, 2, 15));
    TypeKeys(QStringLiteral("03"));
    EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(2026, 3, 31));
    TypeKeys(QStringLiteral("2026"));
    EXPECT_EQ(Edit->GetText(), QStringLiteral("0.25"));
    EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(2026, 3, 31));
    EXPECT_EQ(Shown(picker), QStringLiteral("31.03.2026"));
    EXPECT_GT(Changes, 0);

    // A separator ends a part early; a day from 4 and a month from 2 end by themselves.
    const std::pair<const char*, TDateTime> cases[] = {
        {"1.3.2025", EncodeDate(2025, 3, 1)},
        {"47.2024", EncodeDate(2024, 7, 4)},
        {"0512.2026", EncodeDate(2026, 12, 5)},
    };
    for (const auto& [typed, date] : cases) {
        SCOPED_TRACE(typed);
        ClickDeepestAt(picker->Host(), PartAt(0));
        TypeKeys(QString::fromLatin1(typed));
        EXPECT_DOUBLE_EQ(picker->GetDate(), date);
    }
    // The year alone, from a click on it.
    ClickDeepestAt(picker->Host(), PartAt(2));
    TypeKeys(QStringLiteral("2023"));
    EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(2023, 12, 5));
    EXPECT_TRUE(Errors.empty());
}

// A year typed with one or two digits falls in the century window of the date settings, whether
// a separator, Enter or leaving the picker ends it; the picker shows the date it holds.
TEST_F(DateControlsTest, AShortYearFallsInTheCenturyWindowAndIsShownAsHeld)
{
    TDateTimePicker* picker = PickerBelowAFocusedEdit();
    const int window = FormatSettings.TwoDigitYearCenturyWindow;
    FormatSettings.TwoDigitYearCenturyWindow = 50;
    // The one year of the hundred from 50 years back that ends in the two digits.
    const auto windowed = [](int Year) {
        const int now = QDate::currentDate().year();
        for (int year = now - 50;; ++year)
            if (year % 100 == Year)
                return year;
    };
    const auto text = [](TDateTime Date) {
        return DateTimeToQDateTime(Date).date().toString(QStringLiteral("dd.MM.yyyy"));
    };
    const struct {
        const char* Typed;
        const char* End; // nullptr: the focus leaves
        TDateTime Date;
    } cases[] = {
        {"1.1.25", "\r", EncodeDate(windowed(25), 1, 1)},
        {"2.3.6", ".", EncodeDate(windowed(6), 3, 2)},
        {"4.5.99", nullptr, EncodeDate(windowed(99), 5, 4)},
        {"6.7.1999", "", EncodeDate(1999, 7, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        ClickDeepestAt(picker->Host(), PartAt(0));
        TypeKeys(QString::fromLatin1(c.Typed) + QString::fromLatin1(c.End ? c.End : ""));
        if (!c.End)
            ClickDeepestAt(Edit->Host(), QPoint(5, 10));
        EXPECT_DOUBLE_EQ(picker->GetDate(), c.Date);
        EXPECT_EQ(Shown(picker), text(c.Date));
    }
    // The year part clicked and a digit typed before the focus leaves.
    ClickDeepestAt(picker->Host(), PartAt(2));
    TypeKeys(QStringLiteral("6"));
    ClickDeepestAt(Edit->Host(), QPoint(5, 10));
    EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(windowed(6), 7, 6));
    // A year of three or four digits is taken as typed; a date before the picker's first one is
    // refused.
    const std::pair<const char*, const char*> refused[] = {
        {"025\r", "Даты 06.07.0025 не существует."},
        {"1600", "Даты 06.07.1600 не существует."},
    };
    for (const auto& [typed, message] : refused) {
        SCOPED_TRACE(typed);
        ClickDeepestAt(picker->Host(), PartAt(2));
        TypeKeys(QString::fromLatin1(typed));
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_EQ(Errors[0], QString::fromUtf8(message));
        Errors.clear();
        EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(windowed(6), 7, 6));
    }
    ClickDeepestAt(picker->Host(), PartAt(2));
    TypeKeys(QStringLiteral("1950"));
    EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(1950, 7, 6));
    EXPECT_EQ(Shown(picker), QStringLiteral("06.07.1950"));
    FormatSettings.TwoDigitYearCenturyWindow = window;
}

// An impossible date is never passed on: the picker says so and keeps the date it had, whether
// the whole date was typed or the focus leaves with it half typed.
TEST_F(DateControlsTest, AnImpossibleDateIsRefusedWithAMessageAndTheDateStays)
{
    TDateTimePicker* picker = PickerBelowAFocusedEdit();
    TScopedBeepCounter beeps;
    ClickDeepestAt(picker->Host(), PartAt(0));
    TypeKeys(QStringLiteral("31022026"));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], QStringLiteral("Даты 31.02.2026 не существует."));
    EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(2026, 2, 15));
    EXPECT_EQ(Shown(picker), QStringLiteral("15.02.2026"));

    ClickDeepestAt(picker->Host(), PartAt(0));
    TypeKeys(QStringLiteral("30"));
    EXPECT_EQ(Shown(picker), QStringLiteral("30.02.2026"));
    ClickDeepestAt(Edit->Host(), QPoint(5, 10));
    ASSERT_EQ(Errors.size(), 2u);
    EXPECT_EQ(Errors[1], QStringLiteral("Даты 30.02.2026 не существует."));
    EXPECT_TRUE(picker->Focused()) << "the picker keeps the focus for a date that exists";
    EXPECT_DOUBLE_EQ(picker->GetDate(), EncodeDate(2026, 2, 15));
    EXPECT_EQ(Shown(picker), QStringLiteral("15.02.2026"));

    // A letter is no part of a date.
    TypeKeys(QStringLiteral("x"));
    EXPECT_EQ(beeps.Take(), 1);
    EXPECT_EQ(Edit->GetText(), QStringLiteral("0.25"));
}

TEST_F(DateControlsTest, CalendarKeepsWholeDaysAndClicksOnTheUsersChoice)
{
    auto* calendar = new TMonthCalendar(Form.get());
    calendar->SetBounds(10, 10, 220, 160);
    calendar->SetParent(Form.get());
    int clicks = 0;
    calendar->FOnClick = [&](TObject*) { ++clicks; };
    calendar->SetDate(45323.7);
    Pump();
    EXPECT_DOUBLE_EQ(calendar->GetDate(), 45323);
    auto* widget = calendar->Host()->findChild<QCalendarWidget*>();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->selectedDate(), QDate(2024, 2, 1));
    EXPECT_EQ(clicks, 0);
    Press(calendar, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(calendar->GetDate(), 45324);
    EXPECT_EQ(clicks, 1);

    // A click on the 15th of the month shown.
    auto* days = widget->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    QModelIndex fifteenth;
    for (int row = 0; row < days->model()->rowCount() && !fifteenth.isValid(); ++row)
        for (int col = 0; col < days->model()->columnCount(); ++col) {
            QModelIndex index = days->model()->index(row, col);
            if (row > 0 && index.data().toString() == QStringLiteral("15")) {
                fifteenth = index;
                break;
            }
        }
    ASSERT_TRUE(fifteenth.isValid());
    QPoint inDays = days->visualRect(fifteenth).center();
    QPoint global = days->viewport()->mapToGlobal(inDays);
    QPointF local = Form->Host()->mapFromGlobal(QPointF(global));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, local, QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Form->Host(), &event);
        Pump();
    }
    EXPECT_DOUBLE_EQ(calendar->GetDate(), 45337);
    EXPECT_EQ(clicks, 2);
}

TEST_F(DateControlsTest, CalendarShowsAllSixWeeksAtItsClassicSize)
{
    auto* calendar = new TMonthCalendar(Form.get());
    calendar->SetBounds(10, 10, 200, 136);
    calendar->SetParent(Form.get());
    // September 2024 starts on a Sunday: its weeks fill all six rows.
    calendar->SetDate(EncodeDate(2024, 9, 15));
    Pump();
    auto* widget = calendar->Host()->findChild<QCalendarWidget*>();
    auto* days = widget->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    QImage image = calendar->Host()->grab().toImage();
    image.save(QDir::temp().filePath(QStringLiteral("lt5192-month-calendar.png")));
    QAbstractItemModel* model = days->model();
    ASSERT_EQ(model->rowCount(), 7);
    QRect visible = days->viewport()->rect();
    for (int row = 0; row < model->rowCount(); ++row) {
        QRect cell = days->visualRect(model->index(row, model->columnCount() - 1));
        EXPECT_TRUE(visible.contains(cell)) << row;
        EXPECT_GE(cell.height(), 12) << row;
    }
    EXPECT_LE(widget->geometry().bottom(), calendar->Host()->height());
}

} // namespace
