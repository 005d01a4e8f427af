#include "memtable/data_block_layout.h"

#include "platform/db/field_defs.h"
#include "platform/rtl/collation.h"

#include <algorithm>
#include <cstring>

namespace {
// Longer texts and byte strings are boxed rather than reserving their full size in every record.
constexpr int MaxInlineSize = 4096;

template <class T> int Sign(T A, T B)
{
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
} // namespace

bool IsSupportedType(TFieldType Type)
{
    return (Type >= ftString && Type <= ftTypedBinary) || Type == ftFixedChar ||
           Type == ftWideString || Type == ftLargeint || Type == ftADT || Type == ftOraBlob ||
           Type == ftOraClob || Type == ftVariant || Type == ftGuid;
}

bool IsStoredType(TFieldType Type)
{
    return IsSupportedType(Type) && !IsBlobType(Type);
}

TDataBlockLayout::TSlot TDataBlockLayout::SlotFor(TFieldType Type, int Size)
{
    TSlot slot;
    slot.DataType = Type;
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
        slot.Kind = TSlotKind::Flag;
        break;
    case ftVariant:
        slot.Kind = TSlotKind::Boxed;
        break;
    default:
        if (IsTextType(Type) || IsBytesType(Type)) {
            bool inlined = slot.Size > 0 && slot.Size <= MaxInlineSize;
            slot.Kind = !inlined ? TSlotKind::Boxed
                                 : (IsTextType(Type) ? TSlotKind::Text : TSlotKind::Bytes);
        }
        break;
    }
    return slot;
}

int TDataBlockLayout::Alignment(TSlotKind Kind)
{
    switch (Kind) {
    case TSlotKind::Int64:
    case TSlotKind::Double:
    case TSlotKind::DateTime:
    case TSlotKind::Currency:
        return 8;
    case TSlotKind::Boolean:
        return 1;
    default:
        // Texts and byte strings start with their 32-bit length.
        return 4;
    }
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
        return 4 + 2 * Slot.Size;
    case TSlotKind::Bytes:
        return 4 + Slot.Size;
    default:
        return 0;
    }
}

void TDataBlockLayout::Build(TFieldDefList* Defs)
{
    Clear();
    FSlots.reserve(Defs->Count());
    for (int i = 0; i < Defs->Count(); ++i) {
        TFieldDef* def = Defs->FieldDefs(i);
        FSlots.push_back(IsStoredType(def->GetDataType())
                             ? SlotFor(def->GetDataType(), def->GetSize())
                             : TSlot());
    }
    // Values follow the flags, widest first, so that each lies on its natural alignment.
    FBlockSize = int(FSlots.size());
    for (int alignment : {8, 4, 1}) {
        for (TSlot& slot : FSlots) {
            int width = ValueWidth(slot);
            if (width == 0 || Alignment(slot.Kind) != alignment)
                continue;
            FBlockSize = (FBlockSize + alignment - 1) / alignment * alignment;
            slot.Offset = FBlockSize;
            FBlockSize += width;
        }
    }
    for (TSlot& slot : FSlots)
        if (slot.Kind == TSlotKind::Boxed)
            slot.Offset = FBoxCount++;
}

void TDataBlockLayout::Clear()
{
    FSlots.clear();
    FBlockSize = 0;
    FBoxCount = 0;
}

bool TDataBlockLayout::HasSlot(int Index) const
{
    return Index >= 0 && Index < SlotCount() && FSlots[Index].Kind != TSlotKind::None;
}

TDataBlock TDataBlockLayout::NewBlock() const
{
    TDataBlock block;
    block.Bytes = std::make_unique<std::byte[]>(std::max(FBlockSize, 1));
    if (FBoxCount > 0)
        block.Boxes = std::make_unique<Variant[]>(FBoxCount);
    return block;
}

void TDataBlockLayout::CopyBlock(const TDataBlock& Source, TDataBlock& Dest) const
{
    std::memcpy(Dest.Bytes.get(), Source.Bytes.get(), FBlockSize);
    std::copy(Source.Boxes.get(), Source.Boxes.get() + FBoxCount, Dest.Boxes.get());
}

template <class T> T TDataBlockLayout::Raw(const TDataBlock& Block, const TSlot& Slot) const
{
    T value;
    std::memcpy(&value, Block.Bytes.get() + Slot.Offset, sizeof(T));
    return value;
}

template <class T>
void TDataBlockLayout::SetRaw(TDataBlock& Block, const TSlot& Slot, T Value) const
{
    std::memcpy(Block.Bytes.get() + Slot.Offset, &Value, sizeof(T));
}

QString TDataBlockLayout::TextOf(const TDataBlock& Block, const TSlot& Slot) const
{
    if (Slot.Kind == TSlotKind::Boxed)
        return Block.Boxes[Slot.Offset].AsString();
    const auto* chars = reinterpret_cast<const QChar*>(Block.Bytes.get() + Slot.Offset + 4);
    return QString::fromRawData(chars, Raw<int32_t>(Block, Slot));
}

bool TDataBlockLayout::HasValue(const TDataBlock& Block, int Index) const
{
    return HasSlot(Index) && Block.Bytes[Index] != std::byte{0};
}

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

Variant TDataBlockLayout::Read(const TDataBlock& Block, int Index) const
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
        const auto* bytes = reinterpret_cast<const char*>(Block.Bytes.get() + slot.Offset + 4);
        return Variant(QByteArray(bytes, Raw<int32_t>(Block, slot)));
    }
    case TSlotKind::Boxed:
        return Block.Boxes[slot.Offset];
    case TSlotKind::None:
        break;
    }
    return Variant();
}

void TDataBlockLayout::Write(TDataBlock& Block, int Index, const Variant& Value) const
{
    if (!HasSlot(Index))
        return;
    const TSlot& slot = FSlots[Index];
    bool present = !VarIsClear(Value);
    Block.Bytes[Index] = std::byte{present};
    std::memset(Block.Bytes.get() + slot.Offset, 0, ValueWidth(slot));
    if (slot.Kind == TSlotKind::Boxed)
        Block.Boxes[slot.Offset] = present ? Value : Variant();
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
        QString text = Value.AsString().left(slot.Size);
        SetRaw<int32_t>(Block, slot, int32_t(text.size()));
        std::memcpy(Block.Bytes.get() + slot.Offset + 4, text.constData(), 2 * text.size());
        break;
    }
    case TSlotKind::Bytes: {
        QByteArray bytes = Value.AsByteArray().left(slot.Size);
        SetRaw<int32_t>(Block, slot, int32_t(bytes.size()));
        std::memcpy(Block.Bytes.get() + slot.Offset + 4, bytes.constData(), bytes.size());
        break;
    }
    default:
        break;
    }
}

int TDataBlockLayout::Compare(const TDataBlock& A, const TDataBlock& B, int Index,
                              bool CaseInsensitive) const
{
    const TSlot& slot = FSlots.at(Index);
    if (IsTextType(slot.DataType)) {
        QString a = TextOf(A, slot);
        QString b = TextOf(B, slot);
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

double TDataBlockLayout::OrderKey(const TDataBlock& Block, int Index) const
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
