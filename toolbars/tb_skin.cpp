/*
 * Keeps the colours, options and fonts that toolbars are drawn with, and supplies the colour
 * arithmetic and glyph mixing that go with them. Skin setters store a value and, where PassesOn()
 * holds, repeat the call on the global skin from TBSkin(); those that end in Changed() also
 * repaint the registered windows. The manager copies its default skin into the global one and
 * brings back a saved copy once no skin is left. Colours exist twice: FColors holds them as they
 * were set, FCache holds the resolved RGB values that RoleColor hands out.
 */
#include "toolbars/tb_skin.h"

#include "platform/forms/canvas.h"
#include "platform/forms/image_list.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/window_dc.h"
#include "toolbars/tb_caption_font.h"

#include <QImage>
#include <algorithm>

// RoleColor looks its index up in this table, so the order of the entries is what the callers'
// numbers mean: 0 is tcFace, 3 is tcToolbar. Moving an entry recolours whatever is painted by
// number.
const std::array<TTBColorRole, TBColorRoleCount> TBPainterRoles = {
    tcFace,          tcPopup,           tcBorder,          tcToolbar,       tcDragHandle,
    tcImageList,     tcImgListShadow,   tcSelBar,          tcSelBarBorder,  tcSelItem,
    tcSelItemBorder, tcSelPushed,       tcSelPushedBorder, tcSeparator,     tcChecked,
    tcCheckedOver,   tcDockBorderTitle, tcDockBorderIn,    tcDockBorderOut, tcGradStart,
    tcGradEnd,       tcPopupGradStart,  tcPopupGradEnd,    tcImgGradStart,  tcImgGradEnd,
    tcMenuText,      tcHighlightText,   tcCaptionText};

// ---- colour arithmetic --------------------------------------------------------------------------

namespace {

// Resolves system colours such as clBtnFace to RGB before splitting them, so Channel sees real
// channel values. Channel has to return 0..255 itself; nothing is clamped here.
template <class TChannelFn> COLORREF PerChannel(TColor Color, TChannelFn Channel)
{
    const COLORREF rgb = ColorToRGB(Color);
    return RGB(Channel(GetRValue(rgb)), Channel(GetGValue(rgb)), Channel(GetBValue(rgb)));
}

// Clamps while the value is still 64 bits wide, before it is narrowed to int.
int ClampChannel(qint64 Value)
{
    return int(std::clamp<qint64>(Value, 0, 255));
}

} // namespace

