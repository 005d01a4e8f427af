#pragma once
// The hourglass over the whole program while long work runs on the GUI thread (an export, a
// protocol, a query): shown as soon as the lock is made, and the cursor that was in force before
// it comes back when the lock goes, also after a failure. Locks nest: the outermost restores.
#include "platform/forms/control.h"

class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor FSaved;
};
