// Lines, shapes, fills, pixels, the focus frame and gradients.
#include "platform/winapi/detail/gdi_objects.h"

#include <QPolygon>

using namespace gdi;

namespace {

// The painter set up for outlines and fills in the DC's pen, brush and mix mode.
QPainter* ShapePainter(HDC Handle, bool WithBrush)
{
    Dc* d = FindDc(Handle);
    QPainter* p = d ? Prepare(*d) : nullptr;
    if (!p)
        return nullptr;
    ApplyPen(*d, *p);
    // The brush is cleared explicitly when no fill is wanted or ApplyBrush reports nothing to fill
    // with; otherwise the shape would be filled with whatever brush the painter holds.
    if (!WithBrush || !ApplyBrush(*d, *p, CurrentBrush(*d)))
        p->setBrush(Qt::NoBrush);
    ApplyRop2(*d, *p);
    return p;
}

QPolygon ToPolygon(const TPoint* Points, int Count)
{
    QPolygon polygon(Count);
    for (int i = 0; i < Count; ++i)
        polygon[i] = Points[i].ToQPoint();
    return polygon;
}

// The box a GDI shape covers with its outline: right and bottom are exclusive.
QRect ShapeBox(int Left, int Top, int Right, int Bottom)
{
    // QRect's two-point form takes inclusive corners, and Qt's one-pixel outline reaches one pixel
    // past a rectangle's width. Left = 0, Right = 10 therefore becomes 0 to 9 and then width 9,
    // whose outline covers pixels 0 to 9. Swapped corners are put in order first.
    return QRect(QPoint(std::min(Left, Right), std::min(Top, Bottom)),
                 QPoint(std::max(Left, Right) - 1, std::max(Top, Bottom) - 1))
        .adjusted(0, 0, -1, -1);
}

// A one-pixel line from From up to, not including, To. Qt's cosmetic flat-cap line leaves out the
// last pixel in its own drawing direction, which is the start for lines drawn up or to the left;
// straight and diagonal lines are therefore drawn to the pixel before To with both ends included.
void DrawThinLine(QPainter& Painter, TPoint From, TPoint To)
{
    const int dx = To.x - From.x, dy = To.y - From.y;
    // Other slopes are left to Qt, because the pixel before To is not simply one step back on both
    // axes.
    if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) {
        Painter.drawLine(From.ToQPoint(), To.ToQPoint());
        return;
    }
    // Steps back one pixel on each axis that moves. From (10, 5) to (4, 5), last is (5, 5), so
    // pixels 10 down to 5 are drawn and 4 is left out.
    const QPoint last(To.x - (dx > 0) + (dx < 0), To.y - (dy > 0) + (dy < 0));
    QPen pen = Painter.pen();
    const QPen flat = pen;
    // The square cap makes both end pixels part of the line. The caller's pen is put back at the
    // end, so the change stays local.
    pen.setCapStyle(Qt::SquareCap);
    Painter.setPen(pen);
    // A move by one pixel leaves From as the one pixel to draw, which needs a point rather than a
    // line of no length.
    if (last == From.ToQPoint())
        Painter.drawPoint(last);
    else
        Painter.drawLine(From.ToQPoint(), last);
    Painter.setPen(flat);
}

} // namespace

BOOL LineTo(HDC Handle, int X, int Y)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return FALSE;
    const TPoint from = d->State.Position;
    // The position moves before the painter is requested, so following LineTo calls continue from
    // here even if this one cannot draw.
    d->State.Position = TPoint(X, Y);
    QPainter* p = ShapePainter(Handle, false);
    if (!p)
        return FALSE;
    // A line that ends where it starts has no pixels, because its end point is excluded.
    if (from == TPoint(X, Y))
        return TRUE;
    // Just cosmetic pens get the pixel-exact treatment; wider pens are drawn by Qt with their own
    // caps.
    if (p->pen().isCosmetic())
        DrawThinLine(*p, from, TPoint(X, Y));
    else
        p->drawLine(from.ToQPoint(), QPoint(X, Y));
    return TRUE;
}

BOOL Polyline(HDC Handle, const TPoint* Points, int Count)
{
    if (!Points || Count < 2)
        return FALSE;
    // Neither reads nor moves the DC's current position, unlike LineTo.
    QPainter* p = ShapePainter(Handle, false);
    if (!p)
        return FALSE;
    p->drawPolyline(ToPolygon(Points, Count));
    return TRUE;
}

