#pragma once
// The colours the tests expect of the program's cells, written out apart from the program's own
// constants so that a wrong constant there fails a test.
#include "platform/winapi/types.h"

// A value beyond its limit.
inline constexpr TColor LightRed = TColor(0xD7D7FF);
