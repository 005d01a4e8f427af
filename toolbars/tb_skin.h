#pragma once
// Skins: the flat look of toolbars, tool windows and popup menus. One hidden global skin is what
// the painters read; TTBSkin components on forms register with the skin manager, and the default
// one is copied into the global skin. Also the colour arithmetic and glyph effects the painters
// use.
#include "platform/forms/graphics.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/set.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

class TCanvas;
class TCustomImageList;
class TWinControl;

enum TTBSkins { tbsDisabled, tbsOfficeXP, tbsWindowsXP, tbsNativeXP };
LT_REGISTER_ENUM(TTBSkins, tbsDisabled, tbsOfficeXP, tbsWindowsXP, tbsNativeXP);
enum TTBColorSets { tbcOfficeXP, tbcWindowsXP, tbcCustom };
LT_REGISTER_ENUM(TTBColorSets, tbcOfficeXP, tbcWindowsXP, tbcCustom);
enum TTBOption {
    tboPopupOverlap,
    tboShadow,
    tboDockedCaptions,
    tboMenuTBColor,
    tboGradSelItem,
    tboBlendedImages
};
LT_REGISTER_ENUM(TTBOption, tboPopupOverlap, tboShadow, tboDockedCaptions, tboMenuTBColor,
                 tboGradSelItem, tboBlendedImages);
using TTBOptions = TSet<TTBOption>;
enum TTBPopupStyle { tbpsDefault, tbpsGradVert, tbpsGradHorz };
LT_REGISTER_ENUM(TTBPopupStyle, tbpsDefault, tbpsGradVert, tbpsGradHorz);
enum TTBImgBackStyle { tbimsDefault, tbimsGradVert, tbimsGradHorz };
LT_REGISTER_ENUM(TTBImgBackStyle, tbimsDefault, tbimsGradVert, tbimsGradHorz);
enum TTBGradDir { tbgLeftRight, tbgTopBottom };
LT_REGISTER_ENUM(TTBGradDir, tbgLeftRight, tbgTopBottom);
enum TShadowStyle { sOfficeXP, sWindowsXP };
LT_REGISTER_ENUM(TShadowStyle, sOfficeXP, sWindowsXP);

// The colour roles, in the order a skin publishes them.
enum TTBColorRole {
    tcFace,
    tcPopup,
    tcBorder,
    tcToolbar,
    tcImageList,
    tcDragHandle,
    tcChecked,
    tcCheckedOver,
    tcDockBorderIn,
    tcDockBorderOut,
    tcDockBorderTitle,
    tcSelBar,
    tcSelBarBorder,
    tcSelItem,
    tcSelItemBorder,
    tcSelPushed,
    tcSelPushedBorder,
    tcImgListShadow,
    tcSeparator,
    tcGradStart,
    tcGradEnd,
    tcPopupGradStart,
    tcPopupGradEnd,
    tcImgGradStart,
    tcImgGradEnd,
    tcMenuText,
    tcHighlightText,
    tcCaptionText
};
constexpr int TBColorRoleCount = 28;
// The roles by the index the painters pass to RoleColor.
extern const std::array<TTBColorRole, TBColorRoleCount> TBPainterRoles;

// Colour arithmetic, on RGB (system colours are resolved first).
// Per channel (1 - Ratio) x First + Ratio x Second, rounded half to even, within 0..255.
COLORREF Blend(TColor First, TColor Second, double Ratio);
// Per channel c + (255 - c) x Percent / 100.
COLORREF Lighten(TColor Color, int Percent);
// Per channel c - Amount, at least 0.
COLORREF Darken(TColor Color, int Amount);
// Fills Rect from StartColor at its left (Direction tbgLeftRight) or top edge to EndColor at the
// opposite one.
void FillGradient(HDC DC, const TRect& Rect, COLORREF StartColor, TTBGradDir Direction,
                  COLORREF EndColor);
// Draws the image over what the canvas holds, Alpha of 255 parts: where the image changes the
// canvas, each channel becomes (canvas x (255 - Alpha) + image x Alpha) / 256. Rect is limited
// to the image's size.
void DrawBlendedGlyph(TCanvas* Canvas, const TRect& Rect, TCustomImageList* Images, int Alpha,
                      int ImageIndex);
// Draws the image as a darker silhouette of the canvas: where it changes the canvas, the
// background is darkened by a factor from the image pixel's luminance (less when Light).
void DrawWashedGlyph(TCanvas* Canvas, const TRect& Rect, TCustomImageList* Images, bool Light,
                     int ImageIndex);

// The extent of a toolbar's chevron along its main axis; 12 until an Office XP skin sets 11.
int ChevronSize();

class TTBBaseSkin;

// The 28 colour roles of a skin, with the screen's nearest colour of each.
class TTBColors : public TPersistent {
    LT_DECLARE_CLASS(TTBColors)
public:
    explicit TTBColors(TTBBaseSkin* Skin) : FSkin(Skin) {}

    // Copies the roles through SetColor.
    void Assign(TPersistent* Source) override;
    TColor GetColor(TTBColorRole Role) const { return FColors[Role]; }
    // Taken only when the owning skin's colour set is tbcCustom; a default skin passes it on to
    // the global skin.
    void SetColor(TTBColorRole Role, TColor Value);
    // The screen colour of a painter's role index; white for an index outside the roles.
    COLORREF RoleColor(int Index) const;
    COLORREF CachedColor(TTBColorRole Role) const { return FCache[Role]; }

