/*
 * Keeps a table of values column by column, each cell a small integer. Set, SetText and SetBits
 * turn a value into a code, a number in the column's dictionary, and pass it to Store; Get and
 * Holds go the way back through StateOf's rule. When SetBits finds the dictionary too costly,
 * MakePlain turns the column into one that holds the bits of its numbers, with states beside them.
 * Values that do not fit their column's kind go to FOthers, which the columns share and which has
 * an entry for just the cells in state csOther.
 */
#include "platform/db/row_store.h"

#include <bit>

namespace {
// A number of values below which numbering them always pays; and the bytes a numbered value
// costs besides the cells: its bits and two slots of the table that finds it.
constexpr int SmallColumnRows = 1024;
constexpr int NumberedValueBytes = 16;
} // namespace

void TRowStore::Reset(const std::vector<TFieldType>& Types)
{
    FColumns.clear();
    FColumns.resize(Types.size());
    for (size_t i = 0; i < Types.size(); ++i)
        FColumns[i].Kind = KindOf(Types[i]);
    FRowCount = 0;
    // The keys of FOthers are computed from the column count, so its entries mean nothing once the
    // columns change.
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

// Floats and dates are kept by the bits of their double, so 0.0 and -0.0 count as two values and
// each reads back as it was. Value must fit Kind, and Kind must be neither Text nor Boxed.
qint64 TRowStore::BitsOf(TKind Kind, const Variant& Value)
{
    switch (Kind) {
    case TKind::Integer:
        return Value.AsInt64();
    case TKind::Boolean:
        return Value.AsBoolean() ? 1 : 0;
    default:
        return std::bit_cast<qint64>(Value.AsDouble());
    }
}

Variant TRowStore::ValueOf(TKind Kind, qint64 Bits)
{
    switch (Kind) {
    case TKind::Integer:
        // 5 reads back as an int, 3000000000 as a 64-bit integer. Fits lets in only values for
        // which this gives the original type.
        return Bits == qint64(int(Bits)) ? Variant(int(Bits)) : Variant(Bits);
    case TKind::Boolean:
        return Variant(Bits != 0);
    case TKind::Date:
        return Variant::FromDateTime(std::bit_cast<double>(Bits));
    default:
        return Variant(std::bit_cast<double>(Bits));
    }
}

TRowStore::TCellState TRowStore::StateOf(const TColumn& Column, int Row)
{
    if (Row >= Column.Cells.Size())
        return csNull;
    if (Column.Plain)
        return Column.States.empty() ? csValue : Column.States[Row];
    const qint64 code = Column.Cells.Get(Row);
    return code < csValue ? TCellState(code) : csValue;
}

// Handles what Store's quick path does not: overwriting a cell, writing past the end, and plain
// columns that have states. A plain column of 3 cells written at row 5 first gets three csValue
// states, then Nulls for rows 3 and 4, then the new cell.
void TRowStore::StoreElsewhere(TColumn& Column, int Row, qint64 Cell, TCellState State)
{
    TPackedIntegers& cells = Column.Cells;
    // States must be either empty or as long as Cells, so the cells already there get their state
    // before anything is added.
    if (Column.Plain && Column.States.empty() && (State != csValue || Row > cells.Size()))
        Column.States.assign(cells.Size(), csValue);
    while (cells.Size() < Row) {
        cells.Append(Column.Plain ? 0 : csNull);
        if (!Column.States.empty())
            Column.States.push_back(csNull);
    }
    if (Row == cells.Size()) {
        cells.Append(Cell);
        if (!Column.States.empty())
            Column.States.push_back(State);
    } else {
        cells.Set(Row, Cell);
        if (!Column.States.empty())
            Column.States[Row] = State;
    }
}

// Called just after a new value was numbered but before its cell is stored, hence the extra row in
// the count.
bool TRowStore::PlainIsSmaller(const TColumn& Column)
{
    const int values = Column.Numbers.Size();
    // A flag has two values at most, so its codes stay in one byte.
    if (Column.Kind == TKind::Boolean)
        return false;
    // Codes beyond 16 bits would need four bytes a row.
    if (values + csValue > 0xFFFF)
        return true;
    const qint64 rows = Column.Cells.Size() + 1;
    // Measuring the widths walks the whole dictionary, so it is done only when the count of values
    // is a power of two.
    if ((values & (values - 1)) != 0 || rows < SmallColumnRows)
        return false;
    int plainWidth = 8;
    if (Column.Kind == TKind::Integer) {
        const TPackedIntegers signedWidths(true);
        plainWidth = 1;
        for (int i = 0; i < values; ++i)
            plainWidth = std::max(plainWidth, signedWidths.WidthOf(Column.Numbers.At(i)));
    }
    const int codeWidth = Column.Cells.WidthOf(values + csValue);
    // For 1024 distinct floats with two-byte codes, 2000 rows take 16384 + 4000 bytes against
    // 16000 plain, so the column changes; 4096 rows take 24576 against 32768, so it stays
    // numbered.
    return qint64(values) * NumberedValueBytes + rows * codeWidth > rows * plainWidth;
}

// Replaces each code by the number it stands for. Null, unassigned and other cells get 0 and keep
// their state in States, which is created at the first such cell. FOthers needs no change, as rows
// and columns stay where they are.
void TRowStore::MakePlain(TColumn& Column)
{
    TPackedIntegers cells(true);
    std::vector<TCellState> states;
    const int rows = Column.Cells.Size();
    for (int row = 0; row < rows; ++row) {
        const qint64 code = Column.Cells.Get(row);
        if (code >= csValue) {
            cells.Append(Column.Numbers.At(int(code - csValue)));
            continue;
        }
        cells.Append(0);
        if (states.empty())
            states.assign(rows, csValue);
        states[row] = TCellState(code);
    }
    Column.Cells = std::move(cells);
    Column.States = std::move(states);
    Column.Numbers.Clear();
    Column.Plain = true;
}

void TRowStore::Set(int Row, int Column, const Variant& Value)
{
    TColumn& column = FColumns[Column];
    if (column.Kind == TKind::Boxed) {
        if (Row >= int(column.Boxes.size()))
            column.Boxes.resize(Row + 1, Variant::Null());
        column.Boxes[Row] = Value;
        return;
    }
    if (Fits(column.Kind, Value) && column.Kind != TKind::Text) {
        SetBits(Row, Column, BitsOf(column.Kind, Value));
        return;
    }
    // The cell's old boxed value goes first; otherwise it would stay in FOthers after the cell
    // took a value of another state.
    if (StateOf(column, Row) == csOther)
        FOthers.erase(OtherKey(Row, Column));
    TCellState state = csValue;
    if (Value.IsNull() || Value.IsEmpty()) {
        state = Value.IsNull() ? csNull : csUnassigned;
    } else if (!Fits(column.Kind, Value)) {
        state = csOther;
        FOthers[OtherKey(Row, Column)] = Value;
    }
    if (state != csValue) {
        // In a numbered column the state is itself the code; a plain one needs a filler of 0,
        // since its cell would be read as a number.
        Store(column, Row, column.Plain ? 0 : state, state);
        return;
    }
    Store(column, Row, csValue + column.Texts.Add(Value.AsString()), state);
}

void TRowStore::SetBits(int Row, int Column, qint64 Bits)
{
    TColumn& column = FColumns[Column];
    if (StateOf(column, Row) == csOther)
        FOthers.erase(OtherKey(Row, Column));
    if (!column.Plain) {
        const int before = column.Numbers.Size();
        const int number = column.Numbers.Add(Bits);
        // Only a value not seen before can tip the balance, so a repeated one skips the check.
        if (column.Numbers.Size() == before || !PlainIsSmaller(column)) {
            Store(column, Row, csValue + number, csValue);
            return;
        }
        // This also drops the number just given to Bits, so the value is stored below as its bits.
        MakePlain(column);
    }
    Store(column, Row, Bits, csValue);
}

void TRowStore::SetText(int Row, int Column, QByteArrayView Utf8)
{
    TColumn& column = FColumns[Column];
    if (column.Kind != TKind::Text) {
        Set(Row, Column, Variant(QString::fromUtf8(Utf8)));
        return;
    }
    if (StateOf(column, Row) == csOther)
        FOthers.erase(OtherKey(Row, Column));
    // The remembered code stays valid because a text column is not made plain and its dictionary
    // is emptied only with the column itself. A code of -1 means no text was taken yet, which an
    // empty LastUtf8 alone could not tell from an empty text.
    if (column.LastUtf8Code < 0 || Utf8 != column.LastUtf8) {
        column.LastUtf8 = Utf8.toByteArray();
        column.LastUtf8Code = csValue + column.Texts.Add(QString::fromUtf8(Utf8));
    }
    Store(column, Row, column.LastUtf8Code, csValue);
}

Variant TRowStore::Get(int Row, int Column) const
{
    const TColumn& column = FColumns[Column];
    if (column.Kind == TKind::Boxed)
        return Row < int(column.Boxes.size()) ? column.Boxes[Row] : Variant::Null();
    if (Row >= column.Cells.Size())
        return Variant::Null();
    // The cell is read once and serves for both state and value, where StateOf would read it a
    // second time.
    const qint64 cell = column.Cells.Get(Row);
    const TCellState state = column.Plain ? (column.States.empty() ? csValue : column.States[Row])
                                          : (cell < csValue ? TCellState(cell) : csValue);
    switch (state) {
    case csNull:
        return Variant::Null();
    case csUnassigned:
        return Variant();
    case csOther:
        return FOthers.at(OtherKey(Row, Column));
    case csValue:
        break;
    }
    if (column.Plain)
        return ValueOf(column.Kind, cell);
    if (column.Kind == TKind::Text)
        return Variant(column.Texts.At(int(cell - csValue)));
    return ValueOf(column.Kind, column.Numbers.At(int(cell - csValue)));
}

bool TRowStore::Holds(int Row, int Column, const Variant& Value) const
{
    const TColumn& column = FColumns[Column];
    // Null, unassigned and boxed cells give False even when Value is the same, so False does not
    // prove a difference.
    if (column.Kind == TKind::Boxed || StateOf(column, Row) != csValue || !Fits(column.Kind, Value))
        return false;
    const qint64 cell = column.Cells.Get(Row);
    if (column.Kind == TKind::Text)
        return column.Texts.At(int(cell - csValue)) == Value.AsString();
    // Comparing bits tells 0.0 from -0.0, and finds a NaN equal to one with the same bits.
    const qint64 bits = column.Plain ? cell : column.Numbers.At(int(cell - csValue));
    return bits == BitsOf(column.Kind, Value);
}

void TRowStore::ReadRow(int Row, std::vector<Variant>& Values) const
{
    Values.resize(FColumns.size());
    for (int c = 0; c < ColumnCount(); ++c)
        Values[c] = Get(Row, c);
}