// Ratio is the share of Second: 0 gives First and 1 gives Second. A channel of 100 blended with
// 200 at 0.2 becomes 0.8 * 100 + 0.2 * 200 = 120. Ratios outside 0..1 overshoot and are cut off at
// 0 or 255.
COLORREF Blend(TColor First, TColor Second, double Ratio)
{
    const COLORREF a = ColorToRGB(First);
    const COLORREF b = ColorToRGB(Second);
    auto mix = [Ratio](int x, int y) { return ClampChannel(Round((1 - Ratio) * x + Ratio * y)); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

// Moves each channel Percent of the way to 255, so 155 at 70 becomes 155 + 70 = 225, and 100 gives
// white whatever the colour. Percent must lie within 0..100 for the result to stay a valid
// channel.
COLORREF Lighten(TColor Color, int Percent)
{
    return PerChannel(Color, [Percent](int c) { return c + MulDiv(255 - c, Percent, 100); });
}

// Takes a flat amount off each channel, not a share of it, and stops at 0: (200, 100, 30) darkened
// by 50 becomes (150, 50, 0).
COLORREF Darken(TColor Color, int Amount)
{
    return PerChannel(Color, [Amount](int c) { return std::max(c - Amount, 0); });
}

void FillGradient(HDC DC, const TRect& Rect, COLORREF StartColor, TTBGradDir Direction,
                  COLORREF EndColor)
{
    auto vertex = [](TPoint Corner, COLORREF Color) {
        TRIVERTEX v;
        v.x = Corner.x;
        v.y = Corner.y;
        // TRIVERTEX channels are 16 bits wide, so the 8-bit value goes into the high byte: 0x80
        // becomes 0x8000.
        v.Red = uint16_t(GetRValue(Color) << 8);
        v.Green = uint16_t(GetGValue(Color) << 8);
        v.Blue = uint16_t(GetBValue(Color) << 8);
        return v;
    };
    const TRIVERTEX vertices[2] = {vertex(Rect.TopLeft(), StartColor),
                                   vertex(Rect.BottomRight(), EndColor)};
    // The rectangle is given by two vertex indexes: 0 is the top-left corner with the start
    // colour, 1 the bottom-right with the end colour.
    const GRADIENT_RECT mesh{0, 1};
    GradientFill(DC, vertices, 2, &mesh, 1,
                 Direction == tbgLeftRight ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

namespace {

// Lets Mix turn every pixel of the canvas area that the image, drawn transparently, would change
// into the one shown: Mix(background, image) -> result, all 0xAARRGGBB. An image pixel equal to
// the background changes nothing and is left alone.
template <class TMixFn>
void DrawMixedGlyph(TCanvas* Canvas, const TRect& Rect, TCustomImageList* Images, int ImageIndex,
                    TMixFn Mix)
{
    // The glyph is cut to Rect and never stretched; a Rect larger than the image leaves the rest
    // untouched.
    const int width = std::min<int>(Rect.Width(), Images->GetWidth());
    const int height = std::min<int>(Rect.Height(), Images->GetHeight());
    const QImage glyph = Images->TransparentImage(ImageIndex);
    if (width <= 0 || height <= 0 || glyph.isNull())
        return;
    HDC dc = Canvas->GetHandle();
    DCPIXELS pixels;
    if (!GetDCPixels(dc, &pixels)) {
        // Nothing to mix with on a device that cannot be read: the image shows as it is.
        Images->DrawEx(dc, ImageIndex, Rect.left, Rect.top, width, height, CLR_NONE, CLR_NONE,
                       ILD_TRANSPARENT);
        return;
    }
    constexpr QRgb Opaque = 0xFF000000;
    // The glyph's place in the pixel image, which is shifted from canvas coordinates by Origin.
    // With Rect.left 10 and Origin.x 5 it starts at column 15, and the loop reads glyph column 15
    // - 15 = 0 there.
    const QRect area(Rect.left + pixels.Origin.x, Rect.top + pixels.Origin.y, width, height);
    uchar* bits = pixels.Image->bits(); // detaches once, not per row
    const qsizetype stride = pixels.Image->bytesPerLine();
    // The pixels are written directly, without GDI's own clipping, so the clip region has to be
    // applied by hand, one rectangle at a time.
    for (const QRect& part : pixels.Clip& QRegion(area))
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* back = reinterpret_cast<QRgb*>(bits + y * stride);
            const auto* front = reinterpret_cast<const QRgb*>(glyph.constScanLine(y - area.top()));
            for (int x = part.left(); x <= part.right(); ++x) {
                const QRgb f = front[x - area.left()];
                // A glyph pixel of 0 is fully transparent. The background's alpha byte is forced
                // to opaque for the comparison, so that only the colour decides whether the two
                // are equal.
                if (f != 0 && f != (back[x] | Opaque))
                    back[x] = Mix(back[x], f);
            }
        }
}

} // namespace

// Alpha is the glyph's weight, 0..255. At 128 a background channel of 200 and a glyph channel of
// 100 give (200 * 127 + 100 * 128) >> 8 = 149. The shift divides by 256 while the weights add up
// to 255, so white over near-white comes out as 254 at most.
void DrawBlendedGlyph(TCanvas* Canvas, const TRect& Rect, TCustomImageList* Images, int Alpha,
                      int ImageIndex)
{
    DrawMixedGlyph(Canvas, Rect, Images, ImageIndex, [Alpha](QRgb Back, QRgb Front) {
        auto mix = [Alpha](int b, int f) { return (b * (255 - Alpha) + f * Alpha) >> 8; };
        return qRgb(mix(qRed(Back), qRed(Front)), mix(qGreen(Back), qGreen(Front)),
                    mix(qBlue(Back), qBlue(Front)));
    });
}

// The glyph contributes just its brightness; the result is the background, darkened. A black glyph
// pixel gives factor 223 when Light and 191 otherwise, so a background channel of 200 becomes 174
// or 149. A white one gives 254 in both cases and leaves the background almost as it was.
void DrawWashedGlyph(TCanvas* Canvas, const TRect& Rect, TCustomImageList* Images, bool Light,
                     int ImageIndex)
{
    DrawMixedGlyph(Canvas, Rect, Images, ImageIndex, [Light](QRgb Back, QRgb Front) {
        const int luminance = (76 * qRed(Front) + 150 * qGreen(Front) + 29 * qBlue(Front)) >> 8;
        const int factor = Light ? luminance / 8 + 223 : luminance / 4 + 191;
        return qRgb((qRed(Back) * factor) >> 8, (qGreen(Back) * factor) >> 8,
                    (qBlue(Back) * factor) >> 8);
    });
}

namespace {

// One value for the whole program, not one per skin: the latest SetSkinType call that gets past
// its equality check decides it.
int TBChevronSizeValue = 12;

} // namespace

int ChevronSize()
{
    return TBChevronSizeValue;
}

// ---- presets ------------------------------------------------------------------------------------

std::array<TColor, TBColorRoleCount> OfficeXPColors()
{
    // Later entries are derived from earlier ones, so tcSelItem, tcSelPushed and tcImageList must
    // be filled before the lines that read them. Entries made by Blend, Lighten or Darken are
    // fixed RGB values from the moment of this call, while plain ones such as clBtnFace stay
    // symbolic until the cache resolves them.
    std::array<TColor, TBColorRoleCount> c{};
    c[tcFace] = clBtnFace;
    c[tcBorder] = Blend(clBtnShadow, clBlack, 0.2);
    c[tcToolbar] = Blend(clBtnFace, clWindow, 0.16);
    c[tcDragHandle] = Blend(clBtnShadow, clWindow, 0.231);
    c[tcSelBar] = c[tcSelItem] = Blend(clHighlight, clWindow, 0.7);
    c[tcSelBarBorder] = c[tcSelItemBorder] = clHighlight;
    c[tcSelPushed] = Blend(clHighlight, clWindow, 0.601);
    c[tcSelPushedBorder] = clHighlight;
    c[tcImageList] = Blend(clBtnFace, clWindow, 0.16);
    c[tcImgListShadow] = Blend(clHighlight, clBtnShadow, 0.701);
    c[tcPopup] = Blend(clWindow, clBtnFace, 0.15);
    // Two steps: the face colour is first moved 44% toward the window colour, then the pushed
    // colour is moved 79.4% toward that result, so only about a fifth of the pushed colour
    // remains.
    c[tcChecked] = Blend(c[tcSelPushed], Blend(clBtnFace, clWindow, 0.44), 0.794);
    c[tcCheckedOver] = c[tcSelPushed];
    c[tcDockBorderIn] = c[tcDockBorderOut] = Blend(clBtnShadow, clBlack, 0.15);
    c[tcDockBorderTitle] = clBtnShadow;
    c[tcGradStart] = Lighten(c[tcSelItem], 70);
    c[tcGradEnd] = c[tcSelItem];
    c[tcPopupGradStart] = c[tcImageList];
    c[tcPopupGradEnd] = Lighten(c[tcImageList], 70);
    c[tcImgGradStart] = c[tcImageList];
    c[tcImgGradEnd] = Darken(c[tcImageList], 50);
    c[tcSeparator] = Lighten(clBtnShadow, 15);
    c[tcMenuText] = clMenuText;
    c[tcHighlightText] = clHighlightText;
    c[tcCaptionText] = clHighlightText;
    return c;
}

std::array<TColor, TBColorRoleCount> WindowsXPColors()
{
    // As in the Office XP preset, order matters: tcSelItem has to be set before the pushed colour
    // and the gradients that are computed from it.
    std::array<TColor, TBColorRoleCount> c{};
    c[tcFace] = clMenu;
    c[tcPopup] = clWindow;
    c[tcBorder] = clBtnShadow;
    c[tcToolbar] = clBtnFace;
    c[tcImageList] = clMenu;
    c[tcDragHandle] = clBtnShadow;
    c[tcSelBar] = clWindow;
    c[tcChecked] = c[tcSelBar];
    c[tcSelItem] = Lighten(clHighlight, 13);
    c[tcSelPushed] = Darken(c[tcSelItem], 20);
    c[tcCheckedOver] = c[tcSelPushed];
    c[tcDockBorderIn] = c[tcPopup];
    c[tcDockBorderOut] = clBlack;
    c[tcDockBorderTitle] = clWindow;
    c[tcSelBarBorder] = clBtnShadow;
    c[tcSelItemBorder] = clHighlight;
    c[tcSelPushedBorder] = c[tcSelItem];
    c[tcImgListShadow] = clBtnShadow;
    c[tcSeparator] = c[tcBorder];
    c[tcGradStart] = Lighten(c[tcSelItem], 70);
    c[tcGradEnd] = c[tcSelItem];
    c[tcPopupGradStart] = Lighten(c[tcSelItem], 40);
    // Lightening by 100 percent gives pure white, so this gradient runs from a 40 percent
    // lightened selection colour to white.
    c[tcPopupGradEnd] = Lighten(c[tcSelItem], 100);
    c[tcImgGradStart] = Lighten(c[tcSelItem], 50);
    c[tcImgGradEnd] = Lighten(c[tcSelItem], 100);
    c[tcMenuText] = clMenuText;
    c[tcHighlightText] = clHighlightText;
    c[tcCaptionText] = clWindowText;
    return c;
}

// ---- TTBColors ----------------------------------------------------------------------------------

#define LT_COLOR_ROLE(Role)                                                                        \
    LT_PROPERTY(Role, GetRole<Role>, SetRole<Role>)                                                \
    LT_TYPE(ColorTypeInfo())

// A new role needs a line here to be published as a property, an entry in TBPainterRoles to be
// reachable by number, and a value in both presets, where a role left out stays 0, which is black.
LT_BEGIN_CLASS(TTBColors, TPersistent)
    LT_COLOR_ROLE(tcFace)
    LT_COLOR_ROLE(tcPopup)
    LT_COLOR_ROLE(tcBorder)
    LT_COLOR_ROLE(tcToolbar)
    LT_COLOR_ROLE(tcImageList)
    LT_COLOR_ROLE(tcDragHandle)
    LT_COLOR_ROLE(tcChecked)
    LT_COLOR_ROLE(tcCheckedOver)
    LT_COLOR_ROLE(tcDockBorderIn)
    LT_COLOR_ROLE(tcDockBorderOut)
    LT_COLOR_ROLE(tcDockBorderTitle)
    LT_COLOR_ROLE(tcSelBar)
    LT_COLOR_ROLE(tcSelBarBorder)
    LT_COLOR_ROLE(tcSelItem)
    LT_COLOR_ROLE(tcSelItemBorder)
    LT_COLOR_ROLE(tcSelPushed)
    LT_COLOR_ROLE(tcSelPushedBorder)
    LT_COLOR_ROLE(tcImgListShadow)
    LT_COLOR_ROLE(tcSeparator)
    LT_COLOR_ROLE(tcGradStart)
    LT_COLOR_ROLE(tcGradEnd)
    LT_COLOR_ROLE(tcPopupGradStart)
    LT_COLOR_ROLE(tcPopupGradEnd)
    LT_COLOR_ROLE(tcImgGradStart)
    LT_COLOR_ROLE(tcImgGradEnd)
    LT_COLOR_ROLE(tcMenuText)
    LT_COLOR_ROLE(tcHighlightText)
    LT_COLOR_ROLE(tcCaptionText)
LT_END_CLASS

#undef LT_COLOR_ROLE

void TTBColors::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TTBColors>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Copying goes through SetColor, so it takes effect only while this object's own skin uses
    // tbcCustom; with a preset colour set each call returns at once.
    for (int role = 0; role < TBColorRoleCount; ++role)
        SetColor(TTBColorRole(role), source->FColors[role]);
}

void TTBColors::SetColor(TTBColorRole Role, TColor Value)
{
    // Single colours can be changed only in the custom set; the presets are replaced as a whole
    // through LoadPreset.
    if (FColors[Role] == Value || FSkin->GetColorSet() != tbcCustom)
        return;
    FColors[Role] = Value;
    FCache[Role] = ColorToRGB(Value);
    // The default skin's colour is repeated on the global skin, where the same tbcCustom check
    // applies again.
    if (FSkin->GetIsDefaultSkin())
        TBSkin()->GetColors()->SetColor(Role, Value);
    FSkin->Changed();
}

// Index is a position in TBPainterRoles, not a TTBColorRole. A number outside the table gives
// white instead of reading past the array.
COLORREF TTBColors::RoleColor(int Index) const
{
    if (Index < 0 || Index >= TBColorRoleCount)
        return RGB(255, 255, 255);
    return FCache[TBPainterRoles[Index]];
}

// Writes past SetColor and its custom-set check, and does not repaint; the skin's setters call
// Changed() themselves once they are done.
void TTBColors::LoadPreset(const std::array<TColor, TBColorRoleCount>& Colors)
{
    FColors = Colors;
    UpdateColorCache();
}

void TTBColors::UpdateColorCache()
{
    HDC screen = GetDC(nullptr);
    // The cache holds what the screen can really show: on a palette display GetNearestColor picks
    // the closest available entry.
    for (int role = 0; role < TBColorRoleCount; ++role)
        FCache[role] = GetNearestColor(screen, ColorToRGB(FColors[role]));
    ReleaseDC(nullptr, screen);
}

// ---- TTBBaseSkin --------------------------------------------------------------------------------

LT_DEFINE_CLASS(TTBBaseSkin, TComponent)

TTBBaseSkin::TTBBaseSkin(TComponent* AOwner)
    : TComponent(AOwner), FColors(std::make_unique<TTBColors>(this)),
      FParentFontObject(std::make_unique<TFont>()), FCaptionFont(std::make_unique<TFont>())
{
    // This copy of the font is kept apart from FCaptionFont so that SetParentFont(true) can go
    // back to it after the program has set a font of its own.
    ReadSmallCaptionFont(FParentFontObject.get());
    FCaptionFont->Assign(FParentFontObject.get());
    ApplyColorSet();
}

TTBBaseSkin::~TTBBaseSkin() = default;

void TTBBaseSkin::SetSkinType(TTBSkins Value)
{
    if (Value == FSkinType)
        return;
    // The global skin is handed the type as it was asked for and does its own mapping. Since
    // tbsNativeXP is stored as tbsWindowsXP, asking for it again does not stop at the check above
    // and applies the preset once more.
    const TTBSkins requested = Value;
    // Without themes the native look is drawn as the Windows XP one.
    if (Value == tbsNativeXP)
        Value = tbsWindowsXP;
    // Only the two looks below bring a preset along. Another type, such as tbsDisabled, leaves
    // colours, options and shadow style as they were.
    FSkinType = Value;
    TBChevronSizeValue = 12;
    if (Value == tbsOfficeXP) {
        // The fields are written directly, not through their setters, so that the change is passed
        // on and repainted once, at the end. Option bits not named here keep their value, while
        // the named ones are overridden on each change of type.
        FColorSet = tbcOfficeXP;
        FOptions =
            (FOptions - TTBOptions{tboPopupOverlap}) | TTBOptions{tboShadow, tboBlendedImages};
        FShadowStyle = sOfficeXP;
        ApplyColorSet();
        TBChevronSizeValue = 11;
    } else if (Value == tbsWindowsXP) {
        FColorSet = tbcWindowsXP;
        FOptions =
            (FOptions - TTBOptions{tboBlendedImages}) | TTBOptions{tboPopupOverlap, tboShadow};
        FShadowStyle = sWindowsXP;
        ApplyColorSet();
    }
    if (PassesOn())
        TBSkin()->SetSkinType(requested);
    Changed();
}

void TTBBaseSkin::SetColorSet(TTBColorSets Value)
{
    // A disabled skin refuses a colour set, so the type has to be set before it.
    if (FSkinType == tbsDisabled || Value == FColorSet)
        return;
    FColorSet = Value;
    ApplyColorSet();
    if (PassesOn())
        TBSkin()->SetColorSet(Value);
    Changed();
}

void TTBBaseSkin::SetOptions(TTBOptions Value)
{
    if (Value == FOptions)
        return;
    FOptions = Value;
    if (PassesOn())
        TBSkin()->SetOptions(Value);
    Changed();
}

// Stores and passes on without calling Changed(), as do the setters for popup style, image
// background and shadow style: windows already on screen keep their look until something else
// repaints them.
void TTBBaseSkin::SetGradient(TTBGradDir Value)
{
    if (Value == FGradient)
        return;
    FGradient = Value;
    if (PassesOn())
        TBSkin()->SetGradient(Value);
}

void TTBBaseSkin::SetPopupStyle(TTBPopupStyle Value)
{
    if (Value == FPopupStyle)
        return;
    FPopupStyle = Value;
    if (PassesOn())
        TBSkin()->SetPopupStyle(Value);
}

void TTBBaseSkin::SetImgBackStyle(TTBImgBackStyle Value)
{
    if (Value == FImgBackStyle)
        return;
    FImgBackStyle = Value;
    if (PassesOn())
        TBSkin()->SetImgBackStyle(Value);
}

void TTBBaseSkin::SetShadowStyle(TShadowStyle Value)
{
    if (Value == FShadowStyle)
        return;
    FShadowStyle = Value;
    if (PassesOn())
        TBSkin()->SetShadowStyle(Value);
}

// Copies the font's settings into the skin's own object, so the caller keeps Value. Setting a font
// also ends the use of the parent font.
void TTBBaseSkin::SetCaptionFont(TFont* Value)
{
    FCaptionFont->Assign(Value);
    FParentFont = false;
    if (PassesOn())
        TBSkin()->SetCaptionFont(Value);
    Changed();
}

// Turning this off keeps the caption font as it stands; only turning it on replaces it with the
// stored parent font.
void TTBBaseSkin::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (Value)
        FCaptionFont->Assign(FParentFontObject.get());
    if (PassesOn())
        TBSkin()->SetParentFont(Value);
    Changed();
}

void TTBBaseSkin::SetIsDefaultSkin(bool Value)
{
    // The check also ends the round trip when the flag already has the wanted value, so the
    // manager is not asked to copy the same skin again.
    if (Value == FIsDefaultSkin)
        return;
    if (Value) {
        TTBSkinManager::Instance().SetDefaultSkin(this); // sets the flag once it is registered
    } else {
        // Gives the global skin its saved look back. No other registered skin is made the default
        // in its place.
        FIsDefaultSkin = false;
        TTBSkinManager::Instance().SetDefaultSkin(nullptr);
    }
    Changed();
}

void TTBBaseSkin::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TTBBaseSkin>(Source);
    if (!source) {
        TComponent::Assign(Source);
        return;
    }
    // Each value goes through its setter. The type must come before the colour set, because a
    // changed type brings its own set and a disabled skin refuses one. The single colours come
    // last, because they are accepted only once the set is tbcCustom.
    SetGradient(source->FGradient);
    SetOptions(source->FOptions);
    SetShadowStyle(source->FShadowStyle);
    SetSkinType(source->FSkinType);
    SetColorSet(source->FColorSet);
    FColors->Assign(source->FColors.get());
    SetTag(source->GetTag());
}

