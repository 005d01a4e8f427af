#pragma once
// The GDI object table and the device context record shared by the gdi_*.cpp files.
#include "platform/winapi/gdi.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Dc };

struct Object {
    explicit Object(Kind K) : ObjectKind(K) {}
    virtual ~Object() = default;
    Kind ObjectKind;
    bool Stock = false;
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    LOGPEN Log;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    LOGBRUSH Log;
    int SysColorIndex = -1; // a system colour brush follows the colour table
    QImage Tile;            // 8x8 pattern of a BS_PATTERN brush
    bool MonoTile = false;
    COLORREF Color() const;
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONT Log;
    QFont QtFont;
    int References = 1; // equal descriptions share one object
    // The fonts TextFont made of this one, by the device's resolution.
    mutable std::map<int, QFont> ByResolution;
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    QImage Image; // Format_RGB32; a monochrome bitmap holds only black and white
    bool Monochrome = false;
    HDC SelectedIn = nullptr;
};

struct Region : Object {
    Region() : Object(Kind::Region) {}
    QRegion Pixels;
};

// What SaveDC keeps.
struct DcState {
    HPEN PenHandle = nullptr;
    HBRUSH BrushHandle = nullptr;
    HFONT FontHandle = nullptr;
    COLORREF TextColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    int BkMode = OPAQUE;
    int Rop2 = R2_COPYPEN;
    UINT TextAlign = TA_LEFT | TA_TOP;
    TPoint BrushOrg;
    TPoint ViewportOrg;
    TPoint WindowOrg;
    int MapMode = MM_TEXT;
    TSize WindowExt{1, 1};
    TSize ViewportExt{1, 1};
    TPoint Position;
    std::optional<QRegion> Clip; // device coordinates
};

struct Dc : Object {
    Dc() : Object(Kind::Dc) {}
    ~Dc() override;

    QPainter* External = nullptr;    // a painter DC draws through the caller's painter
    QImage* Target = nullptr;        // an image DC draws into the caller's image
    HBITMAP BitmapHandle = nullptr;  // a memory DC draws into its selected bitmap
    std::unique_ptr<QPainter> Own;   // our painter on Target or the bitmap, while active
    QTransform BaseTransform;        // the painter DC's device space
    std::optional<QRegion> BaseClip; // the painter DC's outer clip, device coordinates
    bool PainterDirty = true;        // clip and origin must be applied again
    DcState State;
    std::vector<DcState> Saved;
    std::vector<HGDIOBJ> Owned; // objects this DC created for itself and frees with it

    bool IsMemory() const { return !External && !Target; }
    // Logical to device units: the origins and, under a scaling map mode, the extents' ratio.
    QTransform LogicalToDevice() const;
    TPoint Offset() const
    {
        return TPoint(State.ViewportOrg.x - State.WindowOrg.x,
                      State.ViewportOrg.y - State.WindowOrg.y);
    }
};

// The table. Handles are never reused, so a stale one is simply not found.
HGDIOBJ Add(std::unique_ptr<Object> Item);
Object* Find(HGDIOBJ Handle, Kind K);
bool Remove(HGDIOBJ Handle);

inline Pen* FindPen(HGDIOBJ H)
{
    return static_cast<Pen*>(Find(H, Kind::Pen));
}
inline Brush* FindBrush(HGDIOBJ H)
{
    return static_cast<Brush*>(Find(H, Kind::Brush));
}
inline Font* FindFont(HGDIOBJ H)
{
    return static_cast<Font*>(Find(H, Kind::Font));
}
inline Bitmap* FindBitmap(HGDIOBJ H)
{
    return static_cast<Bitmap*>(Find(H, Kind::Bitmap));
}
inline Region* FindRegion(HGDIOBJ H)
{
    return static_cast<Region*>(Find(H, Kind::Region));
}
inline Dc* FindDc(HGDIOBJ H)
{
    return static_cast<Dc*>(Find(H, Kind::Dc));
}

// The objects selected into a DC, with the stock defaults for stale handles.
const Pen& CurrentPen(const Dc& D);
const Brush& CurrentBrush(const Dc& D);
const Font& CurrentFont(const Dc& D);
// Dots per inch of the DC's device: the screen's fixed resolution for windows and bitmaps, a
// printer page's or a recording's own.
int DeviceResolution(const Dc& D);
// The font the DC's texts are measured and drawn in. On a device finer than the screen (a printer
// page, a recording of one) it is the font the screen shows, scaled to the device and rounded
// down. Made at the device's size on its own, its height would be rounded, and narrowed to its
// face's width, in whole pixels of the device instead of the screen's, and could come out a
// screen pixel's step larger: a text that fits a column on the screen would be cut on paper.
const QFont& TextFont(const Dc& D);
bool IsMonochrome(const Dc& D);
// The colour as the device shows it (black or white on a monochrome bitmap).
QColor DeviceColor(const Dc& D, COLORREF Color);
QColor ToQColor(COLORREF Color);
COLORREF FromQRgb(QRgb Pixel);

// The painter with the DC's clip and origin applied (nullptr when the DC cannot draw).
QPainter* Prepare(Dc& D);
// Ends our own painter so that the image may be read or written directly.
void ReleasePainter(Dc& D);
// Sets the painter's brush from a GDI brush (tiles aligned to the brush origin); false for a
// null brush.
bool ApplyBrush(Dc& D, QPainter& P, const Brush& B);
// Sets the painter's pen; false for a null pen.
bool ApplyPen(Dc& D, QPainter& P);
// Applies SetROP2's mode as a composition mode.
void ApplyRop2(Dc& D, QPainter& P);

// Direct pixel access for raster operations: the image and the translation from device
// coordinates into it; nullptr when the device is not an image.
struct Surface {
    QImage* Image = nullptr;
    QPoint DeviceToImage;
    QRegion Clip; // in image coordinates, already limited to the image
};
Surface PixelSurface(Dc& D);

// The 8x8 tile of a brush as the DC paints it (text/background colours for mono patterns and
// hatches, device colours on monochrome bitmaps); a solid brush gives a uniform tile.
QImage BrushTile(const Dc& D, const Brush& B);

} // namespace gdi
