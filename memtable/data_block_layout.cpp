/*
 * Packs the values of one record into a single block of bytes: presence bits first, then the
 * inline values, then an array of Variants for boxed values and an array of QByteArrays for blobs.
 * Build works out the offsets from the field definitions, and the accessors pick a value's
 * representation by its slot's kind. The block itself holds no description, so it must be used
 * with the layout it was initialized with. InitBlock comes before any read or write, and
 * DestroyBlock before the memory is given up or the layout rebuilt.
 */
#include "memtable/data_block_layout.h"

#include "platform/db/field_defs.h"
#include "platform/rtl/collation.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// Longer texts and byte strings are boxed rather than reserving their full size in every record.
constexpr int MaxInlineSize = 4096;
// An inline text or byte string starts with its length: one byte when its size allows, else two.
int LengthWidth(int Size)
{
    // Size 255 still takes one byte and 256 takes two; inline sizes end at 4096, well within two
    // bytes.
    return Size <= 0xFF ? 1 : 2;
}

int AlignUp(int Offset, size_t Alignment)
{
    // Rounds up to a multiple of Alignment: offset 5 with alignment 8 gives 12 / 8 * 8 = 8, and 8
    // stays 8.
    return int((size_t(Offset) + Alignment - 1) / Alignment * Alignment);
}

template <class T> int Sign(T A, T B)
{
    // Comparing instead of subtracting avoids overflow for integers far apart.
    return (A > B) - (A < B);
}

bool IsTextType(TFieldType Type)
{
    return Type == ftString || Type == ftFixedChar || Type == ftWideString || Type == ftGuid;
}

bool IsBytesType(TFieldType Type)
{
    return Type == ftBytes || Type == ftVarBytes;
}

std::byte PresenceBit(int Index)
{
    // Field 10 has bit 2 of byte 1, the mask 4; callers pick the byte with Index / 8.
    return std::byte(1u << (Index % 8));
}
} // namespace

bool IsSupportedType(TFieldType Type)
{
    // The range test depends on the order of the TFieldType values, so a type placed between these
    // two counts as supported.
    return (Type >= ftString && Type <= ftTypedBinary) || Type == ftFixedChar ||
           Type == ftWideString || Type == ftLargeint || Type == ftADT || Type == ftOraBlob ||
           Type == ftOraClob || Type == ftVariant || Type == ftGuid;
}

bool IsStoredType(TFieldType Type)
{
    // Blobs get no slot; they live in the QByteArray array and are reached through BlobValue by
    // their own index.
    return IsSupportedType(Type) && !IsBlobType(Type);
}

TDataBlockLayout::TSlot TDataBlockLayout::SlotFor(TFieldType Type, int Size)
{
    TSlot slot;
    slot.DataType = Type;
    // A GUID as text needs 38 characters: 32 digits, 4 hyphens and 2 braces.
    slot.Size = Type == ftGuid ? std::max(Size, 38) : Size;
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        slot.Kind = TSlotKind::Int32;
        break;
    case ftLargeint:
        slot.Kind = TSlotKind::Int64;
        break;
    case ftFloat:
    case ftCurrency:
        slot.Kind = TSlotKind::Double;
        break;
    case ftDate:
    case ftTime:
    case ftDateTime:
        slot.Kind = TSlotKind::DateTime;
        break;
    case ftBCD:
        slot.Kind = TSlotKind::Currency;
        break;
    case ftBoolean:
        slot.Kind = TSlotKind::Boolean;
        break;
    case ftADT:
        // A Flag has no value bytes; its presence bit is all that is kept.
        slot.Kind = TSlotKind::Flag;
        break;
    case ftVariant:
        slot.Kind = TSlotKind::Boxed;
        break;
    default:
        if (IsTextType(Type) || IsBytesType(Type)) {
            // A size of 20 is stored inline, while a size of 0, which sets no limit, or of 5000
            // goes to a box.
            bool inlined = slot.Size > 0 && slot.Size <= MaxInlineSize;
            slot.Kind = !inlined ? TSlotKind::Boxed
                                 : (IsTextType(Type) ? TSlotKind::Text : TSlotKind::Bytes);
        }
        break;
    }
    return slot;
}

int TDataBlockLayout::ValueWidth(const TSlot& Slot)
{
    switch (Slot.Kind) {
    case TSlotKind::Int32:
        return 4;
    case TSlotKind::Boolean:
        return 1;
    case TSlotKind::Int64:
    case TSlotKind::Double:
    case TSlotKind::DateTime:
    case TSlotKind::Currency:
        return 8;
    case TSlotKind::Text:
        // Size counts characters of two bytes each: size 20 takes 1 + 40 = 41 bytes, size 300
        // takes 2 + 600 = 602.
        return LengthWidth(Slot.Size) + 2 * Slot.Size;
    case TSlotKind::Bytes:
        return LengthWidth(Slot.Size) + Slot.Size;
    default:
        // Boxed values and flags take no room among the packed values, and Write relies on this
        // zero when it clears a slot.
        return 0;
    }
}