BOOL PolyPolyline(HDC Handle, const TPoint* Points, const DWORD* Counts, int Polylines)
{
    if (!Points || !Counts || Polylines < 1)
        return FALSE;
    for (int i = 0; i < Polylines; ++i) {
        // Polyline rejects a part with fewer than two points. The loop stops there, and the parts
        // already drawn stay on the surface.
        if (!Polyline(Handle, Points, int(Counts[i])))
            return FALSE;
        // The parts lie back to back in one array: with counts 3 and 2, the second starts at
        // Points[3].
        Points += Counts[i];
    }
    return TRUE;
}

BOOL Polygon(HDC Handle, const TPoint* Points, int Count)
{
    Dc* d = FindDc(Handle);
    if (!d || !Points || Count < 2)
        return FALSE;
    // Two points are enough, and the last need not repeat the first: drawPolygon closes the
    // outline itself.
    QPainter* p = ShapePainter(Handle, true);
    if (!p)
        return FALSE;
    // Alternate filling: a point is inside when a ray from it crosses the outline an odd number
    // of times.
    p->drawPolygon(ToPolygon(Points, Count), Qt::OddEvenFill);
    return TRUE;
}

BOOL Rectangle(HDC Handle, int Left, int Top, int Right, int Bottom)
{
    QPainter* p = ShapePainter(Handle, true);
    if (!p)
        return FALSE;
    p->drawRect(ShapeBox(Left, Top, Right, Bottom));
    return TRUE;
}

BOOL RoundRect(HDC Handle, int Left, int Top, int Right, int Bottom, int Width, int Height)
{
    QPainter* p = ShapePainter(Handle, true);
    if (!p)
        return FALSE;
    // Width and Height are the full axes of the corner ellipse, while Qt expects radii. Dividing
    // by 2.0 keeps the half: 5 becomes 2.5.
    p->drawRoundedRect(ShapeBox(Left, Top, Right, Bottom), Width / 2.0, Height / 2.0);
    return TRUE;
}

BOOL Ellipse(HDC Handle, int Left, int Top, int Right, int Bottom)
{
    QPainter* p = ShapePainter(Handle, true);
    if (!p)
        return FALSE;
    p->drawEllipse(ShapeBox(Left, Top, Right, Bottom));
    return TRUE;
}

int FillRect(HDC Handle, const TRect* Rect, HBRUSH BrushHandle)
{
    Dc* d = FindDc(Handle);
    const gdi::Brush* b = FindBrush(BrushHandle);
    if (!d || !Rect || !b)
        return FALSE;
    QPainter* p = Prepare(*d);
    if (!p)
        return FALSE;
    // A brush that paints nothing still counts as success. The DC's mix mode is not applied here,
    // unlike in the shape functions.
    if (ApplyBrush(*d, *p, *b))
        p->fillRect(Rect->ToQRect(), p->brush());
    return TRUE;
}

int FrameRect(HDC Handle, const TRect* Rect, HBRUSH Brush)
{
    if (!Rect || Rect->IsEmpty())
        return FALSE;
    const TRect& r = *Rect;
    // Four strips, each one pixel thick. The corners belong to two strips, which does no harm
    // since FillRect sets pixels instead of combining them with the old ones.
    const TRect sides[] = {
        TRect(r.left, r.top, r.right, r.top + 1), TRect(r.left, r.bottom - 1, r.right, r.bottom),
        TRect(r.left, r.top, r.left + 1, r.bottom), TRect(r.right - 1, r.top, r.right, r.bottom)};
    for (const TRect& side : sides)
        if (!FillRect(Handle, &side, Brush))
            return FALSE;
    return TRUE;
}

COLORREF SetPixel(HDC Handle, int X, int Y, COLORREF Color)
{
    Dc* d = FindDc(Handle);
    QPainter* p = d ? Prepare(*d) : nullptr;
    if (!p)
        return CLR_INVALID;
    // The colour is first mapped to one the DC can show. The function returns that mapped colour,
    // so the result may differ from Color.
    const QColor c = DeviceColor(*d, Color);
    p->fillRect(QRect(X, Y, 1, 1), c);
    return FromQRgb(c.rgb());
}

