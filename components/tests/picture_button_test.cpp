/*
 * Drives picture buttons on a shown form by calling their setters and sending them mouse messages,
 * then checks either a value the button reports or the colour of single pixels in an off-screen
 * rendering. The fixture adds buttons to its form, and most tests vary one property at a time over
 * a table of cases. Two tests look past the buttons at the process-wide glyph cache, where images
 * of equal size share a list that lives as long as some glyph uses it. The last test loads a form
 * from text to see when a button's image index follows its action.
 */
#include "components_fixture.h"

#include "components/components_registration.h"
#include "components/picture_button.h"
#include "components/toolbar_button_glyph.h"
#include "platform/forms/forms_registration.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"

namespace {

// The caller owns the result. Most tests pass the raw pointer of a temporary, which is destroyed
// at the end of that statement, so they depend on the button not keeping the pointer. A size of 0
// x 0 gives a picture without pixels, which one test uses to take a button's image away.
std::unique_ptr<TPicture> Picture(int w, int h, TColor fill = clRed)
{
    auto picture = std::make_unique<TPicture>();
    TBitmap* b = picture->GetBitmap();
    b->SetSize(w, h);
    b->GetCanvas()->GetBrush()->SetColor(fill);
    b->GetCanvas()->FillRect(TRect(0, 0, w, h));
    return picture;
}

// Counts the sounds a button asks for.
class TCountingWaveList : public TabcCustomWaveList {
public:
    using TabcCustomWaveList::TabcCustomWaveList;
    // Records the index in call order instead of playing anything, so a test can compare both the
    // sounds and their sequence.
    void PlayItem(int Index) override { Played.push_back(Index); }
    std::vector<int> Played;
};

class PictureButtonTest : public ShownFormTest {
protected:
    // The form is both owner and parent, so the buttons go with it and no test deletes one. Each
    // button covers 100 x 40 pixels; the left edges 10, 150 and 250 used below keep several of
    // them from overlapping.
    TabcPicBtn* AddButton(int left = 10)
    {
        auto* b = new TabcPicBtn(Form.get());
        b->SetBounds(left, 10, 100, 40);
        b->SetParent(Form.get());
        return b;
    }
};

TEST_F(PictureButtonTest, PartCountIsDetectedFromThePicture)
{
    TabcPicBtn* b = AddButton();
    // The count is width divided by height when that is a whole number of at most 5: 64 / 16 gives
    // 4 and 80 / 16 gives 5. 96 / 16 would be 6, and 50 is no multiple of 16, so both count as one
    // part.
    const std::tuple<int, int, int> cases[] = {{64, 16, 4}, {96, 16, 1}, {50, 16, 1},
                                               {80, 16, 5}, {16, 16, 1}, {32, 16, 2}};
    for (auto [w, h, parts] : cases) {
        // The same button takes the pictures in turn, so a count left over from the one before
        // would show: 80 x 16 gives 5 and the next, 16 x 16, must bring it back to 1.
        b->SetPicture(Picture(w, h).get());
        EXPECT_EQ(b->GetNumGlyphs(), parts) << w << "x" << h;
    }
    // Values out of range are clamped, not refused: 9 parts become 5, and a margin of -2 becomes
    // -1, the value that asks for automatic placement.
    b->SetNumGlyphs(9);
    EXPECT_EQ(b->GetNumGlyphs(), 5);
    b->SetMargin(-2);
    EXPECT_EQ(b->GetMargin(), -1);
}

TEST_F(PictureButtonTest, TransparentColourIsReplacedWhateverItsRedAndBlue)
{
    // Red (the bottom-left pixel, so transparent) round a blue square: the mirror of each other.
    TabcPicBtn* b = AddButton();
    // TColor keeps red in its lowest byte and a QImage pixel keeps blue there. Code that mixed up
    // the two orders would take the red key for blue, erase the square and leave the border
    // standing.
    auto picture = Picture(16, 16, clRed);
    TCanvas* c = picture->GetBitmap()->GetCanvas();
    c->GetBrush()->SetColor(clBlue);
    // FillRect leaves out the right and bottom edges, so the square covers 4 to 11 both ways,
    // which is the 8 * 8 pixels counted at the end.
    c->FillRect(TRect(4, 4, 12, 12));
    b->SetPicture(picture.get());
    const QImage image = RenderControl(b);
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            red += PixelColor(image, x, y) == clRed;
            blue += PixelColor(image, x, y) == clBlue;
        }
    EXPECT_EQ(red, 0);
    EXPECT_EQ(blue, 8 * 8);
}

