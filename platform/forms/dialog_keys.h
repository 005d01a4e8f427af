#pragma once
// Dialog keys: before a key message reaches a control, the control is asked (CN_KEYDOWN,
// CN_CHAR) whether the key is a dialog key. Tab, the arrows, Enter and Esc go to the form
// (CM_DIALOGKEY: Tab moves the focus, a default button takes Enter) unless the control wants them
// (WM_GETDLGCODE, CM_WANTSPECIALKEY); characters go to the form as CM_DIALOGCHAR (accelerators)
// unless the control takes characters.
#include "platform/winapi/messages.h"

class TWinControl;

// CN_KEYDOWN/CN_SYSKEYDOWN: true when the form used the key (it must not reach the control).
bool HandleDialogKey(TWinControl* Control, TMessage& Message);
// CN_CHAR/CN_SYSCHAR: true when the form used the character.
bool HandleDialogChar(TWinControl* Control, TMessage& Message);