COLORREF GetPixel(HDC Handle, int X, int Y)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return CLR_INVALID;
    const Surface s = PixelSurface(*d);
    const TPoint o = d->Offset();
    // Goes from logical to device to image coordinates. The clip region is not consulted; just
    // positions outside the image yield CLR_INVALID.
    const QPoint at = QPoint(X + o.x, Y + o.y) + s.DeviceToImage;
    if (!s.Image || !s.Image->rect().contains(at))
        return CLR_INVALID;
    return FromQRgb(s.Image->pixel(at));
}

BOOL DrawFocusRect(HDC Handle, const TRect* Rect)
{
    Dc* d = FindDc(Handle);
    if (!d || !Rect || Rect->IsEmpty())
        return FALSE;
    // A checkerboard in the text (0 bits) and background (1 bits) colours, inverted onto the
    // frame, so the second call restores what the first changed.
    static const uint8_t checker[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                      0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, checker);
    HBRUSH brush = CreatePatternBrush(pattern);
    HGDIOBJ old = SelectObject(Handle, brush);
    const TRect& r = *Rect;
    const int w = r.Width();
    const int h = r.Height();
    // PATINVERT XORs the pattern into the destination, so a pixel touched twice in one call would
    // return to its old value. The two rows therefore own the corners, and the sides run from the
    // second row to the last but one: height 5 leaves sides of 3.
    PatBlt(Handle, r.left, r.top, w, 1, PATINVERT);
    if (h > 1)
        PatBlt(Handle, r.left, r.bottom - 1, w, 1, PATINVERT);
    // Heights 1 and 2 are covered by the rows alone. A width of 1 gets a single side, since a
    // second would cancel it.
    if (h > 2) {
        PatBlt(Handle, r.left, r.top + 1, 1, h - 2, PATINVERT);
        if (w > 1)
            PatBlt(Handle, r.right - 1, r.top + 1, 1, h - 2, PATINVERT);
    }
    // The old brush goes back in first, because GDI objects must not be deleted while selected
    // into a DC.
    SelectObject(Handle, old);
    DeleteObject(brush);
    DeleteObject(pattern);
    return TRUE;
}

BOOL GradientFill(HDC Handle, const TRIVERTEX* Vertices, UINT VertexCount, const void* Mesh,
                  UINT MeshCount, UINT Mode)
{
    Dc* d = FindDc(Handle);
    if (!d || !Vertices || !Mesh || (Mode != GRADIENT_FILL_RECT_H && Mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    QPainter* p = Prepare(*d);
    if (!p)
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(Mesh);
    for (UINT m = 0; m < MeshCount; ++m) {
        // Indexes are checked rectangle by rectangle, so a bad one ends the call with FALSE after
        // the earlier rectangles have been painted.
        if (rects[m].UpperLeft >= VertexCount || rects[m].LowerRight >= VertexCount)
            return FALSE;
        const TRIVERTEX& a = Vertices[rects[m].UpperLeft];
        const TRIVERTEX& b = Vertices[rects[m].LowerRight];
        // The larger coordinates are exclusive, hence the - 1 for QRect's inclusive corner.
        // Vertices with the same x or y give an empty box and no bands.
        const QRect box = QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
        const bool horizontal = Mode == GRADIENT_FILL_RECT_H;
        const int steps = horizontal ? box.width() : box.height();
        for (int i = 0; i < steps; ++i) {
            // Vertex channels have 16 bits, and the shift keeps the upper 8. From 0 to 0xFF00 in 4
            // steps gives 0, 63, 127 and 191: the first band has the start colour, and the end
            // colour is approached but not reached.
            auto channel = [&](int From, int To) { return (From + (To - From) * i / steps) >> 8; };
            const QColor c(channel(a.Red, b.Red), channel(a.Green, b.Green),
                           channel(a.Blue, b.Blue));
            const QRect band = horizontal ? QRect(box.left() + i, box.top(), 1, box.height())
                                          : QRect(box.left(), box.top() + i, box.width(), 1);
            // Mapped band by band, so the gradient is limited to the colours the DC can show.
            p->fillRect(band, DeviceColor(*d, FromQRgb(c.rgb())));
        }
    }
    return TRUE;
}
