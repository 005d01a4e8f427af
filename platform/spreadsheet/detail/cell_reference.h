#pragma once
// Cell references as the object model writes them: A1 ("Sheet1!$A$1:$C$4", "B2") and absolute
// R1C1 ("=Sheet1!R1C1:R4C3"), with an optional sheet ("'My sheet'!A1"). Shared by the fake and
// the LibreOffice adapter, so both read and write the same texts.
#include <QString>
#include <optional>

struct TCellArea {
    QString Sheet; // empty: no sheet given
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;

    int Rows() const { return Bottom - Top + 1; }
    int Columns() const { return Right - Left + 1; }
    bool Contains(int row, int column) const
    {
        return row >= Top && row <= Bottom && column >= Left && column <= Right;
    }
    bool Intersects(const TCellArea& other) const
    {
        return Top <= other.Bottom && other.Top <= Bottom && Left <= other.Right &&
               other.Left <= Right;
    }
    friend bool operator==(const TCellArea&, const TCellArea&) = default;
};

// "A".."Z", "AA".."ZZ", "AAA"...; empty for a column below 1.
QString ColumnLetters(int column);
// Both read an optional leading "=" and sheet; nullopt for anything else (also a reversed area:
// it is put in order).
std::optional<TCellArea> ParseA1Reference(const QString& text);
std::optional<TCellArea> ParseR1C1Reference(const QString& text);
// An absolute reference of one sheet in the office's own notation ("$'My sheet'.$A$1",
// "$Report.$B$4:$D$6"); nullopt for any other text.
std::optional<TCellArea> ParseOfficeReference(const QString& text);
// "A1" / "$A$1:$C$4", the sheet (quoted where needed) and "!" in front when it has one.
QString FormatA1Reference(const TCellArea& area, bool absolute);
// "R1C1" / "R1C1:R4C3", with the sheet as above.
QString FormatR1C1Reference(const TCellArea& area);
// Rewrites every cell reference of a formula or address from one notation to the other; texts in
// double quotes stay as they are. Without a base cell (0, 0) every reference is absolute. With
// one, A1 parts without "$" become R1C1 offsets from it (D5 seen from C4: R[1]C[1]), and R1C1
// offsets (R[-1]C, RC[2]) become A1 parts without "$"; one that falls off the sheet is #REF!.
QString ConvertA1ToR1C1(const QString& formula, int baseRow = 0, int baseColumn = 0);
QString ConvertR1C1ToA1(const QString& formula, int baseRow = 0, int baseColumn = 0);
// A formula copied from one cell to another, its relative references moved with it; a text that
// is no formula stays.
QString MoveFormula(const QString& formula, int fromRow, int fromColumn, int toRow, int toColumn);
