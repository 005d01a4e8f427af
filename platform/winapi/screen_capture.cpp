#include "platform/winapi/screen_capture.h"

QImage GrabScreenRect(const TRect& Rect)
{
    (void)Rect;
    return QImage();
}
