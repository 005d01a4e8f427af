#pragma once
// Drives a message loop from a script in tests: each time the queue runs dry, the next step runs
// (posting a message, moving a fake clock, checking something). When the script has run out and
// the loop waits again, the wait raises EMessageScriptExhausted, so a loop that does not end when
// it should fails the test instead of hanging it.
#include "platform/rtl/exceptions.h"
#include "platform/winapi/messages.h"

#include <deque>
#include <functional>

LT_EXCEPTION_CLASS(EMessageScriptExhausted, Exception);

class TMessageScript {
public:
    // Installs itself as the idle wait hook of the calling thread until destroyed.
    TMessageScript();
    ~TMessageScript();
    TMessageScript(const TMessageScript&) = delete;
    TMessageScript& operator=(const TMessageScript&) = delete;

    TMessageScript& Post(HWND Wnd, UINT Msg, WPARAM wParam = 0, LPARAM lParam = 0);
    TMessageScript& Then(std::function<void()> Step);

    int Remaining() const { return int(FSteps.size()); }

private:
    void RunNextStep();

    std::deque<std::function<void()>> FSteps;
};
