/*
 * Packs enumeration values into a 64-bit mask, so membership tests, union, intersection and
 * difference are plain bitwise operations on small values passed by copy.
 */
#pragma once
// A set of the values of an enumeration whose ordinals lie in 0..63, as one bit per value.
#include <QtGlobal>
#include <initializer_list>
#include <type_traits>

template <class E> class TSet {
    static_assert(std::is_enum_v<E>, "TSet holds the values of an enumeration");

public:
    using Element = E;

    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items)
    {
        for (E item : items)
            FMask |= Bit(item);
    }

    // Takes the mask as it is: bits that match no enumerator are kept, and IsEmpty and operator==
    // count them.
    static constexpr TSet FromMask(quint64 mask)
    {
        TSet result;
        result.FMask = mask;
        return result;
    }
    constexpr quint64 Mask() const { return FMask; }

    constexpr bool Contains(E item) const { return (FMask & Bit(item)) != 0; }
    constexpr bool IsEmpty() const { return FMask == 0; }
    constexpr void Include(E item) { FMask |= Bit(item); }
    constexpr void Exclude(E item) { FMask &= ~Bit(item); }

    friend constexpr TSet operator|(TSet a, TSet b) { return FromMask(a.FMask | b.FMask); }
    friend constexpr TSet operator&(TSet a, TSet b) { return FromMask(a.FMask & b.FMask); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromMask(a.FMask & ~b.FMask); }
    friend constexpr bool operator==(TSet a, TSet b) = default;

private:
    // The ordinal is the shift count, so ordinal 3 gives mask 8. The 1 is widened before shifting
    // because an int could not reach ordinals above 31.
    static constexpr quint64 Bit(E item) { return quint64(1) << quint64(item); }
    quint64 FMask = 0;
};
