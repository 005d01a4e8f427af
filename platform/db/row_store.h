#pragma once
// TRowStore: the rows a static cursor keeps in memory, column by column in compact form. A
// column of integers, floats, dates or Booleans keeps 8-byte numbers, a text column its strings;
// a value of another kind than its column's (the database is not strict about types) is kept
// boxed beside them, so every value reads back exactly as it was stored. A million rows of twenty
// columns take a fraction of what as many Variants would, and no row is copied as the store grows.
#include "platform/db/db_types.h"

#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TRowStore {
public:
    // Drops every row and lays out one column per type.
    void Reset(const std::vector<TFieldType>& Types);
    void Clear() { Reset({}); }

    int RowCount() const { return FRowCount; }
    int ColumnCount() const { return int(FColumns.size()); }
    // Adds a row whose values are all Null; returns its number.
    int AppendRow();

    Variant Get(int Row, int Column) const;
    // Whether the cell holds Value itself: a value of the column's kind, equal to it. False
    // where a looser comparison (an integer against a float) may still find them equal.
    bool Holds(int Row, int Column, const Variant& Value) const;
    void Set(int Row, int Column, const Variant& Value);
    // The row's values into Values (resized to the column count).
    void ReadRow(int Row, std::vector<Variant>& Values) const;

private:
    enum class TKind : uint8_t { Integer, Float, Date, Boolean, Text, Boxed };
    // What a cell holds: its column's kind of value, no value, or a value of another kind.
    enum TCellState : uint8_t { csValue, csNull, csUnassigned, csOther };
    union TNumber {
        qint64 Integer;
        double Float;
    };
    struct TColumn {
        TKind Kind = TKind::Boxed;
        std::vector<TCellState> States;
        std::vector<TNumber> Numbers; // numeric kinds
        std::vector<QString> Texts;   // text kind
        std::vector<Variant> Boxes;   // boxed kind
    };

    static TKind KindOf(TFieldType Type);
    static bool Fits(TKind Kind, const Variant& Value);
    qint64 OtherKey(int Row, int Column) const { return qint64(Row) * ColumnCount() + Column; }

    std::vector<TColumn> FColumns;
    int FRowCount = 0;
    std::unordered_map<qint64, Variant> FOthers;
};
