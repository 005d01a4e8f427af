#include "platform/rtl/exceptions.h"

#include <cstdio>

namespace {
TApplicationHandleException& InstalledHandler()
{
    static TApplicationHandleException handler;
    return handler;
}

// The message of the exception being handled, for when no application shows it.
void WritePendingException()
{
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fputs("An unknown exception was raised\n", stderr);
    }
}
} // namespace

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

void SetApplicationHandleException(TApplicationHandleException Handler)
{
    InstalledHandler() = std::move(Handler);
}

void ApplicationHandleException(TObject* Sender)
{
    if (!InstalledHandler()) {
        WritePendingException();
        return;
    }
    try {
        InstalledHandler()(Sender);
    } catch (...) {
        // The handler itself failed: its own error still reaches someone.
        WritePendingException();
    }
}
