#pragma once
// How one record's stored values lie in its storage. Every entry of the dataset's flat definition
// list gets a slot: a presence bit (the bits first, eight to a byte) and, for the stored types, a
// value of fixed width packed after the bits. Texts keep their characters inline (UTF-16, their
// length before them) so a record needs no allocation per value; values of no fixed width
// (variants, texts of unbounded size) are boxed: the slot names a Variant after the values. Blob
// types have no slot: their bytes are byte strings after the boxes, one per blob field.
#include "platform/db/db_types.h"

#include <QByteArray>
#include <cstddef>
#include <vector>

class TFieldDefList;

// Types the in-memory dataset accepts, and those among them that have a value slot.
bool IsSupportedType(TFieldType Type);
bool IsStoredType(TFieldType Type);

// One record's storage, owned by the record; the layout says what lies where in it.
struct TDataBlock {
    std::byte* Bytes = nullptr;
};

class TDataBlockLayout {
public:
    // Lays out a slot for every definition of Defs, and BlobCount byte strings.
    void Build(TFieldDefList* Defs, int BlobCount);
    void Clear();

    int SlotCount() const { return int(FSlots.size()); }
    // Whether the definition at Index has a value slot.
    bool HasSlot(int Index) const;
    TFieldType SlotType(int Index) const { return FSlots.at(Index).DataType; }
    // Bytes of one data block: the presence bits and the values.
    int BlockSize() const { return FBlockSize; }
    // Bytes of one record's storage: the block, the boxes and the blob strings.
    int StorageSize() const { return FStorageSize; }

    // Makes Block's storage a record with no values, and takes it down again.
    void InitBlock(TDataBlock Block) const;
    void DestroyBlock(TDataBlock Block) const;
    // The byte string of the blob field with that number.
    QByteArray& BlobValue(TDataBlock Block, int Index) const;

    // Converts Value to the slot's kind of value (texts cut to the size, dates as dates...), or
    // Unassigned for no value. Raises EVariantError when Value does not convert.
    Variant Normalize(int Index, const Variant& Value) const;
    // The slot's value; Unassigned when it has none.
    Variant Read(TDataBlock Block, int Index) const;
    // Stores a value made by Normalize (Unassigned clears the slot).
    void Write(TDataBlock Block, int Index, const Variant& Value) const;
    bool HasValue(TDataBlock Block, int Index) const;
    // Orders two present values of the slot: <0, 0 or >0. Texts go by the locale's collation;
    // BCD, byte strings, ADT flags and variants all compare equal.
    int Compare(TDataBlock A, TDataBlock B, int Index, bool CaseInsensitive) const;
    // Whether the slot's values order as plain numbers (32-bit integers, floats, dates,
    // Booleans), and such a value as that number: Compare orders two present values as their
    // keys compare.
    bool HasOrderKey(int Index) const;
    double OrderKey(TDataBlock Block, int Index) const;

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
    // A text slot's characters; inline ones are not copied, so use it before the block changes.
    QString TextOf(TDataBlock Block, const TSlot& Slot) const;
    // The length and the characters or bytes of an inline text or byte string.
    static int InlineLength(TDataBlock Block, const TSlot& Slot);
    static void SetInlineLength(TDataBlock Block, const TSlot& Slot, int Length);
    static std::byte* InlineData(TDataBlock Block, const TSlot& Slot);
    template <class T> static T Raw(TDataBlock Block, const TSlot& Slot);
    template <class T> static void SetRaw(TDataBlock Block, const TSlot& Slot, T Value);
    Variant* Boxes(TDataBlock Block) const;
    QByteArray* Blobs(TDataBlock Block) const;

    std::vector<TSlot> FSlots;
    int FBlockSize = 0;
    int FBoxCount = 0;
    int FBoxesOffset = 0;
    int FBlobCount = 0;
    int FBlobsOffset = 0;
    int FStorageSize = 0;
};
