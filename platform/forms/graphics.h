#pragma once
// The graphics objects a canvas draws with: font, pen and brush. Each holds its attributes and
// makes the GDI handle from them on demand; a change drops the handle and fires FOnChange.
#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/set.h"
#include "platform/rtl/type_info.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <QString>

class TBitmap;

// Colour names in form resources ("clBtnFace") and as text ("$00FF8000" for other values).
bool ColorToIdent(int Color, QString& Ident);
bool IdentToColor(const QString& Ident, int& Color);
QString ColorToString(TColor Color);
// Raises EConvertError for text that is neither a colour name nor a number.
TColor StringToColor(const QString& Text);
const TTypeInfo* ColorTypeInfo();
// Character set names ("DEFAULT_CHARSET", "RUSSIAN_CHARSET").
const TTypeInfo* CharsetTypeInfo();
// Cursor names in form resources ("crHandPoint").
const TTypeInfo* CursorTypeInfo();

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
LT_REGISTER_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
LT_REGISTER_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
LT_REGISTER_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear,
                 psInsideFrame);
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
LT_REGISTER_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot,
                 pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask,
                 pmXor, pmNotXor);
enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
LT_REGISTER_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal,
                 bsCross, bsDiagCross);

// The SetROP2 mode of a pen mode.
int PenModeToRop2(TPenMode Mode);

class TGraphicsObject : public TPersistent {
    LT_DECLARE_CLASS(TGraphicsObject)
public:
    TGraphicsObject() = default;
    TGraphicsObject(const TGraphicsObject&) = delete;
    TGraphicsObject& operator=(const TGraphicsObject&) = delete;

    TNotifyEvent FOnChange;

protected:
    // Drops the handle (the next GetHandle makes a new one) and fires FOnChange.
    void Changed();
    virtual void ReleaseHandle() = 0;
};

class TFont : public TGraphicsObject {
    LT_DECLARE_CLASS(TFont)
public:
    TFont() = default;
    ~TFont() override;

    // Equal attributes give the same handle. The font keeps the handle until it changes.
    HFONT GetHandle();
    void Assign(TPersistent* Source) override;

    const QString& GetName() const { return FName; }
    void SetName(const QString& Value);
    // Pixels: negative is the character height, as in a LOGFONT.
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    // Points at PixelsPerInch.
    int GetSize() const;
    void SetSize(int Value);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    int GetCharset() const { return FCharset; }
    void SetCharset(int Value);
    TFontPitch GetPitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    int GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value > 0 ? Value : ScreenPixelsPerInch; }

protected:
    void ReleaseHandle() override;

private:
    QString FName = QStringLiteral("MS Sans Serif");
    int FHeight = -11;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    int FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    int FPixelsPerInch = ScreenPixelsPerInch;
    HFONT FHandle = nullptr;
};

// A memory DC holding a font, to measure text outside painting (a control's canvas has a DC only
// while it paints).
class TFontMeasuringDC {
public:
    explicit TFontMeasuringDC(TFont* Font);
    ~TFontMeasuringDC();
    TFontMeasuringDC(const TFontMeasuringDC&) = delete;
    TFontMeasuringDC& operator=(const TFontMeasuringDC&) = delete;
    operator HDC() const { return FDC; }

private:
    HDC FDC;
};

class TPen : public TGraphicsObject {
    LT_DECLARE_CLASS(TPen)
public:
    TPen() = default;
    ~TPen() override;

    HPEN GetHandle();
    void Assign(TPersistent* Source) override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TPenMode GetMode() const { return FMode; }
    void SetMode(TPenMode Value);

protected:
    void ReleaseHandle() override;

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
    HPEN FHandle = nullptr;
};

class TBrush : public TGraphicsObject {
    LT_DECLARE_CLASS(TBrush)
public:
    TBrush() = default;
    ~TBrush() override;

    HBRUSH GetHandle();
    void Assign(TPersistent* Source) override;

    TColor GetColor() const { return FColor; }
    // A colour other than clNone makes a clear brush solid again.
    void SetColor(TColor Value);
    TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    // An 8x8 pattern (not owned; the brush copies it when the handle is made).
    TBitmap* GetBitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* Value);

protected:
    void ReleaseHandle() override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    TBitmap* FBitmap = nullptr;
    HBRUSH FHandle = nullptr;
};
