/*
 * Checks the colour arithmetic, the two preset colour tables and the skins with their manager. A
 * new TTBSkin joins the shared manager, and the default one passes its look on to the global skin
 * that TBSkin() returns, so many tests change one skin and read the other. A TTBBaseSkin stands
 * outside the manager. Since the manager and the global skin outlive a test, the fixture deletes
 * its skins and checks that nothing is left behind.
 */
#include "toolbars/tb_skin.h"

#include "platform/forms/data_module.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "testing/published_properties.h"
#include "toolbars/toolbars_registration.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

// Channel arithmetic as the formulas state it, independent of the code under test.
COLORREF ExpectedBlend(COLORREF a, COLORREF b, double r)
{
    // The ratio is the share of the second colour: 200 toward 100 at 0.15 gives 170 + 15 = 185.
    // With the default rounding mode, nearbyint takes halves to the even number.
    auto ch = [r](int x, int y) { return int(std::nearbyint((1 - r) * x + r * y)); };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
               ch(GetBValue(a), GetBValue(b)));
}
COLORREF ExpectedLighten(COLORREF c, int p)
{
    // Adds a percentage of the distance to 255, so the sum cannot pass 255 for percentages up to
    // 100. For 128 and 13 that is 127 x 0.13 = 16.51, rounded to 17, giving 145.
    auto ch = [p](int x) { return x + int(std::lround((255 - x) * p / 100.0)); };
    return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}
