#pragma once
// The open and close delays of submenus in popups: window timers of one hidden window, whose
// identifier minus 1 is the slot of the view they belong to. The menu loop reads their ticks.
#include "platform/winapi/messages.h"

class TTBView;

// Starts a delay for View; the timer runs only while a menu's modal capture is active, but the
// identifier is stored either way.
unsigned StartDelayTimer(TTBView* View, int Milliseconds);
// Stops the delay and zeroes Identifier.
void StopDelayTimer(unsigned& Identifier);
// The hidden window whose WM_TIMER are the delays; nullptr before the first delay.
HWND DelayTimerWindow();
// The view a delay's identifier belongs to; nullptr when the slot is empty.
TTBView* DelayTimerView(unsigned Identifier);
