#pragma once
// The toolbar library's shared routines: window and message helpers, caption measuring, system
// settings and the thread-hook manager (tb_hooks.h).
#include "platform/rtl/list.h"
#include "platform/winapi/messages.h"
#include "platform/winapi/types.h"
#include "toolbars/tb_hooks.h"

#include <QString>
#include <functional>
#include <memory>

class TControl;

// True when the calling thread has an active window.
bool HasActiveWindow();

// Negative when Item1 sorts before Item2 (the pivot), zero when equal, positive after.
using TTBSortCompare = int (*)(void* Item1, void* Item2, void* ExtraData);
// Sorts in place by quicksort (not stable), exchanging items through the list.
void SortList(TList* List, TTBSortCompare Compare, void* ExtraData);

// What WM_PRINT asks for (lParam).
enum : LPARAM {
    PRF_CHECKVISIBLE = 0x01,
    PRF_NONCLIENT = 0x02,
    PRF_CLIENT = 0x04,
    PRF_ERASEBKGND = 0x08,
    PRF_CHILDREN = 0x10,
    PRF_OWNED = 0x20,
};
// Paints a window's non-client area into the DC, its origin at the window's top-left corner.
using TTBNonClientPainter = std::function<void(HWND Wnd, HDC DC)>;
// Answers WM_PRINT (DC in wParam, PRF_ flags in lParam) for a window that has no printing of its
// own: the frame through PaintNonClient, the client area through WM_ERASEBKGND and
// WM_PRINTCLIENT, and the visible child windows through WM_PRINT at their places. Top-level
// windows own no others here, so PRF_OWNED prints nothing more.
void EmulatePrint(HWND Wnd, TMessage& Message, const TTBNonClientPainter& PaintNonClient);

// Answers WM_PRINTCLIENT: the control paints its client area into the DC in wParam.
void PrintClientArea(TControl* Control, TMessage& Message);

// The text with its accelerator marks removed: a single "&" goes, "&&" leaves one "&".
QString StripAccelChars(const QString& Text);
// The width of Text in the DC's font, with the marks removed first when Strip is set.
int MeasureCaption(HDC DC, const QString& Text, bool Strip);
// The character after the last single "&" ("&&" is no mark); a null character when none.
QChar AcceleratorChar(const QString& Text);

// Limits a window DC to the part of WM_NCPAINT's region (screen coordinates; 0 and 1 mean the
// whole window) that lies in the window; a region the DC refuses limits it to the window.
void ClipToNonClientRegion(HWND Wnd, HDC DC, HRGN Region);

// Dispatches every WM_PAINT waiting in the thread's queue. A quit met on the way is posted again
// and ends the pump.
void PumpPaintMessages();
// Removes the queued messages First..Last; a quit met on the way is posted again and ends it.
void PurgeMessages(UINT First, UINT Last);

// Adds Item to the list, made when missing, unless it is there; true when it was added.
bool AddUnique(std::unique_ptr<TList>& List, void* Item);
// Removes Item; a list left empty is freed.
void RemoveAndFreeEmpty(std::unique_ptr<TList>& List, void* Item);

// The delay before a submenu opens, in milliseconds (never negative).
int MenuPopupDelay();
bool FlatMenusOn();
bool KeyboardCuesShown();

// The work area (WorkArea) or the whole screen.
TRect DesktopArea(bool WorkArea);
bool HasSeveralMonitors();
// The work area or whole area of the monitor nearest to the rectangle or point.
TRect MonitorAreaOfRect(const TRect& Rect, bool WorkArea);
TRect MonitorAreaOfPoint(TPoint Point, bool WorkArea);

// Asks that Wnd be told by WM_MOUSELEAVE when the pointer leaves it (Flags: TME_LEAVE, or with
// TME_CANCEL to stop asking); false when the request is refused. Tracking is part of the
// platform, so there is nothing to bind before.
bool RequestMouseTracking(HWND Wnd, DWORD Flags);

// A copy of the DC's font turned to run top to bottom; the caller deletes it.
HFONT CreateVerticalFont(HDC DC);
// Draws Text top to bottom centred in Rect, underlining its accelerator character unless Flags
// hold DT_HIDEPREFIX.
void DrawVerticalCaption(HDC DC, const QString& Text, const TRect& Rect, UINT Flags);

// Whether the user has a sound set for the named system event ("MenuCommand", "MenuPopup").
bool SystemSoundConfigured(const QString& EventName);
