/*
 * Checks the edit button's settings, the control that turns mouse input into presses, repeats and
 * clicks, and the painting of its faces. The control tests send mouse messages straight to a
 * button on a shown form, then advance the fixture's clock and pump messages to let repeats fire.
 * The painting tests draw into an image and count or compare pixels. Painted faces are kept in a
 * shared cache, so tests that depend on its content clear it first.
 */
#include "editors/button_face_paint.h"
#include "editors/edit_button.h"
#include "editors/edit_button_control.h"
#include "editors_fixture.h"

#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <QImage>

namespace {

TEST(EditButtonTest, NumGlyphsStaysWithinOneToFourAndChangesAreReported)
{
    TEditButtonEh button(static_cast<TWinControl*>(nullptr));
    int changes = 0;
    button.OnChanged = [&](TObject*) { ++changes; };
    button.SetNumGlyphs(0);
    EXPECT_EQ(button.GetNumGlyphs(), 1);
    button.SetNumGlyphs(9);
    EXPECT_EQ(button.GetNumGlyphs(), 4);
    button.SetWidth(4);
    button.SetWidth(4);
    // Four setter calls give two reports, since a call that leaves the value as it was, like the
    // second SetWidth(4), is not reported.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(button.GetVisible());
    EXPECT_EQ(button.GetShortCut(), scNone);
    // This variant differs in its defaults: it starts visible and with Alt+Down as its shortcut.
    TVisibleEditButtonEh visible(static_cast<TWinControl*>(nullptr));
    EXPECT_TRUE(visible.GetVisible());
    EXPECT_EQ(visible.GetShortCut(), TShortCut(scAlt | VK_DOWN));
}

TEST(EditButtonTest, FlatButtonWidthFollowsTheTextHeight)
{
    // Width grows in steps, so heights 13 and 15 share 9 while 16 already gives 11. The system
    // scroll bar width is the upper limit, so the expected values are capped by it too.
    const std::pair<int, int> cases[] = {{16, 11}, {15, 9}, {13, 9}, {12, 7}, {60, 17}};
    for (auto [height, width] : cases)
        EXPECT_EQ(FlatButtonWidthForTextHeight(height),
                  std::min(width, GetSystemMetrics(SM_CXVSCROLL)))
            << height;
}

TEST(EditButtonTest, CheckBoxRectPlacesTheSystemBox)
{
    // The second argument places the box left (0), right (1) or centred (2); in the third, 0 is
    // top and 2 is bottom. Centring 13 in 30 leaves 17 spare, and half of that is rounded up to 9.
    EXPECT_EQ(CheckBoxRect(TRect(0, 0, 30, 13), 2, 1), TRect(9, 0, 22, 13));
    EXPECT_EQ(CheckBoxRect(TRect(0, 0, 30, 20), 1, 2), TRect(17, 7, 30, 20));
    EXPECT_EQ(CheckBoxRect(TRect(0, 0, 30, 20), 0, 0), TRect(0, 0, 13, 13));
    // A cell smaller than the box gets a box cut down to the cell.
    EXPECT_EQ(CheckBoxRect(TRect(0, 0, 10, 8), 2, 1), TRect(0, 0, 10, 8));
}

class EditButtonControlTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        Form = MakeForm();
        Button = new TEditButtonControlEh(Form.get());
        Button->SetParent(Form.get());
        Button->SetBounds(10, 10, 16, 17);
        // Records 1 for the upper part and 2 for the lower, on the first press and on each repeat.
        // KeepRepeating is read at every call, so a test can change it after SetUp.
        Button->OnButtonDown = [this](TObject*, bool top, bool& autoRepeat, bool&) {
            Downs.append(top ? 1 : 2);
            autoRepeat = KeepRepeating;
        };
        Button->FOnClick = [this](TObject*) { ++Clicks; };
        Form->Show();
        Pump();
    }
    // Sends one mouse message at column 5 of the button, with y as its row. On release the button
    // flag is absent, as Windows reports the state after the event.
    void Mouse(UINT msg, int y)
    {
        Button->Perform(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(5, y));
    }

    FormPtr Form;
    TEditButtonControlEh* Button = nullptr;
    QList<int> Downs;
    int Clicks = 0;
    bool KeepRepeating = true;
};