COLORREF ExpectedDarken(COLORREF c, int a)
{
    // Takes a fixed amount off, not a percentage, and stops at 0: with 20, a channel of 250
    // becomes 230 and one of 10 becomes 0.
    auto ch = [a](int x) { return std::max(x - a, 0); };
    return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

TEST(TBColorArithmetic, EdgesOfBlendLightenAndDarken)
{
    const COLORREF c = RGB(10, 128, 250);
    EXPECT_EQ(Blend(c, RGB(200, 0, 0), 0), c);
    EXPECT_EQ(Blend(c, RGB(200, 0, 0), 1), RGB(200, 0, 0));
    // Halves go to the even neighbour: 0.5 x 1 + 0.5 x 2 = 1.5 -> 2, 0.5 x 3 = 1.5 -> 2,
    // 0.5 x 5 = 2.5 -> 2.
    EXPECT_EQ(Blend(RGB(1, 0, 0), RGB(2, 3, 5), 0.5), RGB(2, 2, 2));
    EXPECT_EQ(Lighten(c, 100), RGB(255, 255, 255));
    EXPECT_EQ(Lighten(c, 0), c);
    EXPECT_EQ(Darken(c, 255), RGB(0, 0, 0));
    EXPECT_EQ(Darken(c, 20), RGB(0, 108, 230));
    // A system colour constant has to be resolved to its real colour before its channels are
    // lightened.
    EXPECT_EQ(Lighten(clHighlight, 13), ExpectedLighten(GetSysColor(COLOR_HIGHLIGHT), 13));
}

TEST(TBColorArithmetic, PresetsFollowTheSystemColours)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
                   window = GetSysColor(COLOR_WINDOW), high = GetSysColor(COLOR_HIGHLIGHT),
                   menu = GetSysColor(COLOR_MENU), menuText = GetSysColor(COLOR_MENUTEXT),
                   highText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // Every role of both presets, in role order.
    using TRoleTable = std::array<std::pair<TTBColorRole, COLORREF>, TBColorRoleCount>;
    auto expectPreset = [](const char* Name, const std::array<TColor, TBColorRoleCount>& Preset,
                           const TRoleTable& Expected) {
        for (int role = 0; role < TBColorRoleCount; ++role) {
            // Guards the table itself: a role out of order, or one left out at the end and so
            // filled with zeros, stops the check here. The assertion leaves only this lambda, so
            // the other preset is still checked.
            ASSERT_EQ(Expected[role].first, TTBColorRole(role)) << Name;
            // A preset may hold system colour constants such as clBtnFace, so it is resolved
            // before it is compared with plain RGB values.
            EXPECT_EQ(ColorToRGB(Preset[role]), Expected[role].second) << Name << " role " << role;
        }
    };
    // Mixed colours that several roles share are worked out once. The checked colour below is a
    // blend of this one with another blend, so rounding happens at both steps and the order of the
    // steps matters.
    const COLORREF pushed = ExpectedBlend(high, window, 0.601);
    const COLORREF imageList = ExpectedBlend(face, window, 0.16);
    const COLORREF selection = ExpectedBlend(high, window, 0.7);
    // Blending toward 0 is blending toward black.
    const COLORREF dockBorder = ExpectedBlend(shadow, 0, 0.15);
    expectPreset("Office XP", OfficeXPColors(),
                 {{{tcFace, face},
                   {tcPopup, ExpectedBlend(window, face, 0.15)},
                   {tcBorder, ExpectedBlend(shadow, 0, 0.2)},
                   {tcToolbar, imageList},
                   {tcImageList, imageList},
                   {tcDragHandle, ExpectedBlend(shadow, window, 0.231)},
                   {tcChecked, ExpectedBlend(pushed, ExpectedBlend(face, window, 0.44), 0.794)},
                   {tcCheckedOver, pushed},
                   {tcDockBorderIn, dockBorder},
                   {tcDockBorderOut, dockBorder},
                   {tcDockBorderTitle, shadow},
                   {tcSelBar, selection},
                   {tcSelBarBorder, high},
                   {tcSelItem, selection},
                   {tcSelItemBorder, high},
                   {tcSelPushed, pushed},
                   {tcSelPushedBorder, high},
                   {tcImgListShadow, ExpectedBlend(high, shadow, 0.701)},
                   {tcSeparator, ExpectedLighten(shadow, 15)},
                   {tcGradStart, ExpectedLighten(selection, 70)},
                   {tcGradEnd, selection},
                   {tcPopupGradStart, imageList},
                   {tcPopupGradEnd, ExpectedLighten(imageList, 70)},
                   {tcImgGradStart, imageList},
                   {tcImgGradEnd, ExpectedDarken(imageList, 50)},
                   {tcMenuText, menuText},
                   {tcHighlightText, highText},
                   {tcCaptionText, highText}}});

    // The highlight lightened by 13 percent is the base for the selection and gradient roles
    // below. Lightening it by 100 gives white whatever the highlight is.
    const COLORREF selItem = ExpectedLighten(high, 13);
    expectPreset("Windows XP", WindowsXPColors(),
                 {{{tcFace, menu},
                   {tcPopup, window},
                   {tcBorder, shadow},
                   {tcToolbar, face},
                   {tcImageList, menu},
                   {tcDragHandle, shadow},
                   {tcChecked, window},
                   {tcCheckedOver, ExpectedDarken(selItem, 20)},
                   {tcDockBorderIn, window},
                   {tcDockBorderOut, 0},
                   {tcDockBorderTitle, window},
                   {tcSelBar, window},
                   {tcSelBarBorder, shadow},
                   {tcSelItem, selItem},
                   {tcSelItemBorder, high},
                   {tcSelPushed, ExpectedDarken(selItem, 20)},
                   {tcSelPushedBorder, selItem},
                   {tcImgListShadow, shadow},
                   {tcSeparator, shadow},
                   {tcGradStart, ExpectedLighten(selItem, 70)},
                   {tcGradEnd, selItem},
                   {tcPopupGradStart, ExpectedLighten(selItem, 40)},
                   {tcPopupGradEnd, ExpectedLighten(selItem, 100)},
                   {tcImgGradStart, ExpectedLighten(selItem, 50)},
                   {tcImgGradEnd, ExpectedLighten(selItem, 100)},
                   {tcMenuText, menuText},
                   {tcHighlightText, highText},
                   {tcCaptionText, GetSysColor(COLOR_WINDOWTEXT)}}});
}

