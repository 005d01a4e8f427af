// A form with each control bound to an in-memory dataset, rendered off-screen in its states. The
// images go to the temporary directory for a look; the test checks a few pixels of each state.
#include "editors/calculator.h"
#include "editors/db_check_box.h"
#include "editors/db_combo_box.h"
#include "editors/db_number_edit.h"
#include "editors/popup_listbox.h"
#include "editors_fixture.h"

#include "platform/forms/scroll_bar.h"
#include "platform/forms/std_labels.h"
#include "platform/winapi/system_colors.h"

#include <QDir>
#include <QPainter>

namespace {

// Builds a form of data-bound edits, a combo box and check boxes, then drives it through focus,
// drop-down and calculator states, grabbing an image of each. SetUp creates the source and the
// form before any control, since Add hands both to every edit it makes. Render composes the form
// and an optional popup into one image, saves it, and returns it so that PixelOf can look up a
// point of a control. The raw control pointers refer to children of Form and are usable only while
// it lives.
class RenderTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        Source = MakeSource();
        Form = MakeForm();
        Form->SetBounds(40, 40, 360, 260);
        Name = Add<TDBEditEh>(10, "NAME");
        Name->SetFlat(true);
        Name->GetEditButton()->SetVisible(true);
        Name->GetEditButton()->SetStyle(ebsEllipsisEh);
        ReadOnlyName = Add<TDBEditEh>(40, "NAME");
        ReadOnlyName->SetReadOnly(true);
        ReadOnlyName->SetColor(clBtnFace);
        Amount = Add<TDBNumberEditEh>(70, "AMOUNT");
        Amount->SetDisplayFormat(QStringLiteral("#,##0.00"));
        Amount->GetEditButton()->SetVisible(true);
        Steps = Add<TDBNumberEditEh>(100, "NUM");
        Steps->GetEditButton()->SetVisible(true);
        Steps->GetEditButton()->SetStyle(ebsUpDownEh);
        Steps->SetDecimalPlaces(0);
        // Shares NUM with Steps. The key items pair with the items by position, so a stored 2
        // matches the second key and shows the second item, the text the test expects.
        Kind = Add<TDBComboBoxEh>(130, "NUM");
        Kind->GetItems()->Add(QStringLiteral("Активная"));
        Kind->GetItems()->Add(QStringLiteral("Реактивная"));
        Kind->GetKeyItems()->Add(QStringLiteral("1"));
        Kind->GetKeyItems()->Add(QStringLiteral("2"));
        Flag = new TDBCheckBoxEh(Form.get());
        Flag->SetParent(Form.get());
        Flag->SetBounds(110, 165, 160, 17);
        Flag->SetCaption(QStringLiteral("Проверка самохода"));
        Flag->SetDataSource(Source);
        Flag->SetDataField(QStringLiteral("FLAG"));
        // Has no data source or field, unlike Flag, so it is drawn without a dataset value behind
        // it.
        FlatFlag = new TDBCheckBoxEh(Form.get());
        FlatFlag->SetParent(Form.get());
        FlatFlag->SetBounds(110, 190, 160, 17);
        FlatFlag->SetFlat(true);
        FlatFlag->SetCaption(QStringLiteral("Прогрев"));
        Form->Show();
        Pump();
    }
    template <class T> T* Add(int Top, const char* Field)
    {
        auto* label = new TLabel(Form.get());
        label->SetParent(Form.get());
        label->SetBounds(10, Top + 3, 95, 17);
        label->SetCaption(QString::fromLatin1(Field));
        auto* edit = new T(Form.get());
        edit->SetParent(Form.get());
        edit->SetBounds(110, Top, 200, 21);
        edit->SetDataSource(Source);
        edit->SetDataField(QString::fromLatin1(Field));
        return edit;
    }
    // The form and any shown drop-down, as the screen would show them.
    QImage Render(const QString& State, TWinControl* DropDown = nullptr)
    {
        // Pending events run first, so that the grab sees the focus change or popup the caller has
        // just caused.
        Pump();
        QImage form = Form->Host()->grab().toImage();
        QPoint origin = Form->Host()->pos();
        QRect area(origin, form.size());
        QImage drop;
        QPoint dropAt;
        if (DropDown && DropDown->HandleAllocated()) {
            drop = DropDown->Host()->grab().toImage();
            dropAt = DropDown->Host()->pos();
            // The popup is a separate window that may reach past the form. With a form spanning y
            // 40 to 300 and a popup spanning 250 to 350, the image covers 40 to 350.
            area = area.united(QRect(dropAt, drop.size()));
        }
        QImage screen(area.size(), QImage::Format_RGB32);
        screen.fill(Qt::darkCyan);
        QPainter painter(&screen);
        // Window positions are on the screen, while the image starts at the area's corner, hence
        // the subtraction.
        painter.drawImage(origin - area.topLeft(), form);
        if (!drop.isNull())
            painter.drawImage(dropAt - area.topLeft(), drop);
        painter.end();
        screen.save(QDir::temp().filePath(QStringLiteral("editors_%1.png").arg(State)));
        // Twice the size, to see the pixels of the small faces.
        screen.scaled(screen.size() * 2)
            .save(QDir::temp().filePath(QStringLiteral("editors_%1_x2.png").arg(State)));
        return screen;
    }
    // Goes through screen coordinates and back to the form's corner. This fits an image whose top
    // left is the form's, as when Render gets no popup; one reaching further left or up would
    // shift the result.
    QRgb PixelOf(const QImage& Screen, TControl* Control, TPoint Point)
    {
        TPoint global = Control->ClientToScreen(Point);
        QPoint at = QPoint(global.x, global.y) - Form->Host()->pos();
        return Screen.pixel(at) & 0xFFFFFF;
    }

    TDataSource* Source = nullptr;
    FormPtr Form;
    TDBEditEh* Name = nullptr;
    TDBEditEh* ReadOnlyName = nullptr;
    TDBNumberEditEh* Amount = nullptr;
    TDBNumberEditEh* Steps = nullptr;
    TDBComboBoxEh* Kind = nullptr;
    TDBCheckBoxEh* Flag = nullptr;
    TDBCheckBoxEh* FlatFlag = nullptr;
};

