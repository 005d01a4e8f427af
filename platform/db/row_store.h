#pragma once
// TRowStore: the rows a static cursor keeps in memory, column by column in compact form. A column
// numbers its distinct values and keeps each row's number in one, two or four bytes: a text is
// kept once however many rows repeat it, and a column of a few distinct numbers (flags, limits,
// percentages) takes a byte or two a row. A column of numbers that are mostly distinct (keys,
// links) keeps the numbers themselves instead, integers in the fewest bytes that hold them. A
// value of another kind than its column's (the database is not strict about types) is kept boxed
// beside them, so every value reads back exactly as it was stored. No row is copied as the store
// grows.
#include "platform/db/db_types.h"
#include "platform/db/detail/packed_integers.h"
#include "platform/db/detail/value_dictionary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <bit>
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
    int AppendRow() { return FRowCount++; }

    Variant Get(int Row, int Column) const;
    // Whether the cell holds Value itself: a value of the column's kind, equal to it. False
    // where a looser comparison (an integer against a float) may still find them equal.
    bool Holds(int Row, int Column, const Variant& Value) const;
    void Set(int Row, int Column, const Variant& Value);
    // A text as the database hands it over (UTF-8): decoded only when it differs from the
    // last one the column took this way, as rows often repeat a text.
    void SetText(int Row, int Column, QByteArrayView Utf8);
    // A number as the database hands it over, into a column of integers (SetInteger) or of
    // floats or dates (SetFloat): the same as Set with the Variant the column reads back.
    void SetInteger(int Row, int Column, qint64 Value) { SetBits(Row, Column, Value); }
    void SetFloat(int Row, int Column, double Value)
    {
        SetBits(Row, Column, std::bit_cast<qint64>(Value));
    }
    // A flag into a column of flags: the same as Set with Variant(Value).
    void SetBoolean(int Row, int Column, bool Value) { SetBits(Row, Column, Value ? 1 : 0); }
    // The row's values into Values (resized to the column count).
    void ReadRow(int Row, std::vector<Variant>& Values) const;

private:
    enum class TKind : uint8_t { Integer, Float, Date, Boolean, Text, Boxed };
    // What a cell holds. In a column of numbered values a cell's code below csValue is its
    // state, and csValue + n is value number n.
    enum TCellState : uint8_t { csNull, csUnassigned, csOther, csValue };
    struct TColumn {
        TKind Kind = TKind::Boxed;
        // Cells holds the numbers themselves, their states in States (empty while every cell
        // holds a value); else each cell's code.
        bool Plain = false;
        // A cell past the end holds Null: a row added is filled column by column.
        TPackedIntegers Cells;
        std::vector<TCellState> States;
        TValueDictionary<qint64> Numbers; // numbers by their bits
        TValueDictionary<QString> Texts;
        std::vector<Variant> Boxes; // boxed kind
        QByteArray LastUtf8;        // the last text SetText took, and its code
        qint64 LastUtf8Code = -1;
    };

    static TKind KindOf(TFieldType Type);
    static bool Fits(TKind Kind, const Variant& Value);
    // The bits a value of the column's kind is kept as, and the value they make.
    static qint64 BitsOf(TKind Kind, const Variant& Value);
    static Variant ValueOf(TKind Kind, qint64 Bits);
    static TCellState StateOf(const TColumn& Column, int Row);
    qint64 OtherKey(int Row, int Column) const { return qint64(Row) * ColumnCount() + Column; }
    // Writes a cell's code, or in a plain column its bits and state.
    static void Store(TColumn& Column, int Row, qint64 Cell, TCellState State)
    {
        // A fetch adds each row's cell at the end.
        if (Row == Column.Cells.Size() && Column.States.empty() &&
            (State == csValue || !Column.Plain))
            Column.Cells.Append(Cell);
        else
            StoreElsewhere(Column, Row, Cell, State);
    }
    static void StoreElsewhere(TColumn& Column, int Row, qint64 Cell, TCellState State);
    // Whether the numbered values take more room than the numbers themselves would, judged when
    // their count doubles; then the column keeps the numbers.
    static bool PlainIsSmaller(const TColumn& Column);
    // Stores a value of a column of numbers by its bits.
    void SetBits(int Row, int Column, qint64 Bits);
    static void MakePlain(TColumn& Column);

    std::vector<TColumn> FColumns;
    int FRowCount = 0;
    std::unordered_map<qint64, Variant> FOthers;
};
