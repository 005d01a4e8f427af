#pragma once
// The menus' own modal loop: while a menu is open it reads every message of the thread itself,
// moves the selection with the mouse and the keys, opens and closes submenus and ends when a
// command is chosen or the menu is left. It never runs the chosen command: it fills a deferred
// action that the caller carries out once the popups are gone.
#include "platform/winapi/messages.h"
#include "toolbars/tb_menu_loop_state.h"

#include <QChar>

class TTBItemViewer;
class TTBView;

// Options of EnterModalLoop.
enum : int {
    tbmlStartWithMouseDown = 0x01, // the current message's mouse-down presses the selected entry
    tbmlDropDown = 0x02,           // an entry that becomes selected opens its submenu
    tbmlSelectFirst = 0x04,        // the submenu that opens selects its first entry
};

// Runs the loop on a toolbar's view and carries out what it chose; nothing on a popup view or
// on a view whose loop already runs.
void EnterModalLoop(TTBView* View, int Options);
// The loop itself. Its clean-up (capture released, pending characters dropped) runs also when a
// handler throws; the exception then goes on to the caller.
void RunMenuLoop(TTBView* View, bool StartWithMouseDown, bool DropDownMode,
                 TTBDeferredAction& Action, bool TrackRightButton, bool SelectFirst);
// Selects the entry under a screen point (nullptr: no point); hot tracking uses it outside the
// loop as well.
void UpdateSelectionFromPoint(TTBView* View, const TPoint* ScreenPoint, bool AllowNewSelection);
// The entry after From (going round) whose accelerator or, without one, whose first caption
// letter is Char; enabled entries before disabled ones. Unique when no other entry matches, and
// always for a disabled entry, so that typing its key closes the menu without a command.
// RequirePrimary leaves out the first-letter matches.
TTBItemViewer* FindAccelerator(TTBView* View, TTBItemViewer* From, QChar Char, bool& Unique,
                               bool RequirePrimary = false);