void TTBBaseSkin::ApplyColorSet()
{
    // Every set other than tbcOfficeXP, tbcCustom included, starts from the Windows XP colours;
    // with tbcCustom they can then be changed one by one.
    FColors->LoadPreset(FColorSet == tbcOfficeXP ? OfficeXPColors() : WindowsXPColors());
}

void TTBBaseSkin::Changed()
{
    // Windows that are hidden or have no handle yet are passed over; there is nothing on screen to
    // repaint.
    for (TWinControl* window : FWindows)
        if (window->HandleAllocated() && window->Showing())
            window->Invalidate();
}

// The list holds plain pointers and does not own the windows. Changed() follows them, so a window
// must be taken out with RemoveWindow before it is destroyed. Adding one twice has no effect, so a
// single removal is enough.
void TTBBaseSkin::AddWindow(TWinControl* Window)
{
    if (std::find(FWindows.begin(), FWindows.end(), Window) == FWindows.end())
        FWindows.push_back(Window);
}

// Returns false, without an error, for a window that was not registered.
bool TTBBaseSkin::RemoveWindow(TWinControl* Window)
{
    auto it = std::find(FWindows.begin(), FWindows.end(), Window);
    if (it == FWindows.end())
        return false;
    FWindows.erase(it);
    return true;
}

