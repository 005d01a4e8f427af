/*
 * Plays mouse, timer, keyboard and action events into toolbar buttons and checks their drawing
 * state, their clicks and their pixels. The mouse helpers place the cursor wherever they send a
 * message, because hot tracking and repetition depend on the cursor position and not only on the
 * message. Clicks gathers the clicked buttons in order, and Clock with Pump makes the timers run
 * without waiting. The step tables are run in sequence on the same buttons, so a step starts from
 * the state the one before it left.
 */
#include "components_fixture.h"

#include "components/toolbar_button.h"
#include "platform/forms/image_list.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/handles.h"

namespace {

class ToolbarButtonTest : public ShownFormTest {
protected:
    // The form owns the button. Group 0 leaves it a plain push button; another number lets it
    // latch with buttons of the same group.
    TabcToolbarButton* AddButton(int left, int group = 0)
    {
        auto* b = new TabcToolbarButton(Form.get());
        b->SetBounds(left, 10, 30, 30);
        b->SetGroupIndex(group);
        b->SetParent(Form.get());
        b->FOnClick = [this, b](TObject*) { Clicks.push_back(b); };
        return b;
    }
    // Puts the cursor over a point of a button (the hot tracking asks where the cursor is).
    void PointAt(TControl* b, int x = 5, int y = 5)
    {
        TPoint p = b->ClientToScreen(TPoint(x, y));
        SetCursorPos(p.x, p.y);
    }
    // Moves the cursor first, so that the message and the cursor position agree when the button
    // looks at both.
    void Send(TControl* b, UINT msg, int x = 5, int y = 5)
    {
        PointAt(b, x, y);
        const WPARAM keys = msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
        b->Perform(msg, keys, MAKELPARAM(x, y));
    }
    // A move comes before the press, as with a real mouse, so the button is hot when it goes down.
    void Press(TControl* b)
    {
        Send(b, WM_MOUSEMOVE);
        Send(b, WM_LBUTTONDOWN);
    }
    void Release(TControl* b, int x = 5, int y = 5) { Send(b, WM_LBUTTONUP, x, y); }

