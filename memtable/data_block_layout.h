#pragma once
// How one record's stored field values lie in its data block. Every entry of the dataset's flat
// definition list gets a slot: a presence flag (one byte at the start of the block) and, for the
// stored types, a value of fixed width after the flags, naturally aligned. Texts keep their
// characters inline (UTF-16, a length before them) so a record needs no allocation per value;
// values of no fixed width (variants, texts of unbounded size) are boxed: the slot names a Variant
// beside the block. Blob types have no slot: their bytes are kept as byte strings of their own.
#include "platform/db/db_types.h"

#include <cstddef>
#include <memory>
#include <vector>

class TFieldDefList;

// Types the in-memory dataset accepts, and those among them that have a value slot.
bool IsSupportedType(TFieldType Type);
bool IsStoredType(TFieldType Type);

// One record's stored values: the block and the boxed values beside it.
struct TDataBlock {
    std::unique_ptr<std::byte[]> Bytes;
    std::unique_ptr<Variant[]> Boxes;
};

class TDataBlockLayout {
public:
    // Lays out a slot for every definition of Defs.
    void Build(TFieldDefList* Defs);
    void Clear();

    int SlotCount() const { return int(FSlots.size()); }
    // Whether the definition at Index has a value slot.
    bool HasSlot(int Index) const;
    TFieldType SlotType(int Index) const { return FSlots.at(Index).DataType; }
    // Bytes of one data block, flags included.
    int BlockSize() const { return FBlockSize; }

    // A block with no values.
    TDataBlock NewBlock() const;
    void CopyBlock(const TDataBlock& Source, TDataBlock& Dest) const;

    // Converts Value to the slot's kind of value (texts cut to the size, dates as dates...), or
    // Unassigned for no value. Raises EVariantError when Value does not convert.
    Variant Normalize(int Index, const Variant& Value) const;
    // The slot's value; Unassigned when it has none.
    Variant Read(const TDataBlock& Block, int Index) const;
    // Stores a value made by Normalize (Unassigned clears the slot).
    void Write(TDataBlock& Block, int Index, const Variant& Value) const;
    bool HasValue(const TDataBlock& Block, int Index) const;
    // Orders two present values of the slot: <0, 0 or >0. Texts go by the locale's collation;
    // BCD, byte strings, ADT flags and variants all compare equal.
    int Compare(const TDataBlock& A, const TDataBlock& B, int Index, bool CaseInsensitive) const;
    // Whether the slot's values order as plain numbers (32-bit integers, floats, dates,
    // Booleans), and such a value as that number: Compare orders two present values as their
    // keys compare.
    bool HasOrderKey(int Index) const;
    double OrderKey(const TDataBlock& Block, int Index) const;

private:
    enum class TSlotKind {
        None,
        Flag,
        Int32,
        Int64,
        Double,
        DateTime,
        Currency,
        Boolean,
        Text,
        Bytes,
        Boxed
    };
    struct TSlot {
        TFieldType DataType = ftUnknown;
        TSlotKind Kind = TSlotKind::None;
        int Size = 0;   // characters or bytes of texts and byte strings
        int Offset = 0; // of the value, or the box number of a boxed value
    };

    static TSlot SlotFor(TFieldType Type, int Size);
    static int ValueWidth(const TSlot& Slot);
    static int Alignment(TSlotKind Kind);
    // A text slot's characters; inline ones are not copied, so use it before the block changes.
    QString TextOf(const TDataBlock& Block, const TSlot& Slot) const;
    template <class T> T Raw(const TDataBlock& Block, const TSlot& Slot) const;
    template <class T> void SetRaw(TDataBlock& Block, const TSlot& Slot, T Value) const;

    std::vector<TSlot> FSlots;
    int FBlockSize = 0;
    int FBoxCount = 0;
};
