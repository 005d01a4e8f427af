// Device-independent pixel rows in and out of bitmaps.
#include "platform/winapi/detail/gdi_objects.h"

using namespace gdi;

namespace {

// Converts between bitmaps held as 32-bit images and rows of 1, 24 or 32 bits per pixel in the DIB
// layout. Both directions check the header, derive the row size from it and let ImageRow translate
// between the order of the data and the image's top-down order. GetDIBits can also just fill in
// the header, which lets a caller size its buffer before asking for the pixels. Reading requires
// the header to match the bitmap's size, while writing skips whatever falls outside.
int Stride(int Width, int BitCount)
{
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes.
    return (Width * BitCount + 31) / 32 * 4;
}

bool Supported(const BITMAPINFOHEADER& H)
{
    // A negative height is valid and marks top-down rows; a zero height or a width below 1 is
    // refused.
    return H.biCompression == BI_RGB &&
           (H.biBitCount == 1 || H.biBitCount == 24 || H.biBitCount == 32) && H.biWidth > 0 &&
           H.biHeight != 0;
}

QRgb TableColor(const BITMAPINFO& Info, int Index)
{
    // Index 1 lies beyond the single entry BITMAPINFO declares, so one-bit callers must allocate
    // room for two colours.
    const RGBQUAD& q = Info.bmiColors[Index];
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

int Distance(QRgb A, QRgb B)
{
    return std::abs(qRed(A) - qRed(B)) + std::abs(qGreen(A) - qGreen(B)) +
           std::abs(qBlue(A) - qBlue(B));
}

// The bitmap's row shown by DIB row Row (0 is the first row of the data).
int ImageRow(const BITMAPINFOHEADER& H, int Row, int Height)
{
    // With a height of 10, row 0 of the data is image row 9; with -10 it is image row 0.
    return H.biHeight < 0 ? Row : Height - 1 - Row;
}

} // namespace

int GetDIBits(HDC Dc, HBITMAP Handle, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info,
              UINT Usage)
{
    (void)Dc;
    (void)Usage;
    gdi::Bitmap* b = FindBitmap(Handle);
    if (!b || !Info)
        return 0;
    BITMAPINFOHEADER& h = Info->bmiHeader;
    const QImage& image = b->Image;
    // Query mode: no buffer and a zero bit count. The header is filled and no pixels are copied.
    // The height reported is positive, so a later call with this header delivers bottom-up rows.
    if (!Bits && h.biBitCount == 0) {
        h.biWidth = image.width();
        h.biHeight = image.height();
        h.biBitCount = b->Monochrome ? 1 : 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(Stride(image.width(), h.biBitCount) * image.height());
        return image.height();
    }
    if (!Bits || !Supported(h) || h.biWidth != image.width() ||
        std::abs(h.biHeight) != image.height())
        return 0;
    // A monochrome bitmap gets a black and white table, written before the loop because the loop
    // reads it back. For a colour bitmap the caller's own two entries are used.
    if (h.biBitCount == 1 && b->Monochrome) {
        Info->bmiColors[0] = RGBQUAD();
        Info->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    }
    const int stride = Stride(h.biWidth, h.biBitCount);
    auto* out = static_cast<uint8_t*>(Bits);
    int copied = 0;
    // Rows are packed from the start of the buffer: with Start = 5, DIB row 5 lands at offset 0.
    // The count stops at the last image row even if more lines were asked for.
    for (UINT row = Start; row < Start + Lines && int(row) < image.height(); ++row, ++copied) {
        uint8_t* line = out + size_t(copied) * size_t(stride);
        // One-bit pixels are merged with OR, so the row must start out clear. This also zeroes the
        // padding and the fourth byte of 32-bit pixels.
        std::fill_n(line, stride, uint8_t(0));
        const auto* pixels = reinterpret_cast<const QRgb*>(
            image.constScanLine(ImageRow(h, int(row), image.height())));
        for (int x = 0; x < h.biWidth; ++x) {
            const QRgb p = pixels[x];
            if (h.biBitCount == 1) {
                // The nearer table colour wins, and a tie leaves the bit at 0. The leftmost pixel
                // is the highest bit: x = 10 sets 0x20 in byte 1.
                if (Distance(p, TableColor(*Info, 1)) < Distance(p, TableColor(*Info, 0)))
                    line[x / 8] |= uint8_t(0x80 >> (x % 8));
            } else {
                // DIB pixels are stored blue, green, red.
                uint8_t* at = line + x * (h.biBitCount / 8);
                at[0] = uint8_t(qBlue(p));
                at[1] = uint8_t(qGreen(p));
                at[2] = uint8_t(qRed(p));
            }
        }
    }
    return copied;
}

int SetDIBits(HDC Dc, HBITMAP Handle, UINT Start, UINT Lines, const void* Bits,
              const BITMAPINFO* Info, UINT Usage)
{
    (void)Dc;
    (void)Usage;
    QImage* image = BitmapImage(Handle);
    if (!image || !Info || !Bits || !Supported(Info->bmiHeader))
        return 0;
    const BITMAPINFOHEADER& h = Info->bmiHeader;
    const bool mono = IsMonochromeBitmap(Handle);
    const int stride = Stride(h.biWidth, h.biBitCount);
    const auto* in = static_cast<const uint8_t*>(Bits);
    int written = 0;
    for (UINT i = 0; i < Lines; ++i) {
        // The row is derived from the DIB's own height, which may differ from the image's. A
        // bottom-up DIB of 20 rows written to a 10-row image skips data rows 0 to 9 (image rows 19
        // to 10) and uses the rest.
        const int row = ImageRow(h, int(Start + i), std::abs(h.biHeight));
        if (row < 0 || row >= image->height())
            continue;
        // The input position follows i, so skipped rows still consume their share of the data.
        const uint8_t* line = in + size_t(i) * size_t(stride);
        auto* pixels = reinterpret_cast<QRgb*>(image->scanLine(row));
        for (int x = 0; x < std::min(h.biWidth, LONG(image->width())); ++x) {
            QRgb p;
            if (h.biBitCount == 1) {
                p = TableColor(*Info, (line[x / 8] & (0x80 >> (x % 8))) ? 1 : 0);
            } else {
                const uint8_t* at = line + x * (h.biBitCount / 8);
                p = qRgb(at[2], at[1], at[0]);
            }
            // Monochrome bitmaps are kept as pure black and white in 32-bit pixels, and this
            // threshold preserves that. Red has a grey value of 87 and becomes black; yellow has
            // 215 and becomes white.
            pixels[x] = mono ? (qGray(p) >= 128 ? 0xFFFFFFFF : 0xFF000000) : p;
        }
        // The result counts the rows stored, not the lines passed in.
        ++written;
    }
    return written;
}
