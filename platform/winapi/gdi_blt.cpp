// Blits with ternary raster operations: one evaluator for all 256 codes, and the classic colour
// rules between monochrome and colour bitmaps.
#include "platform/winapi/detail/gdi_objects.h"

using namespace gdi;

// Combines pattern, source and destination pixels under a ternary raster code and writes the
// result to a device context. PatBlt, BitBlt and StretchBlt first ask the code's truth table which
// operands matter; if the source does, its pixels are copied out and mapped between monochrome and
// colour before Blit runs. Blit then paints through the DC's painter when the old destination is
// irrelevant, or works directly on the image's scan lines when it has to be read. Rectangles start
// out logical, gain the DC offset to become device coordinates, and gain DeviceToImage to address
// pixels.
uint32_t EvaluateRop3(DWORD Rop, uint32_t Pattern, uint32_t Source, uint32_t Destination)
{
    // Bit i of the table is the result for pattern bit (i & 4), source bit (i & 2) and
    // destination bit (i & 1); OR-ing the terms of the set bits evaluates all 32 bits at once.
    const unsigned table = (Rop >> 16) & 0xFF;
    uint32_t result = 0;
    // For SRCCOPY the table is 0xCC, so bits 2, 3, 6 and 7 are set. Those are the four terms with
    // the source bit on, and together they reduce to Source whatever the other two operands hold.
    for (unsigned i = 0; i < 8; ++i)
        if (table & (1u << i))
            result |= ((i & 4) ? Pattern : ~Pattern) & ((i & 2) ? Source : ~Source) &
                      ((i & 1) ? Destination : ~Destination);
    return result;
}

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;

unsigned RopTable(DWORD Rop)
{
    return (Rop >> 16) & 0xFF;
}
bool UsesSource(DWORD Rop)
{
    // An operand matters if flipping its index bit changes the result. The shift lines up entries
    // i and i + 2, and 0x33 keeps the i whose source bit is clear. SRCCOPY gives 0x33 ^ 0xCC =
    // 0xFF, so the source is used; PATCOPY (0xF0) gives 0x3C ^ 0xF0 = 0xCC, which the mask reduces
    // to 0.
    return ((RopTable(Rop) >> 2) ^ RopTable(Rop)) & 0x33;
}
bool UsesPattern(DWORD Rop)
{
    // Pattern entries lie four apart. PATINVERT (0x5A) gives 0x05 ^ 0x5A = 0x5F, masked to 0x0F,
    // so the pattern is needed.
    return ((RopTable(Rop) >> 4) ^ RopTable(Rop)) & 0x0F;
}
bool UsesDestination(DWORD Rop)
{
    // Destination entries are neighbours. SRCCOPY gives 0x66 ^ 0xCC = 0xAA, masked to 0, so Blit
    // can take the painter route.
    return ((RopTable(Rop) >> 1) ^ RopTable(Rop)) & 0x55;
}

// The source rectangle's pixels as the destination sees them.
QImage SourcePixels(Dc& Src, const QRect& DeviceRect, const Dc& Dest)
{
    const Surface s = PixelSurface(Src);
    if (!s.Image)
        return QImage();
    // copy() detaches the pixels from the surface, so a blit between overlapping areas of one DC
    // still reads the old values. RGB32 lets the loops below treat a scan line as an array of
    // QRgb.
    QImage pixels =
        s.Image->copy(DeviceRect.translated(s.DeviceToImage)).convertToFormat(QImage::Format_RGB32);
    const bool monoSource = IsMonochrome(Src);
    const bool monoDest = IsMonochrome(Dest);
    if (monoSource == monoDest)
        return pixels;
    // Text and background colours come from the destination DC, but the key for colour to
    // monochrome comes from the source DC: pixels equal to the source's background turn white and
    // the others black.
    const QRgb text = DeviceColor(Dest, Dest.State.TextColor).rgb();
    const QRgb back = DeviceColor(Dest, Dest.State.BkColor).rgb();
    // Both sides of the comparison get an opaque alpha byte, so that just the colour decides.
    const QRgb key = 0xFF000000 | DeviceColor(Src, Src.State.BkColor).rgb();
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (monoSource)
                line[x] = (line[x] & 0xFFFFFF) ? back : text;
            else
                line[x] = (line[x] | 0xFF000000) == key ? White : Black;
    }
    return pixels;
}

