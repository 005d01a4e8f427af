#pragma once
// What the menus' modal loop shares with the viewers it hands mouse events to, and the thread's
// keyboard-used flag.
#include "toolbars/tb_deferred_action.h"

class TTBCustomItem;
class TTBView;

// The record of one run of the modal loop. The viewers' mouse handlers read and fill it; the
// loop carries out Action once it has ended.
struct TTBMenuLoop {
    // The view the loop runs on.
    TTBView* View = nullptr;
    // A mouse-down opened a submenu on a toolbar view that was already in drop-down mode.
    bool PressedAgain = false;
    // The loop ends after the message being handled.
    bool Done = false;
    TTBDeferredAction* Action = nullptr;

    // Records a click of Item (with the "MenuCommand" sound when PlaySound) and ends the loop.
    void ChooseItem(TTBCustomItem* Item, bool PlaySound);
};

// Whether the keyboard drives the menus: set when the loop handles a key, cleared by the loop at
// every mouse move. Painting reads it and never changes it, so a repaint shows what the previous
// paint showed.
bool MenuKeyboardUsed();
void SetMenuKeyboardUsed(bool Value);