void TDataBlockLayout::Build(TFieldDefList* Defs, int BlobCount)
{
    // The offsets and FBoxCount are accumulated below, so a second Build has to start from zero.
    Clear();
    FSlots.reserve(Defs->Count());
    for (int i = 0; i < Defs->Count(); ++i) {
        TFieldDef* def = Defs->FieldDefs(i);
        // A type that isn't stored still gets an empty slot, which keeps slot indexes equal to
        // field definition indexes.
        FSlots.push_back(IsStoredType(def->GetDataType())
                             ? SlotFor(def->GetDataType(), def->GetSize())
                             : TSlot());
    }
    // Values are packed after the bits and read by copying, so they need no alignment; only the
    // characters of a text are read in place (the storage starts on an 8-byte boundary).
    FBlockSize = (SlotCount() + 7) / 8;
    for (TSlot& slot : FSlots) {
        if (slot.Kind == TSlotKind::Boxed) {
            // For a boxed slot Offset is an index into the Variant array, not a byte offset.
            slot.Offset = FBoxCount++;
        } else if (ValueWidth(slot) > 0) {
            // The characters, not the length before them, must land on an even offset. For an
            // integer and a text of size 20, the bits take byte 0 and the integer bytes 1 to 4;
            // the text's length goes to 5 and its characters start at 6, so the block ends at 46.
            if (slot.Kind == TSlotKind::Text) {
                const int length = LengthWidth(slot.Size);
                FBlockSize = AlignUp(FBlockSize + length, alignof(QChar)) - length;
            }
            slot.Offset = FBlockSize;
            FBlockSize += ValueWidth(slot);
        }
    }
    FBoxesOffset = AlignUp(FBlockSize, alignof(Variant));
    FBlobCount = BlobCount;
    FBlobsOffset = AlignUp(FBoxesOffset + FBoxCount * int(sizeof(Variant)), alignof(QByteArray));
    // With neither boxes nor blobs the storage ends with the packed values, without the padding
    // before the arrays.
    FStorageSize = FBoxCount + FBlobCount > 0 ? FBlobsOffset + FBlobCount * int(sizeof(QByteArray))
                                              : FBlockSize;
}

void TDataBlockLayout::Clear()
{
    FSlots.clear();
    FBlockSize = 0;
    FBoxCount = 0;
    FBoxesOffset = 0;
    FBlobCount = 0;
    FBlobsOffset = 0;
    FStorageSize = 0;
}

bool TDataBlockLayout::HasSlot(int Index) const
{
    return Index >= 0 && Index < SlotCount() && FSlots[Index].Kind != TSlotKind::None;
}

void TDataBlockLayout::InitBlock(TDataBlock Block) const
{
    // Expects raw memory of FStorageSize bytes. Zeroing clears the presence bits, so a new record
    // has no values; the Variants and byte arrays are then constructed in place. On a block
    // already in use this would overwrite live objects without destroying them.
    std::memset(Block.Bytes, 0, FBlockSize);
    std::uninitialized_default_construct_n(Boxes(Block), FBoxCount);
    std::uninitialized_default_construct_n(Blobs(Block), FBlobCount);
}

void TDataBlockLayout::DestroyBlock(TDataBlock Block) const
{
    // Ends the lives of the boxed values and blobs only; the bytes stay with whoever allocated
    // them.
    std::destroy_n(Boxes(Block), FBoxCount);
    std::destroy_n(Blobs(Block), FBlobCount);
}

Variant* TDataBlockLayout::Boxes(TDataBlock Block) const
{
    return reinterpret_cast<Variant*>(Block.Bytes + FBoxesOffset);
}

QByteArray* TDataBlockLayout::Blobs(TDataBlock Block) const
{
    return reinterpret_cast<QByteArray*>(Block.Bytes + FBlobsOffset);
}

QByteArray& TDataBlockLayout::BlobValue(TDataBlock Block, int Index) const
{
    return Blobs(Block)[Index];
}

template <class T> T TDataBlockLayout::Raw(TDataBlock Block, const TSlot& Slot)
{
    T value;
    // T must have the width ValueWidth reserved for the slot's kind, as nothing here checks it.
    std::memcpy(&value, Block.Bytes + Slot.Offset, sizeof(T));
    return value;
}

template <class T> void TDataBlockLayout::SetRaw(TDataBlock Block, const TSlot& Slot, T Value)
{
    std::memcpy(Block.Bytes + Slot.Offset, &Value, sizeof(T));
}

