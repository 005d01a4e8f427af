#pragma once
// Pixels of controls for the drawing tests: a control's client area painted off-screen into an
// image, and an image pixel as a TColor.
#include "platform/forms/control.h"
#include "platform/winapi/gdi.h"

#include <QImage>

// A background no control paints: pixels left in it show where nothing was drawn.
inline const QColor Unpainted(0xFF, 0x00, 0xFF);

// Paints a control (and its windowless children) into an image of its size on Background; a
// windowed control paints its client area.
inline QImage RenderControl(TControl* control, QColor background = QColor(0xC0, 0xC0, 0xC0))
{
    QImage image(control->ClientWidth(), control->ClientHeight(), QImage::Format_RGB32);
    image.fill(background);
    HDC dc = CreateImageDC(&image);
    control->Perform(WM_PAINT, WPARAM(dc), 0);
    DeleteDC(dc);
    return image;
}

// A pixel of an image as a TColor (blue in the high byte).
inline TColor PixelColor(const QImage& image, int x, int y)
{
    const QRgb rgb = image.pixel(x, y);
    return TColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}
