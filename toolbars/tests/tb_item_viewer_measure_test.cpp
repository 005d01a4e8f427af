/*
 * Checks the sizes that a view's layout gives to toolbar buttons and menu lines, and which skin a
 * viewer measures and paints with. The menu font is measured apart on the screen's device, and the
 * text-dependent sizes are formulas over those numbers, so they follow whatever font is set. The
 * main test builds a root with a single entry for each table row, lays it out through
 * CalculatePositions and compares the total with the row's formula. Two more tests go into image
 * columns and into bold and menu bar entries. The last one changes the global skin and has to put
 * it back, since the classic sizes depend on it.
 */
#include "platform/forms/bitmap.h"
#include "platform/forms/graphics.h"
#include "platform/forms/image_list.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/window_dc.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_font.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_view.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The menu font's sizes on the screen's device, measured apart from the viewer.
struct MenuFontSizes {
    int Save;     // the width of "Save"
    int Shortcut; // the width of the shortcut text "Ctrl+S"
    int CharHeight;
    // Counts in the height of menu lines only; the button formulas leave it out.
    int Leading;
};

MenuFontSizes MeasureMenuFont()
{
    HDC dc = GetDC(nullptr);
    SelectObject(dc, TBMenuFont()->GetHandle());
    TSize save;
    // Measured without the accelerator mark, because "&Save" has to come out as wide as "Save".
    GetTextExtentPoint32(dc, QStringLiteral("Save"), &save);
    TSize shortcut;
    GetTextExtentPoint32(dc, QStringLiteral("Ctrl+S"), &shortcut);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    ReleaseDC(nullptr, dc);
    return {save.cx, shortcut.cx, metrics.tmHeight, metrics.tmExternalLeading};
}

// Selects what Measure builds: MeasureNoSubmenu gives a TTBItem, the others a TTBSubmenuItem. The
// split button also gets the drop-down combo, the arrow gets tboDropdownArrow, and the plain
// submenu gets neither.
enum MeasureSubmenu {
    MeasureNoSubmenu,
    MeasureSplitButton,
    MeasureDropdownArrow,
    MeasurePlainSubmenu
};

// One row of the table. Expected is a function because the text sizes are known only at run time;
// Measure does not call it, so a caller that works out the size itself may leave it null.
struct MeasureCase {
    const char* Name;
    bool Toolbar;
    TTBViewOrientation Orientation;
    QString Caption;
    int ImageIndex; // -1 none; the list has one 16x16 image
    bool WithList;
    MeasureSubmenu Submenu;
    TTBItemOptions Options;
    TTBItemDisplayMode Mode;
    bool OfficeXP;
    std::function<TSize(const MenuFontSizes&)> Expected;
};

// A menu line's height without images (the Office XP look adds 3 to the caption and 2 to the line),
// and its width with a square image column.
int MeasuredLineHeight(const MenuFontSizes& F, bool OfficeXP)
{
    return F.CharHeight + F.Leading + 4 + (OfficeXP ? 3 + 2 : 0);
}
// The line height h enters the width twice, once as the square image column. With Save 24 and h 17
// the width is 24 + 17 + 6 + 17 = 64. Extra is for what a shortcut adds or a missing caption takes
// away.
TSize MeasuredLine(const MenuFontSizes& F, bool OfficeXP, int Extra = 0)
{
    const int h = MeasuredLineHeight(F, OfficeXP);
    return {F.Save + h + 6 + h + Extra, h};
}
// Padding of 12 along the text and 6 across it; a vertical toolbar swaps the two together with the
// text.
TSize MeasuredCaptionButton(const MenuFontSizes& F)
{
    return {F.Save + 12, F.CharHeight + 6};
}

class ItemViewerMeasureTest : public ::testing::Test {
protected:
    // Owns the roots, entries and image lists that the tests create with new, so no test deletes
    // them.
    TComponent Owner{nullptr};

    // A list with one picture of the given size. Only its size matters here, as nothing is
    // painted.
    TImageList* NewImages(int Width, int Height)
    {
        auto* images = new TImageList(&Owner);
        images->SetWidth(Width);
        images->SetHeight(Height);
        TBitmap picture;
        picture.SetSize(Width, Height);
        images->Add(&picture, nullptr);
        return images;
    }