// ---- TTBSkin ------------------------------------------------------------------------------------

LT_BEGIN_CLASS(TTBSkin, TTBBaseSkin)
    LT_PROPERTY_DEFAULT(SkinType, GetSkinType, SetSkinType, tbsOfficeXP)
    LT_PROPERTY_DEFAULT(ColorSet, GetColorSet, SetColorSet, tbcOfficeXP)
    LT_PROPERTY(Colors, GetColors, SetColors)
    // A new skin starts without options, so that is what goes unwritten.
    LT_PROPERTY_DEFAULT(Options, GetOptions, SetOptions, TTBOptions())
    LT_PROPERTY_DEFAULT(Gradient, GetGradient, SetGradient, tbgTopBottom)
    LT_PROPERTY_DEFAULT(PopupStyle, GetPopupStyle, SetPopupStyle, tbpsDefault)
    LT_PROPERTY_DEFAULT(ImgBackStyle, GetImgBackStyle, SetImgBackStyle, tbimsDefault)
    LT_PROPERTY_DEFAULT(ShadowStyle, GetShadowStyle, SetShadowStyle, sOfficeXP)
    LT_PROPERTY(CaptionFont, GetCaptionFont, SetCaptionFont)
    LT_STORED(&Self::IsCaptionFontStored)
    LT_PROPERTY(ParentFont, GetParentFont, SetParentFont)
    LT_PROPERTY(IsDefaultSkin, GetIsDefaultSkin, SetIsDefaultSkin)
    LT_PROPERTY(Version, GetVersion, SetVersion)