// Applies the operation to the destination rectangle (logical); Source, when used, has the
// rectangle's size.
BOOL Blit(Dc& Dest, const QRect& Rect, const QImage& Source, DWORD Rop)
{
    // An empty rectangle counts as success with nothing drawn. A negative width or height is empty
    // too, so callers that accept such extents normalise them with Span first.
    if (Rect.isEmpty())
        return TRUE;
    const bool pattern = UsesPattern(Rop);
    const QImage tile = pattern ? BrushTile(Dest, CurrentBrush(Dest)) : QImage();
    const TPoint o = Dest.Offset();
    const QRect device = Rect.translated(o.x, o.y);
    const TPoint org = Dest.State.BrushOrg;
    // The pattern is anchored to the brush origin in device coordinates, not to the rectangle, so
    // adjacent blits join without a seam. C++ remainders keep the sign, hence the extra + 8: an
    // offset of -3 gives (-3 + 8) % 8 = 5. Without a pattern operand the returned value has no
    // effect on the result.
    auto patternAt = [&](int X, int Y) {
        return pattern ? tile.pixel(((X - org.x) % 8 + 8) % 8, ((Y - org.y) % 8 + 8) % 8) : Black;
    };

    if (!UsesDestination(Rop)) {
        QPainter* p = Prepare(Dest);
        if (!p)
            return FALSE;
        // A plain copy needs no evaluation. The painter is handed the logical Rect here, not the
        // device rectangle.
        if (Rop == SRCCOPY) {
            p->drawImage(Rect.topLeft(), Source);
            return TRUE;
        }
        QImage result(Rect.size(), QImage::Format_RGB32);
        for (int y = 0; y < Rect.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            const auto* src =
                UsesSource(Rop) ? reinterpret_cast<const QRgb*>(Source.constScanLine(y)) : nullptr;
            // The zero passed as destination cannot show, since this branch runs for codes that
            // ignore it. The alpha byte is forced because the evaluator also combines, and may
            // invert, the alpha bits.
            for (int x = 0; x < Rect.width(); ++x)
                line[x] =
                    0xFF000000 | EvaluateRop3(Rop, patternAt(device.left() + x, device.top() + y),
                                              src ? src[x] : 0, 0);
        }
        p->drawImage(Rect.topLeft(), result);
        return TRUE;
    }

    // Codes that read the destination bypass the painter, so its clipping has to be repeated by
    // hand: the loops walk the parts of the clip region that fall inside the target.
    const Surface s = PixelSurface(Dest);
    if (!s.Image)
        return FALSE;
    const QRect target = device.translated(s.DeviceToImage);
    for (const QRect& part : s.Clip& QRegion(target)) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(s.Image->scanLine(y));
            const int sy = y - target.top();
            const auto* src =
                UsesSource(Rop) ? reinterpret_cast<const QRgb*>(Source.constScanLine(sy)) : nullptr;
            for (int x = part.left(); x <= part.right(); ++x) {
                // Source and pattern are addressed relative to the whole target, not to the
                // clipped part; otherwise the image would shift with every clip rectangle.
                const int sx = x - target.left();
                const QRgb p = patternAt(device.left() + sx, device.top() + sy);
                line[x] = 0xFF000000 | EvaluateRop3(Rop, p, src ? src[sx] : 0, line[x]);
            }
        }
    }
    return TRUE;
}

// The pixels from (X, Y) over the extents, which may be negative (then they run backwards).
QRect Span(int X, int Y, int Width, int Height)
{
    // X = 10 with Width = -4 gives left 6 and width 4, covering pixels 6 to 9.
    return QRect(std::min(X, X + Width), std::min(Y, Y + Height), std::abs(Width),
                 std::abs(Height));
}

// Shrinks the source rectangle to the source's pixels and the destination point with it.
bool ClipToSource(Dc& Src, QRect& SourceRect, QPoint& DestPoint)
{
    const Surface s = PixelSurface(Src);
    if (!s.Image)
        return false;
    // SourceRect is in device coordinates, so the image bounds are moved back into that space
    // before intersecting.
    const QRect bounds = s.Image->rect().translated(-s.DeviceToImage);
    const QRect clipped = SourceRect & bounds;
    // If the source starts 3 pixels left of the bounds, the destination moves 3 to the right,
    // which keeps the remaining pixels where they would have landed. When nothing remains the
    // point means nothing, so callers test the rectangle for emptiness first.
    DestPoint += clipped.topLeft() - SourceRect.topLeft();
    SourceRect = clipped;
    return true;
}

} // namespace

