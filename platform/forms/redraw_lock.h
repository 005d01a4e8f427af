#pragma once
// Holds back the drawing of a window (and its children) for the lifetime of the lock, so a
// change of several steps shows at once. Without a window it does nothing.
#include "platform/forms/win_control.h"

class TRedrawLock {
public:
    explicit TRedrawLock(TWinControl* Window);
    ~TRedrawLock();
    TRedrawLock(const TRedrawLock&) = delete;
    TRedrawLock& operator=(const TRedrawLock&) = delete;

    // Whether drawing of the window is held back now.
    static bool Locked(TWinControl* Window);

private:
    TWinControl* FWindow;
    bool FWasEnabled = true;
};
