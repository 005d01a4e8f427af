// Pixel probes of painted entries where no golden picture is kept: the Windows XP look, vertical
// views, bad images and captions, the disabled entry that the keyboard reached, and the GDI
// objects a paint leaves behind.
#include "tb_paint_fixture.h"
#include "testing/control_pixels.h"
#include "testing/forms_fixture.h"
#include "toolbars/tb_menu_loop_state.h"

#include "platform/forms/custom_control.h"

#include <QRect>

namespace {

// COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are taken out
// one by one. RGB(0, 0, 128) is 0x00800000 and becomes 0xFF000080. The alpha is 255, so only
// opaque pixels compare equal.
QRgb ProbeRgb(COLORREF Color)
{
    return qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color));
}

// The smallest rectangle of pixels of the colour inside Area.
QRect ProbeInk(const QImage& Image, COLORREF Ink, QRect Area = {})
{
    // A null Area means the whole picture. Any other Area must lie inside the picture, as each of
    // its pixels is read.
    if (Area.isNull())
        Area = Image.rect();
    // Starts null and grows by one pixel at a time. If no pixel has exactly this colour it stays
    // null, which the tests check with isEmpty().
    QRect found;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Image.pixel(x, y) == ProbeRgb(Ink))
                found |= QRect(x, y, 1, 1);
    return found;
}

// Where a viewer stands in a rendering with the fixture's margin of 2.
QRect ProbePlace(TTBItemViewer* Viewer)
{
    return Viewer->BoundsRect().ToQRect().translated(2, 2);
}

// Colours by which the tests find an image inside an entry: navy in the first data set button,
// green in image 4.
const COLORREF ProbeNavy = RGB(0, 0, 128);
const COLORREF ProbeGreen = RGB(0, 128, 0);

// ---- the Windows XP look

class TBWindowsXPProbe : public TBPaintTest {
protected:
    void SetUp() override { UseWindowsXP(); }
};

// The edges are probed at the middle of the top side, because the rounded corner shows the
// background.
TEST_F(TBWindowsXPProbe, AHoveredButtonIsARoundedBoxAndAPushedOneMovesItsImage)
{
    AddDataSetActions();
    TTBView* view = MakeView(true);
    // Viewer 1 belongs to this entry; it is painted in the hovered state as well, to show that
    // being disabled wins.
    static_cast<TCustomAction*>(Root->Items(1)->GetAction())->SetEnabled(false);
    const QImage hovered = Render(view, TBEntryState{false, true});
    const QRect first = ProbePlace(view->Viewers(0));
    EXPECT_EQ(hovered.pixel(first.center().x(), first.top()), ProbeRgb(RoleColor(tcSelBarBorder)));
    EXPECT_EQ(hovered.pixel(first.center().x(), first.top() + 1), ProbeRgb(RoleColor(tcSelBar)));
    EXPECT_EQ(hovered.pixel(first.topLeft()), ProbeRgb(Background(view))) << "the corner is round";
    // A disabled entry gets no box.
    const QRect second = ProbePlace(view->Viewers(1));
    EXPECT_EQ(hovered.pixel(second.center().x(), second.top()), ProbeRgb(Background(view)));

    // The pushed state is painted with the view's mouse button held, as it is when a user presses
    // the button.
    view->SetButtonHeld(true);
    const QImage pushed = Render(view, TBEntryState{true, true});
    // Compares where the image's ink begins: a first navy pixel at (8, 6) has to be at (9, 7) once
    // the button is pushed.
    EXPECT_EQ(ProbeInk(pushed, ProbeNavy, first).topLeft(),
              ProbeInk(hovered, ProbeNavy, first).topLeft() + QPoint(1, 1));
}

