/*
 * Steps queue in call order, and each idle wait runs one from the front.
 */
#include "platform/winapi/fake/message_script.h"

#include "platform/winapi/message_queue.h"

TMessageScript::TMessageScript()
{
    SetIdleWaitHook([this] { RunNextStep(); });
}

TMessageScript::~TMessageScript()
{
    SetIdleWaitHook(nullptr);
}

TMessageScript& TMessageScript::Post(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Captured by value, since the message is posted only when its turn comes.
    return Then([=] { PostMessage(Wnd, Msg, wParam, lParam); });
}

TMessageScript& TMessageScript::Then(std::function<void()> Step)
{
    FSteps.push_back(std::move(Step));
    return *this;
}

void TMessageScript::RunNextStep()
{
    if (FSteps.empty())
        throw EMessageScriptExhausted(
            QStringLiteral("The message script ran out while a loop was still waiting"));
    auto step = std::move(FSteps.front());
    // Removed before running, so a step that itself waits gets the next step, not itself again.
    FSteps.pop_front();
    step();
}
