#pragma once
// Key state and key messages. GetKeyState answers from the input messages taken from the queue
// so far (the state "as of the message being handled"); GetAsyncKeyState from the input as it
// arrived. Virtual keys follow the US key positions, so Ctrl+letter works on any layout.
#include "platform/winapi/messages.h"

#include <QString>

class QKeyEvent;

using SHORT = int16_t;

// High bit (negative) while the key is down; low bit toggled by each press (Caps Lock...).
SHORT GetKeyState(int VirtKey);
SHORT GetAsyncKeyState(int VirtKey);

// The virtual key of a Qt key: special keys by table, Latin letters and digits by themselves,
// anything else (a Cyrillic letter...) by the position of its native scan code on a US keyboard;
// 0 when unknown.
WORD VirtualKeyFromQt(int QtKey, quint32 NativeScanCode);
// The character(s) a key makes with the current Shift, Ctrl and Caps Lock state, on a US layout
// (used when a key message carries no Qt text, as one posted by code).
QString TextFromVirtualKey(WORD VirtKey);
// WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/WM_SYSKEYUP with Alt or F10) for a Qt key event, with the
// classic key data in lParam and a clone of the event kept.
MSG MakeKeyMessage(HWND Wnd, const QKeyEvent& Event);
// The MK_ flags of a mouse message for the buttons held and the modifiers of a Qt mouse event.
WPARAM MouseKeysFromQt(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers);

namespace detail {
// Brings GetKeyState up to date with a message leaving the queue.
void RecordInput(const MSG& Message);
// Brings GetAsyncKeyState up to date with input entering the queue.
void RecordAsyncInput(const MSG& Message);
} // namespace detail
