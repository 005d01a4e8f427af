#pragma once
// The error of a checked conversion of an object to a class it is not of.
#include "platform/rtl/exceptions.h"

LT_EXCEPTION_CLASS(EInvalidCast, Exception);

// Raises EInvalidCast "Invalid class typecast".
[[noreturn]] inline void InvalidCastError()
{
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}