    std::vector<TObject*> Clicks;
};

TEST_F(ToolbarButtonTest, PressAndReleaseClickThroughThePressedState)
{
    TabcToolbarButton* b = AddButton(10);
    struct Step {
        const char* What;
        std::function<void()> Do;
        int State;
        size_t Clicks;
    };
    // Dragging out lifts the button without giving up the press, so coming back presses it again.
    // A release inside counts the click and leaves the button up rather than hot; a release
    // outside adds none.
    const Step steps[] = {
        {"mouse over", [&] { Send(b, WM_MOUSEMOVE); }, tbsHot, 0},
        {"press", [&] { Send(b, WM_LBUTTONDOWN); }, tbsPressed, 0},
        {"drag out", [&] { Send(b, WM_MOUSEMOVE, 50, 5); }, tbsUp, 0},
        {"drag back", [&] { Send(b, WM_MOUSEMOVE); }, tbsPressed, 0},
        {"release inside", [&] { Release(b); }, tbsUp, 1},
        {"press again", [&] { Press(b); }, tbsPressed, 1},
        {"release outside", [&] { Release(b, 50, 5); }, tbsUp, 1},
    };
    for (const Step& step : steps) {
        step.Do();
        EXPECT_EQ(b->DrawingState(), step.State) << step.What;
        EXPECT_EQ(Clicks.size(), step.Clicks) << step.What;
    }
}

TEST_F(ToolbarButtonTest, LatchingGroupKeepsOneDownUnlessAllUpIsAllowed)
{
    TabcToolbarButton* a = AddButton(10, 1);
    TabcToolbarButton* b = AddButton(50, 1);
    TabcToolbarButton* plain = AddButton(90, 0);
    struct Step {
        const char* What;
        std::function<void()> Do;
        bool A, B;
    };
    // AllowAllUp belongs to the group: setting it on a also changes b, which is why b may then be
    // released. Until then a click on the button that is down leaves it down, and the group can
    // only pass its down state on to another button.
    const Step steps[] = {
        {"a down", [&] { a->SetDown(true); }, true, false},
        {"a up refused", [&] { a->SetDown(false); }, true, false},
        {"b down releases a", [&] { b->SetDown(true); }, false, true},
        {"click on b keeps it down", [&] { Press(b), Release(b); }, false, true},
        {"allow all up on a, shared by b", [&] { a->SetAllowAllUp(true); }, false, true},
        {"b may come up now", [&] { b->SetDown(false); }, false, false},
        {"click on a toggles it down", [&] { Press(a), Release(a); }, true, false},
        {"click on a toggles it up", [&] { Press(a), Release(a); }, false, false},
    };
    for (const Step& step : steps) {
        step.Do();
        EXPECT_EQ(a->GetDown(), step.A) << step.What;
        EXPECT_EQ(b->GetDown(), step.B) << step.What;
        EXPECT_EQ(b->GetAllowAllUp(), a->GetAllowAllUp()) << step.What;
    }
    // Without a group there is no latch, so SetDown has no effect.
    plain->SetDown(true);
    EXPECT_FALSE(plain->GetDown());
    EXPECT_EQ(a->DrawingState(), tbsUp);
}

TEST_F(ToolbarButtonTest, OnlyOneButtonIsHotAndItLeavesWhenTheCursorGoes)
{
    TabcToolbarButton* a = AddButton(10);
    TabcToolbarButton* b = AddButton(50);
    Send(a, WM_MOUSEMOVE);
    EXPECT_EQ(TabcToolbarButton::HotButton(), a);
    EXPECT_TRUE(a->Hot());
    Send(b, WM_MOUSEMOVE);
    EXPECT_EQ(TabcToolbarButton::HotButton(), b);
    EXPECT_FALSE(a->Hot());
    EXPECT_EQ(a->DrawingState(), tbsUp);
    // The shared timer notices the cursor elsewhere.
    PointAt(Form.get(), 200, 200);
    // Long enough for the timer to fall due; Pump then lets it run.
    Clock.Advance(125);
    Pump();
    EXPECT_EQ(TabcToolbarButton::HotButton(), nullptr);
    EXPECT_FALSE(b->Hot());
    // The application losing the activation drops the hot state too.
    Send(a, WM_MOUSEMOVE);
    ASSERT_EQ(TabcToolbarButton::HotButton(), a);
    SendMessage(Form->Handle(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(TabcToolbarButton::HotButton(), nullptr);
    // A disabled button drops the hot state.
    Send(a, WM_MOUSEMOVE);
    a->SetEnabled(false);
    EXPECT_EQ(TabcToolbarButton::HotButton(), nullptr);
    EXPECT_EQ(a->DrawingState(), tbsDisabled);
}

TEST_F(ToolbarButtonTest, HeldButtonRepeatsAfter400ThenEvery100Milliseconds)
{
    TabcToolbarButton* b = AddButton(10);
    b->SetRepeating(true);
    Press(b);
    EXPECT_EQ(Clicks.size(), 1u); // at the press
    // The first number is the time since the step before, so the totals are 399, 400, 499, 500 and
    // 600 ms; clicks come at 400, 500 and 600.
    const std::pair<int, size_t> steps[] = {{399, 1}, {1, 2}, {99, 2}, {1, 3}, {100, 4}};
    for (auto [ms, clicks] : steps) {
        Clock.Advance(ms);
        Pump();
        EXPECT_EQ(Clicks.size(), clicks) << ms;
    }
    // Outside the button the repetition pauses.
    PointAt(b, 60, 5);
    // A whole interval passes with the cursor at x = 60, beyond the width of 30, and adds no
    // click.
    Clock.Advance(100);
    Pump();
    EXPECT_EQ(Clicks.size(), 4u);
    // Released inside, where a button that does not repeat would click; the 500 ms after it show
    // that the timer has stopped too.
    Release(b);
    Clock.Advance(500);
    Pump();
    EXPECT_EQ(Clicks.size(), 4u); // releasing does not click again
}

TEST_F(ToolbarButtonTest, AButtonFreedInItsOwnClickOrTickIsLeftAlone)
{
    TabcToolbarButton* b = AddButton(10);
    // The handler deletes the button in the middle of its own release, so the code after the click
    // must not touch the button again.
    b->FOnClick = [b](TObject*) { delete b; };
    Press(b);
    Release(b);
    Pump();
    EXPECT_EQ(Form->ControlCount(), 0);

    TabcToolbarButton* r = AddButton(10);
    r->SetRepeating(true);
    int ticks = 0;
    r->FOnClick = [r, &ticks](TObject*) {
        // The press is the first click and the timer's at 400 ms the second, so the button goes
        // during its own tick.
        if (++ticks == 2)
            delete r;
    };
    Press(r);
    Clock.Advance(400);
    Pump();
    Pump();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(Form->ControlCount(), 0);

    TabcToolbarButton* d = AddButton(10);
    // Disabling from the click must win over the return to the up state that ends the release.
    d->FOnClick = [d](TObject*) { d->SetEnabled(false); };
    Press(d);
    Release(d);
    EXPECT_EQ(d->DrawingState(), tbsDisabled);
}

TEST_F(ToolbarButtonTest, ClicksQueuedWhileTheMenuWasOpenAreDroppedOnlyOnTheButton)
{
    TabcToolbarButton* b = AddButton(10);
    TabcToolbarButton* other = AddButton(100);
    b->SetDropdownAlways(true);
    HWND wnd = Form->Handle();
    // The buttons are reached through the form's window, so the posted point is in form
    // coordinates: 10 + 5 for b and 100 + 5 for the other.
    auto postPress = [wnd](TControl* target) {
        const TPoint p(target->GetLeft() + 5, target->GetTop() + 5);
        PostMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    };
    b->FOnDropdown = [&](TObject*, bool& showMenu, bool& removeClicks) {
        showMenu = false;
        removeClicks = true;
        // What the user clicked while the menu was open.
        postPress(b);
        postPress(other);
    };
    Press(b);
    // Whatever is left in the queue was not removed: just the press at 105, outside b, which spans
    // 10 to 40.
    MSG msg;
    std::vector<LPARAM> left;
    while (PeekMessage(&msg, wnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE | PM_NOYIELD))
        left.push_back(msg.lParam);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(LParamToPoint(left[0]).x, other->GetLeft() + 5);
    Release(b);
}

TEST_F(ToolbarButtonTest, DisabledOnePartGlyphIsEmbossed)
{
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(8, 8); // white: the background
    TCanvas* c = glyph->GetCanvas();
    for (int y = 2; y < 5; ++y)
        for (int x = 2; x < 5; ++x)
            c->SetPixels(x, y, clNavy);
    c->SetPixels(6, 2, clSilver); // silver counts as background
    TabcToolbarButton* b = AddButton(10);
    b->SetDisplayMode(admGlyphOnly);
    b->SetGlyph(glyph.get());
    b->SetEnabled(false);
    QImage image = RenderControl(b);
    const TabcButtonContentLayout layout =
        b->LayoutButtonContent(b->Canvas(), TRect(1, 1, 29, 29), TPoint());
    const int gx = layout.Glyph.x, gy = layout.Glyph.y;
    const TColor shadow = TColor(ColorToRGB(clBtnShadow)),
                 light = TColor(ColorToRGB(clBtnHighlight));
    const TColor face = TColor(ColorToRGB(clBtnFace));
    // The navy block covers 2 to 4 and is drawn as shadow there. Its highlight, shifted by one,
    // covers 3 to 5 and shows only where the shadow does not lie, as at (5, 5).
    EXPECT_EQ(PixelColor(image, gx + 2, gy + 2), shadow);
    EXPECT_EQ(PixelColor(image, gx + 4, gy + 4), shadow);
    EXPECT_EQ(PixelColor(image, gx + 5, gy + 5), light); // the highlight one pixel down-right
    EXPECT_EQ(PixelColor(image, gx + 6, gy + 2), face);
    EXPECT_EQ(PixelColor(image, gx + 1, gy + 1), face);
}

TEST_F(ToolbarButtonTest, GlyphTransparencyComesFromItsMaskItsImageListOrItsCorner)
{
    // Fuchsia (the corner) with a black, a navy and a white pixel.
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(8, 8);
    TCanvas* c = glyph->GetCanvas();
    c->GetBrush()->SetColor(clFuchsia);
    c->FillRect(TRect(0, 0, 8, 8));
    c->SetPixels(2, 2, clBlack);
    c->SetPixels(4, 4, clNavy);
    c->SetPixels(6, 2, clWhite);
    // A mask that is white (transparent) at the navy pixel only.
    auto mask = std::make_unique<TBitmap>();
    mask->SetSize(8, 8);
    mask->GetCanvas()->GetBrush()->SetColor(clBlack);
    mask->GetCanvas()->FillRect(TRect(0, 0, 8, 8));
    mask->GetCanvas()->SetPixels(4, 4, clWhite);
    auto* images = new TImageList(Form.get());
    images->SetWidth(8);
    images->SetHeight(8);
    images->AddMasked(glyph.get(), clFuchsia);

    const TColor face = TColor(ColorToRGB(clBtnFace)), shadow = TColor(ColorToRGB(clBtnShadow)),
                 light = TColor(ColorToRGB(clBtnHighlight));
    enum Source { Corner, Mask, Images };
    struct Case {
        const char* What;
        Source From;
        bool Enabled, OldStyle;
        // The colours expected at five glyph pixels. BelowBlack is (3, 3), one down-right of the
        // black pixel, where an embossed glyph shows its highlight.
        TColor Corner, Black, BelowBlack, Navy, White;
    };
    // With a mask the fuchsia is no longer special and stays visible, while navy, white in the
    // mask, lets the face through. Embossing turns black and navy into shadow and drops white; the
    // old style keeps only the black pixel.
    const Case cases[] = {
        {"corner colour", Corner, true, false, face, clBlack, face, clNavy, clWhite},
        {"glyph mask", Mask, true, false, clFuchsia, clBlack, clFuchsia, face, clWhite},
        {"image list", Images, true, false, face, clBlack, face, clNavy, clWhite},
        {"embossed", Corner, false, false, face, shadow, light, shadow, face},
        {"embossed, old style", Corner, false, true, face, shadow, light, face, face},
    };
    for (const Case& k : cases) {
        TabcToolbarButton* b = AddButton(10);
        b->SetDisplayMode(admGlyphOnly);
        if (k.From == Images) {
            b->SetImages(images);
            b->SetImageIndex(0);
        } else {
            b->SetGlyph(glyph.get());
        }
        if (k.From == Mask)
            b->SetGlyphMask(mask.get());
        b->SetOldDisabledStyle(k.OldStyle);
        b->SetEnabled(k.Enabled);
        const QImage image = RenderControl(b);
        const TPoint at = b->LayoutButtonContent(b->Canvas(), TRect(1, 1, 29, 29), TPoint()).Glyph;
        auto pixel = [&](int x, int y) { return PixelColor(image, at.x + x, at.y + y); };
        EXPECT_EQ(pixel(0, 7), k.Corner) << k.What;
        EXPECT_EQ(pixel(2, 2), k.Black) << k.What;
        EXPECT_EQ(pixel(3, 3), k.BelowBlack) << k.What;
        EXPECT_EQ(pixel(4, 4), k.Navy) << k.What;
        EXPECT_EQ(pixel(6, 2), k.White) << k.What;
        delete b;
    }
}

TEST_F(ToolbarButtonTest, GlyphOnlyButtonCentresItsGlyph)
{
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(64, 32); // two parts of 32 x 32
    TabcToolbarButton* b = AddButton(10);
    b->SetBounds(10, 10, 50, 50);
    b->SetDisplayMode(admGlyphOnly);
    b->SetCaption("never measured");
    b->SetGlyph(glyph.get());
    EXPECT_EQ(b->GetNumGlyphs(), 2);
    const TabcButtonContentLayout layout =
        b->LayoutButtonContent(b->Canvas(), TRect(1, 1, 49, 49), TPoint());
    // The 32 pixel part is centred in 50: (50 - 32) / 2 = 9. The caption takes no room in this
    // mode.
    EXPECT_EQ(layout.Glyph, TPoint(9, 9));
    EXPECT_EQ(layout.Text.Width(), 0);
    b->SetDropdownArrowWidth(3);
    EXPECT_EQ(b->GetDropdownArrowWidth(), 7);
}

TEST_F(ToolbarButtonTest, CaptionIsMeasuredInTheButtonsFont)
{
    TabcToolbarButton* b = AddButton(10);
    b->SetBounds(10, 10, 150, 40);
    b->SetCaption("Go");
    b->GetFont()->SetSize(24);
    TBitmap measured, painted;
    measured.GetCanvas()->SetFont(b->GetFont());
    // Measured on a canvas of its own, so the expected size does not depend on the canvas handed
    // to the layout.
    const TSize expected = measured.GetCanvas()->TextExtent("Go");
    // As the paint gives its buffer the font: set, but not yet selected into the DC.
    painted.SetSize(150, 40);
    painted.GetCanvas()->SetFont(b->GetFont());
    for (const bool wrap : {false, true}) {
        b->SetWordWrap(wrap);
        const TabcButtonContentLayout layout =
            b->LayoutButtonContent(painted.GetCanvas(), TRect(0, 0, 150, 40), TPoint());
        EXPECT_EQ(layout.Text.Width(), expected.cx) << wrap;
        EXPECT_EQ(layout.Text.Height(), expected.cy) << wrap;
    }
}

TEST_F(ToolbarButtonTest, FollowsItsActionAndExecutesIt)
{
    auto* action = new TAction(Form.get());
    int executed = 0;
    action->FOnExecute = [&](TObject*) { ++executed; };
    TabcToolbarButton* b = AddButton(10);
    // AddButton's own handler goes, leaving the action as the one to run on a click.
    b->FOnClick = nullptr;
    b->SetAction(action);
    action->SetEnabled(false);
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_EQ(b->DrawingState(), tbsDisabled);
    action->SetEnabled(true);
    EXPECT_TRUE(b->GetEnabled());
    Press(b);
    Release(b);
    EXPECT_EQ(executed, 1);
    // A toggle button with a group of its own, released again by its action.
    b->SetGroupIndex(7);
    // Needed for the last step: without it the only down button of its group could not be
    // released.
    b->SetAllowAllUp(true);
    action->SetChecked(true);
    EXPECT_TRUE(b->GetDown());
    action->SetChecked(false);
    EXPECT_FALSE(b->GetDown());
    delete action;
    EXPECT_EQ(b->GetAction(), nullptr);
}

TEST_F(ToolbarButtonTest, WhatTheActionCarriesIsNotWrittenToTheResource)
{
    auto* action = new TAction(Form.get());
    action->SetChecked(true);
    action->SetHelpContext(12);
    action->SetImageIndex(3);
    TabcToolbarButton* b = AddButton(10);
    b->SetGroupIndex(7);
    // Lets the Down case below release the button, which its group would otherwise refuse.
    b->SetAllowAllUp(true);
    b->SetAction(action);
    struct Case {
        const char* Property;
        std::function<void()> OwnValue;
    };
    const Case cases[] = {{"Down", [&] { b->SetDown(false); }},
                          {"HelpContext", [&] { b->SetHelpContext(5); }},
                          {"ImageIndex", [&] { b->SetImageIndex(4); }}};
    for (const Case& c : cases) {
        const TPropInfo* prop = GetPropInfo(b, QString::fromLatin1(c.Property));
        // While the value is the action's it is not stored; a value of the button's own, such as 4
        // instead of 3 for ImageIndex, is.
        EXPECT_FALSE(IsStoredProp(b, prop)) << c.Property;
        c.OwnValue();
        EXPECT_TRUE(IsStoredProp(b, prop)) << c.Property;
    }
    EXPECT_TRUE(action->GetChecked()) << "the button's own state does not reach the action";
}

TEST_F(ToolbarButtonTest, AltWithTheCaptionsAcceleratorClicks)
{
    TabcToolbarButton* b = AddButton(10);
    // The accelerator is G; the double ampersand is a literal one, so s does nothing.
    b->SetCaption("&Go && stop");
    const LPARAM alt = LPARAM(1) << 29; // the context bit: Alt is held
    struct Case {
        char16_t Char;
        LPARAM KeyData;
        TabcTBButtonDisplayMode Mode;
        size_t Clicks;
    };
    // Clicks is a running total, so a repeated 2 means no further click. Upper and lower case both
    // work, but Alt has to be held and the caption has to be on show, which glyph only mode rules
    // out.
    const Case cases[] = {{u'g', alt, admBoth, 1},
                          {u'G', alt, admTextOnly, 2},
                          {u'g', 0, admBoth, 2},
                          {u's', alt, admBoth, 2},
                          {u'g', alt, admGlyphOnly, 2}};
    for (const Case& c : cases) {
        b->SetDisplayMode(c.Mode);
        b->Perform(CM_DIALOGCHAR, c.Char, c.KeyData);
        EXPECT_EQ(Clicks.size(), c.Clicks) << char(c.Char) << " " << c.KeyData;
    }
}

} // namespace