LT_END_CLASS

TTBSkin::TTBSkin(TComponent* AOwner) : TTBBaseSkin(AOwner)
{
    TTBSkinManager::Instance().AddSkin(this);
}

TTBSkin::~TTBSkin()
{
    // Done while the skin is still registered: its windows are repainted without it, and where
    // PassesOn() holds the global skin is disabled too, until RemoveSkin gives it another look.
    SetSkinType(tbsDisabled);
    // A skin the program already took out of the manager is freed without an error.
    if (TTBSkinManager::Instance().Holds(this))
        TTBSkinManager::Instance().RemoveSkin(this);
}

// ---- the global skin and the manager ------------------------------------------------------------

TTBBaseSkin* TBSkin()
{
    // Never destroyed: skins on forms may outlive static objects at program end.
    static TTBBaseSkin* global = [] {
        auto* skin = new TTBBaseSkin(nullptr);
        // Until a skin is registered, the global one is disabled, and the manager normally saves
        // that state when it is first used.
        skin->SetSkinType(tbsDisabled);
        return skin;
    }();
    return global;
}

// Skin must not be null. A Windows XP skin gives 3, like the default case, while both of its
// styles are at their defaults; changing either one gives 1.
int PopupLook(const TTBBaseSkin* Skin)
{
    switch (Skin->GetSkinType()) {
    case tbsOfficeXP:
        return 2;
    case tbsWindowsXP:
        return Skin->GetPopupStyle() != tbpsDefault || Skin->GetImgBackStyle() != tbimsDefault ? 1
                                                                                               : 3;
    default:
        return 3;
    }
}

