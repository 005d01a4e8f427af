#pragma once
// Shared pieces of the component tests: the forms fixture, pixels of rendered controls, and the
// folder the rendering test writes its pictures to.
#include "testing/forms_fixture.h"

#include "platform/winapi/gdi.h"

#include <QDir>
#include <QImage>

// Paints a control (and its windowless children) into an image of its size on the face colour.
inline QImage RenderControl(TControl* control)
{
    QImage image(control->GetWidth(), control->GetHeight(), QImage::Format_RGB32);
    image.fill(QColor(0xC0, 0xC0, 0xC0));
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
