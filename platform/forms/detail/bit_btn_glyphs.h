#pragma once
// The pictures a TBitBtn of a standard kind shows when it has no glyph of its own.
#include "platform/forms/buttons.h"

// Draws the picture of Kind into Target (18 x 18 pixels on an olive background, which the button
// treats as transparent); bkCustom leaves Target empty.
void DrawKindGlyph(TBitBtnKind Kind, TBitmap* Target);