TEST_F(PictureButtonTest, GlyphStateFollowsEnabledPressedHotFocusAndDefault)
{
    TabcPicBtn* b = AddButton();
    // A second button is needed to hold the focus while the first is tried without it.
    TabcPicBtn* other = AddButton(150);
    struct Case {
        const char* What;
        std::function<void()> Set, Reset;
        int State;
    };
    // Each case changes one thing and then undoes it, so the next starts from rest. The press is
    // released at (500, 500), outside the 100 x 40 button, which ends it without a click.
    const Case cases[] = {
        {"at rest", [] {}, [] {}, 0},
        {"disabled", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }, 1},
        {"pressed", [&] { b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); },
         [&] { b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(500, 500)); }, 2},
        {"hot", [&] { b->Perform(CM_MOUSEENTER, 0, 0); }, [&] { b->Perform(CM_MOUSELEAVE, 0, 0); },
         4},
        {"focused", [&] { b->SetFocus(); }, [&] { other->SetFocus(); }, 4},
        {"default while another button has the focus", [&] { b->SetDefault(true); },
         [&] { b->SetDefault(false); }, 0},
    };
    // The focus has to be elsewhere from the start; otherwise the first button could report the
    // focused state 4 in the cases that expect 0.
    other->SetFocus();
    for (const Case& c : cases) {
        c.Set();
        const int expected = c.State;
        // EXPECT lets the loop go on after a mismatch, so the reset still runs and one wrong state
        // does not spoil the following cases.
        EXPECT_EQ(b->GlyphState(), expected) << c.What;
        c.Reset();
    }
    // The default button shows the hot image while no other button has the focus.
    Form->SetActiveControl(nullptr);
    b->SetDefault(true);
    EXPECT_EQ(b->GlyphState(), 4);
}

