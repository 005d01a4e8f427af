#pragma once
// A bitmap's pixel read through its canvas, for the drawing tests.
#include "platform/forms/bitmap.h"
#include "platform/forms/canvas.h"

inline TColor Pixel(TBitmap& B, int X, int Y)
{
    return B.GetCanvas()->GetPixels(X, Y);
}
