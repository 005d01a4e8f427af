// Pens, brushes, fonts and bitmaps: creation, description, and how they become Qt pens, brushes
// and fonts on a DC.
#include "platform/winapi/detail/gdi_objects.h"
#include "platform/winapi/font_families.h"
#include "platform/winapi/system_colors.h"

#include <QFontMetrics>
#include <QHash>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

using namespace gdi;

// ---- pens ---------------------------------------------------------------------------------------

HPEN CreatePen(int Style, int Width, COLORREF Color)
{
    // Pens take one path into the handle table: the arguments go into a LOGPEN, and
    // CreatePenIndirect checks the style and masks the colour. The width travels in the x part of
    // lopnWidth, which is the part ApplyPen reads.
    LOGPEN log;
    log.lopnStyle = UINT(Style);
    log.lopnWidth = TPoint(Width, 0);
    log.lopnColor = Color;
    return CreatePenIndirect(&log);
}

HPEN CreatePenIndirect(const LOGPEN* Log)
{
    // Refusing styles above PS_INSIDEFRAME here is what lets ApplyPen index its seven-entry style
    // table with the masked style and no check of its own.
    if (!Log || (Log->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME)
        return nullptr;
    auto p = std::make_unique<gdi::Pen>();
    p->Log = *Log;
    // Keeps the three colour bytes and drops whatever the top byte carries: 0x020000FF is stored
    // as 0x0000FF.
    p->Log.lopnColor &= 0xFFFFFF;
    return static_cast<HPEN>(Add(std::move(p)));
}

// ---- brushes ------------------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF Color)
{
    LOGBRUSH log;
    log.lbColor = Color;
    return CreateBrushIndirect(&log);
}

HBRUSH CreatePatternBrush(HBITMAP Bitmap)
{
    LOGBRUSH log;
    log.lbStyle = BS_PATTERN;
    // The bitmap handle travels in lbHatch as an integer; CreateBrushIndirect casts it back for
    // BS_PATTERN.
    log.lbHatch = reinterpret_cast<uintptr_t>(Bitmap);
    return CreateBrushIndirect(&log);
}

// Adds the brush to the handle table as the last step, so a refused style, hatch or bitmap returns
// null and the half-built object is freed by its unique_ptr.
HBRUSH CreateBrushIndirect(const LOGBRUSH* Log)
{
    if (!Log)
        return nullptr;
    auto b = std::make_unique<gdi::Brush>();
    b->Log = *Log;
    b->Log.lbColor &= 0xFFFFFF;
    switch (Log->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
        break;
    case BS_HATCHED:
        // HatchBit draws a value it has no case for as HS_DIAGCROSS, so higher values have to be
        // stopped here.
        if (Log->lbHatch > HS_DIAGCROSS)
            return nullptr;
        break;
    case BS_PATTERN: {
        // The brush keeps its own copy: the bitmap may be deleted while the brush lives.
        const gdi::Bitmap* source = FindBitmap(reinterpret_cast<HGDIOBJ>(Log->lbHatch));
        if (!source || source->Image.isNull())
            return nullptr;
        // A larger bitmap contributes just its top-left 8x8 pixels. MonoTile is remembered because
        // a monochrome pattern takes its colours from the DC at each draw, in Tile, and not at
        // creation.
        b->Tile = source->Image.copy(0, 0, 8, 8);
        b->MonoTile = source->Monochrome;
        break;
    }
    default:
        return nullptr;
    }
    return static_cast<HBRUSH>(Add(std::move(b)));
}

// Makes one brush per system colour index on first use and returns the same handle from then on.
// The cached handle is not looked up in the object table again, so the brush has to stay alive as
// long as callers may ask for it.
HBRUSH GetSysColorBrush(int Index)
{
    static QHash<int, HBRUSH> brushes;
    if (Index < 0 || Index >= SysColorCount)
        return nullptr;
    if (HBRUSH b = brushes.value(Index))
        return b;
    auto b = std::make_unique<gdi::Brush>();
    b->SysColorIndex = Index;
    b->Stock = true;
    HBRUSH h = static_cast<HBRUSH>(Add(std::move(b)));
    brushes.insert(Index, h);
    return h;
}

namespace {

// Tells whether pixel X, Y of the 8x8 hatch tile lies on a line. Straight lines sit on the last
// row or column, so repeated tiles show one line every 8 pixels, and the diagonals join up across
// tile edges. X = 2, Y = 5 adds up to 7 and so lies on the backward diagonal but not on the
// forward one.
bool HatchBit(int Hatch, int X, int Y)
{
    const bool horizontal = Y == 7;
    const bool vertical = X == 7;
    const bool forward = X == Y;
    const bool backward = X + Y == 7;
    switch (Hatch) {
    case HS_HORIZONTAL:
        return horizontal;
    case HS_VERTICAL:
        return vertical;
    case HS_FDIAGONAL:
        return forward;
    case HS_BDIAGONAL:
        return backward;
    case HS_CROSS:
        return horizontal || vertical;
    default:
        return forward || backward;
    }
}

// The tile with its background pixels left transparent when the DC draws transparently.
QImage Tile(const Dc& D, const gdi::Brush& B, bool TransparentBackground)
{
    // The alpha channel is needed just for the transparent form, whose background pixels have
    // alpha 0 and let the destination show through.
    QImage tile(8, 8, TransparentBackground ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QRgb text = DeviceColor(D, D.State.TextColor).rgb();
    const QRgb back =
        TransparentBackground ? qRgba(0, 0, 0, 0) : DeviceColor(D, D.State.BkColor).rgb();
    const QRgb fore = DeviceColor(D, B.Color()).rgb();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // A brush that is neither hatched nor patterned keeps this value, so a solid brush
            // gives a tile of one colour.
            QRgb pixel = fore;
            if (B.Log.lbStyle == BS_HATCHED)
                pixel = HatchBit(int(B.Log.lbHatch), x, y) ? fore : back;
            else if (B.Log.lbStyle == BS_PATTERN) {
                const QRgb source = B.Tile.pixel(x % B.Tile.width(), y % B.Tile.height());
                // In a monochrome pattern, black pixels take the DC's text colour and the rest its
                // background colour. A coloured pattern keeps its own colours, passed through
                // DeviceColor.
                pixel = B.MonoTile ? (qGray(source) ? DeviceColor(D, D.State.BkColor).rgb() : text)
                                   : DeviceColor(D, FromQRgb(source)).rgb();
            }
            tile.setPixel(x, y, pixel);
        }
    return tile;
}

} // namespace

namespace gdi {

QImage BrushTile(const Dc& D, const Brush& B)
{
    // Asks for the opaque form whatever the DC's BkMode is, so the gaps of a hatch come out in the
    // background colour.
    return Tile(D, B, false);
}

// Sets the painter's brush and returns whether there is anything to fill with. Solid brushes reach
// Qt as a plain colour; hatches and patterns become a texture built for the DC's present colours,
// so the result must not be kept across a colour change.
bool ApplyBrush(Dc& D, QPainter& P, const Brush& B)
{
    if (B.Log.lbStyle == BS_NULL) {
        P.setBrush(Qt::NoBrush);
        return false;
    }
    if (B.Log.lbStyle == BS_SOLID) {
        P.setBrush(DeviceColor(D, B.Color()));
        return true;
    }
    // A transparent BkMode opens the gaps of a hatch; a pattern brush is drawn opaque in both
    // modes.
    P.setBrush(QBrush(Tile(D, B, B.Log.lbStyle == BS_HATCHED && D.State.BkMode == TRANSPARENT)));
    const TPoint o = D.Offset();
    // The origin anchors the texture, so neighbouring fills line up and do not each start the
    // pattern afresh. With BrushOrg.x = 3 and an offset of 10 the origin is -7.
    P.setBrushOrigin(D.State.BrushOrg.x - o.x, D.State.BrushOrg.y - o.y);
    return true;
}

// Sets the painter's pen from the DC's current one and returns false when there is no outline to
// draw, which is the PS_NULL case.
bool ApplyPen(Dc& D, QPainter& P)
{
    const LOGPEN& log = CurrentPen(D).Log;
    const UINT style = log.lopnStyle & PS_STYLE_MASK;
    if (style == PS_NULL) {
        P.setPen(Qt::NoPen);
        return false;
    }
    // A width of 0 or less is drawn as 1.
    const int width = std::max(1, int(log.lopnWidth.x));
    QPen pen(DeviceColor(D, log.lopnColor), width);
    // A cosmetic pen stays one pixel wide under any painter transform. Wider pens scale with it
    // and get round ends and joins.
    pen.setCosmetic(width == 1);
    pen.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(width == 1 ? Qt::MiterJoin : Qt::RoundJoin);
    static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                          Qt::SolidLine};
    // The table follows the numeric order of the PS_ styles. PS_NULL has already returned, so its
    // NoPen entry just holds the place, and PS_INSIDEFRAME is drawn as a solid line.
    pen.setStyle(styles[style]);
    P.setPen(pen);
    return true;
}

void ApplyRop2(Dc& D, QPainter& P)
{
    static const QPainter::CompositionMode modes[] = {
        QPainter::RasterOp_ClearDestination,           // R2_BLACK
        QPainter::RasterOp_NotSourceAndNotDestination, // R2_NOTMERGEPEN
        QPainter::RasterOp_NotSourceAndDestination,    // R2_MASKNOTPEN
        QPainter::RasterOp_NotSource,                  // R2_NOTCOPYPEN
        QPainter::RasterOp_SourceAndNotDestination,    // R2_MASKPENNOT
        QPainter::RasterOp_NotDestination,             // R2_NOT
        QPainter::RasterOp_SourceXorDestination,       // R2_XORPEN
        QPainter::RasterOp_NotSourceOrNotDestination,  // R2_NOTMASKPEN
        QPainter::RasterOp_SourceAndDestination,       // R2_MASKPEN
        QPainter::RasterOp_NotSourceXorDestination,    // R2_NOTXORPEN
        QPainter::CompositionMode_Destination,         // R2_NOP
        QPainter::RasterOp_NotSourceOrDestination,     // R2_MERGENOTPEN
        QPainter::CompositionMode_SourceOver,          // R2_COPYPEN
        QPainter::RasterOp_SourceOrNotDestination,     // R2_MERGEPENNOT
        QPainter::RasterOp_SourceOrDestination,        // R2_MERGEPEN
        QPainter::RasterOp_SetDestination,             // R2_WHITE
    };
    // The R2_ codes start at 1, hence the subtraction: R2_COPYPEN is 13 and picks entry 12. Rop2
    // has to be within 1 to 16 when this runs, and the table must keep the order of the codes.
    P.setCompositionMode(modes[D.State.Rop2 - 1]);
}

} // namespace gdi

