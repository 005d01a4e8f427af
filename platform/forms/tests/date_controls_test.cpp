#include "testing/forms_fixture.h"

#include "platform/forms/date_controls.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDir>
#include <QImage>
#include <QMouseEvent>

namespace {

class DateControlsTest : public ShownFormTest {
protected:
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
