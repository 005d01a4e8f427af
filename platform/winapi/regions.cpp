/*
 * Builds, combines and queries pixel regions held as GDI objects, and maintains the clip of a
 * device context. Handles are resolved through FindRegion and FindDc, and a handle that finds
 * nothing yields a failure value instead of an exception. Clip changes pass through SetClip, which
 * stores the new region in device coordinates and marks the painter for an update. Rectangles
 * given in logical coordinates are shifted by the DC's offset first, and GetClipBox shifts its
 * result back.
 */
#include "platform/winapi/regions.h"

#include "platform/winapi/detail/gdi_objects.h"
#include "platform/winapi/handles.h"

#include <QPolygon>
#include <QWidget>

using namespace gdi;

namespace {

// Add takes the object over, so the caller holds only the handle and releases it with
// DeleteObject.
HRGN NewRegion(const QRegion& Pixels)
{
    auto r = std::make_unique<gdi::Region>();
    r->Pixels = Pixels;
    return static_cast<HRGN>(Add(std::move(r)));
}

int Complexity(const QRegion& R)
{
    if (R.isEmpty())
        return NULLREGION;
    return R.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Corners may come in either order. QRect built from two points includes both, hence the -1 that
// keeps right and bottom outside: Box(10, 0, 2, 5) covers columns 2 to 9 and rows 0 to 4. Equal
// edges give an empty rectangle.
QRect Box(int Left, int Top, int Right, int Bottom)
{
    return QRect(QPoint(std::min(Left, Right), std::min(Top, Bottom)),
                 QPoint(std::max(Left, Right) - 1, std::max(Top, Bottom) - 1));
}

// Sets the DC's clip (device coordinates) and reports the visible region's kind.
int SetClip(Dc& D, std::optional<QRegion> Clip)
{
    // No value means unclipped, while an empty region is a real clip that hides everything and
    // reports NULLREGION.
    D.State.Clip = std::move(Clip);
    D.PainterDirty = true;
    return D.State.Clip ? Complexity(*D.State.Clip) : SIMPLEREGION;
}

QRegion CurrentClip(const Dc& D)
{
    if (D.State.Clip)
        return *D.State.Clip;
    // No clip region: everything the device shows.
    return QRegion(QRect(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29));
}

} // namespace

QRegion RegionOf(HRGN Handle)
{
    const gdi::Region* r = FindRegion(Handle);
    return r ? r->Pixels : QRegion();
}

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom)
{
    return NewRegion(QRegion(Box(Left, Top, Right, Bottom)));
}

