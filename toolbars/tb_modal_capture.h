#pragma once
// The mouse capture of the menus' modal loop, which nests: the first begin captures the mouse for
// a window, the last end releases it.
#include "platform/winapi/messages.h"

void BeginModalCapture(HWND Window);
void EndModalCapture();
// The window that holds the menus' capture; nullptr while no capture is active.
HWND ModalCaptureWindow();
// Where the mouse was last seen by the menu loop (screen coordinates); the first begin of a
// capture sets it to the position of the message being processed.
TPoint& LastMenuMousePos();
// Marks the position unknown (its X becomes hexadecimal 80000000), so that the next message
// the loop handles gives it again.
void ForgetLastMenuMousePos();
bool LastMenuMousePosForgotten();
