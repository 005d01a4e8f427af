/*
 * Compares key values and converts them to text without letting the exceptions of Variant out, and
 * tells whether two presses make a double click.
 */
#include "editors/key_values.h"

#include "platform/winapi/system_colors.h"

#include <cstdlib>
#include <exception>

namespace {

bool ArraysEqual(const Variant& V1, const Variant& V2)
{
    int low = V1.LowBound();
    int high = V1.HighBound();
    // The bounds must match, not just the lengths: 0 to 1 differs from 1 to 2. Two arrays without
    // elements are not equal either.
    if (low != V2.LowBound() || high != V2.HighBound() || high < low)
        return false;
    for (int i = low; i <= high; ++i)
        if (!(V1.Element(i) == V2.Element(i)))
            return false;
    return true;
}

} // namespace

bool VariantsEqualEh(const Variant& V1, const Variant& V2)
{
    if (V1.IsArray() != V2.IsArray())
        return false;
    // The comparison raises for values it cannot compare; those are not equal keys.
    try {
        if (V1.IsArray())
            return ArraysEqual(V1, V2);
        // Settled before the general comparison, so that Unassigned matches nothing but
        // Unassigned.
        if (V1.IsEmpty() || V2.IsEmpty())
            return V1.IsEmpty() && V2.IsEmpty();
        return V1 == V2;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsDoubleClickAt(TPoint FirstPos, TPoint SecondPos, int Interval)
{
    // The limits are inclusive and each axis is tested alone: with a system width of 4, presses 4
    // pixels apart still pass and 5 do not.
    return Interval <= int(GetDoubleClickTime()) &&
           std::abs(FirstPos.x - SecondPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
           std::abs(FirstPos.y - SecondPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

QString VariantToTextEh(const Variant& Value)
{
    if (Value.IsNull() || Value.IsEmpty() || Value.IsArray())
        return QString();
    try {
        return Value.AsString();
    } catch (const std::exception&) {
        return QString();
    }
}
