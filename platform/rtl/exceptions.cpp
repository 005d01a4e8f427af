#include "platform/rtl/exceptions.h"

const char* Exception::what() const noexcept
{
    if (FUtf8.isEmpty())
        FUtf8 = FMessage.toUtf8();
    return FUtf8.constData();
}

void Abort()
{
    throw EAbort();
}
