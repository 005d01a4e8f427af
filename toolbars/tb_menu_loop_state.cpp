/*
 * Turns a chosen entry into the deferred action that ends the menu loop, and keeps a keyboard flag
 * separately for each thread.
 */
#include "toolbars/tb_menu_loop_state.h"

namespace {

thread_local bool KeyboardUsedFlag = false;

} // namespace

void TTBMenuLoop::ChooseItem(TTBCustomItem* Item, bool PlaySound)
{
    Action->Kind = dkClickItem;
    Action->Target = reinterpret_cast<intptr_t>(Item);
    Action->Parameter = PlaySound ? 1 : 0;
    Done = true;
}

bool MenuKeyboardUsed()
{
    return KeyboardUsedFlag;
}

void SetMenuKeyboardUsed(bool Value)
{
    KeyboardUsedFlag = Value;
}
