#include "platform/winapi/message_pump.h"

namespace {

// Constant-initialised: the application lends itself while the program's statics are made.
TMessagePump* Lent = nullptr;

} // namespace

void LendMessagePump(TMessagePump* Pump)
{
    Lent = Pump;
}

TMessagePump* LentMessagePump()
{
    return Lent;
}