TEST_F(TBWindowsXPProbe, ASelectedMenuLineIsFramedAndItsCheckMarkIsLight)
{
    TTBItem* grid = AddItem(QStringLiteral("Сетка"));
    grid->SetChecked(true);
    TTBView* view = MakeView(false);
    const QImage image = Render(view, TBEntryState{false, true});
    const QRect line = ProbePlace(view->Viewers(0));
    EXPECT_EQ(image.pixel(line.center().x(), line.top()), ProbeRgb(RoleColor(tcSelItemBorder)));
    // Near the right end, clear of the image column and the caption, so that this is the bare
    // fill.
    EXPECT_EQ(image.pixel(line.right() - 2, line.top() + 1), ProbeRgb(RoleColor(tcSelItem)));
    // The caption in the highlight text colour, the check mark in the highlight colour.
    EXPECT_FALSE(ProbeInk(image, GetSysColor(COLOR_HIGHLIGHTTEXT), line).isEmpty());
    // The check mark stands in the image column, which is 2 wider than the width the viewer
    // reports; the box below is that column without its outermost pixels.
    const int column = view->Viewers(0)->MenuImageColumnWidth(line.height()) + 2;
    const QRect box = QRect(line.left(), line.top(), column, line.height()).adjusted(1, 1, -1, -1);
    // QRect's right() and bottom() are the last pixels inside, so 1 is added before halving. A box
    // from 3 to 17 both ways has its middle at 10, which makes the probed pixel (9, 12). The
    // offsets lead from the middle to a pixel that the mark covers.
    const QPoint centre((box.left() + box.right() + 1) / 2 - 2 + 1,
                        (box.top() + box.bottom() + 1) / 2 + 1 + 1);
    EXPECT_EQ(image.pixel(centre), ProbeRgb(GetSysColor(COLOR_BTNHIGHLIGHT)));
}

// ---- vertical views

TEST_F(TBPaintTest, AVerticalToolbarTurnsItsCaptionsAndPointsItsArrowsLeft)
{
    // Classic has to come first, because nothing in the loop switches Office XP off again.
    for (bool officeXP : {false, true}) {
        SCOPED_TRACE(officeXP ? "Office XP" : "classic");
        if (officeXP)
            UseOfficeXP();
        // Removes the entries of the round before, so both looks are probed on the same two
        // entries.
        ClearEntries();
        TTBItem* insert = AddItem(QStringLiteral("&Insert"), 4);
        insert->SetDisplayMode(nbdmImageAndText);
        auto* arrow = AddItem<TTBSubmenuItem>(QStringLiteral("&First"), 0);
        arrow->SetOptions({tboDropdownArrow});
        AddItem(QStringLiteral("Row"), -1, arrow);
        TTBView* view = MakeView(true, tbvoVertical);
        const QImage image = Render(view);
        const QRect button = ProbePlace(view->Viewers(0));
        // The caption is found by the button text colour and the image by its green, so the two
        // can be told apart within one button.
        const QRect caption = ProbeInk(image, GetSysColor(COLOR_BTNTEXT), button);
        EXPECT_GT(caption.height(), caption.width()) << "the caption runs top to bottom";
        EXPECT_LT(ProbeInk(image, ProbeGreen, button).bottom(), caption.top())
            << "the image is above it";

        // Left of the arrow part's centre lies the triangle's tip; right of it nothing.
        const QRect entry = ProbePlace(view->Viewers(1));
        const int cx = entry.left() + entry.width() / 2;
        // Works out to 7 above the entry's lower edge: an entry 30 high has its arrow centre 23
        // below the top.
        const int cy = entry.top() + (2 * entry.height() - 14) / 2;
        // The search is limited to 4 rows on either side of the centre, which keeps the image
        // above out of it.
        const QRect glyph = ProbeInk(image, GetSysColor(COLOR_BTNTEXT),
                                     QRect(entry.left(), cy - 4, entry.width(), 9));
        // The glyph covers the columns cx - 3 to cx - 1. For an entry that starts at 2 and is 23
        // wide, cx is 13 and the triangle lies in columns 10 to 12.
        EXPECT_EQ(glyph.left(), cx - 3);
        EXPECT_EQ(glyph.right(), cx - 1);
        EXPECT_EQ(glyph.top(), cy - 2);
    }
}

// ---- state image lists

