/*
 * Bitmaps are handled here in two ways: by GDI blits between device contexts, and by reading the
 * pixels into 32-bit rows, changing them and writing them back. ReadPixels, WritePixels and
 * PixelOf share one pixel layout for the second way. Masks come from either path and are white
 * where a colour matched; PaintThroughMask then uses such a mask to lay a brush colour over a
 * destination. Device context colours that a routine changes are put back before it returns.
 */
#include "components/drawing_helpers.h"

#include "platform/winapi/gdi.h"

#include <algorithm>
#include <cstring>

namespace {

// Selects a solid brush of a colour into a DC for the lifetime of the scope.
class TSolidBrushScope {
public:
    // The initialisers run in the order the members are declared, so the brush exists before it is
    // selected.
    TSolidBrushScope(HDC Dc, TColor Color)
        : FDc(Dc), FBrush(CreateSolidBrush(ColorToRGB(Color))), FOld(SelectObject(Dc, FBrush))
    {
    }
    ~TSolidBrushScope()
    {
        // The old brush goes back first, because GDI does not delete an object properly while it
        // is selected into a DC.
        SelectObject(FDc, FOld);
        DeleteObject(FBrush);
    }
    // A copy would restore and delete the same brush a second time.
    TSolidBrushScope(const TSolidBrushScope&) = delete;
    TSolidBrushScope& operator=(const TSolidBrushScope&) = delete;

private:
    HDC FDc;
    HBRUSH FBrush;
    HGDIOBJ FOld;
};

void MakeMonochrome(TBitmap* Mask, TSize Size)
{
    Mask->SetMonochrome(true);
    Mask->SetSize(Size.cx, Size.cy);
}

BITMAPINFO TopDownInfo(int Width, int Height, WORD BitCount)
{
    BITMAPINFO info;
    info.bmiHeader.biWidth = Width;
    // A negative height tells GDI that the first row in memory is the top one.
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biBitCount = BitCount;
    return info;
}

// Fills Pixels (sized to the bitmap) with its rows top down, each pixel 0x00RRGGBB; false when
// the bitmap's pixels cannot be read.
bool ReadPixels(TBitmap* Bitmap, std::vector<uint32_t>& Pixels)
{
    const int width = Bitmap->GetWidth(), height = Bitmap->GetHeight();
    // Rows of 32-bit pixels need no padding, so width times height elements hold the whole bitmap.
    Pixels.assign(size_t(width) * size_t(height), 0);
    if (Pixels.empty())
        return false;
    BITMAPINFO info = TopDownInfo(width, height, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBits returns the number of rows read, and 0 on failure becomes false.
    const bool read =
        GetDIBits(dc, Bitmap->GetHandle(), 0, UINT(height), Pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    return read;
}

// Writes rows as ReadPixels reads them into a bitmap of their size.
void WritePixels(TBitmap* Bitmap, const std::vector<uint32_t>& Pixels)
{
    BITMAPINFO info = TopDownInfo(Bitmap->GetWidth(), Bitmap->GetHeight(), 32);
    HDC dc = CreateCompatibleDC(nullptr);
    SetDIBits(dc, Bitmap->GetHandle(), 0, UINT(Bitmap->GetHeight()), Pixels.data(), &info,
              DIB_RGB_COLORS);
    DeleteDC(dc);
    // The pixels were set without drawing on the canvas, so the change is announced by hand.
    Bitmap->GetCanvas()->Changed();
}

// A colour as a pixel of the rows ReadPixels reads (red in the high byte).
uint32_t PixelOf(TColor Color)
{
    const COLORREF rgb = ColorToRGB(Color);
    // A COLORREF keeps red in its low byte, so the order is turned round: red 255, green 128, blue
    // 0 is 0x0080FF there and 0xFF8000 here.
    return uint32_t(GetRValue(rgb)) << 16 | uint32_t(GetGValue(rgb)) << 8 | GetBValue(rgb);
}

} // namespace

void DrawBevelEdges(TCanvas* Canvas, TRect& Rect, TColor TopLeft, TColor BottomRight, int Width,
                    int Edges)
{
    Canvas->GetPen()->SetWidth(1);
    // Right and bottom are made inclusive for the drawing and restored at the end. A 10 by 10
    // rectangle at (0, 0) with Width 2 leaves (2, 2, 8, 8), whichever edges are drawn.
    --Rect.right;
    --Rect.bottom;
    for (int ring = 0; ring < Width; ++ring) {
        const int l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom;
        Canvas->GetPen()->SetColor(TopLeft);
        // LineTo leaves out its end point, so each line starts on the corner that the one before
        // it did not paint. A skipped edge still moves the pen, to keep the next start right.
        Canvas->MoveTo(l, b);
        (Edges & abeLeft) ? Canvas->LineTo(l, t) : Canvas->MoveTo(l, t);
        (Edges & abeTop) ? Canvas->LineTo(r, t) : Canvas->MoveTo(r, t);
        Canvas->GetPen()->SetColor(BottomRight);
        (Edges & abeRight) ? Canvas->LineTo(r, b) : Canvas->MoveTo(r, b);
        // One pixel further left, so that the bottom line also covers (l, b).
        (Edges & abeBottom) ? Canvas->LineTo(l - 1, b) : Canvas->MoveTo(l - 1, b);
        Rect.left += 1;
        Rect.top += 1;
        Rect.right -= 1;
        Rect.bottom -= 1;
    }
    ++Rect.right;
    ++Rect.bottom;
}

void MakeGreyBitmap(TBitmap* Bitmap)
{
    std::vector<uint32_t> pixels;
    // An empty or unreadable bitmap is left as it is.
    if (!ReadPixels(Bitmap, pixels))
        return;
    for (uint32_t& pixel : pixels) {
        const uint32_t red = (pixel >> 16) & 0xFF;
        pixel = red << 16 | red << 8 | red;
    }
    WritePixels(Bitmap, pixels);
}

void MakeColorMask(TBitmap* Mask, TBitmap* Source, const TRect& Rect,
                   const std::vector<TColor>& Colors, TSize Size)
{
    MakeMonochrome(Mask, Size);
    HDC source = Source->GetCanvas()->GetHandle();
    HDC mask = Mask->GetCanvas()->GetHandle();
    // The source's background colour steers the blits below and is restored afterwards.
    const COLORREF oldBack = GetBkColor(source);
    bool first = true;
    for (TColor color : Colors) {
        // When GDI copies from a colour to a monochrome DC, pixels equal to the source's
        // background colour become white and the others black.
        SetBkColor(source, ColorToRGB(color));
        // The first blit overwrites the mask; later ones are ORed in, so matches of earlier
        // colours stay white.
        BitBlt(mask, 0, 0, Size.cx, Size.cy, source, Rect.left, Rect.top,
               first ? SRCCOPY : SRCPAINT);
        first = false;
    }
    SetBkColor(source, oldBack);
}

int MonoMaskStride(int Width)
{
    // Rounds up to whole bytes, then to a multiple of four: 33 pixels need 5 bytes and take 8.
    return ((Width + 7) / 8 + 3) / 4 * 4;
}

void MakeMonoMask32(TBitmap* Mask, TBitmap* Source, const TRect& Rect,
                    const std::vector<TColor>& Colors, TSize Size)
{
    const int width = Source->GetWidth(), height = Source->GetHeight();
    std::vector<uint32_t> pixels;
    ReadPixels(Source, pixels);

    std::vector<uint32_t> colors;
    // The bottom-left pixel is the first of the last row, in a 16 by 8 source element 7 * 16 =
    // 112. The top byte is masked off because it is no part of the colour.
    for (TColor color : Colors)
        colors.push_back(color == TColor(-1) && height > 0
                             ? pixels[size_t(height - 1) * size_t(width)] & 0xFFFFFF
                             : PixelOf(color));

    const int stride = MonoMaskStride(Size.cx);
    std::vector<uint8_t> bits(size_t(stride) * size_t(std::max<LONG>(Size.cy, 0)), 0);
    // Only the part of the rectangle inside the source is read.
    const int top = std::max<int>(Rect.top, 0), left = std::max<int>(Rect.left, 0);
    // The extent comes from Size; Rect gives only the starting corner.
    const int bottom = std::min<int>(Rect.top + Size.cy, height);
    const int right = std::min<int>(Rect.left + Size.cx, width);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t pixel = pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF;
            if (std::find(colors.begin(), colors.end(), pixel) == colors.end())
                continue;
            // Counted from the unclipped edge, so positions hold when Rect starts outside: with
            // Rect.left -2, source column 0 lands in mask column 2. The leftmost pixel is the
            // highest bit, so mx 10 sets 0x20 in byte 1.
            const int mx = x - Rect.left;
            bits[size_t(y - Rect.top) * size_t(stride) + size_t(mx / 8)] |=
                uint8_t(0x80 >> (mx % 8));
        }

    MakeMonochrome(Mask, Size);
    BITMAPINFO maskInfo = TopDownInfo(Size.cx, Size.cy, 1);
    // Bits set above become white pixels.
    maskInfo.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    SetDIBits(dc, Mask->GetHandle(), 0, UINT(Size.cy), bits.data(), &maskInfo, DIB_RGB_COLORS);
    DeleteDC(dc);
    Mask->GetCanvas()->Changed();
}

void PaintThroughMask(TBitmap* Mask, TBitmap* Dest, TPoint Pos, TColor Color, TSize Size)
{
    HDC dest = Dest->GetCanvas()->GetHandle();
    TSolidBrushScope brush(dest, Color);
    // In a blit from monochrome to colour, GDI turns 0 bits into the destination's text colour and
    // 1 bits into its background colour. Black and white are what the raster operation expects.
    const COLORREF oldText = SetTextColor(dest, 0);
    const COLORREF oldBack = SetBkColor(dest, 0xFFFFFF);
    BitBlt(dest, Pos.x, Pos.y, Size.cx, Size.cy, Mask->GetCanvas()->GetHandle(), 0, 0,
           ROP_PaintThroughMask);
    SetTextColor(dest, oldText);
    SetBkColor(dest, oldBack);
}

std::unique_ptr<TBitmap> CopyBitmapDeviceIndependent(TBitmap* Bitmap)
{
    auto copy = std::make_unique<TBitmap>();
    copy->SetSize(Bitmap->GetWidth(), Bitmap->GetHeight());
    std::vector<uint32_t> rows;
    // When the pixels cannot be read, the result is still a bitmap of the right size, without the
    // content.
    if (ReadPixels(Bitmap, rows))
        WritePixels(copy.get(), rows);
    return copy;
}