BOOL PatBlt(HDC Handle, int X, int Y, int Width, int Height, DWORD Rop)
{
    Dc* d = FindDc(Handle);
    // There is no source DC to read from, so a code that depends on one is refused.
    if (!d || UsesSource(Rop))
        return FALSE;
    return Blit(*d, Span(X, Y, Width, Height), QImage(), Rop);
}

BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY, DWORD Rop)
{
    Dc* d = FindDc(Dest);
    if (!d)
        return FALSE;
    // Tested before Src is looked up, so a code such as PATCOPY works without a valid source
    // handle.
    if (!UsesSource(Rop))
        return Blit(*d, QRect(X, Y, Width, Height), QImage(), Rop);
    Dc* s = FindDc(Src);
    if (!s || Width <= 0 || Height <= 0)
        return s ? TRUE : FALSE;
    const TPoint so = s->Offset();
    QRect source(SrcX + so.x, SrcY + so.y, Width, Height);
    QPoint at(X, Y);
    // Destination pixels whose source lies outside the source surface stay untouched, because the
    // rectangle is cut before the copy.
    if (!ClipToSource(*s, source, at))
        return FALSE;
    if (source.isEmpty())
        return TRUE;
    return Blit(*d, QRect(at, source.size()), SourcePixels(*s, source, *d), Rop);
}

BOOL GetDCPixels(HDC Handle, DCPIXELS* Pixels)
{
    Dc* d = FindDc(Handle);
    // Monochrome DCs are refused, so callers get pixels in which colours can be stored freely.
    if (!d || !Pixels || IsMonochrome(*d))
        return FALSE;
    const Surface s = PixelSurface(*d);
    if (!s.Image)
        return FALSE;
    const TPoint o = d->Offset();
    Pixels->Image = s.Image;
    // Origin is the image position of logical point (0, 0): adding it to a logical coordinate
    // gives the pixel to address. Image refers to the live surface, and callers must respect Clip
    // themselves.
    Pixels->Origin = TPoint(o.x + s.DeviceToImage.x(), o.y + s.DeviceToImage.y());
    Pixels->Clip = s.Clip;
    return TRUE;
}

BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX, int SrcY,
                int SrcWidth, int SrcHeight, DWORD Rop)
{
    // Equal positive extents need no scaling, and BitBlt also clips to the source.
    if (Width == SrcWidth && Height == SrcHeight && Width > 0 && Height > 0)
        return BitBlt(Dest, X, Y, Width, Height, Src, SrcX, SrcY, Rop);
    Dc* d = FindDc(Dest);
    if (!d)
        return FALSE;
    const QRect target = Span(X, Y, Width, Height);
    if (!UsesSource(Rop))
        return Blit(*d, target, QImage(), Rop);
    Dc* s = FindDc(Src);
    if (!s || Width == 0 || Height == 0 || SrcWidth == 0 || SrcHeight == 0)
        return s ? TRUE : FALSE;
    const TPoint so = s->Offset();
    // The source is not cut to its surface here, since that would change the scale; QImage::copy
    // fills the part outside with zero pixels.
    const QRect source = Span(SrcX + so.x, SrcY + so.y, SrcWidth, SrcHeight);
    QImage pixels = SourcePixels(*s, source, *d);
    if (pixels.isNull())
        return FALSE;
    // Two negative extents cancel out: Width = -20 with SrcWidth = -10 is drawn unmirrored.
    const bool mirrorX = (Width < 0) != (SrcWidth < 0);
    const bool mirrorY = (Height < 0) != (SrcHeight < 0);
    // Fast transformation picks existing pixels and blends none, so an image already mapped to
    // black and white stays that way.
    pixels = pixels.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                 .mirrored(mirrorX, mirrorY);
    return Blit(*d, target, pixels, Rop);
}

BOOL DrawImage(HDC Handle, int X, int Y, const QImage& Image)
{
    Dc* d = FindDc(Handle);
    QPainter* p = d ? Prepare(*d) : nullptr;
    if (!p)
        return FALSE;
    p->drawImage(QPoint(X, Y), Image);
    return TRUE;
}
