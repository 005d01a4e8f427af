#pragma once
// The application's message pump, lent to the layers below the forms: a wait made there (a pause
// between two steps on a line, say) handles messages as the application's own loop does and ends
// once the application was told to end. The forms layer's application lends its own while it
// exists; with none lent, such a wait reads the queue itself.
#include <functional>

struct TMessagePump {
    // Handles everything waiting, then returns.
    std::function<void()> ProcessMessages;
    // The application was told to end (Terminate or WM_QUIT).
    std::function<bool()> Terminated;
};

// Lends Pump to the waits below the forms; an empty one takes the lent one back.
void LendMessagePump(TMessagePump Pump);
// The pump lent, or nullptr.
const TMessagePump* LentMessagePump();