// A list of eight squares of one colour.
TCustomImageList* SolidImages(TComponent* Owner, QColor Ink)
{
    // Eight cells of 16x16 in one strip, each with an 8x8 square in its middle. Image 2, for
    // example, has its ink at x 36 to 43. All cells look alike, so the entry's image index does
    // not matter as long as it is below 8.
    auto* images = new TImageList(Owner);
    TBitmap strip;
    strip.SetSize(16 * 8, 16);
    // The same colour as the clFuchsia given to AddMasked, which makes everything around the
    // squares transparent.
    strip.Image().fill(QColor(255, 0, 255));
    for (int i = 0; i < 8; ++i)
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                strip.Image().setPixelColor(i * 16 + x, y, Ink);
    images->AddMasked(&strip, clFuchsia);
    return images;
}

// A hovered entry shows the hot picture, a checked one the checked picture and a disabled one the
// disabled picture, in full colour.
TEST_F(TBPaintTest, CompanionListsGiveTheHotCheckedAndDisabledPictures)
{
    // Three different inks, so that a pixel tells which list it came from.
    const COLORREF hot = RGB(200, 0, 0), checked = RGB(0, 160, 0), disabled = RGB(0, 0, 200);
    Images->SetHotImages(SolidImages(&Owner, QColor(200, 0, 0)));
    Images->SetCheckedImages(SolidImages(&Owner, QColor(0, 160, 0)));
    Images->SetDisabledImages(SolidImages(&Owner, QColor(0, 0, 200)));
    TTBItem* item = AddItem(QStringLiteral("&Next"), 2);
    const struct {
        bool Checked;
        bool Enabled;
        TBEntryState State;
        COLORREF Ink;
    } cases[] = {
        {false, true, {false, true}, hot}, {true, true, {}, checked}, {false, false, {}, disabled}};
    for (bool officeXP : {false, true}) {
        if (officeXP)
            UseOfficeXP();
        for (bool toolbar : {true, false}) {
            TTBView* view = MakeView(toolbar);
            for (const auto& c : cases) {
                // Both properties are set in every round, because the entry still has those of the
                // case before.
                item->SetChecked(c.Checked);
                item->SetEnabled(c.Enabled);
                const QImage image = Render(view, c.State);
                EXPECT_FALSE(ProbeInk(image, c.Ink).isEmpty())
                    << officeXP << toolbar << " " << std::hex << c.Ink;
                // Finding the right ink is not enough: no part of another list's picture may show
                // beside it.
                for (COLORREF other : {hot, checked, disabled}) {
                    if (other == c.Ink)
                        continue;
                    EXPECT_TRUE(ProbeInk(image, other).isEmpty())
                        << officeXP << toolbar << " " << std::hex << c.Ink;
                }
            }
        }
    }
}

// ---- split menu lines