TEST(TBColorArithmetic, PainterIndexesNameEveryRoleOnce)
{
    // A set drops repeats, so if one role took another's place the set would be smaller than the
    // number of roles.
    std::set<TTBColorRole> roles(TBPainterRoles.begin(), TBPainterRoles.end());
    EXPECT_EQ(roles.size(), size_t(TBColorRoleCount));
    // The painter's order is not the order of the roles: index 4 names tcDragHandle, while role 4
    // is tcImageList.
    const std::pair<int, TTBColorRole> spots[] = {
        {4, tcDragHandle}, {6, tcImgListShadow}, {13, tcSeparator}, {16, tcDockBorderTitle}};
    for (const auto& [index, role] : spots)
        EXPECT_EQ(TBPainterRoles[index], role);
}

// Owns the skins a test makes through NewSkin and deletes them afterwards, so that each test
// starts with an empty manager.
class TBSkinTest : public testing::Test {
protected:
    void TearDown() override
    {
        // Skins go in the order they were made. The checks after the loop show that deleting a
        // skin takes it out of the manager and that the global skin is disabled once none is left.
        for (TTBSkin* skin : Skins)
            delete skin;
        EXPECT_EQ(TTBSkinManager::Instance().Count(), 0);
        EXPECT_EQ(TBSkin()->GetSkinType(), tbsDisabled);
    }
    // The pointer returned still belongs to the fixture. A test that wants the skin gone early has
    // to call Free instead of deleting it.
    TTBSkin* NewSkin()
    {
        Skins.push_back(new TTBSkin(nullptr));
        return Skins.back();
    }
    void Free(TTBSkin* Skin)
    {
        // The skin leaves the list before it is deleted, or TearDown would delete it again. It
        // must have come from NewSkin, because erasing at the end of the list is undefined.
        Skins.erase(std::find(Skins.begin(), Skins.end(), Skin));
        delete Skin;
    }
    std::vector<TTBSkin*> Skins;
};

TEST_F(TBSkinTest, TheFirstSkinGivesTheGlobalSkinTheOfficeLook)
{
    TTBSkin* skin = NewSkin();
    EXPECT_TRUE(skin->GetIsDefaultSkin());
    EXPECT_EQ(skin->GetOptions(), TTBOptions());
    EXPECT_EQ(TBSkin()->GetSkinType(), tbsOfficeXP);
    // The skin's own options stay empty while the global skin gets the Office set, so the two have
    // to be read separately.
    EXPECT_EQ(TBSkin()->GetOptions(), (TTBOptions{tboShadow, tboBlendedImages}));
    EXPECT_EQ(ChevronSize(), 11);
    EXPECT_EQ(PopupLook(TBSkin()), 2);

    // Without themes the native type falls back to tbsWindowsXP. The change of type also fills the
    // skin's options, which were empty until now.
    skin->SetSkinType(tbsNativeXP); // no themes here
    EXPECT_EQ(skin->GetSkinType(), tbsWindowsXP);
    EXPECT_EQ(TBSkin()->GetSkinType(), tbsWindowsXP);
    EXPECT_EQ(skin->GetOptions(), (TTBOptions{tboPopupOverlap, tboShadow}));
    EXPECT_EQ(ChevronSize(), 12);
    EXPECT_EQ(PopupLook(skin), 3);
    // Set on the skin but read through the global one, which shows that a popup style reaches it
    // too.
    skin->SetPopupStyle(tbpsGradVert);
    EXPECT_EQ(PopupLook(TBSkin()), 1);
}

