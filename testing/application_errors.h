#pragma once
// What reaches the application's own exception handling (its OnException event) while an
// instance lives. A test binary that uses it links platform_forms.
#include "platform/forms/application.h"

#include <QList>
#include <QStringList>

class TApplicationErrors {
public:
    TApplicationErrors()
    {
        Application->FOnException = [this](TObject* Sender, const std::exception& E) {
            Senders.append(Sender);
            Messages.append(QString::fromUtf8(E.what()));
        };
    }
    ~TApplicationErrors() { Application->FOnException = nullptr; }
    TApplicationErrors(const TApplicationErrors&) = delete;
    TApplicationErrors& operator=(const TApplicationErrors&) = delete;

    QList<TObject*> Senders;
    QStringList Messages;
};
