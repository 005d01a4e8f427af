/*
 * Code under test paints through Dc into Bitmap, and At or Image then reads the pixels back. The
 * constructor selects the bitmap and fills it with one colour; the destructor undoes this.
 */
#pragma once
// A memory DC over a fresh colour (or monochrome) bitmap, for pixel probes in tests.
#include "platform/winapi/gdi.h"

#include <QImage>

// The colours the probes paint and expect.
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Green = RGB(0, 255, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

class MemoryDc {
public:
    MemoryDc(int Width, int Height, COLORREF Fill = RGB(255, 255, 255), bool Monochrome = false)
        : Dc(CreateCompatibleDC(nullptr)),
          Bitmap(CreateBitmap(Width, Height, 1, Monochrome ? 1 : 32, nullptr))
    {
        Old = SelectObject(Dc, Bitmap);
        HBRUSH brush = CreateSolidBrush(Fill);
        // FillRect leaves out the right and bottom edges, so these bounds cover the whole bitmap
        // and no more.
        const TRect all(0, 0, Width, Height);
        FillRect(Dc, &all, brush);
        DeleteObject(brush);
    }
    ~MemoryDc()
    {
        // A bitmap must not be selected in a DC when it is deleted, so the old one goes back
        // first.
        SelectObject(Dc, Old);
        DeleteObject(Bitmap);
        DeleteDC(Dc);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    COLORREF At(int X, int Y) const { return GetPixel(Dc, X, Y); }
    const QImage& Image() const { return *BitmapImage(Bitmap); }

    HDC Dc;
    HBITMAP Bitmap;

private:
    HGDIOBJ Old;
};
