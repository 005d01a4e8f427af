#pragma once
// Off-screen canvases for the drawing tests: a bitmap filled with one colour, in the default font
// (the bundled DejaVu Sans), and the box of the pixels that differ from that colour.
#include "platform/forms/bitmap.h"

#include <memory>

inline std::unique_ptr<TBitmap> FilledBitmap(int Width, int Height, TColor Color = clWhite)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Width, Height);
    bitmap->GetCanvas()->GetBrush()->SetColor(Color);
    bitmap->GetCanvas()->FillRect(TRect(0, 0, Width, Height));
    return bitmap;
}

// The smallest rectangle holding every pixel of Area that is not Background (empty when none).
inline TRect InkBox(TBitmap& Bitmap, const TRect& Area, TColor Background = clWhite)
{
    const TColor background = TColor(ColorToRGB(Background));
    TRect box(Area.right, Area.bottom, Area.left, Area.top);
    for (int y = Area.top; y < Area.bottom; ++y)
        for (int x = Area.left; x < Area.right; ++x)
            if (Bitmap.GetCanvas()->GetPixels(x, y) != background) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box.IsEmpty() ? TRect() : box;
}

inline TRect InkBox(TBitmap& Bitmap, TColor Background = clWhite)
{
    return InkBox(Bitmap, TRect(0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()), Background);
}
