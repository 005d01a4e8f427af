/*
 * Keeps a picture in a bitmap handle and gives access to it both as a QImage and through a canvas
 * that draws on the same handle. Changes of size, colour depth or content build a new image and
 * pass through one replacement step, which detaches the canvas, swaps the handle and announces the
 * change. Loading and saving use the BMP format, with a length in front when the picture is stored
 * as a property.
 */
#include "platform/forms/bitmap.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/resources.h"

#include <QBuffer>
#include <QtEndian>

// The canvas of a bitmap: a memory DC with the bitmap selected, made on first use.
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    void FreeContext()
    {
        // HandleAllocated is asked first, so that a canvas without a DC does not get one made just
        // to delete it. The canvas lets go of the handle before the DC is deleted.
        HDC dc = HandleAllocated() ? GetHandle() : nullptr;
        SetHandle(nullptr);
        if (dc)
            DeleteDC(dc);
    }

protected:
    void CreateHandle() override
    {
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, FBitmap->GetHandle());
        SetHandle(dc);
    }

private:
    TBitmap* FBitmap;
};

LT_BEGIN_CLASS(TBitmap, TGraphic)
LT_END_CLASS

namespace {

const QString InvalidBitmap = QStringLiteral("Bitmap image is not valid");

// Gives a null image for an empty size. A null image for any other size means the memory could not
// be had, which raises EOutOfResources.
QImage WhiteImage(int Width, int Height)
{
    if (Width <= 0 || Height <= 0)
        return QImage();
    QImage image(Width, Height, QImage::Format_RGB32);
    if (image.isNull())
        throw EOutOfResources(QStringLiteral("Out of system resources"));
    image.fill(Qt::white);
    return image;
}

} // namespace

// A handle exists from the start, as the size getters and ReplaceImage use FHandle without testing
// it.
TBitmap::TBitmap() : FHandle(CreateBitmap(0, 0, 1, 32, nullptr)) {}

TBitmap::~TBitmap()
{
    // The canvas goes first because its DC has the bitmap selected, and GDI does not delete a
    // bitmap that is selected into a DC.
    FCanvas.reset();
    DeleteObject(FHandle);
}

TCanvas* TBitmap::GetCanvas()
{
    if (!FCanvas) {
        FCanvas = std::make_unique<TBitmapCanvas>(this);
        // Drawing on the canvas counts as a change of the bitmap. The canvas object itself
        // outlives ReplaceImage, which frees its DC alone; the next use selects the new handle.
        FCanvas->FOnChange = [this](TObject*) { Changed(); };
    }
    return FCanvas.get();
}

QImage& TBitmap::Image()
{
    // The reference points into the current handle, so it must not be kept across a call that
    // replaces the image.
    return *BitmapImage(FHandle);
}

const QImage& TBitmap::Image() const
{
    return *BitmapImage(FHandle);
}

namespace {

// The size without touching the pixels (which would end drawing on the bitmap's canvas).
BITMAP Describe(HBITMAP Bitmap)
{
    BITMAP bm;
    GetObject(Bitmap, sizeof(bm), &bm);
    return bm;
}

} // namespace

int TBitmap::GetWidth() const
{
    return Describe(FHandle).bmWidth;
}

int TBitmap::GetHeight() const
{
    return Describe(FHandle).bmHeight;
}

bool TBitmap::GetMonochrome() const
{
    return IsMonochromeBitmap(FHandle);
}

void TBitmap::ReplaceImage(const QImage& Image, bool Monochrome)
{
    // The DC must release the old bitmap before it is deleted. The new handle is made before the
    // old one goes, because Image may be the old bitmap's own pixels, as when SetMonochrome calls
    // this.
    if (FCanvas)
        FCanvas->FreeContext();
    HBITMAP old = FHandle;
    FHandle = CreateBitmapFromImage(Image, Monochrome);
    DeleteObject(old);
    Changed();
}

