#pragma once
// Delay: waits on the GUI thread while window messages, timers and input keep being handled.
#include <cstdint>

namespace bench {

// Handles pending messages at least once, then waits until `Milliseconds` have passed on the
// monotonic clock, handling messages as they come. It sleeps between them rather than spin, and
// returns at once when the application is closing, so that a wait never holds up the end.
// Messages go through the pump the application lends (message_pump.h); with none lent, Delay reads
// the queue itself.
void Delay(int32_t Milliseconds);

// The application was told to end (Terminate or WM_QUIT).
bool ApplicationClosing();

} // namespace bench