TEST_F(PictureButtonTest, GlyphAndCaptionAreLaidOutByMarginAndSpacing)
{
    TabcPicBtn* b = AddButton();
    b->SetPicture(Picture(16, 16).get());
    b->SetCaption("OK");
    // The bitmap is there for its canvas alone. Text has to be measured in the button's font,
    // because the expected positions are built from that width and height.
    auto scratch = std::make_unique<TBitmap>();
    scratch->SetSize(10, 10);
    TCanvas* canvas = scratch->GetCanvas();
    canvas->SetFont(b->GetFont());
    const TSize t = canvas->TextExtent("OK");
    struct Case {
        TabcButtonLayout Layout;
        int Margin, Spacing;
        TPoint Glyph;
        TPoint Text;
    };
    // The rectangle starts at (1, 1), not at the origin, so a layout that forgot to add the client
    // offset would be one pixel out in each case.
    const TRect client(1, 1, 99, 39); // 98 x 38
    // Glyph, gap and text are centred as one block, with an odd remainder rounded up. For a text
    // 18 wide: (98 - 38 + 1) / 2 = 30, so the glyph starts at 31 and the text at 51.
    const int m1 = (98 - (16 + 4 + t.cx) + 1) / 2;
    // With margin and spacing both -1 the free width is split into three equal gaps. A text 18
    // wide leaves 98 - 34 = 64, so each gap is 21.
    const int m3 = (98 - (16 + t.cx)) / 3;
    // A fixed margin with spacing -1 centres the text in what is left beside the glyph: for a
    // width of 18, (98 - 21 - 18) / 2 = 29.
    const int s2 = (98 - (5 + 16) - t.cx) / 2;
    // The same centring as m1, turned upright for a glyph above its text. A text 13 high gives (38
    // - 33 + 1) / 2 = 3.
    const int mv = (38 - (16 + 4 + t.cy) + 1) / 2;
    // The constants come from the 16 x 16 glyph: 12 is 1 + (38 - 16 + 1) / 2, and 41 is (98 - 16 +
    // 1) / 2. A glyph on the right is measured from the right edge, 1 + 98 - 5 - 16 = 78. In the
    // centred and tiled layouts the text is placed without regard to the glyph and may lie over
    // it.
    const Case cases[] = {
        {ablGlyphLeft, -1, 4, TPoint(1 + m1, 12), TPoint(1 + m1 + 20, 1 + (38 - t.cy + 1) / 2)},
        {ablGlyphLeft, -1, -1, TPoint(1 + m3, 12),
         TPoint(1 + m3 + 16 + m3, 1 + (38 - t.cy + 1) / 2)},
        {ablGlyphLeft, 5, -1, TPoint(6, 12), TPoint(6 + 16 + s2, 1 + (38 - t.cy + 1) / 2)},
        {ablGlyphRight, 5, 4, TPoint(1 + 98 - 5 - 16, 12),
         TPoint(1 + 98 - 5 - 16 - 4 - t.cx, 1 + (38 - t.cy + 1) / 2)},
        {ablGlyphTop, -1, 4, TPoint(1 + 41, 1 + mv), TPoint(1 + (98 - t.cx + 1) / 2, 1 + mv + 20)},
        {ablGlyphCenter, -1, 4, TPoint(1 + 41, 12),
         TPoint(1 + (98 - t.cx + 1) / 2, 1 + (38 - t.cy + 1) / 2)},
        {ablGlyphTiled, -1, 4, TPoint(1, 1),
         TPoint(1 + (98 - t.cx + 1) / 2, 1 + (38 - t.cy + 1) / 2)},
    };
    for (const Case& c : cases) {
        TDrawFaceParams params;
        params.Client = client;
        params.Layout = c.Layout;
        params.Margin = c.Margin;
        params.Spacing = c.Spacing;
        params.Caption = "OK";
        const TGlyphTextLayout layout = b->Glyph()->LayoutGlyphAndText(canvas, params);
        EXPECT_EQ(layout.Glyph, c.Glyph) << int(c.Layout) << " " << c.Margin << " " << c.Spacing;
        EXPECT_EQ(TPoint(layout.Text.left, layout.Text.top), c.Text)
            << int(c.Layout) << " " << c.Margin << " " << c.Spacing;
    }
}

TEST_F(PictureButtonTest, RingColoursOfTheFrameStyles)
{
    TabcPicBtn* b = AddButton();
    // System colours are resolved to plain RGB first, since the rendered pixels they are compared
    // with hold RGB values.
    const TColor face = TColor(ColorToRGB(clBtnFace)), shadow = TColor(ColorToRGB(clBtnShadow));
    const TColor grey = clFrameGrey;
    struct Case {
        TabcButtonStyle Style;
        bool Pressed;
        TPoint At;
        TColor Color;
    };
    // Points are counted inwards from the corners of the 100 x 40 button: ring n passes through
    // (n, n) at the top left and (99 - n, 39 - n) at the bottom right, so (2, 2) and (97, 37) lie
    // on the third ring. Pressing swaps the light and dark sides of the thin style.
    const Case cases[] = {
        {absThinGray, false, TPoint(0, 0), grey},
        {absThinGray, false, TPoint(99, 39), shadow},
        {absThinGray, true, TPoint(0, 0), shadow},
        {absThinGray, true, TPoint(99, 39), grey},
        {absThickHighlight, false, TPoint(50, 38), shadow}, // the extra line under the edge
        {absWin31, false, TPoint(0, 0), face},              // rounded corners
        {absWin31, false, TPoint(99, 39), face},
        {absFramedRaised, false, TPoint(2, 2), grey}, // the third ring
        {absFramedRaised, false, TPoint(97, 37), shadow},
        {absRecessedRaised, false, TPoint(1, 1), face}, // the gap after the first ring
        {absRecessedRaised, false, TPoint(3, 3), grey},
        {absRecessedRaised, true, TPoint(3, 3), face}, // pressed: no gap, two rings
    };
    for (const Case& c : cases) {
        b->SetStyle(c.Style);
        if (c.Pressed)
            b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 20));
        // The picture has to be taken between press and release. The release comes before the
        // comparison, so the next style starts with the button up.
        QImage image = RenderControl(b);
        if (c.Pressed)
            b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
        EXPECT_EQ(PixelColor(image, c.At.x, c.At.y), c.Color)
            << int(c.Style) << (c.Pressed ? " pressed" : "") << " at " << c.At.x << "," << c.At.y;
    }
}

