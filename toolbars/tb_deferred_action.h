#pragma once
// What a closed menu chose: the menu's modal loop only records it, and it is carried out once
// the loop has ended and the popups are gone.
#include "platform/winapi/messages.h"

#include <cstdint>

class TTBCustomItem;

// The message the per-thread message window clicks the pending item on.
constexpr UINT WM_TB_DEFERRED_CLICK = 0x500;

enum TTBDeferredKind : uint8_t { dkNothing = 0, dkClickItem = 1, dkSystemMenuKey = 2, dkHelp = 3 };

struct TTBDeferredAction {
    TTBDeferredKind Kind = dkNothing;
    // The item (dkClickItem), the window (dkSystemMenuKey) or the help context (dkHelp).
    intptr_t Target = 0;
    // dkClickItem: the low byte is the play-sound flag; dkSystemMenuKey: the character.
    uint32_t Parameter = 0;
};

// Clicks the item through a message posted to the thread's message window (after the sound
// "MenuCommand" when asked for and configured), opens a window's system menu by key, or shows
// the help of a context.
void RunDeferredAction(const TTBDeferredAction& Action);
