/*
 * Carries out the one action a closed menu recorded. A click takes a detour: the item is kept in
 * the thread's state and a message is posted to the thread's message window, so Click runs when
 * that message is dispatched. The system menu key and help are carried out within the call. The
 * state is thread-local, so a click runs on the thread that asked for it.
 */
#include "toolbars/tb_deferred_action.h"

#include "platform/forms/application.h"
#include "platform/forms/help.h"
#include "platform/forms/screen.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/sounds.h"
#include "toolbars/detail/tb_thread_state.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_item.h"

namespace tb_detail {

TThreadItemState& ThreadItemState()
{
    thread_local TThreadItemState state;
    return state;
}

void ItemDestroyed(TThreadItemState& State)
{
    if (--State.LiveItems == 0 && State.MessageWindow)
        DestroyWindow(std::exchange(State.MessageWindow, nullptr));
}

} // namespace tb_detail

namespace {

void MessageWindowProc(HWND Wnd, TMessage& Message)
{
    if (Message.Msg != WM_TB_DEFERRED_CLICK) {
        Message.Result = DefWindowProc(Wnd, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    // The slot is emptied before the click, so a click that asks for another one does not lose it.
    TTBCustomItem* item = std::exchange(tb_detail::ThreadItemState().PendingClick, nullptr);
    if (!item)
        return;
    try {
        item->Click();
    } catch (...) {
        if (!Application)
            throw;
        // Without an Application object the exception travels on to whoever dispatched the
        // message.
        Application->HandleException(item);
    }
}

void ClickLater(TTBCustomItem* Item, bool PlaySoundFirst)
{
    const QString sound = QStringLiteral("MenuCommand");
    if (PlaySoundFirst && SystemSoundConfigured(sound))
        PlaySound(sound, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
    tb_detail::TThreadItemState& state = tb_detail::ThreadItemState();
    // There is a single slot: a second request before dispatch replaces the first, and the second
    // message then finds it empty.
    state.PendingClick = Item;
    if (!state.MessageWindow)
        state.MessageWindow = CreateWindowHandle(&MessageWindowProc, nullptr);
    PostMessage(state.MessageWindow, WM_TB_DEFERRED_CLICK, 0, 0);
}

void ShowHelp(int Context)
{
    TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
    if (form && form->GetBorderIcons().Contains(biHelp))
        HelpViewer()->HelpCommand(HELP_CONTEXTPOPUP, Context);
    else
        HelpViewer()->HelpContext(Context);
}

} // namespace

void RunDeferredAction(const TTBDeferredAction& Action)
{
    switch (Action.Kind) {
    case dkClickItem:
        // Only the low byte counts: 0x101 asks for the sound, 0x100 does not.
        ClickLater(reinterpret_cast<TTBCustomItem*>(Action.Target), (Action.Parameter & 0xFF) != 0);
        break;
    case dkSystemMenuKey:
        SendMessage(reinterpret_cast<HWND>(Action.Target), WM_SYSCOMMAND, SC_KEYMENU,
                    LPARAM(Action.Parameter));
        break;
    case dkHelp:
        ShowHelp(int(Action.Target));
        break;
    case dkNothing:
        break;
    }
}
