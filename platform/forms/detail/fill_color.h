#pragma once
// A rectangle filled with a solid colour (system colours resolved) through a brush made for it.
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

inline void FillWith(HDC DC, const TRect& Rect, TColor Color)
{
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    FillRect(DC, &Rect, brush);
    DeleteObject(brush);
}