// ---- fonts --------------------------------------------------------------------------------------

namespace {

// What tells two logical fonts apart; made for every font handle asked for, so kept cheap.
using TFontKey = std::tuple<LONG, LONG, LONG, LONG, LONG, int, BYTE, BYTE, BYTE, BYTE, QString>;

// Face names are lowered so that "Arial" and "arial" share one font. A LOGFONT field that changes
// what MakeFont builds has to be in this key, or two different fonts would end up behind one
// handle.
TFontKey FontKey(const LOGFONT& L)
{
    return {L.lfHeight,
            L.lfWidth,
            L.lfEscapement,
            L.lfOrientation,
            L.lfWeight,
            int(L.lfItalic) * 4 + int(L.lfUnderline) * 2 + int(L.lfStrikeOut),
            L.lfCharSet,
            L.lfPitchAndFamily,
            L.lfQuality,
            L.lfOutPrecision,
            L.lfFaceName.toLower()};
}

QFont MakeFont(const LOGFONT& L)
{
    QFont font(MapFontFamily(L.lfFaceName));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setKerning(false);
    // Weight 0 becomes FW_NORMAL, and other values are held within 100 to 900, so 1000 gives 900.
    font.setWeight(
        QFont::Weight(std::clamp(L.lfWeight == 0 ? int(FW_NORMAL) : int(L.lfWeight), 100, 900)));
    font.setItalic(L.lfItalic != 0);
    font.setUnderline(L.lfUnderline != 0);
    font.setStrikeOut(L.lfStrikeOut != 0);
    if ((L.lfPitchAndFamily & 0x3) == FIXED_PITCH)
        font.setFixedPitch(true);
    // A negative height is the em size itself: -12 gives a 12 pixel font.
    if (L.lfHeight < 0) {
        font.setPixelSize(int(-L.lfHeight));
    } else {
        // A positive height is the cell height (ascent + descent): scale the em size to fit it.
        const int cell = L.lfHeight == 0 ? 13 : int(L.lfHeight);
        font.setPixelSize(cell);
        // Measures the font with the cell height as its em size, then scales by the ratio. A cell
        // of 16 that measures 20 gives 16 * 16 / 20 = 12 in whole pixels, and the result never
        // falls below 1.
        const int measured = QFontMetrics(font).height();
        font.setPixelSize(std::max(1, measured > 0 ? cell * cell / measured : cell));
    }
    FitFontWidth(font, L.lfFaceName);
    return font;
}

} // namespace