    // The entry's size as the view's layout measures it.
    TSize Measure(const MeasureCase& C, TCustomImageList* SubmenuImages = nullptr)
    {
        // A new root for each call, so that entries of an earlier case do not count in the total.
        auto* root = new TTBRootItem(&Owner);
        root->SetSubMenuImages(SubmenuImages);
        // The cast gives the conditional expression the common type TTBCustomItem*, to which the
        // other branch converts.
        TTBCustomItem* item = C.Submenu == MeasureNoSubmenu
                                  ? static_cast<TTBCustomItem*>(new TTBItem(&Owner))
                                  : new TTBSubmenuItem(&Owner);
        item->SetCaption(C.Caption);
        item->SetImageIndex(C.ImageIndex);
        if (C.WithList)
            item->SetImages(NewImages(16, 16));
        item->SetDropdownCombo(C.Submenu == MeasureSplitButton);
        // The arrow option is added to the case's own options and does not replace them.
        item->SetOptions(C.Options |
                         (C.Submenu == MeasureDropdownArrow ? TTBItemOptions{tboDropdownArrow}
                                                            : TTBItemOptions{}));
        item->SetDisplayMode(C.Mode);
        root->Add(item);
        TTBView view(nullptr, false, false, C.Toolbar, nullptr, root, nullptr);
        // The skin's type is not set, so the Office XP rows rely on the type a new skin starts
        // with. Without a skin the view falls back to the global one, so the classic rows need
        // that not to be Office XP.
        TTBBaseSkin skin(nullptr);
        if (C.OfficeXP)
            view.SetSkin(&skin);
        int rows = 0;
        TPoint bounds(0, 0);
        TPoint total;
        // With a single entry in the root the total extent is that entry's size.
        view.CalculatePositions(false, C.Orientation, 0, 0, 0, rows, bounds, total);
        return {total.x, total.y};
    }
};

