/*
 * Turns the attributes of fonts, pens and brushes into GDI handles, and converts colours,
 * character sets and cursors to and from their names. A setter writes through Store, and when the
 * value really differs, Changed drops the handle and then notifies the listener. The next
 * GetHandle builds a new handle from the attributes of that moment. The name tables are searched
 * in both directions and also feed the type infos that the property declarations use.
 */
#include "platform/forms/graphics.h"

#include "platform/forms/bitmap.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/message_texts.h"
#include "platform/rtl/type_registry.h"

#include <array>
#include <utility>

namespace {

struct NamedValue {
    int Value;
    const char* Name;
};

const NamedValue ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

const NamedValue CharsetNames[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},
    {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},
    {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},
    {162, "TURKISH_CHARSET"},
    {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},
    {178, "ARABIC_CHARSET"},
    {186, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},
    {238, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};

// The cursor identifiers of control.h.
const NamedValue CursorNames[] = {
    {0, "crDefault"},     {-1, "crNone"},     {-2, "crArrow"},      {-3, "crCross"},
    {-4, "crIBeam"},      {-6, "crSizeNESW"}, {-7, "crSizeNS"},     {-8, "crSizeNWSE"},
    {-9, "crSizeWE"},     {-10, "crUpArrow"}, {-11, "crHourGlass"}, {-12, "crDrag"},
    {-13, "crNoDrop"},    {-14, "crHSplit"},  {-15, "crVSplit"},    {-16, "crMultiDrag"},
    {-17, "crSQLWait"},   {-18, "crNo"},      {-19, "crAppStart"},  {-20, "crHelp"},
    {-21, "crHandPoint"}, {-22, "crSizeAll"},
};

// Searches from the top, so if two entries share a value the earlier name wins. Ident stays
// untouched when nothing matches.
template <size_t N> bool ToIdent(const NamedValue (&Table)[N], int Value, QString& Ident)
{
    for (const NamedValue& n : Table)
        if (n.Value == Value) {
            Ident = QLatin1String(n.Name);
            return true;
        }
    return false;
}

// Case is ignored, so "CLRED" finds clRed. Value stays untouched when nothing matches.
template <size_t N> bool FromIdent(const NamedValue (&Table)[N], const QString& Ident, int& Value)
{
    for (const NamedValue& n : Table)
        if (Ident.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) {
            Value = n.Value;
            return true;
        }
    return false;
}

bool CharsetToIdent(int Value, QString& Ident)
{
    return ToIdent(CharsetNames, Value, Ident);
}
bool IdentToCharset(const QString& Ident, int& Value)
{
    return FromIdent(CharsetNames, Ident, Value);
}

bool CursorToIdent(int Value, QString& Ident)
{
    return ToIdent(CursorNames, Value, Ident);
}
bool IdentToCursor(const QString& Ident, int& Value)
{
    return FromIdent(CursorNames, Ident, Value);
}

// Reports whether the field really changed. Setters use this to skip needless handle rebuilds and
// notifications, and Assign adds up several results to notify once.
template <class T> bool Store(T& Field, T Value)
{
    if (Field == Value)
        return false;
    Field = std::move(Value);
    return true;
}

} // namespace

bool ColorToIdent(int Color, QString& Ident)
{
    return ToIdent(ColorNames, Color, Ident);
}
bool IdentToColor(const QString& Ident, int& Color)
{
    return FromIdent(ColorNames, Ident, Color);
}

