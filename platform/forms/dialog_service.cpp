/*
 * Keeps the process's one dialog service, making the Qt one on demand whenever none is held.
 */
#include "platform/forms/dialog_service.h"

namespace {

std::unique_ptr<TDialogService>& Installed()
{
    static std::unique_ptr<TDialogService> service;
    return service;
}

} // namespace

TDialogService& DialogService()
{
    if (!Installed())
        Installed() = CreateQtDialogService();
    return *Installed();
}

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> Service)
{
    // Null when no service was held yet; otherwise ownership passes to the caller.
    std::unique_ptr<TDialogService> previous = std::move(Installed());
    Installed() = std::move(Service);
    return previous;
}