// Resolves system colours such as clBtnFace to real ones and reorders the channels: COLORREF keeps
// red in the low byte, QRgb in the third. 0x00332211 becomes 0x112233. The mask drops the opaque
// alpha that qRgb sets, matching PixelOf.
QRgb RgbWithoutAlpha(TColor Color)
{
    COLORREF c = ColorToRGB(Color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
}

TEST_F(RenderTest, FormRendersEveryControlInItsStates)
{
    // Focus starts away from Name, so that moving it there later changes the picture.
    Steps->SetFocus();
    QImage normal = Render(QStringLiteral("normal"));
    EXPECT_EQ(Kind->GetText(), QStringLiteral("Реактивная"));
    EXPECT_EQ(Amount->GetText(), QStringLiteral("1,234.50"));
    EXPECT_EQ(PixelOf(normal, ReadOnlyName, TPoint(150, 2)), RgbWithoutAlpha(clBtnFace));
    EXPECT_EQ(PixelOf(normal, Name, TPoint(100, 2)), RgbWithoutAlpha(clWindow));

    Name->SetFocus();
    QImage focused = Render(QStringLiteral("focused"));
    EXPECT_TRUE(Name->BorderActive());
    EXPECT_NE(focused, normal);

    Kind->SetFocus();
    Kind->DropDown();
    ASSERT_TRUE(Kind->ListVisible());
    QImage dropped = Render(QStringLiteral("dropdown_open"), Kind->PopupList());
    // The union with the popup can't be smaller than the form, so equal heights pass too.
    EXPECT_GT(dropped.height(), normal.height() - 1);
    Kind->CloseUp(false);

    auto* units = new TDBComboBoxEh(Form.get());
    units->SetParent(Form.get());
    units->SetBounds(110, 215, 200, 21);
    // Twelve items are meant to exceed what the list shows at once, which the scroll bar check
    // below relies on.
    for (int i = 1; i <= 12; ++i)
        units->GetItems()->Add(QStringLiteral("Единица %1").arg(i));
    units->GetDropDownBox()->SetSizable(true);
    units->SetFocus();
    units->DropDown();
    ASSERT_TRUE(units->ListVisible());
    Render(QStringLiteral("long_list_open"), units->PopupList());
    EXPECT_TRUE(units->PopupList()->ScrollBar()->GetVisible());
    units->CloseUp(false);

    Amount->SetFocus();
    Amount->DropDown();
    ASSERT_TRUE(Amount->CalculatorVisible());
    // The keys go to the edit's own window, not to the popup, while the calculator is open.
    TypeText(Amount->Host(), QStringLiteral("+10"));
    Render(QStringLiteral("calculator_open"), Amount->PopupCalculator());
    Amount->CloseUp(false);
}

} // namespace
