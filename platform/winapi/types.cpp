/*
 * Rectangle helpers that take pointers and lean on TRect's half-open tests. A null pointer gives
 * FALSE and writes nothing, except that IsRectEmpty counts a null rectangle as empty. Each result
 * is built in full before it is stored, so Dst may also be a source.
 */
#include "platform/winapi/types.h"

#include <algorithm>

BOOL CopyRect(TRect* Dst, const TRect* Src)
{
    if (!Dst || !Src)
        return FALSE;
    *Dst = *Src;
    return TRUE;
}

BOOL InflateRect(TRect* r, int dx, int dy)
{
    if (!r)
        return FALSE;
    *r = TRect(r->left - dx, r->top - dy, r->right + dx, r->bottom + dy);
    return TRUE;
}

BOOL OffsetRect(TRect* r, int dx, int dy)
{
    if (!r)
        return FALSE;
    *r = TRect(r->left + dx, r->top + dy, r->right + dx, r->bottom + dy);
    return TRUE;
}

BOOL IsRectEmpty(const TRect* r)
{
    return !r || r->IsEmpty();
}

BOOL PtInRect(const TRect* r, TPoint p)
{
    return r && r->Contains(p);
}

BOOL EqualRect(const TRect* a, const TRect* b)
{
    return a && b && *a == *b;
}

BOOL IntersectRect(TRect* Dst, const TRect* a, const TRect* b)
{
    if (!Dst || !a || !b)
        return FALSE;
    // The larger left/top and the smaller right/bottom bound the overlap: (0,0,10,10) and
    // (5,5,20,20) give (5,5,10,10). Rectangles that merely share an edge give zero width, hence
    // empty.
    TRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
    *Dst = r.IsEmpty() ? TRect() : r;
    return !r.IsEmpty();
}

BOOL UnionRect(TRect* Dst, const TRect* a, const TRect* b)
{
    if (!Dst || !a || !b)
        return FALSE;
    // An empty source must not stretch the result with its coordinates.
    if (a->IsEmpty() || b->IsEmpty()) {
        *Dst = a->IsEmpty() ? (b->IsEmpty() ? TRect() : *b) : *a;
        return !Dst->IsEmpty();
    }
    *Dst = TRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom));
    return TRUE;
}