// A split entry in a menu keeps its arrow box apart from the selection.
TEST_F(TBPaintTest, ASplitMenuLineKeepsItsArrowBoxApart)
{
    auto* split = AddItem<TTBSubmenuItem>(QStringLiteral("&Split"));
    split->SetDropdownCombo(true);
    AddItem(QStringLiteral("Row"), -1, split);
    const int arrow = GetSystemMetrics(SM_CXMENUCHECK);
    TTBView* classic = MakeView(false);
    const QRect line = ProbePlace(classic->Viewers(0));
    // The first column of the arrow box. A line whose last column is 101, with an arrow 13 wide,
    // has its box start at 89.
    const int box = line.right() + 1 - arrow;
    const QImage selected = Render(classic, TBEntryState{false, true});
    // The selection reaches up to the last column before the box and stops there.
    EXPECT_EQ(selected.pixel(box - 1, line.top() + 1), ProbeRgb(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(selected.pixel(box, line.top()), ProbeRgb(GetSysColor(COLOR_BTNSHADOW)))
        << "a sunken box";
    // Unselected, the box is only set off by a line: a shadow column followed by a light one.
    const QImage unselected = Render(classic);
    EXPECT_EQ(unselected.pixel(box - 1, line.center().y()), ProbeRgb(GetSysColor(COLOR_BTNSHADOW)))
        << "an etched line before the box";
    EXPECT_EQ(unselected.pixel(box, line.center().y()), ProbeRgb(GetSysColor(COLOR_BTNHIGHLIGHT)));

    UseOfficeXP();
    TTBView* officeXP = MakeView(false);
    const QRect officeLine = ProbePlace(officeXP->Viewers(0));
    const QImage officeSelected = Render(officeXP, TBEntryState{false, true});
    // Two columns further left than in the classic look: for a last column of 101 and an arrow of
    // 13 it is 87, not 89.
    const int officeBox = officeLine.right() - 1 - arrow;
    EXPECT_EQ(officeSelected.pixel(officeBox - 1, officeLine.center().y()),
              ProbeRgb(RoleColor(tcSelItem)));
    EXPECT_EQ(officeSelected.pixel(officeBox, officeLine.center().y()),
              ProbeRgb(RoleColor(tcSelPushedBorder)));
}

// ---- fonts

// Each entry selects the view's font itself, whatever the paint before it left in the DC.
TEST_F(TBPaintTest, EveryEntryIsWrittenInTheViewsFont)
{
    // Equal captions, so the entries have to come out equal pixel by pixel.
    for (int i = 0; i < 3; ++i)
        AddItem(QStringLiteral("&Next"));
    for (bool toolbar : {true, false}) {
        TTBView* view = MakeView(toolbar);
        const QImage image = Render(view);
        // The first entry is the model. A later one that drew with a font left selected by its
        // neighbour would differ from it.
        const QImage first = image.copy(ProbePlace(view->Viewers(0)));
        for (int i = 1; i < 3; ++i)
            EXPECT_EQ(image.copy(ProbePlace(view->Viewers(i))), first) << toolbar << " " << i;
    }
}

// ---- disabled entries and accelerator marks

// In a menu a disabled entry is embossed; selected, it is drawn flat in the shadow colour.
TEST_F(TBPaintTest, ASelectedDisabledMenuLineIsNotEmbossed)
{
    AddItem(QStringLiteral("&Cancel"), 7)->SetEnabled(false);
    TTBView* view = MakeView(false);
    const QRect line = ProbePlace(view->Viewers(0));
    const int column = view->Viewers(0)->MenuImageColumnWidth(line.height()) + 2;
    // Begins after the image column, so that the light and shadow pixels of the disabled image do
    // not count as caption.
    const QRect caption = line.adjusted(column + 1, 0, 0, 0);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const QImage unselected = Render(view);
    // Embossed text needs both colours, a light copy beside the one in shadow. Selected, the light
    // one has to be gone while the shadow one stays.
    EXPECT_FALSE(ProbeInk(unselected, light, caption).isEmpty());
    EXPECT_FALSE(ProbeInk(unselected, shadow, caption).isEmpty());
    const QImage selected = Render(view, TBEntryState{false, true});
    EXPECT_TRUE(ProbeInk(selected, light, caption).isEmpty());
    EXPECT_FALSE(ProbeInk(selected, shadow, caption).isEmpty());
}

// The view would hide underlines until a key is pressed, but the system asks for them always.
TEST_F(TBPaintTest, UnderlinesShowWhenTheSystemAlwaysAsksForThem)
{
    for (bool toolbar : {true, false}) {
        // The round before ended with the caption changed, so the entry is made anew.
        ClearEntries();
        AddItem(QStringLiteral("&Next"));
        TTBView* view = MakeView(toolbar);
        // Painted before the option is set, as the model with the underline shown.
        const QImage shown = Render(view);
        view->SetOptions(tbvoptHideAccelsUntilKey);
        EXPECT_EQ(Render(view), shown) << toolbar;
        Root->Items(0)->SetCaption(QStringLiteral("Next"));
        // Without the mark the picture has to change. This proves that the underline was there, as
        // the comparison above would also hold if neither picture had one.
        EXPECT_NE(Render(view), shown) << toolbar;
    }
}

// ---- bad input

// Entries whose image cannot be drawn paint as entries without an image, and a caption ending in
// a lone accelerator mark paints as the caption without it.
TEST_F(TBPaintTest, BadImagesAndATrailingMarkPaintAsTheirPlainForms)
{
    // An index past the end of the list, an index with no list, and a caption ending in the mark.
    // Each is compared with its plain caption and image index -1.
    const struct {
        const char* Caption;
        int ImageIndex;
        bool WithList;
        const char* PlainCaption;
    } cases[] = {{"&Next", 99, true, "&Next"},
                 {"&Next", 2, false, "&Next"},
                 {"Cancel&", -1, true, "Cancel"}};
    for (bool officeXP : {false, true}) {
        if (officeXP)
            UseOfficeXP();
        for (bool toolbar : {true, false})
            for (const auto& c : cases) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                                 .arg(QString::fromUtf8(c.Caption))
                                 .arg(c.ImageIndex)
                                 .arg(officeXP ? "Office XP" : "classic")
                                 .arg(toolbar ? "toolbar" : "popup")
                                 .toStdString());
                // Builds everything from nothing on each call, so the two renderings compared
                // below do not depend on which is made first. The split entry takes the same input
                // through the painting of a button with an arrow part.
                auto render = [&](const char* Caption, int ImageIndex) {
                    ClearEntries();
                    // Both renderings of a case get the same list, since the list's shape sets the
                    // width of a popup's image column even for entries without an image.
                    Root->SetSubMenuImages(c.WithList ? Images : nullptr);
                    AddItem(QString::fromUtf8(Caption), ImageIndex);
                    AddItem<TTBSubmenuItem>(QString::fromUtf8(Caption), ImageIndex)
                        ->SetDropdownCombo(true);
                    return Render(MakeView(toolbar), TBEntryState{true, true});
                };
                EXPECT_EQ(render(c.Caption, c.ImageIndex), render(c.PlainCaption, -1));
            }
    }
}