TEST_F(EditButtonControlTest, UpDownHalvesAnswerTheirRows)
{
    Button->SetStyle(ebsUpDownEh);
    struct Case {
        int Row;
        int Part;
    };
    // With a height of 17, rows 0 to 7 are the upper half and 10 to 16 the lower. Rows 8 and 9
    // between them belong to neither, so a press there calls no handler.
    for (Case c : {Case{0, 1}, Case{7, 1}, Case{8, 0}, Case{9, 0}, Case{10, 2}, Case{16, 2}}) {
        Downs.clear();
        Mouse(WM_LBUTTONDOWN, c.Row);
        EXPECT_EQ(Button->GetPressedPart(), c.Part) << c.Row;
        EXPECT_EQ(Downs.size(), c.Part ? 1 : 0) << c.Row;
        Mouse(WM_LBUTTONUP, c.Row);
        EXPECT_EQ(Button->GetPressedPart(), 0);
    }
}

TEST_F(EditButtonControlTest, HoldingAHalfRepeatsAfter400ThenEvery100Ms)
{
    Button->SetStyle(ebsUpDownEh);
    Mouse(WM_LBUTTONDOWN, 12);
    EXPECT_EQ(Downs, QList<int>{2});
    // Stops one millisecond short of the first repeat, so the next step pins the delay to exactly
    // 400.
    Clock.Advance(399);
    Pump();
    EXPECT_EQ(Downs.size(), 1);
    Clock.Advance(1);
    Pump();
    EXPECT_EQ(Downs.size(), 2);
    // Each interval is pumped on its own so that its repeat can be delivered: one press, one
    // repeat at 400 ms and three more make 5.
    for (int i = 0; i < 3; ++i) {
        Clock.Advance(100);
        Pump();
    }
    EXPECT_EQ(Downs.size(), 5);
    Mouse(WM_LBUTTONUP, 12);
    Clock.Advance(500);
    Pump();
    EXPECT_EQ(Downs.size(), 5);
    // The repeats do not count as clicks; the release gives the only one.
    EXPECT_EQ(Clicks, 1);
}

TEST_F(EditButtonControlTest, DraggingIntoTheOtherHalfReleasesWithoutAClick)
{
    Button->SetStyle(ebsUpDownEh);
    Mouse(WM_LBUTTONDOWN, 3);
    Mouse(WM_MOUSEMOVE, 14);
    EXPECT_FALSE(Button->IsDown());
    // Well past the 400 ms delay, so a repeat still running would show up in Downs. The single 1
    // also proves that entering the lower half does not press it.
    Clock.Advance(1000);
    Pump();
    Mouse(WM_LBUTTONUP, 14);
    EXPECT_EQ(Downs, QList<int>{1});
    EXPECT_EQ(Clicks, 0);
}

TEST_F(EditButtonControlTest, DropDownButtonStaysDownWhileAlwaysDown)
{
    KeepRepeating = false;
    Mouse(WM_LBUTTONDOWN, 5);
    Mouse(WM_LBUTTONUP, 5);
    EXPECT_EQ(Downs, QList<int>{1});
    EXPECT_EQ(Clicks, 1);
    // Holds the button down without any mouse input and reports part 1. Turning it off is enough
    // to release it, with no button-up message.
    Button->SetAlwaysDown(true);
    EXPECT_TRUE(Button->IsDown());
    EXPECT_EQ(Button->GetPressedPart(), 1);
    Button->SetAlwaysDown(false);
    EXPECT_FALSE(Button->IsDown());
    EXPECT_EQ(Button->GetPressedPart(), 0);
}

// Paints one face into a white image and returns it.
QImage PaintFace(int kind, int w, int h, int pressed, bool flat, bool active, bool enabled,
                 int check = 0)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Pixels the painter leaves alone stay white, which the check box test relies on.
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    PaintEditButtonEh(dc, TRect(0, 0, w, h), clWindow, kind, pressed, flat, active, enabled, check);
    DeleteDC(dc);
    return image;
}