TEST_F(TBSkinTest, CaptionsUseTheBoldMenuFontUntilAFontIsGiven)
{
    // The tests' menu font is DejaVu Sans at 12 pixels.
    auto expectMenuFontInBold = [](TFont* font) {
        EXPECT_EQ(font->GetName(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(font->GetHeight(), -12);
        EXPECT_EQ(font->GetStyle(), TFontStyles{fsBold});
    };
    TTBSkin* skin = NewSkin();
    EXPECT_TRUE(skin->GetParentFont());
    expectMenuFontInBold(skin->GetCaptionFont());

    TFont given;
    given.SetName(QStringLiteral("DejaVu Sans Mono"));
    given.SetHeight(-20);
    // Giving a font also switches ParentFont off, and the global skin takes the font over.
    // Switching ParentFont on again drops the given font in both.
    skin->SetCaptionFont(&given);
    EXPECT_FALSE(skin->GetParentFont());
    EXPECT_EQ(skin->GetCaptionFont()->GetName(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(TBSkin()->GetCaptionFont()->GetHeight(), -20);
    skin->SetParentFont(true);
    expectMenuFontInBold(skin->GetCaptionFont());
    expectMenuFontInBold(TBSkin()->GetCaptionFont());
}

TEST_F(TBSkinTest, RolesChangeOnlyInACustomSetAndReachTheGlobalSkin)
{
    TTBSkin* skin = NewSkin();
    // The colour set is still a preset here, so this change must be ignored.
    skin->GetColors()->SetColor(tcFace, clRed);
    EXPECT_EQ(skin->GetColors()->GetColor(tcFace), clBtnFace);

    skin->SetColorSet(tbcCustom); // loads the Windows XP preset first
    EXPECT_EQ(skin->GetColors()->GetColor(tcFace), clMenu);
    skin->GetColors()->SetColor(tcFace, clRed);
    EXPECT_EQ(skin->GetColors()->GetColor(tcFace), clRed);
    EXPECT_EQ(TBSkin()->GetColors()->GetColor(tcFace), clRed);
    EXPECT_EQ(TBSkin()->GetColors()->RoleColor(0), RGB(255, 0, 0));
    // The presets above have 28 roles, 0 to 27, so 28 is one past the end and gives white.
    EXPECT_EQ(TBSkin()->GetColors()->RoleColor(28), RGB(255, 255, 255));

    TTBBaseSkin disabled(nullptr);
    // The type has to be set first: it is the disabled state that makes the skin refuse the new
    // colour set.
    disabled.SetSkinType(tbsDisabled);
    disabled.SetColorSet(tbcCustom);
    EXPECT_EQ(disabled.GetColorSet(), tbcOfficeXP) << "a disabled skin keeps its colour set";
}

TEST_F(TBSkinTest, AssigningBringsACustomColourSet)
{
    TTBSkin* source = NewSkin();
    source->SetColorSet(tbcCustom);
    source->GetColors()->SetColor(tcSelItem, clLime);
    // This is the last role, so a copy that stopped short of the end would lose it.
    source->GetColors()->SetColor(tcCaptionText, clNavy);
    TTBBaseSkin target(nullptr);
    target.Assign(source);
    EXPECT_EQ(target.GetColorSet(), tbcCustom);
    EXPECT_EQ(target.GetColors()->GetColor(tcSelItem), clLime);
    EXPECT_EQ(target.GetColors()->GetColor(tcCaptionText), clNavy);
}

TEST_F(TBSkinTest, TheManagerKeepsOneDefaultAndRefusesStrangers)
{
    TTBSkin* first = NewSkin();
    TTBSkin* second = NewSkin();
    // The skin joined when it was made, so adding it again gives its existing index, 1, and the
    // count below stays at 2.
    EXPECT_EQ(TTBSkinManager::Instance().AddSkin(second), 1);
    EXPECT_FALSE(second->GetIsDefaultSkin());
    second->SetSkinType(tbsWindowsXP); // not the default: the global skin keeps its look
    EXPECT_EQ(TBSkin()->GetSkinType(), tbsOfficeXP);

    // Making one skin the default takes the flag off the other, and the global skin changes its
    // look at once.
    second->SetIsDefaultSkin(true);
    EXPECT_FALSE(first->GetIsDefaultSkin());
    EXPECT_EQ(TBSkin()->GetSkinType(), tbsWindowsXP);

    TTBBaseSkin stranger(nullptr);
    // This skin joins the manager when made and is taken out again, so the second removal below
    // has to throw. It is not in the fixture's list, as the unique_ptr owns it.
    auto taken = std::make_unique<TTBSkin>(nullptr);
    TTBSkinManager::Instance().RemoveSkin(taken.get());
    const struct {
        std::function<void()> Call;
        const char* Text;
    } errors[] = {
        {[&] { stranger.SetIsDefaultSkin(true); },
         "This skin has not been added to the SkinManager."},
        {[&] { TTBSkinManager::Instance().RemoveSkin(taken.get()); },
         "The skin cannot be removed because it's not part of the SkinManager"},
    };
    for (const auto& e : errors) {
        try {
            e.Call();
            // Reached only when the call did not throw.
            ADD_FAILURE() << e.Text;
        } catch (const ESkinError& error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(e.Text));
        }
    }
    // The refused call must leave no trace: the flag stays off and the manager still holds just
    // the two skins.
    EXPECT_FALSE(stranger.GetIsDefaultSkin());
    EXPECT_EQ(TTBSkinManager::Instance().Count(), 2);

    // The default leaves: the next skin is the default and the global skin takes its look.
    Free(second);
    EXPECT_TRUE(first->GetIsDefaultSkin());
    EXPECT_EQ(TBSkin()->GetSkinType(), tbsOfficeXP);
    EXPECT_EQ(ChevronSize(), 11);
}

TEST_F(TBSkinTest, TheArchivesStoredSkinGivesTheOfficeLook)
{
    RegisterToolbarClasses();
    QString colors;
    // Writes one line for each published colour, so a colour added to the class later is covered
    // without changing the test.
    for (const TPropInfo* prop : GetPropList(TTBColors::StaticClass()))
        colors += QStringLiteral("    Colors.%1 = clRed\n").arg(prop->Name);
    const QString text = QStringLiteral("object Data: TDataModule\n"
                                        "  object TBSkin1: TTBSkin\n") +
                         colors +
                         QStringLiteral("    Options = []\n"
                                        "    IsDefaultSkin = True\n"
                                        "  end\n"
                                        "end\n");
    // The skin read below belongs to this module, which is destroyed at the end of the test body,
    // before TearDown counts the manager's skins.
    TDataModule data(nullptr);
    ReadFormResource(text, QStringLiteral("archive.form"), &data);
    auto* skin = ObjectAs<TTBSkin>(data.FindComponent(QStringLiteral("TBSkin1")));
    // Stops here if the component is absent or of another class, since the lines below use the
    // pointer.
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->GetOptions(), TTBOptions());
    // The text names no custom colour set, so the stored reds are ignored and the preset's colour
    // remains.
    EXPECT_EQ(skin->GetColors()->GetColor(tcFace), clBtnFace);
    EXPECT_EQ(TBSkin()->GetSkinType(), tbsOfficeXP);
    EXPECT_EQ(TBSkin()->GetOptions(), (TTBOptions{tboShadow, tboBlendedImages}));
    EXPECT_EQ(ChevronSize(), 11);
    const auto office = OfficeXPColors();
    // Compares the colours as they are stored, without resolving system constants, so the global
    // skin must hold the very values of the preset.
    for (int role = 0; role < TBColorRoleCount; ++role)
        EXPECT_EQ(TBSkin()->GetColors()->GetColor(TTBColorRole(role)), office[role]) << role;
}

TEST_F(TBSkinTest, PublishedPropertiesComeBackAndShadowOptionsAreKept)
{
    RegisterToolbarClasses();
    // The order of the lines matters. Changing the type fills the options, so Options comes after
    // SkinType, and colours change only in a custom set, so ColorSet comes before Colors.tcFace.
    // The Windows XP type alone would give tboPopupOverlap as well, so [tboShadow] shows that the
    // stored options win.
    const QString text = QStringLiteral("object Data: TDataModule\n"
                                        "  object TBSkin1: TTBSkin\n"
                                        "    SkinType = tbsWindowsXP\n"
                                        "    ColorSet = tbcCustom\n"
                                        "    Colors.tcFace = clRed\n"
                                        "    Options = [tboShadow]\n"
                                        "    Gradient = tbgLeftRight\n"
                                        "    PopupStyle = tbpsGradHorz\n"
                                        "    ImgBackStyle = tbimsGradVert\n"
                                        "    ShadowStyle = sWindowsXP\n"
                                        "    ParentFont = False\n"
                                        "    IsDefaultSkin = True\n"
                                        "  end\n"
                                        "end\n");
    TDataModule data(nullptr);
    // An empty result means that no property in the text was lost.
    EXPECT_EQ(LostPublishedProperties(text, &data), "");
}

} // namespace
