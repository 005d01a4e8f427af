#include "platform/db/row_store.h"

void TRowStore::Reset(const std::vector<TFieldType>& Types)
{
    FColumns.clear();
    FColumns.resize(Types.size());
    for (size_t i = 0; i < Types.size(); ++i)
        FColumns[i].Kind = KindOf(Types[i]);
    FRowCount = 0;
    FOthers.clear();
}

TRowStore::TKind TRowStore::KindOf(TFieldType Type)
{
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return TKind::Integer;
    case ftFloat:
        return TKind::Float;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return TKind::Date;
    case ftBoolean:
        return TKind::Boolean;
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftMemo:
        return TKind::Text;
    default:
        return TKind::Boxed;
    }
}

bool TRowStore::Fits(TKind Kind, const Variant& Value)
{
    switch (Kind) {
    case TKind::Integer:
        // Integers read back as int when they fit it, else as 64-bit: keep only what does so.
        return Value.VarType() == varInteger ||
               (Value.VarType() == varInt64 && Value.AsInt64() != qint64(int(Value.AsInt64())));
    case TKind::Float:
        return Value.VarType() == varDouble;
    case TKind::Date:
        return Value.VarType() == varDate;
    case TKind::Boolean:
        return Value.VarType() == varBoolean;
    case TKind::Text:
        return Value.VarType() == varString;
    case TKind::Boxed:
        return true;
    }
    return false;
}

int TRowStore::AppendRow()
{
    for (TColumn& column : FColumns) {
        column.States.push_back(csNull);
        switch (column.Kind) {
        case TKind::Text:
            column.Texts.emplace_back();
            break;
        case TKind::Boxed:
            column.Boxes.emplace_back();
            break;
        default:
            column.Numbers.push_back(TNumber{0});
            break;
        }
    }
    return FRowCount++;
}

void TRowStore::Set(int Row, int Column, const Variant& Value)
{
    TColumn& column = FColumns[Column];
    TCellState& state = column.States[Row];
    if (state == csOther)
        FOthers.erase(OtherKey(Row, Column));
    if (Value.IsNull() || Value.IsEmpty()) {
        state = Value.IsNull() ? csNull : csUnassigned;
        return;
    }
    if (!Fits(column.Kind, Value)) {
        state = csOther;
        FOthers[OtherKey(Row, Column)] = Value;
        return;
    }
    state = csValue;
    switch (column.Kind) {
    case TKind::Integer:
        column.Numbers[Row].Integer = Value.AsInt64();
        break;
    case TKind::Boolean:
        column.Numbers[Row].Integer = Value.AsBoolean();
        break;
    case TKind::Float:
    case TKind::Date:
        column.Numbers[Row].Float = Value.AsDouble();
        break;
    case TKind::Text:
        column.Texts[Row] = Value.AsString();
        break;
    case TKind::Boxed:
        column.Boxes[Row] = Value;
        break;
    }
}

Variant TRowStore::Get(int Row, int Column) const
{
    const TColumn& column = FColumns[Column];
    switch (column.States[Row]) {
    case csNull:
        return Variant::Null();
    case csUnassigned:
        return Variant();
    case csOther:
        return FOthers.at(OtherKey(Row, Column));
    case csValue:
        break;
    }
    switch (column.Kind) {
    case TKind::Integer: {
        const qint64 value = column.Numbers[Row].Integer;
        return value == qint64(int(value)) ? Variant(int(value)) : Variant(value);
    }
    case TKind::Boolean:
        return Variant(column.Numbers[Row].Integer != 0);
    case TKind::Float:
        return Variant(column.Numbers[Row].Float);
    case TKind::Date:
        return Variant::FromDateTime(column.Numbers[Row].Float);
    case TKind::Text:
        return Variant(column.Texts[Row]);
    case TKind::Boxed:
        return column.Boxes[Row];
    }
    return Variant();
}

bool TRowStore::Holds(int Row, int Column, const Variant& Value) const
{
    const TColumn& column = FColumns[Column];
    if (column.States[Row] != csValue || !Fits(column.Kind, Value))
        return false;
    switch (column.Kind) {
    case TKind::Integer:
        return column.Numbers[Row].Integer == Value.AsInt64();
    case TKind::Boolean:
        return (column.Numbers[Row].Integer != 0) == Value.AsBoolean();
    case TKind::Float:
    case TKind::Date:
        return column.Numbers[Row].Float == Value.AsDouble();
    case TKind::Text:
        return column.Texts[Row] == Value.AsString();
    case TKind::Boxed:
        break;
    }
    return false;
}

void TRowStore::ReadRow(int Row, std::vector<Variant>& Values) const
{
    Values.resize(FColumns.size());
    for (int c = 0; c < ColumnCount(); ++c)
        Values[c] = Get(Row, c);
}
