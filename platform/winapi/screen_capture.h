#pragma once
// A picture of what the screen shows in a rectangle. On X11 it is a grab of the root window's
// rectangle, other programs' windows included. Where the window system cannot be read back (the
// off-screen platform of the tests), it is put together from this program's own visible top-level
// windows over the desktop colour (COLOR_DESKTOP), the top-most ones last.
#include "platform/winapi/types.h"

#include <QImage>
#include <vector>

// Rect in screen coordinates; what lies off every screen comes out in the desktop colour. An
// empty rectangle gives a null image.
QImage GrabScreenRect(const TRect& Rect);
// One picture per rectangle, taken at one moment: the screen is read once for all of them.
std::vector<QImage> GrabScreenRects(const std::vector<TRect>& Rects);