TTBSkinManager::TTBSkinManager() : FSaved(std::make_unique<TTBBaseSkin>(nullptr))
{
    // Remembers the global skin as it is when the manager is first needed; this is the look that
    // returns when no default skin remains.
    FSaved->Assign(TBSkin());
}

TTBSkinManager::~TTBSkinManager()
{
    TBSkin()->Assign(FSaved.get());
}

TTBSkinManager& TTBSkinManager::Instance()
{
    // Held through a pointer, so it is not destroyed with the static objects, and a skin freed
    // late can still unregister.
    static auto* manager = new TTBSkinManager;
    return *manager;
}

// Returns the skin's position, which shifts down when an earlier skin is removed. A skin already
// in the list just gets its position back.
int TTBSkinManager::AddSkin(TTBSkin* Skin)
{
    auto it = std::find(FSkins.begin(), FSkins.end(), Skin);
    if (it != FSkins.end())
        return int(it - FSkins.begin());
    FSkins.push_back(Skin);
    // The first skin becomes the default. TTBSkin registers from its constructor, so what is
    // copied here is its initial state; later changes reach the global skin through its setters.
    // The flag is set directly because SetIsDefaultSkin would call back into the manager.
    if (FSkins.size() == 1) {
        TBSkin()->Assign(Skin);
        Skin->FIsDefaultSkin = true;
    }
    return int(FSkins.size()) - 1;
}