TEST_F(PictureButtonTest, PopupShowsTheFrameOnlyWhileHot)
{
    TabcPicBtn* b = AddButton();
    b->SetStyle(absThinGray);
    b->SetPopup(true);
    const TColor face = TColor(ColorToRGB(clBtnFace));
    EXPECT_EQ(PixelColor(RenderControl(b), 0, 0), face);
    b->Perform(CM_MOUSEENTER, 0, 0);
    // If the enter message were ignored, the pixel check below would fail for the wrong reason, so
    // the hot state is established first.
    ASSERT_TRUE(b->Hot());
    EXPECT_EQ(PixelColor(RenderControl(b), 0, 0), clFrameGrey);
}

TEST_F(PictureButtonTest, GreyHighlightTurnsColourWhenHot)
{
    TabcPicBtn* b = AddButton();
    b->SetLayout(ablGlyphCenter);
    b->SetPicture(Picture(16, 16, TColor(0x2040C0)).get()); // red byte 0xC0
    // The picture has one colour, so with its bottom-left pixel as the transparent colour nothing
    // of it would be drawn.
    b->SetTransparentColor(clFuchsia);                      // nothing of the picture is transparent
    b->SetPictureHighlight(aghGray);
    // The middle of the button. A centred 16 x 16 glyph covers about 42 to 57 across and 12 to 27
    // down, so this point lies well inside it.
    const int x = 50, y = 20;
    EXPECT_EQ(PixelColor(RenderControl(b), x, y), TColor(0xC0C0C0));
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(PixelColor(RenderControl(b), x, y), TColor(0x2040C0));
}

TEST_F(PictureButtonTest, ButtonsShareGlyphListsByGlyphSize)
{
    {
        TabcPicBtn* a = AddButton();
        TabcPicBtn* b = AddButton(150);
        TabcPicBtn* c = AddButton(250);
        a->SetPicture(Picture(16, 16).get());
        b->SetPicture(Picture(32, 16).get()); // two parts of 16 x 16
        c->SetPicture(Picture(24, 24).get());
        // Drawing makes the buttons ask for their images, so the lists are filled before they are
        // compared.
        for (TabcPicBtn* button : {a, b, c})
            RenderControl(button);
        ASSERT_NE(a->Glyph()->GlyphList(), nullptr);
        EXPECT_EQ(a->Glyph()->GlyphList(), b->Glyph()->GlyphList());
        EXPECT_NE(a->Glyph()->GlyphList(), c->Glyph()->GlyphList());
        // Three buttons but two image sizes: 16 x 16, shared by a and b, and 24 x 24 for c.
        EXPECT_EQ(GlyphCache().Get().ListCount(), 2);
        // A new picture gives the slots back; the 24 x 24 list goes with its last user.
        c->SetPicture(Picture(0, 0).get());
        EXPECT_EQ(GlyphCache().Get().ListCount(), 1);
    }
    // Destroying the form destroys its buttons, and with them the last users of the lists. The
    // block above has already ended the scope of the button pointers.
    Form.reset();
    EXPECT_FALSE(GlyphCache().Exists());
}

// A toolbar button's glyph keeps its images in the picture buttons' lists: one cache for both, a
// list per image size, gone with the last glyph that used it.
TEST_F(PictureButtonTest, PictureAndToolbarGlyphsShareOneCache)
{
    {
        // Both glyphs live on the stack without a button, so the end of the block destroys them
        // and the cache can be checked right after it.
        TabcButtonGlyph picture(clBtnFace);
        picture.SetPicture(Picture(16, 16).get());
        TabcTBButtonGlyph toolbar;
        toolbar.SetGlyph(Picture(16, 16)->GetBitmap());
        const TGlyphStateImages::TImage up = toolbar.CreateStateImage(tbsUp);
        // This call also puts the picture glyph's image into a list, which GlyphList on the next
        // line relies on.
        ASSERT_NE(picture.CreateStateImage(0).List, nullptr);
        EXPECT_EQ(up.List, picture.GlyphList());
        // The list is shared but the slots are not: equal pictures from two glyphs still get an
        // index each.
        EXPECT_NE(up.Index, picture.CreateStateImage(0).Index);
        // The toolbar's disabled image is a pixel larger: a list of its own in the same cache.
        EXPECT_NE(toolbar.CreateStateImage(tbsDisabled).List, up.List);
        EXPECT_EQ(GlyphCache().Get().ListCount(), 2);
        // The toolbar glyph gives up its slots in both lists. The larger one has no other user and
        // goes; the 16 x 16 one stays for the picture glyph, so the count falls from 2 to 1.
        toolbar.ReleaseImages();
        EXPECT_EQ(GlyphCache().Get().ListCount(), 1);
    }
    EXPECT_FALSE(GlyphCache().Exists());
}