void TBitmap::SetSize(int Width, int Height)
{
    // Negative sizes count as 0.
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    if (Width == GetWidth() && Height == GetHeight())
        return;
    QImage resized = WhiteImage(Width, Height);
    // Copies the part common to both sizes from the top left corner; the rest stays white. From 10
    // x 10 to 20 x 5, that is 5 rows of 10 pixels. Both images must hold 32 bits per pixel for the
    // casts.
    for (int y = 0; y < std::min(Height, GetHeight()); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(Image().constScanLine(y)),
                    std::min(Width, GetWidth()), reinterpret_cast<QRgb*>(resized.scanLine(y)));
    ReplaceImage(resized, GetMonochrome());
}

void TBitmap::SetMonochrome(bool Value)
{
    if (Value == GetMonochrome())
        return;
    FPixelFormat = Value ? pf1bit : pfDevice;
    ReplaceImage(Image(), Value);
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    if (Value == FPixelFormat)
        return;
    FPixelFormat = Value;
    // The pixels are converted when the change goes to or from pf1bit; between other formats the
    // value is just recorded.
    if ((Value == pf1bit) != GetMonochrome())
        ReplaceImage(Image(), Value == pf1bit);
}

TColor TBitmap::GetTransparentColor() const
{
    if (FTransparentMode == tmFixed)
        return FTransparentColor;
    if (Empty())
        return clDefault;
    // In automatic mode the bottom left pixel gives the colour: in a bitmap 16 high, the one at
    // (0, 15). QRgb and TColor order their channels differently, hence the rebuild through RGB.
    const QRgb corner = Image().pixel(0, GetHeight() - 1);
    return TColor(RGB(qRed(corner), qGreen(corner), qBlue(corner)));
}