// The rows are aggregates, so their values must follow the order of MeasureCase's fields. Rows
// named "bad" hold unusable input and expect the size of the form it falls back to.
TEST_F(ItemViewerMeasureTest, EntriesMeasureByShapeCaptionImageArrowAndLook)
{
    const QString save = QStringLiteral("&Save");
    const TTBItemOptions none;
    const TTBItemOptions above{tboImageAboveCaption};
    // For sizes that come from the image alone and ignore the font.
    const auto fixed = [](int W, int H) {
        return [W, H](const MenuFontSizes&) { return TSize{W, H}; };
    };
    const MeasureCase cases[] = {
        {"button, caption", true, tbvoHorizontal, save, -1, false, MeasureNoSubmenu, none,
         nbdmDefault, false, MeasuredCaptionButton},
        {"button, image hides the caption", true, tbvoHorizontal, save, 0, true, MeasureNoSubmenu,
         none, nbdmDefault, false, fixed(23, 22)},
        {"button, image above the caption", true, tbvoHorizontal, save, 0, true, MeasureNoSubmenu,
         above, nbdmDefault, false,
         [](const MenuFontSizes& F) {
             // The wider of caption and image button, with the 16 pixels of the image added to the
             // caption's height. Save 24 and CharHeight 13 give 36 x 35.
             return TSize{std::max(F.Save + 12, 23), F.CharHeight + 6 + 16};
         }},
        {"button, image and text", true, tbvoHorizontal, save, 0, true, MeasureNoSubmenu, none,
         nbdmImageAndText, false,
         [](const MenuFontSizes& F) {
             // The image adds 17 to the width, while the height is that of the taller part: Save
             // 24 and CharHeight 13 give 53 x 22.
             return TSize{F.Save + 12 + 17, std::max(F.CharHeight + 6, 22)};
         }},
        {"button, text only", true, tbvoHorizontal, save, 0, true, MeasureNoSubmenu, none,
         nbdmTextOnly, false, MeasuredCaptionButton},
        {"button, text only in menus", true, tbvoHorizontal, save, 0, true, MeasureNoSubmenu, none,
         nbdmTextOnlyInMenus, false, fixed(23, 22)},
        {"split button adds 11", true, tbvoHorizontal, save, 0, true, MeasureSplitButton, none,
         nbdmDefault, false, fixed(34, 22)},
        {"drop-down arrow adds 8", true, tbvoHorizontal, save, 0, true, MeasureDropdownArrow, none,
         nbdmDefault, false, fixed(31, 22)},
        {"submenu without an arrow adds nothing", true, tbvoHorizontal, save, 0, true,
         MeasurePlainSubmenu, none, nbdmDefault, false, fixed(23, 22)},
        {"vertical, turned caption", true, tbvoVertical, save, -1, false, MeasureNoSubmenu, none,
         nbdmDefault, false,
         [](const MenuFontSizes& F) {
             return TSize{F.CharHeight + 6, F.Save + 12};
         }},
        {"vertical, the arrow adds to the height", true, tbvoVertical, save, 0, true,
         MeasureDropdownArrow, none, nbdmDefault, false, fixed(23, 30)},
        {"vertical, image above an upright caption", true, tbvoVertical, save, 0, true,
         MeasureNoSubmenu, above, nbdmDefault, false,
         [](const MenuFontSizes& F) {
             // The same size as in the horizontal toolbar, since the caption is not turned here.
             return TSize{std::max(F.Save + 12, 23), F.CharHeight + 6 + 16};
         }},
        {"Office XP button, caption", true, tbvoHorizontal, save, -1, false, MeasureNoSubmenu, none,
         nbdmDefault, true,
         [](const MenuFontSizes& F) {
             // The look adds 3 to the caption's height and nothing to its width.
             return TSize{F.Save + 12, F.CharHeight + 9};
         }},
        {"toolbar-style entry in a menu", false, tbvoHorizontal, save, -1, false, MeasureNoSubmenu,
         TTBItemOptions{tboToolbarStyle}, nbdmDefault, false, MeasuredCaptionButton},
        {"menu line, square image column", false, tbvoHorizontal, save, -1, false, MeasureNoSubmenu,
         none, nbdmDefault, false, [](const MenuFontSizes& F) { return MeasuredLine(F, false); }},
        {"menu line with a square image: a square column at least the image's", false,
         tbvoHorizontal, save, 0, true, MeasureNoSubmenu, none, nbdmDefault, false,
         [](const MenuFontSizes& F) {
             // The image needs 16 + 3 = 19. If the text line is only 17 high, the image decides,
             // the column grows with it, and Save 24 gives a width of 24 + 19 + 6 + 19 = 68.
             const int h = std::max(MeasuredLineHeight(F, false), 16 + 3);
             return TSize{F.Save + h + 6 + h, h};
         }},
        {"Office XP menu line is 2 higher", false, tbvoHorizontal, save, -1, false,
         MeasureNoSubmenu, none, nbdmDefault, true,
         [](const MenuFontSizes& F) { return MeasuredLine(F, true); }},
        {"menu line, submenu", false, tbvoHorizontal, save, -1, false, MeasurePlainSubmenu, none,
         nbdmDefault, false, [](const MenuFontSizes& F) { return MeasuredLine(F, false); }},
        {"menu line, shortcut column", false, tbvoHorizontal, QStringLiteral("&Save\tCtrl+S"), -1,
         false, MeasureNoSubmenu, none, nbdmDefault, false,
         [](const MenuFontSizes& F) {
             // The 6 cancels out, which leaves Save + Shortcut + 3 * h. With 24, 36 and h 17 that
             // is 111.
             return MeasuredLine(F, false, F.Shortcut + MeasuredLineHeight(F, false) - 6);
         }},
        {"bad: image index past the list measures as none", true, tbvoHorizontal, save, 5, true,
         MeasureNoSubmenu, none, nbdmDefault, false, MeasuredCaptionButton},
        {"bad: image without a list measures as none", true, tbvoHorizontal, save, 0, false,
         MeasureNoSubmenu, none, nbdmDefault, false, MeasuredCaptionButton},
        {"bad: a lone trailing &", true, tbvoHorizontal, QStringLiteral("Save&"), -1, false,
         MeasureNoSubmenu, none, nbdmDefault, false, MeasuredCaptionButton},
        {"bad: only &", true, tbvoHorizontal, QStringLiteral("&"), -1, false, MeasureNoSubmenu,
         none, nbdmDefault, false,
         [](const MenuFontSizes& F) {
             // The text is empty but its padding stays, unlike an entry with no caption at all,
             // which measures 23x22.
             return TSize{12, F.CharHeight + 6};
         }},
        {"bad: only & in a menu line", false, tbvoHorizontal, QStringLiteral("&"), -1, false,
         MeasureNoSubmenu, none, nbdmDefault, false,
         [](const MenuFontSizes& F) { return MeasuredLine(F, false, -F.Save); }},
        {"bad: no caption and no image is 23x22", true, tbvoHorizontal, QString(), -1, false,
         MeasureNoSubmenu, none, nbdmDefault, false, fixed(23, 22)},
    };
    const MenuFontSizes sizes = MeasureMenuFont();
    // A font that measured nothing would reduce the formulas to their constants, so the test stops
    // here.
    ASSERT_GT(sizes.Save, 0);
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSize size = Measure(c);
        const TSize expected = c.Expected(sizes);
        EXPECT_EQ(size.cx, expected.cx);
        EXPECT_EQ(size.cy, expected.cy);
    }
}

// The line has no image of its own; the shape of the root's list alone sets the column.
TEST_F(ItemViewerMeasureTest, AMenuImageColumnFollowsTheListsShapeAtTheLinesHeight)
{
    const MenuFontSizes sizes = MeasureMenuFont();
    const MeasureCase line{"line",      false, tbvoHorizontal,   QStringLiteral("&Save"),
                           -1,          false, MeasureNoSubmenu, {},
                           nbdmDefault, false, nullptr};
    const int height = std::max(MeasuredLineHeight(sizes, false), 16 + 3);
    const TSize size = Measure(line, NewImages(24, 16));
    EXPECT_EQ(size.cy, height);
    // The column keeps the proportions of the image with its margin of 3, scaled to the line: at
    // height 19 it is 27 wide, at height 22 it is 27 * 22 / 19, rounded to 31.
    EXPECT_EQ(size.cx, sizes.Save + MulDiv(24 + 3, height, 16 + 3) + 6 + height);
    // A taller list makes the line higher.
    const TSize tall = Measure(line, NewImages(16, 40));
    // The list's height of 40 plus the margin of 3, which must exceed the height of the text line.
    EXPECT_EQ(tall.cy, 43);
}

