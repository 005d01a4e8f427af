/*
 * Switches off the host widget's updates and later restores the state it found, so an inner lock
 * on the same window does not end an outer one.
 */
#include "platform/forms/redraw_lock.h"

#include "platform/forms/detail/host_widget.h"

TRedrawLock::TRedrawLock(TWinControl* Window) : FWindow(Window)
{
    if (!FWindow || !FWindow->Host())
        return;
    FWasEnabled = FWindow->Host()->updatesEnabled();
    FWindow->Host()->setUpdatesEnabled(false);
}

TRedrawLock::~TRedrawLock()
{
    if (FWindow && FWindow->Host())
        FWindow->Host()->setUpdatesEnabled(FWasEnabled);
}

bool TRedrawLock::Locked(TWinControl* Window)
{
    return Window && Window->Host() && !Window->Host()->updatesEnabled();
}
