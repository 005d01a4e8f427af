#pragma once
// Tells the thread that made it when input waits on a serial port's device, so the port's reader
// sleeps while the line is quiet instead of asking the port over and over.
#include <functional>
#include <memory>

class QSocketNotifier;

class TCommInputNotifier {
public:
    // Descriptor: CommDescriptor of an open handle. OnInput runs on this thread's event loop
    // (inside our message loops too) while input waits and the notifier is enabled; an exception
    // from it goes to the dispatch exception handler.
    TCommInputNotifier(int Descriptor, std::function<void()> OnInput);
    ~TCommInputNotifier();
    TCommInputNotifier(const TCommInputNotifier&) = delete;
    TCommInputNotifier& operator=(const TCommInputNotifier&) = delete;

    void SetEnabled(bool Enabled);

private:
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::function<void()> FOnInput;
};