// A caption of only an accelerator mark writes nothing: no character, no underline.
TEST_F(TBPaintTest, ACaptionOfOnlyAMarkWritesNothing)
{
    AddItem(QStringLiteral("&"));
    for (bool officeXP : {false, true}) {
        if (officeXP)
            UseOfficeXP();
        for (bool toolbar : {true, false}) {
            const QImage image = Render(MakeView(toolbar));
            // The whole picture is searched, so the test also needs everything else in it to be
            // free of pure black.
            EXPECT_TRUE(ProbeInk(image, RGB(0, 0, 0)).isEmpty()) << officeXP << toolbar;
        }
    }
}

// ---- what a paint leaves behind

TEST_F(TBPaintTest, APaintDeletesEveryBrushAndPenItMade)
{
    // The entries are mixed so that one paint goes through images, a split button, a check mark
    // without an image and, further down, a disabled entry.
    AddDataSetActions();
    auto* split = AddItem<TTBSubmenuItem>(QStringLiteral("&Split"), 4);
    split->SetDropdownCombo(true);
    AddItem(QStringLiteral("Row"), -1, split);
    AddItem(QStringLiteral("&Checked"))->SetChecked(true);
    // Counts the pens and brushes that Paint created and did not delete. A pen made just before
    // and one made just after mark the range of handles given out in between. With markers 100 and
    // 106, the handles 101 to 105 are looked at. This relies on handles being numbered upwards and
    // not used again.
    auto leftBehind = [](const std::function<void()>& Paint) {
        const auto marker = [] {
            HPEN pen = CreatePen(PS_SOLID, 1, 0);
            DeleteObject(pen);
            return reinterpret_cast<uintptr_t>(pen);
        };
        const uintptr_t before = marker();
        Paint();
        const uintptr_t after = marker();
        int objects = 0;
        for (uintptr_t id = before + 1; id < after; ++id) {
            // A deleted handle has no object type and so is not counted; neither are kinds other
            // than pens and brushes, such as fonts and bitmaps.
            const UINT type = GetObjectType(reinterpret_cast<HGDIOBJ>(id));
            objects += type == OBJ_PEN || type == OBJ_BRUSH;
        }
        return objects;
    };
    // Look 0 is the classic one, which has to run first because the later rounds only switch to
    // another look.
    for (int look = 0; look < 3; ++look) {
        if (look == 1)
            UseOfficeXP();
        if (look == 2)
            UseWindowsXP();
        for (bool toolbar : {true, false}) {
            TTBView* view = MakeView(toolbar);
            Root->Items(2)->SetEnabled(false);
            for (TBEntryState state :
                 {TBEntryState{}, TBEntryState{false, true}, TBEntryState{true, true}})
                EXPECT_EQ(leftBehind([&] { Render(view, state); }), 0)
                    << "look " << look << (toolbar ? " toolbar" : " popup");
        }
    }
}

