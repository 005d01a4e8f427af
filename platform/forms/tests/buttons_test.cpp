/*
 * Drives speed buttons, push buttons, check boxes and radio buttons on a shown form, mostly with
 * real mouse and key events. The tests create controls owned by the form, place them on it or in a
 * box on it, send the input and compare the state, the recorded clicks or the form's modal result.
 * Two tests paint controls into a QImage instead and search it for dark pixels, so the look is
 * judged without reading the screen. Mouse positions are in the form's client area, so a control
 * inside a box needs the box's offset added.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/check_buttons.h"
#include "platform/forms/panels.h"
#include "platform/forms/speed_button.h"
#include "platform/winapi/gdi.h"

namespace {

class ButtonsTest : public ShownFormTest {
protected:
    // A real click of the left button at a point of the form's client area.
    void ClickAt(int x, int y) { ClickHostAt(Form->Host(), x, y); }
    // Buttons are 23 wide and 22 high at top 10, so callers space them 30 apart and click at y 15.
    // A group of 0 makes a button that belongs to no group.
    TSpeedButton* AddSpeedButton(int left, int group)
    {
        auto* b = new TSpeedButton(Form.get());
        b->SetBounds(left, 10, 23, 22);
        b->SetGroupIndex(group);
        b->SetParent(Form.get());
        // GetDown is read inside the handler, so the record shows whether the state was set before
        // OnClick ran.
        b->FOnClick = [this, b](TObject*) { Clicks.push_back({b, b->GetDown()}); };
        return b;
    }

    // The sender of each speed button click with its down state at that moment, in the order of
    // the clicks.
    std::vector<std::pair<TObject*, bool>> Clicks;
};

// The first and the last column of the image's inner part (a frame of three pixels left out) that
// hold dark pixels.
std::pair<int, int> DarkColumns(const QImage& Image)
{
    // These start values survive when nothing dark is found: the result is then {width, -1}, and a
    // second value below 0 means an empty image.
    int first = Image.width(), last = -1;
    for (int y = 3; y < Image.height() - 3; ++y)
        for (int x = 3; x < Image.width() - 3; ++x)
            if (qGray(Image.pixel(x, y)) < 64) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST_F(ButtonsTest, CaptionInALargeFontIsWholeAndCentred)
{
    // The reference width comes from a separate bitmap canvas with the same font size, so it does
    // not depend on what the buttons do with their own canvas.
    TBitmap measure;
    measure.GetCanvas()->GetFont()->SetSize(24);
    const int width = measure.GetCanvas()->TextExtent("Go").cx;
    auto* speed = new TSpeedButton(Form.get());
    auto* push = new TButton(Form.get());
    for (TControl* b : std::initializer_list<TControl*>{speed, push}) {
        b->SetParent(Form.get());
        b->SetBounds(10, 10, 200, 60);
        b->SetCaption("Go");
        b->GetFont()->SetSize(24);
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        HDC dc = CreateImageDC(&image);
        // The device context passed in WPARAM makes the control paint into the image, whose size
        // equals the control's.
        b->Perform(WM_PAINT, WPARAM(dc), 0);
        DeleteDC(dc);
        const auto [first, last] = DarkColumns(image);
        // The ink is a little narrower than the measured text, hence three quarters; a caption cut
        // off by a clip made for a smaller font would fall below that.
        EXPECT_GT(last - first + 1, width * 3 / 4) << b->ClassName().toStdString();
        // The columns run from 0 to 199, so first is the blank room on the left and 199 - last the
        // room on the right; centred text makes them equal within 3 pixels.
        EXPECT_NEAR(first, 199 - last, 3) << b->ClassName().toStdString();
    }
}

// A check box and a radio button in a disabled group box take no click, and look so: no dark
// caption, until the box is enabled again.
TEST_F(ButtonsTest, ButtonsInADisabledBoxLookDisabled)
{
    auto* box = new TGroupBox(Form.get());
    box->SetParent(Form.get());
    box->SetBounds(10, 10, 200, 80);
    auto* check = new TCheckBox(Form.get());
    auto* radio = new TRadioButton(Form.get());
    int top = 20;
    for (TButtonControl* b : std::initializer_list<TButtonControl*>{check, radio}) {
        b->SetParent(box);
        b->SetBounds(10, top, 150, 20);
        b->SetCaption("Мощность");
        top += 25;
    }
    Pump();
    const auto darkCaption = [](TControl* b) {
        QImage image(150, 20, QImage::Format_RGB32);
        // A light grey far above the limit of 64, so the background never counts as dark.
        image.fill(QColor(0xD4, 0xD0, 0xC8));
        HDC dc = CreateImageDC(&image);
        b->Perform(WM_PAINT, WPARAM(dc), 0);
        DeleteDC(dc);
        // Cuts off the left 17 columns with the mark, so a dark frame or dot there is not taken
        // for caption text; 150 - 17 = 133 columns remain.
        return DarkColumns(image.copy(17, 0, 133, 20)).second >= 0;
    };
    // Only the group box is switched; the buttons must take their look from the state of their
    // parent. The enabled pass also proves that the caption can be found at all.
    for (bool enabled : {false, true}) {
        box->SetEnabled(enabled);
        Pump();
        for (TControl* b : std::initializer_list<TControl*>{check, radio})
            EXPECT_EQ(darkCaption(b), enabled) << b->ClassName().toStdString() << enabled;
    }
}

// The clicks mix a group of two, a group with a single button that is down, and a button without a
// group, which comes up again after its click.
TEST_F(ButtonsTest, SpeedButtonGroupKeepsOneButtonDown)
{
    TSpeedButton* a = AddSpeedButton(10, 1);
    TSpeedButton* b = AddSpeedButton(40, 1);
    TSpeedButton* other = AddSpeedButton(70, 2);
    TSpeedButton* plain = AddSpeedButton(100, 0);
    other->SetDown(true);

    struct Step {
        TSpeedButton* Clicked;
        bool ADown, BDown;
    };
    // The down button of a group stays down when clicked again; another group is not touched.
    for (const Step& step : {Step{a, true, false}, Step{b, false, true}, Step{b, false, true},
                             Step{plain, false, true}}) {
        ClickAt(step.Clicked->GetLeft() + 5, 15);
        EXPECT_EQ(a->GetDown(), step.ADown);
        EXPECT_EQ(b->GetDown(), step.BDown);
        EXPECT_TRUE(other->GetDown());
        EXPECT_FALSE(plain->GetDown());
    }
    // Down is already set when OnClick runs; every click clicks, even one that changes nothing.
    std::vector<std::pair<TObject*, bool>> expected = {
        {a, true}, {b, true}, {b, true}, {plain, false}};
    // The second click on b is recorded with true although it changed nothing, and the plain
    // button reports false.
    EXPECT_EQ(Clicks, expected);
}

TEST_F(ButtonsTest, AllowAllUpIsSharedByTheGroupAndLetsTheDownButtonUp)
{
    TSpeedButton* a = AddSpeedButton(10, 1);
    TSpeedButton* b = AddSpeedButton(40, 1);
    a->SetDown(true);
    // Setting b down from code lifts a, the same as a click would.
    b->SetDown(true);
    EXPECT_FALSE(a->GetDown());
    b->SetDown(false);
    EXPECT_TRUE(b->GetDown()) << "the last down button cannot come up without AllowAllUp";

    // Set on a but read from b: the flag belongs to the whole group. The click at 45 then hits b,
    // which starts at 40, and leaves the group with no button down.
    a->SetAllowAllUp(true);
    EXPECT_TRUE(b->GetAllowAllUp());
    ClickAt(45, 15);
    EXPECT_FALSE(a->GetDown());
    EXPECT_FALSE(b->GetDown());
}

TEST_F(ButtonsTest, SpeedButtonReleasedOutsideDoesNotClick)
{
    TSpeedButton* a = AddSpeedButton(10, 1);
    QWidget* host = Form->Host();
    // Sends one mouse event to the host widget; buttons is what is still held after the event, so
    // a release passes NoButton.
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(p), host->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(host, &e);
        Pump();
    };
    send(QEvent::MouseButtonPress, QPoint(15, 15), Qt::LeftButton);
    // The pointer leaves the button, which covers x 10 to 32, while the mouse button is held; the
    // release at 200, 200 must then end the press without a click.
    send(QEvent::MouseMove, QPoint(200, 200), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(200, 200), Qt::NoButton);
    EXPECT_FALSE(a->GetDown());
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(ButtonsTest, RadioGroupChecksOneItemAndClicksOnEveryChange)
{
    auto* group = new TRadioGroup(Form.get());
    group->SetBounds(10, 40, 200, 100);
    group->SetParent(Form.get());
    int clicks = 0;
    group->FOnClick = [&](TObject*) { ++clicks; };
    for (const char* item : {"one", "two", "three"})
        group->GetItems()->Add(QString::fromLatin1(item));
    // Adding items selects nothing and fires no click.
    EXPECT_EQ(group->GetItemIndex(), -1);
    EXPECT_EQ(clicks, 0);

    // A change made by code fires OnClick just as a mouse click does.
    group->SetItemIndex(1);
    EXPECT_TRUE(group->Buttons(1)->GetChecked());
    EXPECT_EQ(clicks, 1);

    // A click on the third button: its top-left lies inside the group.
    TRadioButton* third = group->Buttons(2);
    // The button's position is relative to the group, so both offsets are added to reach form
    // coordinates.
    ClickAt(group->GetLeft() + third->GetLeft() + 5, group->GetTop() + third->GetTop() + 5);
    EXPECT_EQ(group->GetItemIndex(), 2);
    EXPECT_FALSE(group->Buttons(1)->GetChecked());
    EXPECT_TRUE(third->GetChecked());
    EXPECT_EQ(clicks, 2);

    group->SetItemIndex(7);
    EXPECT_EQ(group->GetItemIndex(), 2) << "out of range is clamped to the last item";
    group->SetItemIndex(-1);
    EXPECT_FALSE(third->GetChecked());
    // Two items remain, with indexes 0 and 1, so asking for button 2 gives null.
    group->GetItems()->Delete(2);
    EXPECT_EQ(group->Buttons(2), nullptr);
}

TEST_F(ButtonsTest, RadioButtonsUncheckTheirSiblingsOnly)
{
    // Two groups of radio buttons, as the query dialog's date and error conditions have.
    std::vector<TRadioButton*> buttons;
    // Senders in the order of their OnClick calls; a button that loses its check must not appear
    // here.
    std::vector<TObject*> clicked;
    for (int group = 0; group < 2; ++group) {
        auto* box = new TGroupBox(Form.get());
        box->SetBounds(10 + 150 * group, 40, 140, 100);
        box->SetParent(Form.get());
        for (int i = 0; i < 3; ++i) {
            auto* radio = new TRadioButton(Form.get());
            radio->SetBounds(8, 16 + 20 * i, 120, 17);
            radio->SetParent(box);
            radio->FOnClick = [&clicked](TObject* sender) { clicked.push_back(sender); };
            buttons.push_back(radio);
        }
    }
    // Buttons 0 to 2 sit in the first box and 3 to 5 in the second, so one button can be checked
    // in each.
    buttons[0]->SetChecked(true);
    buttons[3]->SetChecked(true);
    ClickAt(10 + buttons[1]->GetLeft() + 5, 40 + buttons[1]->GetTop() + 5);
    EXPECT_FALSE(buttons[0]->GetChecked());
    EXPECT_TRUE(buttons[1]->GetChecked());
    EXPECT_TRUE(buttons[3]->GetChecked()) << "the other group keeps its choice";
    EXPECT_EQ(clicked, (std::vector<TObject*>{buttons[0], buttons[3], buttons[1]}));

    // Clicking the checked button again changes nothing and clicks no more.
    ClickAt(10 + buttons[1]->GetLeft() + 5, 40 + buttons[1]->GetTop() + 5);
    EXPECT_TRUE(buttons[1]->GetChecked());
    EXPECT_EQ(clicked.size(), 3u);
}

TEST_F(ButtonsTest, CheckBoxCyclesThroughGrayedOnlyWhenAllowed)
{
    auto* box = new TCheckBox(Form.get());
    box->SetBounds(10, 150, 120, 17);
    box->SetParent(Form.get());
    int clicks = 0;
    box->FOnClick = [&](TObject*) { ++clicks; };
    std::vector<TCheckBoxState> seen;
    for (int i = 0; i < 3; ++i) {
        ClickAt(15, 155);
        seen.push_back(box->GetState());
    }
    // From here the cycle has a third state: the box stands at checked after three clicks, and the
    // next steps are grayed, unchecked and checked.
    box->SetAllowGrayed(true);
    for (int i = 0; i < 3; ++i) {
        // The space key acts on the focused control, so this half also covers the keyboard.
        box->SetFocus();
        TypeKey(box->Host(), Qt::Key_Space, QStringLiteral(" "));
        Pump();
        seen.push_back(box->GetState());
    }
    std::vector<TCheckBoxState> expected = {cbChecked, cbUnchecked, cbChecked,
                                            cbGrayed,  cbUnchecked, cbChecked};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(clicks, 6);
}

TEST_F(ButtonsTest, DefaultAndCancelButtonsAnswerEnterAndEscWithTheirModalResult)
{
    auto* ok = new TButton(Form.get());
    ok->SetParent(Form.get());
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(Form.get());
    cancel->SetParent(Form.get());
    cancel->SetBounds(100, 0, 75, 25);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    auto* box = new TCheckBox(Form.get());
    box->SetParent(Form.get());
    box->SetBounds(0, 50, 90, 17);
    // The check box uses neither Enter nor Esc itself, so both keys pass on to the form's default
    // and cancel buttons.
    box->SetFocus();
    Pump();

    // Esc comes first and Enter second so that each expected result differs from the one left by
    // the step before.
    TypeKey(box->Host(), Qt::Key_Escape, QStringLiteral("\x1b"));
    Pump();
    EXPECT_EQ(Form->GetModalResult(), mrCancel);
    TypeKey(box->Host(), Qt::Key_Return, QStringLiteral("\r"));
    Pump();
    EXPECT_EQ(Form->GetModalResult(), mrOk);
    // Enter on a focused button belongs to that button.
    cancel->SetFocus();
    TypeKey(cancel->Host(), Qt::Key_Return, QStringLiteral("\r"));
    Pump();
    EXPECT_EQ(Form->GetModalResult(), mrCancel);
}

} // namespace