// Requests with equal keys share one font object, and each repeated request adds a reference to
// it. A caller that asks twice therefore holds two references through the same handle.
HFONT CreateFontIndirect(const LOGFONT* Log)
{
    static std::map<TFontKey, HFONT> shared;
    if (!Log)
        return nullptr;
    TFontKey key = FontKey(*Log);
    // The map may still hold a handle whose font is gone. FindFont then returns null, a new font
    // is made below, and insert_or_assign replaces the old entry; a plain insert would leave it in
    // place.
    if (auto it = shared.find(key); it != shared.end())
        if (gdi::Font* f = FindFont(it->second)) {
            ++f->References;
            return it->second;
        }
    auto f = std::make_unique<gdi::Font>();
    f->Log = *Log;
    f->QtFont = MakeFont(*Log);
    HFONT h = static_cast<HFONT>(Add(std::move(f)));
    shared.insert_or_assign(std::move(key), h);
    return h;
}

QFont FontOf(HFONT Handle)
{
    const gdi::Font* f = FindFont(Handle);
    // A handle that finds no font falls back to the stock GUI font, so callers get a usable QFont
    // either way.
    return f ? f->QtFont : FindFont(GetStockObject(DEFAULT_GUI_FONT))->QtFont;
}

// Picks the Qt font that suits the DC's resolution. For devices finer than the screen it builds
// the font at the matching screen height and multiplies its pixel size up. At four times the
// screen's resolution, lfHeight -48 becomes -12, and the 12 pixel font is scaled back to 48.
const QFont& gdi::TextFont(const Dc& D)
{
    const Font& font = CurrentFont(D);
    const int resolution = DeviceResolution(D);
    const long screenHeight =
        std::lround(double(font.Log.lfHeight) * ScreenPixelsPerInch / resolution);
    // A screen height of 0 comes from lfHeight 0 or from a height that rounds away. MakeFont would
    // take it as a request for its default size, so the font's own QtFont is used.
    if (resolution <= ScreenPixelsPerInch || screenHeight == 0)
        return font.QtFont;
    // ByResolution is a cache filled through a const Font: each resolution is built once. The
    // returned reference belongs to the font object and must not outlive it.
    auto [it, made] = font.ByResolution.try_emplace(resolution);
    if (made) {
        LOGFONT screen = font.Log;
        screen.lfHeight = LONG(screenHeight);
        it->second = MakeFont(screen);
        it->second.setPixelSize(
            std::max(1, it->second.pixelSize() * resolution / ScreenPixelsPerInch));
    }
    return it->second;
}

