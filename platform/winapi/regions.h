#pragma once
// Regions and clipping. A region is a set of whole pixels (QRegion); clip regions of a DC are
// kept in device coordinates, as GDI keeps them.
#include "platform/winapi/gdi.h"
#include "platform/winapi/messages.h"

class QRegion;

enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, RGN_ERROR = ERROR };
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateRectRgnIndirect(const TRect* Rect);
// The ellipse inscribed in the bounding box (right and bottom excluded).
HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom);
HRGN CreatePolygonRgn(const TPoint* Points, int Count, int FillMode);
// Dest := Src1 op Src2 (Src2 unused for RGN_COPY); returns the kind of the result or ERROR.
int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode);
int OffsetRgn(HRGN Region, int Dx, int Dy);
BOOL PtInRegion(HRGN Region, int X, int Y);
int GetRgnBox(HRGN Region, TRect* Box);
// The region's pixels (an empty region for a stale handle).
QRegion RegionOf(HRGN Region);

// Replaces the DC's clip region with a copy of Region (device coordinates); nullptr removes it.
int SelectClipRgn(HDC Dc, HRGN Region);
int ExtSelectClipRgn(HDC Dc, HRGN Region, int Mode);
// Copies the DC's clip region into Region: 1 when there is one, 0 when none, -1 on error.
int GetClipRgn(HDC Dc, HRGN Region);
// The bounding box of the visible area in logical coordinates.
int GetClipBox(HDC Dc, TRect* Box);
int IntersectClipRect(HDC Dc, int Left, int Top, int Right, int Bottom);
int ExcludeClipRect(HDC Dc, int Left, int Top, int Right, int Bottom);

// Applies a window region as the widget's mask (a null region clears it) and deletes the region,
// since the window owns it from now on.
void SetWidgetRegion(QWidget* Widget, HRGN Region);
// The same for a window's host widget. A stale window or one without a host answers 0 and leaves
// the region to the caller. Redraw is implied: the mask takes effect at once.
int SetWindowRgn(HWND Wnd, HRGN Region, BOOL Redraw);