TEST_F(PictureButtonTest, SoundsPlayOnEnterAndPressButNotUnderCapture)
{
    TCountingWaveList sounds(Form.get());
    TabcPicBtn* b = AddButton();
    b->SetSoundList(&sounds);
    b->SetSoundOver(1);
    b->SetSoundDown(2);
    // While the form holds the mouse capture, the enter message must neither make the button hot
    // nor play a sound.
    SetCapture(Form->Handle());
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_FALSE(b->Hot());
    ReleaseCapture();
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(b->Hot());
    b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    b->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // One sound for the enter that counted and one for the press. A sound from the enter under
    // capture or from the release would lengthen the list.
    EXPECT_EQ(sounds.Played, (std::vector<int>{1, 2}));
    // The sound list is a local and is destroyed before the fixture's form and its button, so the
    // button is made to let go of it first.
    b->SetSoundList(nullptr);
}

} // namespace

namespace {

TEST_F(PictureButtonTest, TheImageIndexFollowsTheActionWhileTheyAgree)
{
    // The classes must be registered before the load, because the form text names them as strings.
    RegisterFormsClasses();
    RegisterComponentClasses();
    FormPtr form = LoadForm(QStringLiteral("object FPic: TForm\n"
                                           "  object ActionList1: TActionList\n"
                                           "    object AGo: TAction\n"
                                           "      ImageIndex = 5\n"
                                           "    end\n"
                                           "  end\n"
                                           "  object PTaken: TabcPicBtn\n"
                                           "    Action = AGo\n"
                                           "  end\n"
                                           "  object PKept: TabcPicBtn\n"
                                           "    ImageIndex = 2\n"
                                           "    Action = AGo\n"
                                           "  end\n"
                                           "end\n"));
    auto* action = ObjectAs<TAction>(form->FindComponent("AGo"));
    auto* taken = ObjectAs<TabcPicBtn>(form->FindComponent("PTaken"));
    auto* kept = ObjectAs<TabcPicBtn>(form->FindComponent("PKept"));
    ASSERT_TRUE(action && taken && kept);
    // Set at run time, the action's index replaces the button's own.
    TabcPicBtn* late = AddButton();
    // The order matters here: the button has its own index of 2 first, and assigning the action
    // afterwards overwrites it with 5.
    late->SetImageIndex(2);
    late->SetAction(action);

    // One property description serves for the three buttons, as they are of the same class.
    const TPropInfo* imageIndex = GetPropInfo(taken, QStringLiteral("ImageIndex"));
    struct Case {
        TabcPicBtn* Button;
        int Loaded;
        int AfterChange;
        bool StoredAfterChange;
    };
    // A button whose index equals the action's follows it from 5 to 7, and the value is not stored
    // because the action supplies it. PKept was loaded with 2 against the action's 5, so it keeps
    // 2 and has to be stored.
    const Case cases[] = {{taken, 5, 7, false}, {kept, 2, 2, true}, {late, 5, 7, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.Button->GetImageIndex(), c.Loaded) << c.Button->GetName().toStdString();
    action->SetImageIndex(7);
    for (const Case& c : cases) {
        EXPECT_EQ(c.Button->GetImageIndex(), c.AfterChange) << c.Button->GetName().toStdString();
        EXPECT_EQ(IsStoredProp(c.Button, imageIndex), c.StoredAfterChange);
    }
}

} // namespace