QString ColorToString(TColor Color)
{
    QString ident;
    if (ColorToIdent(Color, ident))
        return ident;
    // The unsigned cast keeps a negative value at eight digits without a minus sign. An unnamed
    // 0xFF01 becomes "$0000FF01".
    return QStringLiteral("$%1").arg(quint32(Color), 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString& Text)
{
    int color = 0;
    if (IdentToColor(Text.trimmed(), color))
        return color;
    const QString t = Text.trimmed();
    bool ok = false;
    // Read as 64 bits so that both the signed and the unsigned spelling of a 32-bit value fit:
    // "$FFFFFFFF" reads as 4294967295 and "-1" as -1, and both end as the same colour.
    const qint64 value = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    // Empty text and a lone dollar sign fail here as well, since the conversion clears ok for
    // them.
    if (!ok || value < INT32_MIN || value > UINT32_MAX)
        throw EConvertError(QString::fromUtf8(SNotAnInteger).arg(Text));
    return TColor(quint32(value));
}

const TTypeInfo* ColorTypeInfo()
{
    // Built on the first call and kept, so the returned pointer stays valid and is the same each
    // time.
    static const TTypeInfo info = MakeIntegerTypeInfo("TColor", IdentToColor, ColorToIdent);
    return &info;
}

const TTypeInfo* CursorTypeInfo()
{
    static const TTypeInfo info = MakeIntegerTypeInfo("TCursor", IdentToCursor, CursorToIdent);
    return &info;
}

const TTypeInfo* CharsetTypeInfo()
{
    static const TTypeInfo info =
        MakeIntegerTypeInfo("TFontCharset", IdentToCharset, CharsetToIdent);
    return &info;
}

int PenModeToRop2(TPenMode Mode)
{
    // Indexed by the enum value, so the order must follow TPenMode exactly: pmCopy is 4 and picks
    // R2_COPYPEN. There is no range check; Mode has to be one of the declared values.
    static const int modes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
    return modes[Mode];
}

// ---- TGraphicsObject ----------------------------------------------------------------------------

LT_DEFINE_CLASS(TGraphicsObject, TPersistent)

void TGraphicsObject::Changed()
{
    // The handle goes before the listener is called, so a listener that asks for the handle gets
    // one made from the new attributes.
    ReleaseHandle();
    if (FOnChange)
        FOnChange(this);
}

// ---- TFont --------------------------------------------------------------------------------------

LT_BEGIN_CLASS(TFont, TGraphicsObject)
    LT_PROPERTY(Charset, GetCharset, SetCharset)
    LT_TYPE(CharsetTypeInfo())
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY(Height, GetHeight, SetHeight)
    LT_PROPERTY(Name, GetName, SetName)
    LT_PROPERTY_DEFAULT(Pitch, GetPitch, SetPitch, fpDefault)
    LT_PROPERTY(Size, GetSize, SetSize)
    LT_STORED(false)
    LT_PROPERTY(Style, GetStyle, SetStyle)
LT_END_CLASS

TFont::~TFont()
{
    // Each class releases its handle in its own destructor; in the base destructor the override
    // and the handle field would already be gone.
    ReleaseHandle();
}

void TFont::ReleaseHandle()
{
    if (FHandle)
        DeleteObject(FHandle);
    // Null marks the handle as not made, so a second release does nothing and GetHandle makes a
    // new one.
    FHandle = nullptr;
}

HFONT TFont::GetHandle()
{
    if (!FHandle) {
        LOGFONT lf;
        lf.lfHeight = FHeight;
        lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = FStyle.Contains(fsItalic);
        lf.lfUnderline = FStyle.Contains(fsUnderline);
        lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
        lf.lfCharSet = BYTE(FCharset);
        lf.lfPitchAndFamily = FPitch == fpFixed      ? FIXED_PITCH
                              : FPitch == fpVariable ? VARIABLE_PITCH
                                                     : DEFAULT_PITCH;
        // The name "Default", in any case, stands for a real face only in the handle; GetName
        // still returns it as set.
        lf.lfFaceName = FName.compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("MS Sans Serif")
                            : FName;
        FHandle = CreateFontIndirect(&lf);
    }
    return FHandle;
}

void TFont::Assign(TPersistent* Source)
{
    // A source that is not a font is left to the base class.
    auto* font = ObjectAs<TFont>(Source);
    if (!font) {
        TGraphicsObject::Assign(Source);
        return;
    }
    // Joined with |= and not ||, because every Store has to run even after the first difference.
    bool changed = Store(FName, font->FName);
    // Scaled between the two resolutions so that the point size stays the same: -11 at 96 per inch
    // becomes -14 at 120. The target keeps its own FPixelsPerInch.
    changed |= Store(FHeight, MulDiv(font->FHeight, FPixelsPerInch, font->FPixelsPerInch));
    changed |= Store(FStyle, font->FStyle);
    changed |= Store(FCharset, font->FCharset);
    changed |= Store(FPitch, font->FPitch);
    // The colour is not part of the GDI font: a new colour alone keeps the handle.
    const bool recoloured = Store(FColor, font->FColor);
    if (changed)
        Changed();
    else if (recoloured && FOnChange)
        FOnChange(this);
}

void TFont::SetName(const QString& Value)
{
    // An empty name is ignored and the old one stays.
    if (!Value.isEmpty() && Store(FName, Value))
        Changed();
}

void TFont::SetHeight(int Value)
{
    if (Store(FHeight, Value))
        Changed();
}

int TFont::GetSize() const
{
    // A point is 1/72 inch, and the sign turns because character heights are negative: -11 at 96
    // per inch gives 8. MulDiv rounds, so nearby heights can share a size.
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int Value)
{
    // The reverse of GetSize: 8 points at 96 per inch give 10.67, rounded to a height of -11.
    SetHeight(-MulDiv(Value, FPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Store(FStyle, Value))
        Changed();
}

void TFont::SetColor(TColor Value)
{
    // The colour is not part of the GDI font: only listeners need to know.
    if (Store(FColor, Value) && FOnChange)
        FOnChange(this);
}

void TFont::SetCharset(int Value)
{
    if (Store(FCharset, Value))
        Changed();
}

void TFont::SetPitch(TFontPitch Value)
{
    if (Store(FPitch, Value))
        Changed();
}

// ---- TPen ---------------------------------------------------------------------------------------

LT_BEGIN_CLASS(TPen, TGraphicsObject)
    LT_PROPERTY_DEFAULT(Color, GetColor, SetColor, clBlack)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY_DEFAULT(Mode, GetMode, SetMode, pmCopy)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, psSolid)
    LT_PROPERTY_DEFAULT(Width, GetWidth, SetWidth, 1)
LT_END_CLASS

TPen::~TPen()
{
    ReleaseHandle();
}

void TPen::ReleaseHandle()
{
    if (FHandle)
        DeleteObject(FHandle);
    FHandle = nullptr;
}

HPEN TPen::GetHandle()
{
    // A system colour is resolved here, so the pen keeps that RGB value until its handle is
    // dropped. FMode is not part of the handle; PenModeToRop2 translates it for drawing.
    if (!FHandle)
        FHandle = CreatePen(int(FStyle), FWidth, ColorToRGB(FColor));
    return FHandle;
}

void TPen::Assign(TPersistent* Source)
{
    auto* pen = ObjectAs<TPen>(Source);
    if (!pen) {
        TGraphicsObject::Assign(Source);
        return;
    }
    bool changed = Store(FColor, pen->FColor);
    changed |= Store(FWidth, pen->FWidth);
    changed |= Store(FStyle, pen->FStyle);
    changed |= Store(FMode, pen->FMode);
    if (changed)
        Changed();
}

void TPen::SetColor(TColor Value)
{
    if (Store(FColor, Value))
        Changed();
}

void TPen::SetWidth(int Value)
{
    // A negative width is ignored, while 0 is accepted.
    if (Value >= 0 && Store(FWidth, Value))
        Changed();
}

void TPen::SetStyle(TPenStyle Value)
{
    if (Store(FStyle, Value))
        Changed();
}

void TPen::SetMode(TPenMode Value)
{
    if (Store(FMode, Value))
        Changed();
}

// ---- TBrush -------------------------------------------------------------------------------------

LT_BEGIN_CLASS(TBrush, TGraphicsObject)
    LT_PROPERTY_DEFAULT(Color, GetColor, SetColor, clWhite)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, bsSolid)
