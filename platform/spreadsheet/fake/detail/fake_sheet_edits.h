#pragma once
// The fake's cell moves and sorting, on its in-memory sheets.
#include "platform/spreadsheet/fake/fake_spreadsheet.h"

#include <optional>

// Cells inserted in or deleted from an area, the others moving down / up (AlongRows) or right /
// left. Only what lies wholly within the area's lanes (its columns when rows move) follows.
struct TCellShift {
    TCellArea Area;
    bool AlongRows = true;
    bool Insert = true;
};

// Where an area (a name's, a merge's) lies after the shift: moved when it starts at or after the
// insertion, grown when the insertion is inside it, shrunk by the deleted part; nullopt when it
// was deleted whole.
std::optional<TCellArea> ShiftedArea(const TCellArea& area, const TCellShift& shift);
// Moves the sheet's cells and merges (formulas are not rewritten: the fake computes none).
void ShiftCells(TFakeSheet& sheet, const TCellShift& shift);

struct TSortKey {
    int Column = 0; // of the sheet
    bool Descending = false;
};
// Orders the area's rows by the keys, stably: numbers before texts (without regard to case)
// before booleans, empty cells last in either order.
void SortRows(TFakeSheet& sheet, const TCellArea& area, const QList<TSortKey>& keys);
