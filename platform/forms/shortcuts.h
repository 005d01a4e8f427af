#pragma once
// Keyboard shortcuts as one 16-bit value: the virtual key in the low byte and the modifiers in
// the high bits, so that a form resource stores them as plain numbers (F5 is 116, Ctrl+C 16451).
#include "platform/forms/control.h"

#include <QString>

using TShortCut = WORD;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(WORD Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift);
// The shortcut of a WM_KEYDOWN/WM_SYSKEYDOWN message: its key with the shift state of its key
// data (Alt) and of the keyboard state (Shift, Ctrl).
TShortCut ShortCutFromMessage(const TMessage& Message);
// "Ctrl+C", "Shift+Ctrl+Del", "F5"; empty for no shortcut or a key without a name.
QString ShortCutToText(TShortCut ShortCut);
// The inverse, whatever the case of the letters; 0 for a text that names no shortcut.
TShortCut TextToShortCut(const QString& Text);