// ---- bitmaps ------------------------------------------------------------------------------------

namespace {

HBITMAP NewBitmap(QImage Image, bool Monochrome)
{
    auto b = std::make_unique<gdi::Bitmap>();
    b->Image = std::move(Image);
    b->Monochrome = Monochrome;
    return static_cast<HBITMAP>(Add(std::move(b)));
}

QImage Blank(int Width, int Height)
{
    // An empty size gives a null image, which is also what a failed allocation gives. CreateBitmap
    // tells the two apart by looking at the size again.
    if (Width <= 0 || Height <= 0)
        return QImage();
    QImage image(Width, Height, QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(Qt::black);
    return image;
}

} // namespace

HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitsPerPixel, const void* Bits)
{
    (void)Planes;
    if (Width < 0 || Height < 0)
        return nullptr;
    QImage image = Blank(Width, Height);
    // A bitmap with a zero side is still created, with a null image; a null image for a real size
    // means the allocation failed.
    if (Width > 0 && Height > 0 && image.isNull())
        return nullptr;
    const bool mono = BitsPerPixel == 1;
    if (mono && Bits) {
        const auto* bytes = static_cast<const uint8_t*>(Bits);
        // Monochrome rows are padded to 16 bits, so a width of 17 takes 4 bytes per row. The
        // leftmost pixel is the highest bit: x = 10 is tested in byte 1 with mask 0x20, and a set
        // bit becomes white.
        const int stride = (Width + 15) / 16 * 2;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (bytes[y * stride + x / 8] & (0x80 >> (x % 8)))
                    image.setPixel(x, y, qRgb(255, 255, 255));
    }
    return NewBitmap(std::move(image), mono);
}

