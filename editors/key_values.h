#pragma once
// Key values of lookup editors and combo boxes: one Variant, or a Variant array when the key is
// made of several fields. VariantsEqualEh is the equality test for them; IsDoubleClickAt tells a
// press in an in-place editor that follows a press on the grid apart from two single clicks.
#include "platform/rtl/variant.h"
#include "platform/winapi/types.h"

// Two Unassigned values are equal, Null equals only Null, arrays compare element by element over
// the same bounds. A comparison that cannot be made (an array against a scalar, arrays of other
// shapes, values that do not convert) answers false. Never raises.
bool VariantsEqualEh(const Variant& V1, const Variant& V2);

// Interval in milliseconds between the two presses.
bool IsDoubleClickAt(TPoint FirstPos, TPoint SecondPos, int Interval);

// The text form of a key or value: empty for Null, arrays and values without a text form.
QString VariantToTextEh(const Variant& Value);