HRGN CreateRectRgnIndirect(const TRect* Rect)
{
    return Rect ? CreateRectRgn(Rect->left, Rect->top, Rect->right, Rect->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom)
{
    return NewRegion(QRegion(Box(Left, Top, Right, Bottom), QRegion::Ellipse));
}

HRGN CreatePolygonRgn(const TPoint* Points, int Count, int FillMode)
{
    // Fewer than three points enclose no area, so no region object is made.
    if (!Points || Count < 3)
        return nullptr;
    QPolygon polygon(Count);
    for (int i = 0; i < Count; ++i)
        polygon[i] = Points[i].ToQPoint();
    return NewRegion(QRegion(polygon, FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode)
{
    gdi::Region* d = FindRegion(Dest);
    const gdi::Region* a = FindRegion(Src1);
    const gdi::Region* b = FindRegion(Src2);
    // Checked before anything is written, so a failed call leaves Dest as it was. Dest may also be
    // one of the sources, because each operator builds its result before the assignment.
    if (!d || !a || (Mode != RGN_COPY && !b))
        return ERROR;
    switch (Mode) {
    case RGN_AND:
        d->Pixels = a->Pixels & b->Pixels;
        break;
    case RGN_OR:
        d->Pixels = a->Pixels | b->Pixels;
        break;
    case RGN_XOR:
        d->Pixels = a->Pixels ^ b->Pixels;
        break;
    case RGN_DIFF:
        d->Pixels = a->Pixels - b->Pixels;
        break;
    case RGN_COPY:
        d->Pixels = a->Pixels;
        break;
    default:
        return ERROR;
    }
    return Complexity(d->Pixels);
}

int OffsetRgn(HRGN Handle, int Dx, int Dy)
{
    gdi::Region* r = FindRegion(Handle);
    if (!r)
        return ERROR;
    r->Pixels.translate(Dx, Dy);
    return Complexity(r->Pixels);
}

BOOL PtInRegion(HRGN Handle, int X, int Y)
{
    const gdi::Region* r = FindRegion(Handle);
    return r && r->Pixels.contains(QPoint(X, Y));
}

int GetRgnBox(HRGN Handle, TRect* Box)
{
    const gdi::Region* r = FindRegion(Handle);
    // An empty region is not an error: it yields a default TRect and NULLREGION.
    if (!r || !Box)
        return ERROR;
    *Box = r->Pixels.isEmpty() ? TRect() : TRect::FromQRect(r->Pixels.boundingRect());
    return Complexity(r->Pixels);
}

int SelectClipRgn(HDC Handle, HRGN Region)
{
    return ExtSelectClipRgn(Handle, Region, RGN_COPY);
}

int ExtSelectClipRgn(HDC Handle, HRGN Region, int Mode)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return ERROR;
    const gdi::Region* r = FindRegion(Region);
    if (!r) {
        // Only a null handle with RGN_COPY removes the clip. A non-null handle that no longer
        // resolves is an error, so a stale region cannot silently unclip the DC.
        if (Region || Mode != RGN_COPY)
            return ERROR;
        return SetClip(*d, std::nullopt);
    }
    const QRegion current = CurrentClip(*d);
    switch (Mode) {
    case RGN_COPY:
        return SetClip(*d, r->Pixels);
    case RGN_AND:
        return SetClip(*d, current & r->Pixels);
    case RGN_OR:
        return SetClip(*d, current | r->Pixels);
    case RGN_XOR:
        return SetClip(*d, current ^ r->Pixels);
    case RGN_DIFF:
        return SetClip(*d, current - r->Pixels);
    default:
        return ERROR;
    }
}

int GetClipRgn(HDC Handle, HRGN Region)
{
    Dc* d = FindDc(Handle);
    gdi::Region* r = FindRegion(Region);
    if (!d || !r)
        return -1;
    if (!d->State.Clip)
        return 0;
    r->Pixels = *d->State.Clip;
    return 1;
}

int GetClipBox(HDC Handle, TRect* Box)
{
    Dc* d = FindDc(Handle);
    if (!d || !Box)
        return ERROR;
    // The visible area is narrowed step by step: the clip, then the base clip, then the bounds of
    // the image or external device being drawn on.
    QRegion visible = CurrentClip(*d);
    if (d->BaseClip)
        visible &= *d->BaseClip;
    const Surface s = d->External ? Surface() : PixelSurface(*d);
    if (s.Image)
        visible &= QRegion(s.Image->rect());
    else if (d->External && d->External->device())
        visible &= QRegion(0, 0, d->External->device()->width(), d->External->device()->height());
    // Device to logical: with an offset of (10, 5), device point (10, 5) is reported as (0, 0).
    const TPoint o = d->Offset();
    visible.translate(-o.x, -o.y);
    *Box = visible.isEmpty() ? TRect() : TRect::FromQRect(visible.boundingRect());
    return Complexity(visible);
}

int IntersectClipRect(HDC Handle, int Left, int Top, int Right, int Bottom)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return ERROR;
    // The rectangle is logical and the clip is in device coordinates, so the offset is added
    // before the two meet.
    const TPoint o = d->Offset();
    return SetClip(*d, CurrentClip(*d) & Box(Left, Top, Right, Bottom).translated(o.x, o.y));
}

int ExcludeClipRect(HDC Handle, int Left, int Top, int Right, int Bottom)
{
    Dc* d = FindDc(Handle);
    if (!d)
        return ERROR;
    const TPoint o = d->Offset();
    return SetClip(*d, CurrentClip(*d) - Box(Left, Top, Right, Bottom).translated(o.x, o.y));
}

void SetWidgetRegion(QWidget* Widget, HRGN Region)
{
    if (Widget) {
        const gdi::Region* r = FindRegion(Region);
        if (r)
            Widget->setMask(r->Pixels);
        else
            Widget->clearMask();
    }
    // Must come last, since r points into the object being deleted. It runs for a null Widget too,
    // because ownership has passed here either way.
    DeleteObject(Region);
}

int SetWindowRgn(HWND Wnd, HRGN Region, BOOL Redraw)
{
    (void)Redraw;
    QWidget* widget = WindowWidget(Wnd);
    if (!widget)
        return 0;
    SetWidgetRegion(widget, Region);
    return 1;
}
