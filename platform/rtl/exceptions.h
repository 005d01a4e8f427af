#pragma once
// The exception classes of the runtime. Every error the system raises derives from Exception and
// carries the text shown to the user; EAbort is the silent one that only unwinds.
#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

class TObject;

class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)) {}

    const QString& Message() const { return FMessage; }
    void SetMessage(QString message)
    {
        FMessage = std::move(message);
        FUtf8.clear();
    }
    const char* what() const noexcept override;

private:
    QString FMessage;
    mutable QByteArray FUtf8;
};

#define LT_EXCEPTION_CLASS(Name, Base)                                                             \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
    }

// Raised to leave an operation without any message reaching the user.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    using Exception::Exception;
};

LT_EXCEPTION_CLASS(EConvertError, Exception);
LT_EXCEPTION_CLASS(EListError, Exception);
LT_EXCEPTION_CLASS(EVariantError, Exception);
LT_EXCEPTION_CLASS(EMathError, Exception);
LT_EXCEPTION_CLASS(EZeroDivide, EMathError);
LT_EXCEPTION_CLASS(EInvalidOperation, Exception);
LT_EXCEPTION_CLASS(EInvalidPointer, Exception);
LT_EXCEPTION_CLASS(EComponentError, Exception);
LT_EXCEPTION_CLASS(EDatabaseError, Exception);
LT_EXCEPTION_CLASS(EOutOfResources, Exception);
LT_EXCEPTION_CLASS(EResNotFound, Exception);
LT_EXCEPTION_CLASS(EStreamError, Exception);
LT_EXCEPTION_CLASS(EFCreateError, EStreamError);
LT_EXCEPTION_CLASS(EFOpenError, EStreamError);
LT_EXCEPTION_CLASS(EFilerError, EStreamError);
LT_EXCEPTION_CLASS(EReadError, EFilerError);
LT_EXCEPTION_CLASS(EWriteError, EFilerError);
LT_EXCEPTION_CLASS(EClassNotFound, EFilerError);

// Leaves the current operation silently.
[[noreturn]] void Abort();

// The application's handler for an exception that must go no further: one raised in a callback
// that the caller has to survive, or in a destructor. The application installs it while it
// exists; the runtime does not depend on the application itself.
using TApplicationHandleException = std::function<void(TObject* Sender)>;
void SetApplicationHandleException(TApplicationHandleException Handler);
// Called inside a catch block: hands the exception being handled to the application's handler,
// or, without an application, writes its message to stderr (EAbort stays silent). Never throws.
void ApplicationHandleException(TObject* Sender);