HBITMAP CreateCompatibleBitmap(HDC Handle, int Width, int Height)
{
    Dc* d = FindDc(Handle);
    // A handle that finds no DC gives a 32-bit bitmap.
    return CreateBitmap(Width, Height, 1, d && IsMonochrome(*d) ? 1 : 32, nullptr);
}

HBITMAP CreateBitmapFromImage(const QImage& Image, bool Monochrome)
{
    // RGB32 stores one QRgb per pixel, which is what the cast of each scan line below relies on.
    QImage copy = Image.convertToFormat(QImage::Format_RGB32);
    if (Monochrome)
        for (int y = 0; y < copy.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
            // Monochrome images must hold pure black and white, because Tile treats any pixel that
            // is not black as background. Grey 127 becomes black and 128 white.
            for (int x = 0; x < copy.width(); ++x)
                line[x] = qGray(line[x]) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    return NewBitmap(std::move(copy), Monochrome);
}

// Gives direct access to the pixels. If the bitmap is selected into a DC, that DC releases its
// painter first, so the caller does not work on an image with a painter still open on it. The
// pointer belongs to the bitmap and ends with it.
QImage* BitmapImage(HBITMAP Handle)
{
    gdi::Bitmap* b = FindBitmap(Handle);
    if (!b)
        return nullptr;
    if (Dc* d = FindDc(b->SelectedIn))
        ReleasePainter(*d);
    return &b->Image;
}

bool IsMonochromeBitmap(HBITMAP Handle)
{
    const gdi::Bitmap* b = FindBitmap(Handle);
    return b && b->Monochrome;
}

// Draws the check box sheet on request: rows are check box, radio button and three-state box;
// columns are plain, checked, pushed, and pushed with checked. Cells are 13 pixels square, so the
// sheet is 52 by 39 and the pushed, checked radio button starts at 39, 13. Each call makes a new
// bitmap, which the caller owns.
HBITMAP LoadBitmap(void* Instance, int Id)
{
    (void)Instance;
    if (Id != OBM_CHECKBOXES)
        return nullptr;
    const int side = 13;
    HBITMAP bitmap = CreateBitmap(4 * side, 3 * side, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const UINT kinds[] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
    const UINT states[] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            TRect r = Bounds(column * side, row * side, side, side);
            DrawFrameControl(dc, &r, DFC_BUTTON, kinds[row] | states[column]);
        }
    // The bitmap has to leave the DC before the DC is deleted, as it is handed to the caller
    // afterwards.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

int GetObject(HGDIOBJ Handle, int Size, void* Buffer)
{
    // Copies a whole structure or nothing, and returns the bytes written. It assigns and does not
    // copy raw memory, because LOGFONT holds its face name as a QString; Buffer must therefore
    // point to a constructed object of the matching type.
    auto put = [&](const auto& Value) {
        if (!Buffer || Size < int(sizeof(Value)))
            return 0;
        *static_cast<std::remove_cvref_t<decltype(Value)>*>(Buffer) = Value;
        return int(sizeof(Value));
    };
    if (const gdi::Bitmap* b = FindBitmap(Handle)) {
        BITMAP bm;
        bm.bmWidth = b->Image.width();
        bm.bmHeight = b->Image.height();
        bm.bmBitsPixel = b->Monochrome ? 1 : 32;
        // Reports the row size that CreateBitmap reads for monochrome data: a width of 13 gives 2
        // bytes, against 52 for a colour bitmap.
        bm.bmWidthBytes = b->Monochrome ? (bm.bmWidth + 15) / 16 * 2 : bm.bmWidth * 4;
        return put(bm);
    }
    if (const gdi::Pen* p = FindPen(Handle))
        return put(p->Log);
    if (const gdi::Brush* b = FindBrush(Handle)) {
        LOGBRUSH log = b->Log;
        // Brushes from GetSysColorBrush carry an index and no lbColor of their own, so the colour
        // has to come from Color().
        log.lbColor = b->Color();
        return put(log);
    }
    if (const gdi::Font* f = FindFont(Handle))
        return put(f->Log);
    return 0;
}