// ---- the keyboard-used flag

// A popup of two entries in a shown window, the second one disabled, in the Office XP look.
class TBKeyboardPaintTest : public ShownFormTest, protected TBPaintKit {
protected:
    void SetUp() override
    {
        // Comes first, because the control below needs the Form that the base fixture provides.
        ShownFormTest::SetUp();
        // The flag is global, so a value left by an earlier test is cleared before anything is
        // painted.
        SetMenuKeyboardUsed(false);
        UseOfficeXP();
        Window = new TCustomControl(Form.get());
        Window->SetBounds(10, 10, 200, 60);
        Window->SetParent(Form.get());
        AddActionItem<TDataSetFirst>(QStringLiteral("&First"), 0);
        Cancel = AddActionItem<TDataSetCancel>(QStringLiteral("&Cancel"), 7);
        View = MakeView(false, tbvoHorizontal, Window);
        static_cast<TCustomAction*>(Cancel->GetAction())->SetEnabled(false);
        // Lets pending messages run before the test starts to move the mouse and select.
        Pump();
    }
    void TearDown() override
    {
        // Cleared again, because the flag outlives the fixture and would change how later tests
        // paint disabled lines.
        SetMenuKeyboardUsed(false);
        ShownFormTest::TearDown();
    }
    // The disabled entry selected with the mouse over it.
    void SelectUnderTheMouse()
    {
        TTBItemViewer* viewer = View->Viewers(1);
        // Any point inside the entry will do; this one is 5 pixels in from its top left corner.
        const TPoint centre(viewer->BoundsRect().left + 5, viewer->BoundsRect().top + 5);
        QWidget* host = Window->Host();
        QMouseEvent event(QEvent::MouseMove, QPointF(centre.x, centre.y),
                          host->mapToGlobal(QPointF(centre.x, centre.y)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        // Delivered straight to the control's widget, so the test does not depend on where the
        // real pointer is.
        QCoreApplication::sendEvent(host, &event);
        MSG message;
        // Takes the waiting mouse moves out of the queue without dispatching them, so that none of
        // them can change the selection made next.
        while (PeekMessage(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        }
        View->SetSelected(viewer);
    }
    QImage RenderSelected()
    {
        return Render(View, [](int Index) { return TBEntryState{false, Index == 1}; });
    }
    // Whether the selected disabled line shows the selection's frame (at its right end: the
    // image column covers its left end).
    bool Marked(const QImage& Image)
    {
        const QRect line = ProbePlace(View->Viewers(1));
        return Image.pixel(line.right() - 1, line.center().y()) ==
               ProbeRgb(RoleColor(tcSelBarBorder));
    }

    // Window belongs to Form, so the tests do not delete it.
    TCustomControl* Window = nullptr;
    TTBItem* Cancel = nullptr;
    TTBView* View = nullptr;
};

// The two pictures differ only in the keyboard flag; the selection and the mouse stay as they are.
TEST_F(TBKeyboardPaintTest, ADisabledLineUnderTheMouseIsMarkedOnlyWhenTheKeyboardReachedIt)
{
    SelectUnderTheMouse();
    // With the mouse elsewhere the checks below would test another case, so the test stops if this
    // does not hold.
    ASSERT_TRUE(View->MouseOverSelected());
    EXPECT_FALSE(Marked(RenderSelected()));
    SetMenuKeyboardUsed(true);
    EXPECT_TRUE(Marked(RenderSelected()));
}

// Painting reads the flag. If it also cleared it, the first picture would have the frame and the
// next one would lose it, so both the flag and a second picture are checked.
TEST_F(TBKeyboardPaintTest, PaintingTheDisabledSelectedLineLeavesTheKeyboardFlagAlone)
{
    SelectUnderTheMouse();
    SetMenuKeyboardUsed(true);
    const QImage first = RenderSelected();
    EXPECT_TRUE(MenuKeyboardUsed());
    EXPECT_EQ(RenderSelected(), first) << "a repaint looks as the paint before it";
}

} // namespace
