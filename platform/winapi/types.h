#pragma once
// The basic Windows value types the component libraries are written against: colours (BGR),
// points, sizes, rectangles and the opaque GDI handles.
#include <cstdint>

#include <QPoint>
#include <QRect>
#include <QSize>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using BOOL = int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// 0x00BBGGRR; a value with the high bit set is a system colour index (see system_colors.h).
using TColor = int32_t;
using COLORREF = uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(BYTE(r)) | (COLORREF(BYTE(g)) << 8) | (COLORREF(BYTE(b)) << 16);
}
constexpr BYTE GetRValue(COLORREF c)
{
    return BYTE(c);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return BYTE(c >> 8);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return BYTE(c >> 16);
}

// The classic named colours.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// A TColor as plain RGB: system colours are looked up in the system colour table.
COLORREF ColorToRGB(TColor Color);

struct TPoint {
    LONG x = 0;
    LONG y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(LONG X, LONG Y) : x(X), y(Y) {}
    QPoint ToQPoint() const { return QPoint(x, y); }
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};
using POINT = TPoint;

struct TSize {
    LONG cx = 0;
    LONG cy = 0;

    constexpr TSize() = default;
    constexpr TSize(LONG CX, LONG CY) : cx(CX), cy(CY) {}
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};
using SIZE = TSize;

// Left/top inclusive, right/bottom exclusive, as in every GDI call.
struct TRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(LONG Left, LONG Top, LONG Right, LONG Bottom)
        : left(Left), top(Top), right(Right), bottom(Bottom)
    {
    }
    constexpr LONG Width() const { return right - left; }
    constexpr LONG Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr TPoint TopLeft() const { return TPoint(left, top); }
    constexpr TPoint BottomRight() const { return TPoint(right, bottom); }
    constexpr bool Contains(const TPoint& p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static TRect FromQRect(const QRect& r)
    {
        return TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};
using RECT = TRect;

constexpr TRect Rect(LONG Left, LONG Top, LONG Right, LONG Bottom)
{
    return TRect(Left, Top, Right, Bottom);
}
constexpr TRect Bounds(LONG Left, LONG Top, LONG Width, LONG Height)
{
    return TRect(Left, Top, Left + Width, Top + Height);
}
constexpr TPoint Point(LONG X, LONG Y)
{
    return TPoint(X, Y);
}

// The classic rectangle helpers (they return FALSE/TRUE as the callers test them).
BOOL CopyRect(TRect* Dst, const TRect* Src);
BOOL InflateRect(TRect* r, int dx, int dy);
BOOL OffsetRect(TRect* r, int dx, int dy);
BOOL IsRectEmpty(const TRect* r);
BOOL PtInRect(const TRect* r, TPoint p);
BOOL EqualRect(const TRect* a, const TRect* b);
// Empty result (and FALSE) when they do not meet.
BOOL IntersectRect(TRect* Dst, const TRect* a, const TRect* b);
BOOL UnionRect(TRect* Dst, const TRect* a, const TRect* b);

// GDI handles are opaque ids into the GDI object table (gdi.h); a stale or foreign id is refused
// safely. Distinct pointer types keep a pen from being passed where a brush is expected, and
// HGDIOBJ accepts any of them, as callers expect.
using HGDIOBJ = void*;
struct HDC__;
struct HBITMAP__;
struct HRGN__;
struct HFONT__;
struct HPEN__;
struct HBRUSH__;
struct HCURSOR__;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HFONT = HFONT__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HCURSOR = HCURSOR__*;
using HMONITOR = void*;

#ifndef TRUE
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
#endif