    // Both presets load all roles without the setters' checks.
    void LoadPreset(const std::array<TColor, TBColorRoleCount>& Colors);
    void UpdateColorCache();

    template <TTBColorRole R> TColor GetRole() const { return FColors[R]; }
    template <TTBColorRole R> void SetRole(TColor Value) { SetColor(R, Value); }

private:
    TTBBaseSkin* FSkin;
    std::array<TColor, TBColorRoleCount> FColors{};
    std::array<COLORREF, TBColorRoleCount> FCache{};
};

// The roles' colours of a colour set, from the current system colours.
std::array<TColor, TBColorRoleCount> OfficeXPColors();
std::array<TColor, TBColorRoleCount> WindowsXPColors();

class TTBBaseSkin : public TComponent {
    LT_DECLARE_CLASS(TTBBaseSkin)
public:
    explicit TTBBaseSkin(TComponent* AOwner);
    ~TTBBaseSkin() override;

    TTBColors* GetColors() const { return FColors.get(); }
    void SetColors(TTBColors* Value) { FColors->Assign(Value); }
    TTBSkins GetSkinType() const { return FSkinType; }
    void SetSkinType(TTBSkins Value);
    TTBColorSets GetColorSet() const { return FColorSet; }
    void SetColorSet(TTBColorSets Value);
    TTBOptions GetOptions() const { return FOptions; }
    void SetOptions(TTBOptions Value);
    TTBGradDir GetGradient() const { return FGradient; }
    void SetGradient(TTBGradDir Value);
    TTBPopupStyle GetPopupStyle() const { return FPopupStyle; }
    void SetPopupStyle(TTBPopupStyle Value);
    TTBImgBackStyle GetImgBackStyle() const { return FImgBackStyle; }
    void SetImgBackStyle(TTBImgBackStyle Value);
    TShadowStyle GetShadowStyle() const { return FShadowStyle; }
    void SetShadowStyle(TShadowStyle Value);
    TFont* GetCaptionFont() const { return FCaptionFont.get(); }
    void SetCaptionFont(TFont* Value);
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    bool GetIsDefaultSkin() const { return FIsDefaultSkin; }
    void SetIsDefaultSkin(bool Value);
    QString GetVersion() const { return QStringLiteral("Version 1.00"); }
    void SetVersion(const QString&) {}

    // Copies the look of another skin. The type comes before the colour set (it resets the set)
    // and the set before the roles (a role is taken only by a custom set).
    void Assign(TPersistent* Source) override;
    // Loads the preset of the colour set and refreshes the screen colours.
    void ApplyColorSet();
    virtual void UpdateColorCache() { FColors->UpdateColorCache(); }
    // Repaints the windows that use the skin.
    virtual void Changed();

    void AddWindow(TWinControl* Window);
    // False when the window was not registered.
    bool RemoveWindow(TWinControl* Window);

protected:
    friend class TTBSkinManager;
    bool IsCaptionFontStored() const { return !FParentFont; }
    // Whether a change must also reach the global skin.
    bool PassesOn() const { return FIsDefaultSkin; }

    std::unique_ptr<TTBColors> FColors;
    TTBSkins FSkinType = tbsOfficeXP;
    TTBColorSets FColorSet = tbcOfficeXP;
    TTBOptions FOptions;
    TTBGradDir FGradient = tbgTopBottom;
    bool FIsDefaultSkin = false;
    TTBPopupStyle FPopupStyle = tbpsDefault;
    TTBImgBackStyle FImgBackStyle = tbimsDefault;
    TShadowStyle FShadowStyle = sOfficeXP;
    std::unique_ptr<TFont> FParentFontObject;
    std::unique_ptr<TFont> FCaptionFont;
    bool FParentFont = true;
    std::vector<TWinControl*> FWindows;
};

// A skin placed on a form: it registers with the skin manager while it lives.
class TTBSkin : public TTBBaseSkin {
    LT_DECLARE_CLASS(TTBSkin)
public:
    explicit TTBSkin(TComponent* AOwner);
    ~TTBSkin() override;
};

// The skin every component without one of its own paints with.
TTBBaseSkin* TBSkin();
// How a popup window paints for the skin: 2 Office XP, 1 Windows XP with a gradient popup or
// image background, 3 otherwise.
int PopupLook(const TTBBaseSkin* Skin);

LT_EXCEPTION_CLASS(ESkinError, Exception);

// The registered skins, and the global skin as it was before any of them.
class TTBSkinManager {
public:
    TTBSkinManager();
    ~TTBSkinManager();
    TTBSkinManager(const TTBSkinManager&) = delete;
    TTBSkinManager& operator=(const TTBSkinManager&) = delete;

    static TTBSkinManager& Instance();

    int Count() const { return int(FSkins.size()); }
    TTBSkin* Skins(int Index) const { return FSkins.at(Index); }
    bool Holds(const TTBSkin* Skin) const
    {
        return std::find(FSkins.begin(), FSkins.end(), Skin) != FSkins.end();
    }
    // The skin's index; the first skin becomes the default and gives the global skin its look.
    int AddSkin(TTBSkin* Skin);
    // ESkinError when the skin is not registered. The next skin becomes the default when the
    // default leaves; without skins the global skin returns to its saved look.
    void RemoveSkin(TTBSkin* Skin);
    // nullptr restores the saved look; ESkinError for a skin not registered.
    void SetDefaultSkin(TTBBaseSkin* Skin);

private:
    std::vector<TTBSkin*> FSkins;
    std::unique_ptr<TTBBaseSkin> FSaved;
};
