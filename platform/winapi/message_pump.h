#pragma once
// The application's message pump, lent to the layers below the forms: a wait made there (a pause
// between two steps on a line, say) handles messages as the application's own loop does and ends
// once the application was told to end. The forms layer's application lends itself while it exists;
// with none lent, such a wait reads the queue itself.
class TMessagePump {
public:
    // Handles everything waiting, then returns.
    virtual void ProcessMessages() = 0;
    // The application was told to end (Terminate or WM_QUIT).
    virtual bool Terminated() const = 0;

protected:
    ~TMessagePump() = default;
};

// Lends Pump to the waits below the forms; nullptr takes the lent one back.
void LendMessagePump(TMessagePump* Pump);
// The pump lent, or nullptr.
TMessagePump* LentMessagePump();