// Throws for a skin that is not in the list, which is why the skin's destructor asks Holds first.
void TTBSkinManager::RemoveSkin(TTBSkin* Skin)
{
    auto it = std::find(FSkins.begin(), FSkins.end(), Skin);
    if (it == FSkins.end())
        throw ESkinError(
            QStringLiteral("The skin cannot be removed because it's not part of the SkinManager"));
    // Erased before a successor is chosen, so that front() cannot be the skin that is leaving.
    FSkins.erase(it);
    if (FSkins.empty()) {
        TBSkin()->Assign(FSaved.get());
    } else if (Skin->FIsDefaultSkin) {
        // The skin registered longest takes over as default. Removing a skin that was not the
        // default leaves the global one alone.
        FSkins.front()->FIsDefaultSkin = true;
        TBSkin()->Assign(FSkins.front());
    }
}

void TTBSkinManager::SetDefaultSkin(TTBBaseSkin* Skin)
{
    // Null means no default: only the global skin is reset, and the flags of registered skins are
    // left to the caller, as SetIsDefaultSkin does with its own.
    if (!Skin) {
        TBSkin()->Assign(FSaved.get());
        return;
    }
    // Checked before any flag changes, so after the exception the previous default is still in
    // place.
    if (std::find(FSkins.begin(), FSkins.end(), Skin) == FSkins.end())
        throw ESkinError(QStringLiteral("This skin has not been added to the SkinManager."));
    // Clears the flag on the rest so that one registered skin at most carries it, then copies the
    // chosen one into the global skin.
    for (TTBSkin* other : FSkins)
        if (other != Skin)
            other->FIsDefaultSkin = false;
    Skin->FIsDefaultSkin = true;
    TBSkin()->Assign(Skin);
}