QRgb Rgb(TColor color)
{
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are taken
    // apart and put together again.
    COLORREF c = ColorToRGB(color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Counts exact matches, with the alpha byte masked off so that only the colour is compared.
int CountColor(const QImage& image, QRgb color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return n;
}

TEST(PaintEditButtonTest, FacesShowTheirMarks)
{
    ClearButtonsBitmapCache();
    QImage ellipsis = PaintFace(FaceEllipsis, 17, 17, 0, false, false, true);
    // Three 2x2 dots in the text colour.
    EXPECT_EQ(CountColor(ellipsis, Rgb(clBtnText)), 12);
    QImage disabled = PaintFace(FaceEllipsis, 17, 17, 0, false, false, false);
    // A disabled face has no dots in the text colour but a shadow and highlight pair instead.
    // Twelve shadow pixels cover three full 2x2 dots. The counts are lower limits because the
    // face's edges may use the same colours.
    EXPECT_EQ(CountColor(disabled, Rgb(clBtnText)), 0);
    EXPECT_GE(CountColor(disabled, Rgb(clBtnHighlight)), 6);
    EXPECT_GE(CountColor(disabled, Rgb(clBtnShadow)), 12);

    QImage plus = PaintFace(FacePlus, 17, 17, 0, true, false, true);
    QImage minus = PaintFace(FaceMinus, 17, 17, 0, true, false, true);
    // The plus has a vertical stroke as well, so it must cover more pixels than the minus.
    EXPECT_GT(CountColor(plus, Rgb(clBtnText)), CountColor(minus, Rgb(clBtnText)));
    EXPECT_GT(CountColor(minus, Rgb(clBtnText)), 0);

    // A flat face that is not hot is framed in the parent's colour.
    QImage flat = PaintFace(FaceDropDown, 17, 17, 0, true, false, true);
    // Samples the top left corner and the middle of the last column, both on the frame.
    EXPECT_EQ(flat.pixel(0, 0) & 0xFFFFFF, Rgb(clWindow) & 0xFFFFFF);
    EXPECT_EQ(flat.pixel(16, 8) & 0xFFFFFF, Rgb(clWindow) & 0xFFFFFF);

    // A pressed ellipsis moves its dots one pixel right and down.
    QImage pressed = PaintFace(FaceEllipsis, 17, 17, 1, true, false, true);
    QImage raised = PaintFace(FaceEllipsis, 17, 17, 0, true, false, true);
    EXPECT_NE(pressed, raised);
    // Equal counts show that the dots have moved whole and none were clipped or recoloured.
    EXPECT_EQ(CountColor(pressed, Rgb(clBtnText)), CountColor(raised, Rgb(clBtnText)));
}

TEST(PaintEditButtonTest, CheckBoxInAWideCellIsASquareInTheMiddle)
{
    QImage cell = PaintFace(FaceCheckBox, 30, 13, 0, false, false, true, 1);
    // Outside the centred 13 x 13 square nothing is painted.
    for (int y = 0; y < 13; ++y) {
        EXPECT_EQ(cell.pixel(7, y) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(cell.pixel(21, y) & 0xFFFFFF, 0xFFFFFFu);
    }
    // The square covers columns 8 to 20: of the 17 spare pixels, 8 go to the left. CheckBoxRect
    // gives 9 for a cell of this size, so the two results are not interchangeable.
    EXPECT_NE(cell.pixel(8, 0) & 0xFFFFFF, 0xFFFFFFu);
    QImage unchecked = PaintFace(FaceCheckBox, 30, 13, 0, false, false, true, 0);
    EXPECT_NE(cell, unchecked);
}

TEST(PaintEditButtonTest, CacheKeepsOneFacePerKeyUntilCleared)
{
    ClearButtonsBitmapCache();
    PaintFace(FaceEllipsis, 17, 21, 0, false, false, true);
    PaintFace(FaceEllipsis, 17, 21, 0, false, false, true);
    EXPECT_EQ(ButtonsBitmapCache().Count(), 1);
    PaintFace(FaceUpDown, 17, 21, 1, false, false, true);
    // The repeated ellipsis shared one entry, while a single up-down face adds two, taking the
    // count from 1 to 3.
    EXPECT_EQ(ButtonsBitmapCache().Count(), 3);
    ClearButtonsBitmapCache();
    EXPECT_EQ(ButtonsBitmapCache().Count(), 0);
    PaintFace(FaceEllipsis, 17, 21, 0, false, false, true);
    EXPECT_EQ(ButtonsBitmapCache().Count(), 1);
}

TEST(PaintEditButtonTest, ColourChangeRedrawsFacesAfterTheCacheIsCleared)
{
    ClearButtonsBitmapCache();
    QImage before = PaintFace(FaceEllipsis, 17, 17, 0, false, false, true);
    const int index = COLOR_BTNTEXT;
    const COLORREF old = GetSysColor(index);
    const COLORREF red = RGB(255, 0, 0);
    SetSysColors(1, &index, &red);
    // The cache does not notice a colour change, so the old picture comes back until the cache is
    // cleared.
    EXPECT_EQ(PaintFace(FaceEllipsis, 17, 17, 0, false, false, true), before);
    ClearButtonsBitmapCache();
    QImage after = PaintFace(FaceEllipsis, 17, 17, 0, false, false, true);
    EXPECT_EQ(CountColor(after, qRgb(255, 0, 0)), 12);
    // The system colour outlives the test and must be put back. Clearing the cache afterwards
    // drops the red face, which a later paint with the same key would otherwise pick up.
    SetSysColors(1, &index, &old);
    ClearButtonsBitmapCache();
}

} // namespace
