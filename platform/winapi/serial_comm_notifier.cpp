/*
 * Connects a Qt read notifier to the stored callback and hands the callback's exceptions to
 * HandleDispatchException.
 */
#include "platform/winapi/serial_comm_notifier.h"

#include "platform/winapi/message_queue.h"

#include <QSocketNotifier>

TCommInputNotifier::TCommInputNotifier(int Descriptor, std::function<void()> OnInput)
    : FNotifier(std::make_unique<QSocketNotifier>(Descriptor, QSocketNotifier::Read)),
      FOnInput(std::move(OnInput))
{
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] {
        try {
            FOnInput();
        } catch (...) {
            HandleDispatchException();
        }
    });
}

// Defaulted here, where QSocketNotifier is a complete type, as unique_ptr needs to delete it.
TCommInputNotifier::~TCommInputNotifier() = default;

void TCommInputNotifier::SetEnabled(bool Enabled)
{
    FNotifier->setEnabled(Enabled);
}
