#pragma once
// The show animation of popup windows: the window's finished picture slides out of the edge its
// popup opens from. It runs on window timers of the GUI thread, on the platform clock; each step
// is posted to the window with the animation's serial number, so a step of an older animation
// is dropped. Windows here cannot be see-through, so menus that would fade slide instead.
#include "platform/winapi/messages.h"

#include <cstdint>

class TWinControl;

constexpr UINT WM_TB_ANIMATION_STEP = 0x955;
constexpr UINT WM_TB_ANIMATION_FINISHED = 0x956;
constexpr int TBShowAnimationMilliseconds = 150;

// Takes the window's picture and starts showing it from the sides in Directions (tbpd flags);
// stops any animation running before.
void StartShowAnimation(TWinControl* Window, int Milliseconds, uint8_t Directions);
// Stops the animation of Window (of any window for nullptr) and shows the window complete; the
// window then gets WM_TB_ANIMATION_FINISHED.
void StopShowAnimation(TWinControl* Window);
// The window's handler of WM_TB_ANIMATION_STEP.
void DrawShowAnimationStep(TWinControl* Window, LPARAM Serial);
// Paints the animated picture where it is now into a paint of Window whose DC has the window's
// top-left corner at Origin; false when Window is not animated.
bool PaintShowAnimation(TWinControl* Window, HDC DC, TPoint Origin);

// What the animation is doing, for those who watch it.
bool ShowAnimationRunning(const TWinControl* Window);
// The last step drawn, 0..240 in sixteenths of the way.
int ShowAnimationDrawnStep();
uint32_t ShowAnimationSerial();
