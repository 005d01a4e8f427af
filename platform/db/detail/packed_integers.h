#pragma once
// TPackedIntegers: a growing array of integers, each kept in the fewest bytes (1, 2, 4 or 8) that
// hold every value stored so far. A value too wide for the present width widens the whole array
// once; it never narrows again until cleared. Signed arrays hold numbers, unsigned ones codes.
// The bytes grow by reallocation, which moves the pages of a large array instead of copying them,
// and the room not used yet is never touched: a column of a million rows never holds two copies.
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

class TPackedIntegers {
public:
    explicit TPackedIntegers(bool Signed = false) : FSigned(Signed) {}
    ~TPackedIntegers() { std::free(FBytes); }
    TPackedIntegers(TPackedIntegers&& Other) noexcept { Swap(Other); }
    TPackedIntegers& operator=(TPackedIntegers&& Other) noexcept
    {
        TPackedIntegers gone(std::move(Other));
        Swap(gone);
        return *this;
    }
    TPackedIntegers(const TPackedIntegers&) = delete;
    TPackedIntegers& operator=(const TPackedIntegers&) = delete;

    int Size() const { return FSize; }
    // Bytes a value takes now.
    int Width() const { return FWidth; }

    qint64 Get(int Index) const
    {
        const uint8_t* at = FBytes + size_t(Index) * FWidth;
        switch (FWidth) {
        case 1:
            return FSigned ? qint64(int8_t(*at)) : qint64(*at);
        case 2:
            return FSigned ? qint64(Load<int16_t>(at)) : qint64(Load<uint16_t>(at));
        case 4:
            return FSigned ? qint64(Load<int32_t>(at)) : qint64(Load<uint32_t>(at));
        default:
            return Load<qint64>(at);
        }
    }

    void Set(int Index, qint64 Value)
    {
        Fit(Value);
        Store(FBytes + size_t(Index) * FWidth, Value);
    }

    void Append(qint64 Value)
    {
        Fit(Value);
        if (size_t(FSize + 1) * FWidth > FCapacity)
            Reserve(size_t(FSize + 1) * FWidth + FCapacity / 2);
        Store(FBytes + size_t(FSize) * FWidth, Value);
        ++FSize;
    }

    // Empties the array and sets its kind of values.
    void Reset(bool Signed)
    {
        TPackedIntegers empty(Signed);
        Swap(empty);
    }

    // Bytes a value needs in an array of this kind.
    int WidthOf(qint64 Value) const
    {
        if (FSigned ? Value == qint64(int8_t(Value)) : quint64(Value) <= 0xFF)
            return 1;
        if (FSigned ? Value == qint64(int16_t(Value)) : quint64(Value) <= 0xFFFF)
            return 2;
        if (FSigned ? Value == qint64(int32_t(Value)) : quint64(Value) <= 0xFFFFFFFF)
            return 4;
        return 8;
    }

private:
    template <class T> static T Load(const uint8_t* At)
    {
        T value;
        std::memcpy(&value, At, sizeof value);
        return value;
    }

    void Store(uint8_t* At, qint64 Value) const
    {
        switch (FWidth) {
        case 1:
            *At = uint8_t(Value);
            break;
        case 2: {
            const uint16_t narrow = uint16_t(Value);
            std::memcpy(At, &narrow, 2);
            break;
        }
        case 4: {
            const uint32_t narrow = uint32_t(Value);
            std::memcpy(At, &narrow, 4);
            break;
        }
        default:
            std::memcpy(At, &Value, 8);
            break;
        }
    }

    void Swap(TPackedIntegers& Other) noexcept
    {
        std::swap(FBytes, Other.FBytes);
        std::swap(FCapacity, Other.FCapacity);
        std::swap(FSize, Other.FSize);
        std::swap(FWidth, Other.FWidth);
        std::swap(FSigned, Other.FSigned);
    }

    void Reserve(size_t Bytes)
    {
        void* bytes = std::realloc(FBytes, Bytes);
        if (!bytes)
            throw std::bad_alloc();
        FBytes = static_cast<uint8_t*>(bytes);
        FCapacity = Bytes;
    }

    void Fit(qint64 Value)
    {
        if (FWidth == 8 || (FSigned ? Value == (Value << (64 - 8 * FWidth)) >> (64 - 8 * FWidth)
                                    : quint64(Value) >> (8 * FWidth) == 0))
            return;
        const int width = WidthOf(Value);
        // From the last value back, each moves to a place beyond the ones still to be read.
        const int narrow = FWidth;
        if (size_t(FSize) * width > FCapacity)
            Reserve(size_t(FSize) * width);
        for (int i = FSize - 1; i >= 0; --i) {
            FWidth = narrow;
            const qint64 value = Get(i);
            FWidth = width;
            Store(FBytes + size_t(i) * width, value);
        }
        FWidth = width;
    }

    uint8_t* FBytes = nullptr;
    size_t FCapacity = 0;
    int FSize = 0;
    int FWidth = 1;
    bool FSigned = false;
};