// A view whose window is a menu bar.
class TMeasuredMenuBarView : public TTBView {
public:
    using TTBView::TTBView;
    // Gives the menu bar's measures to a view that has no window.
    bool IsMenuBar() const override { return true; }
};

TEST_F(ItemViewerMeasureTest, DefaultEntriesMeasureBoldAndMenuBarsAreLowerInOfficeXP)
{
    const MenuFontSizes sizes = MeasureMenuFont();
    auto* root = new TTBRootItem(&Owner);
    // Bold, plain, bold: a font carried over from the entry before would give the second or the
    // third a wrong width.
    for (bool isDefault : {true, false, true}) {
        auto* item = new TTBItem(&Owner);
        item->SetCaption(QStringLiteral("&Save"));
        item->SetOptions(isDefault ? TTBItemOptions{tboDefault} : TTBItemOptions{});
        root->Add(item);
    }
    TTBBaseSkin skin(nullptr);
    TMeasuredMenuBarView bar(nullptr, false, false, true, nullptr, root, nullptr);
    bar.ValidateLayout();
    const int boldWidth = bar.Viewers(0)->BoundsRect().Width();
    // Only a lower bound, because MeasureMenuFont knows the regular font alone.
    EXPECT_GT(boldWidth, sizes.Save + 12);
    EXPECT_EQ(bar.Viewers(1)->BoundsRect().Width(), sizes.Save + 12);
    EXPECT_EQ(bar.Viewers(2)->BoundsRect().Width(), boldWidth);
    EXPECT_EQ(bar.BaseSize().y, sizes.CharHeight + 6);

    bar.SetSkin(&skin);
    // The layout made in the classic look has to be dropped, so that the next ValidateLayout
    // measures with the skin.
    bar.InvalidateLayout();
    bar.ValidateLayout();
    // A menu bar adds 7 where an ordinary Office XP button adds 9, so with CharHeight 13 it is 20
    // high and not 22.
    EXPECT_EQ(bar.BaseSize().y, sizes.CharHeight + 4 + 3);
}

// Measuring takes only a skin of the Office XP type, the view's before the global one. Painting
// takes any skin that is not disabled, in the same order. A Windows XP skin therefore paints
// entries that may be measured by another skin or by none.
TEST_F(ItemViewerMeasureTest, TheLookComesFromTheViewsSkinElseTheGlobalOne)
{
    // No skin is set on the view at all, which differs from a skin whose type is tbsDisabled.
    enum { None = -1 };
    struct LookCase {
        int ViewSkin;
        TTBSkins Global;
        const char* Measure; // "view", "global" or "none"
        const char* Paint;
    };
    const LookCase cases[] = {
        {None, tbsDisabled, "none", "none"},
        {None, tbsOfficeXP, "global", "global"},
        {tbsOfficeXP, tbsDisabled, "view", "view"},
        {tbsWindowsXP, tbsDisabled, "none", "view"},
        {tbsWindowsXP, tbsOfficeXP, "global", "view"},
        {tbsDisabled, tbsWindowsXP, "none", "global"},
    };
    auto* root = new TTBRootItem(&Owner);
    root->Add(new TTBItem(&Owner));
    TTBBaseSkin skin(nullptr);
    TTBView view(nullptr, false, false, true, nullptr, root, nullptr);
    const TTBItemViewer* viewer = view.Viewers(0);
    // Anything that is neither null nor the view's skin is reported as "global".
    const auto name = [&skin](const TTBBaseSkin* Found) {
        return Found == nullptr ? "none" : Found == &skin ? "view" : "global";
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ViewSkin << " " << c.Global);
        if (c.ViewSkin != None)
            skin.SetSkinType(TTBSkins(c.ViewSkin));
        view.SetSkin(c.ViewSkin == None ? nullptr : &skin);
        TBSkin()->SetSkinType(c.Global);
        EXPECT_STREQ(name(viewer->MeasureSkin()), c.Measure);
        EXPECT_STREQ(name(viewer->PaintSkin()), c.Paint);
    }
    // The global skin outlives this test; left at the last row's type, it would affect the look of
    // the tests that follow.
    TBSkin()->SetSkinType(tbsDisabled);
}

} // namespace