int TDataBlockLayout::InlineLength(TDataBlock Block, const TSlot& Slot)
{
    return LengthWidth(Slot.Size) == 1 ? Raw<uint8_t>(Block, Slot) : Raw<uint16_t>(Block, Slot);
}

void TDataBlockLayout::SetInlineLength(TDataBlock Block, const TSlot& Slot, int Length)
{
    if (LengthWidth(Slot.Size) == 1)
        SetRaw<uint8_t>(Block, Slot, uint8_t(Length));
    else
        SetRaw<uint16_t>(Block, Slot, uint16_t(Length));
}

std::byte* TDataBlockLayout::InlineData(TDataBlock Block, const TSlot& Slot)
{
    return Block.Bytes + Slot.Offset + LengthWidth(Slot.Size);
}

// An inline text is returned as a view of the block's own characters, valid only while the block
// stays in place and unchanged. Read makes a copy for that reason; Compare uses the view at once.
QString TDataBlockLayout::TextOf(TDataBlock Block, const TSlot& Slot) const
{
    if (Slot.Kind == TSlotKind::Boxed)
        return Boxes(Block)[Slot.Offset].AsString();
    const auto* chars = reinterpret_cast<const QChar*>(InlineData(Block, Slot));
    return QString::fromRawData(chars, InlineLength(Block, Slot));
}

bool TDataBlockLayout::HasValue(TDataBlock Block, int Index) const
{
    // HasSlot comes first because an index out of range would read a byte outside the presence
    // bits.
    return HasSlot(Index) && (Block.Bytes[Index / 8] & PresenceBit(Index)) != std::byte{0};
}

// Brings a value to the type and length its field can hold. A text 'ABCDEFG' for size 5 becomes
// 'ABCDE'; a size of 0 cuts nothing.
Variant TDataBlockLayout::Normalize(int Index, const Variant& Value) const
{
    const TSlot& slot = FSlots.at(Index);
    if (VarIsClear(Value) || slot.Kind == TSlotKind::None)
        return Variant();
    if (IsTextType(slot.DataType)) {
        QString text = Value.AsString();
        if (slot.Size > 0)
            text.truncate(slot.Size);
        // An empty text is no value.
        return text.isEmpty() ? Variant() : Variant(text);
    }
    if (IsBytesType(slot.DataType)) {
        QByteArray bytes = Value.AsByteArray();
        if (slot.Size > 0)
            bytes.truncate(slot.Size);
        // ftBytes has a fixed length, so two bytes for size 4 are filled up with two zero bytes;
        // ftVarBytes keeps the shorter length.
        if (slot.DataType == ftBytes)
            bytes.resize(slot.Size, '\0');
        return Variant(bytes);
    }
    switch (slot.Kind) {
    case TSlotKind::Flag:
        return Variant(true);
    case TSlotKind::Int32:
        return Variant(Value.AsInteger());
    case TSlotKind::Int64:
        return Variant(Value.AsInt64());
    case TSlotKind::Double:
        return Variant(Value.AsDouble());
    case TSlotKind::DateTime:
        return Variant::FromDateTime(Value.AsDateTime());
    case TSlotKind::Currency:
        return Variant(Value.AsCurrency());
    case TSlotKind::Boolean:
        return Variant(Value.AsBoolean());
    default:
        return Value;
    }
}

Variant TDataBlockLayout::Read(TDataBlock Block, int Index) const
{
    if (!HasValue(Block, Index))
        return Variant();
    const TSlot& slot = FSlots[Index];
    switch (slot.Kind) {
    case TSlotKind::Flag:
        return Variant(true);
    case TSlotKind::Int32:
        return Variant(int(Raw<int32_t>(Block, slot)));
    case TSlotKind::Int64:
        return Variant(qint64(Raw<int64_t>(Block, slot)));
    case TSlotKind::Double:
        return Variant(Raw<double>(Block, slot));
    case TSlotKind::DateTime:
        return Variant::FromDateTime(Raw<double>(Block, slot));
    case TSlotKind::Currency:
        return Variant(Currency{Raw<int64_t>(Block, slot)});
    case TSlotKind::Boolean:
        return Variant(Raw<bool>(Block, slot));
    case TSlotKind::Text: {
        // A real copy: the block's characters may change while the value lives on.
        QString text = TextOf(Block, slot);
        return Variant(QString(text.constData(), text.size()));
    }
    case TSlotKind::Bytes: {
        const auto* bytes = reinterpret_cast<const char*>(InlineData(Block, slot));
        return Variant(QByteArray(bytes, InlineLength(Block, slot)));
    }
    case TSlotKind::Boxed:
        return Boxes(Block)[slot.Offset];
    case TSlotKind::None:
        break;
    }
    return Variant();
}

