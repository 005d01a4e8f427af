#pragma once
// A rectangular block of cell contents, row by row, written to a sheet in one call
// (ISheetRange::SetFormulas, SetValues). Rows and columns count from 0 here.
#include "platform/rtl/variant.h"

#include <QVector>

struct TCellBlock {
    int Rows = 0;
    int Columns = 0;
    QVector<Variant> Cells; // Rows x Columns, row by row

    TCellBlock() = default;
    TCellBlock(int rows, int columns)
        : Rows(rows), Columns(columns), Cells(qsizetype(rows) * columns)
    {
    }
    Variant& At(int row, int column) { return Cells[qsizetype(row) * Columns + column]; }
    const Variant& At(int row, int column) const
    {
        return Cells[qsizetype(row) * Columns + column];
    }
};

// Whether ISheetRange::SetFormulas gives the value a number format of its own: a Boolean, and a
// text it reads as a Boolean or a date, get the office's; every other value keeps the cell's.
bool TakesOwnNumberFormat(const Variant& value);