void TBitmap::SetTransparentColor(TColor Value)
{
    // Nothing changes only if both colour and mode match. clDefault stands for the automatic mode,
    // and any other colour fixes it.
    if (Value == FTransparentColor && FTransparentMode == (Value == clDefault ? tmAuto : tmFixed))
        return;
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::Mask(TColor TransparentColor)
{
    // The key is put in QRgb order with full alpha, and each pixel gets full alpha before the
    // comparison, so the colour channels alone decide. Matching pixels turn white and all others
    // black.
    const QRgb key = 0xFF000000 | qRgb(GetRValue(ColorToRGB(TransparentColor)),
                                       GetGValue(ColorToRGB(TransparentColor)),
                                       GetBValue(ColorToRGB(TransparentColor)));
    QImage mask(Image().size(), QImage::Format_RGB32);
    for (int y = 0; y < mask.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(Image().constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            to[x] = (from[x] | 0xFF000000) == key ? 0xFFFFFFFF : 0xFF000000;
    }
    FPixelFormat = pf1bit;
    ReplaceImage(mask, true);
}

void TBitmap::Assign(TPersistent* Source)
{
    auto* bitmap = ObjectAs<TBitmap>(Source);
    if (!bitmap) {
        TGraphic::Assign(Source);
        return;
    }
    if (bitmap == this)
        return;
    // The settings are copied before ReplaceImage, whose Changed call then announces the bitmap in
    // its final state.
    FPixelFormat = bitmap->FPixelFormat;
    FTransparentColor = bitmap->FTransparentColor;
    FTransparentMode = bitmap->FTransparentMode;
    SetTransparent(bitmap->GetTransparent());
    ReplaceImage(bitmap->Image().copy(), bitmap->GetMonochrome());
}

void TBitmap::Draw(TCanvas* Canvas, const TRect& Rect)
{
    if (Empty() || Rect.IsEmpty())
        return;
    HDC dest = Canvas->GetHandle();
    if (GetTransparent()) {
        // Pixels of the transparent colour keep what is under them.
        const COLORREF key = ColorToRGB(GetTransparentColor());
        QImage picture = Image().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (RGB(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == key)
                    line[x] = 0;
        }
        // Scaled after the key colour was removed and without smoothing: blended edge pixels would
        // carry traces of the key colour into the picture.
        if (picture.size() != Rect.ToQRect().size())
            picture = picture.scaled(Rect.ToQRect().size(), Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation);
        DrawImage(dest, Rect.left, Rect.top, picture);
        return;
    }
    // A monochrome picture shows black and white whatever the canvas's colours are.
    const COLORREF oldText = SetTextColor(dest, 0);
    // The canvas's own text and background colours are put back after the copy.
    const COLORREF oldBack = SetBkColor(dest, 0xFFFFFF);
    StretchBlt(dest, Rect.left, Rect.top, Rect.Width(), Rect.Height(), GetCanvas()->GetHandle(), 0,
               0, GetWidth(), GetHeight(), Canvas->GetCopyMode());
    SetTextColor(dest, oldText);
    SetBkColor(dest, oldBack);
}

void TBitmap::LoadFromStream(TStream* Stream)
{
    const int64_t start = Stream->Position();
    // Puts the stream back where it was and throws, so the code after a failed check does not run.
    // The bitmap's own fields are untouched until the image has been decoded.
    auto fail = [&]() {
        Stream->SetPosition(start);
        throw EInvalidGraphic(InvalidBitmap);
    };
    QByteArray data(14, Qt::Uninitialized);
    if (Stream->Read(data.data(), 14) != 14 || !data.startsWith("BM"))
        fail();
    const quint32 size = qFromLittleEndian<quint32>(data.constData() + 2);
    // The length in the header is checked against what the stream still holds before memory is
    // taken for it. Anything under 26 bytes is refused.
    if (size < 14 + 12 || int64_t(size) > Stream->Size() - start)
        fail();
    data.resize(qsizetype(size));
    // Reads exactly the stated size, which leaves the stream at whatever follows the picture.
    if (Stream->Read(data.data() + 14, size - 14) != int64_t(size - 14))
        fail();
    QImage image;
    if (!image.loadFromData(data, "BMP"))
        fail();
    // The bit count is the two bytes at offset 28, so the data must be at least 30 bytes long to
    // have it.
    const bool mono = size >= 30 && qFromLittleEndian<quint16>(data.constData() + 28) == 1;
    FPixelFormat = mono ? pf1bit : pfDevice;
    ReplaceImage(image, mono);
}

void TBitmap::LoadFromResourceName(const QString& Name)
{
    // A missing resource and one that cannot be decoded end in the same EResNotFound.
    const QImage image = ResourceExists(Name) ? QImage(ResourcePath(Name)) : QImage();
    if (image.isNull())
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(Name));
    FPixelFormat = pfDevice;
    ReplaceImage(image, false);
}

void TBitmap::SaveToStream(TStream* Stream)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A monochrome bitmap is written with 1 bit per pixel, so that LoadFromStream recognises it as
    // such. An empty one writes no bytes.
    if (!Empty())
        (GetMonochrome() ? Image().convertToFormat(QImage::Format_Mono) : Image())
            .save(&buffer, "BMP");
    Stream->WriteBuffer(data.constData(), data.size());
}

void TBitmap::DefineProperties(TFiler* Filer)
{
    Filer->DefineBinaryProperty(
        QStringLiteral("Data"),
        [this](TStream* Stream) {
            quint32 size = 0;
            // The length is only stepped over, as LoadFromStream takes the size from the BMP
            // header.
            Stream->ReadBuffer(&size, 4);
            LoadFromStream(Stream);
        },
        [this](TStream* Stream) {
            // Saved to memory first because the length has to precede the data: a picture of 1000
            // bytes takes 1004 in the stream.
            TMemoryStream data;
            SaveToStream(&data);
            const quint32 size = qToLittleEndian(quint32(data.Size()));
            Stream->WriteBuffer(&size, 4);
            Stream->WriteBuffer(data.Memory(), data.Size());
        },
        !Empty());
}