void TDataBlockLayout::Write(TDataBlock Block, int Index, const Variant& Value) const
{
    if (!HasSlot(Index))
        return;
    const TSlot& slot = FSlots[Index];
    bool present = !VarIsClear(Value);
    std::byte& bits = Block.Bytes[Index / 8];
    bits = present ? bits | PresenceBit(Index) : bits & ~PresenceBit(Index);
    // The old value is wiped even when a new one follows, so a shorter text leaves no remains of a
    // longer one. For a boxed slot the width is 0 and nothing is written here, which matters
    // because its Offset is no byte position.
    std::memset(Block.Bytes + slot.Offset, 0, ValueWidth(slot));
    // Assigning an empty Variant when there is no value lets go of the old boxed content.
    if (slot.Kind == TSlotKind::Boxed)
        Boxes(Block)[slot.Offset] = present ? Value : Variant();
    if (!present)
        return;
    switch (slot.Kind) {
    case TSlotKind::Int32:
        SetRaw<int32_t>(Block, slot, Value.AsInteger());
        break;
    case TSlotKind::Int64:
        SetRaw<int64_t>(Block, slot, Value.AsInt64());
        break;
    case TSlotKind::Double:
        SetRaw<double>(Block, slot, Value.AsDouble());
        break;
    case TSlotKind::DateTime:
        SetRaw<double>(Block, slot, Value.AsDateTime());
        break;
    case TSlotKind::Currency:
        SetRaw<int64_t>(Block, slot, Value.AsCurrency().Value);
        break;
    case TSlotKind::Boolean:
        SetRaw<bool>(Block, slot, Value.AsBoolean());
        break;
    case TSlotKind::Text: {
        // Cutting to the slot's size keeps the copy from running into the next slot, whether or
        // not the value went through Normalize.
        QString text = Value.AsString().left(slot.Size);
        SetInlineLength(Block, slot, int(text.size()));
        std::memcpy(InlineData(Block, slot), text.constData(), 2 * text.size());
        break;
    }
    case TSlotKind::Bytes: {
        QByteArray bytes = Value.AsByteArray().left(slot.Size);
        SetInlineLength(Block, slot, int(bytes.size()));
        std::memcpy(InlineData(Block, slot), bytes.constData(), bytes.size());
        break;
    }
    default:
        break;
    }
}

// Returns -1, 0 or 1 for the fixed-size kinds and does not look at the presence bits. An absent
// integer compares as 0, because its bytes are zeroed, so a caller that must tell the two apart
// has to ask HasValue.
int TDataBlockLayout::Compare(TDataBlock A, TDataBlock B, int Index, bool CaseInsensitive) const
{
    const TSlot& slot = FSlots.at(Index);
    if (IsTextType(slot.DataType)) {
        QString a = TextOf(A, slot);
        QString b = TextOf(B, slot);
        // GUIDs ignore case in either mode, since their hexadecimal digits mean the same in both.
        return CaseInsensitive || slot.DataType == ftGuid ? AnsiCompareText(a, b)
                                                          : AnsiCompareStr(a, b);
    }
    switch (slot.Kind) {
    case TSlotKind::Int32:
        return Sign(Raw<int32_t>(A, slot), Raw<int32_t>(B, slot));
    case TSlotKind::Int64:
        return Sign(Raw<int64_t>(A, slot), Raw<int64_t>(B, slot));
    case TSlotKind::Double:
    case TSlotKind::DateTime:
        return Sign(Raw<double>(A, slot), Raw<double>(B, slot));
    case TSlotKind::Boolean:
        return Sign(Raw<bool>(A, slot), Raw<bool>(B, slot));
    default:
        return 0;
    }
}

// Tells whether a double can stand in for the field's value when ordering. Int64 is left out
// because a double holds whole numbers exactly only up to 2^53: 9007199254740993 would become
// equal to 9007199254740992.
bool TDataBlockLayout::HasOrderKey(int Index) const
{
    if (!HasSlot(Index) || IsTextType(FSlots[Index].DataType))
        return false;
    switch (FSlots[Index].Kind) {
    case TSlotKind::Int32:
    case TSlotKind::Double:
    case TSlotKind::DateTime:
    case TSlotKind::Boolean:
        return true;
    default:
        return false;
    }
}

// Call it only where HasOrderKey is true: the default branch reads eight bytes as a double
// whatever the kind. False gives 0 and true gives 1, the same order as in Compare, and an absent
// value gives 0 as well.
double TDataBlockLayout::OrderKey(TDataBlock Block, int Index) const
{
    const TSlot& slot = FSlots[Index];
    switch (slot.Kind) {
    case TSlotKind::Int32:
        return Raw<int32_t>(Block, slot);
    case TSlotKind::Boolean:
        return Raw<bool>(Block, slot);
    default:
        return Raw<double>(Block, slot);
    }
}
