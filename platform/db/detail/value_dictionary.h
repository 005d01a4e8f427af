#pragma once
// TValueDictionary: distinct values, each kept once under a number (0, 1, 2... in the order they
// came), found again through an open-addressing hash table of those numbers. Equality is exact:
// texts by their characters, numbers by their bits.
#include <QHash>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

template <class T> class TValueDictionary {
public:
    int Size() const { return int(FValues.size()); }
    const T& At(int Number) const { return FValues[Number]; }

    // The value's number, the value added when it is new.
    int Add(const T& Value)
    {
        // Rows in a row often repeat a value.
        if (FLast >= 0 && FValues[FLast] == Value)
            return FLast;
        FLast = FindOrAdd(Value);
        return FLast;
    }

    void Clear()
    {
        FValues = {};
        FSlots = {};
        FLast = -1;
    }

private:
    int FindOrAdd(const T& Value)
    {
        if (FValues.size() * 2 >= FSlots.size())
            Grow();
        size_t slot = SlotOf(Value);
        while (FSlots[slot] >= 0) {
            if (FValues[FSlots[slot]] == Value)
                return FSlots[slot];
            slot = (slot + 1) & (FSlots.size() - 1);
        }
        FSlots[slot] = int32_t(FValues.size());
        FValues.push_back(Value);
        return FSlots[slot];
    }

    // Every bit of the number reaches the low bits the table uses: the bits of 100.0 and 200.0
    // differ only at the top.
    static size_t HashOf(qint64 Value)
    {
        quint64 bits = quint64(Value);
        bits = (bits ^ (bits >> 33)) * 0xFF51AFD7ED558CCDull;
        bits = (bits ^ (bits >> 33)) * 0xC4CEB9FE1A85EC53ull;
        return size_t(bits ^ (bits >> 33));
    }
    static size_t HashOf(const QString& Value) { return qHash(Value); }

    size_t SlotOf(const T& Value) const { return HashOf(Value) & (FSlots.size() - 1); }

    void Grow()
    {
        FSlots.assign(std::max<size_t>(16, FSlots.size() * 2), -1);
        for (size_t number = 0; number < FValues.size(); ++number) {
            size_t slot = SlotOf(FValues[number]);
            while (FSlots[slot] >= 0)
                slot = (slot + 1) & (FSlots.size() - 1);
            FSlots[slot] = int32_t(number);
        }
    }

    std::vector<T> FValues;
    std::vector<int32_t> FSlots; // a power of two of them, at most half used; -1 free
    int FLast = -1;              // the number Add answered last
};