LT_END_CLASS

TBrush::~TBrush()
{
    ReleaseHandle();
}

void TBrush::ReleaseHandle()
{
    if (FHandle)
        DeleteObject(FHandle);
    FHandle = nullptr;
}

HBRUSH TBrush::GetHandle()
{
    if (FHandle)
        return FHandle;
    LOGBRUSH log;
    log.lbColor = ColorToRGB(FColor);
    // A bitmap that isn't empty comes before the style, so even a clear brush paints its pattern.
    if (FBitmap && !FBitmap->Empty()) {
        log.lbStyle = BS_PATTERN;
        log.lbHatch = reinterpret_cast<uintptr_t>(FBitmap->GetHandle());
    } else if (FStyle == bsClear) {
        log.lbStyle = BS_NULL;
    } else if (FStyle != bsSolid) {
        log.lbStyle = BS_HATCHED;
        // The hatch styles of TBrushStyle stand in the order of the GDI hatch numbers, starting at
        // bsHorizontal: bsVertical is 3, less 2 gives 1, which is HS_VERTICAL. Reordering the enum
        // would change the patterns.
        log.lbHatch = uintptr_t(FStyle - bsHorizontal);
    }
    FHandle = CreateBrushIndirect(&log);
    return FHandle;
}

void TBrush::Assign(TPersistent* Source)
{
    auto* brush = ObjectAs<TBrush>(Source);
    if (!brush) {
        TGraphicsObject::Assign(Source);
        return;
    }
    bool changed = Store(FColor, brush->FColor);
    changed |= Store(FStyle, brush->FStyle);
    // Copies only the pointer, so both brushes then refer to the same bitmap, which must outlive
    // its use by either.
    changed |= Store(FBitmap, brush->FBitmap);
    if (changed)
        Changed();
}

void TBrush::SetColor(TColor Value)
{
    // Both changes are gathered into one notification. A clear white brush given clWhite has no
    // new colour but still turns solid and reports it; clNone leaves it clear.
    bool changed = Store(FColor, Value);
    if (FStyle == bsClear && Value != clNone)
        changed |= Store(FStyle, bsSolid);
    if (changed)
        Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Store(FStyle, Value))
        Changed();
}

void TBrush::SetBitmap(TBitmap* Value)
{
    // Compares pointers and not pixels, so setting the same bitmap again after drawing into it
    // keeps the existing handle.
    if (Store(FBitmap, Value))
        Changed();
}

TFontMeasuringDC::TFontMeasuringDC(TFont* Font) : FDC(CreateCompatibleDC(nullptr))
{
    // The DC uses the font's own handle, so the font must stay alive and unchanged while the DC
    // measures: a change deletes that handle.
    SelectObject(FDC, Font->GetHandle());
}

TFontMeasuringDC::~TFontMeasuringDC()
{
    // Only the DC is deleted; the font handle still belongs to the TFont.
    DeleteDC(FDC);
}
