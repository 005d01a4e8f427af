#pragma once
// Device contexts of a window outside its paint. Drawing goes straight into what the window shows
// (its backing store, so raster operations read the pixels on the screen) and reaches the screen
// when the context is released; the window's next paint draws over it, as it does on a window
// system that keeps no copy of such drawing. A window that is not shown gets a context whose
// drawing is dropped.
#include "platform/winapi/messages.h"

// The client area, the origin at its top-left (inside the non-client insets that WM_NCCALCSIZE
// gives). Wnd nullptr: the screen, to ask the device about (its drawing is dropped).
HDC GetDC(HWND Wnd);
// The whole window, non-client area included, the origin at the window's top-left.
HDC GetWindowDC(HWND Wnd);
// Puts the drawing on the screen and frees the context; 0 for a context not got from Wnd.
int ReleaseDC(HWND Wnd, HDC Dc);
