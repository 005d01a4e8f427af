#include "platform/winapi/message_pump.h"

namespace {

// Made on first use: the application lends its pump while the program's statics are made.
TMessagePump& Lent()
{
    static TMessagePump pump;
    return pump;
}

} // namespace

void LendMessagePump(TMessagePump Pump)
{
    Lent() = std::move(Pump);
}

const TMessagePump* LentMessagePump()
{
    return Lent().ProcessMessages && Lent().Terminated ? &Lent() : nullptr;
}
