#pragma once
// TBitmap: a picture of 32-bit pixels (or a monochrome one) with a canvas to draw on it, read and
// written as BMP data.
#include "platform/forms/canvas.h"
#include "platform/forms/graphic.h"
#include "platform/rtl/exceptions.h"

#include <QImage>
#include <memory>

LT_EXCEPTION_CLASS(EInvalidGraphic, Exception);

enum TPixelFormat {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};
LT_REGISTER_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit,
                 pfCustom);
enum TTransparentMode { tmAuto, tmFixed };
LT_REGISTER_ENUM(TTransparentMode, tmAuto, tmFixed);

class TBitmapCanvas;

class TBitmap : public TGraphic {
    LT_DECLARE_CLASS(TBitmap)
public:
    TBitmap();
    ~TBitmap() override;

    TCanvas* GetCanvas();
    HBITMAP GetHandle() const { return FHandle; }
    void Assign(TPersistent* Source) override;

    bool Empty() const override { return GetWidth() == 0 || GetHeight() == 0; }
    int GetWidth() const override;
    void SetWidth(int Value) override { SetSize(Value, GetHeight()); }
    int GetHeight() const override;
    void SetHeight(int Value) override { SetSize(GetWidth(), Value); }
    // Keeps the overlapping pixels; new ones are white.
    void SetSize(int Width, int Height);
    bool GetMonochrome() const;
    // Turning monochrome keeps the pixels of brightness 128 and more white, the others black.
    void SetMonochrome(bool Value);
    // pf1bit is monochrome; every other format holds 32-bit pixels and is only remembered.
    TPixelFormat GetPixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value);
    // tmAuto: the bottom-left pixel's colour (clDefault when empty); tmFixed: the colour set.
    TColor GetTransparentColor() const;
    // clDefault goes back to tmAuto.
    void SetTransparentColor(TColor Value);
    TTransparentMode GetTransparentMode() const { return FTransparentMode; }
    // Becomes a monochrome mask: white where the pixel had the colour, black elsewhere.
    void Mask(TColor TransparentColor);

    // The pixels, to read or change in place (0xAARRGGBB, alpha unused).
    QImage& Image();
    const QImage& Image() const;

    // BMP data from the stream's position; raises EInvalidGraphic "Bitmap image is not valid" and
    // leaves the bitmap and the stream position as they were when the data is not a bitmap.
    void LoadFromStream(TStream* Stream) override;
    // The bitmap resource Name (see platform/winapi/resources.h); raises EResNotFound
    // "Resource Name not found" and stays as it was when there is none.
    void LoadFromResourceName(const QString& Name);
    void SaveToStream(TStream* Stream) override;
    // Form resources keep the pixels as "Data": a 32-bit size and the BMP data.
    void DefineProperties(TFiler* Filer) override;

protected:
    void Draw(TCanvas* Canvas, const TRect& Rect) override;

private:
    void ReplaceImage(const QImage& Image, bool Monochrome);

    HBITMAP FHandle = nullptr;
    std::unique_ptr<TBitmapCanvas> FCanvas;
    TPixelFormat FPixelFormat = pfDevice;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
};
