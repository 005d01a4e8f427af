#pragma once
// The names CreateNames makes from the titles on one border of a range, worked out from the
// range's contents alike by the fake and the office adapter, which checks the titles with it
// before the office makes the names itself.
#include "platform/spreadsheet/cell_block.h"
#include "platform/spreadsheet/detail/cell_reference.h"

#include <vector>

enum class TTitleBorder { Top, Left, Bottom, Right };

// The border the four switches choose; ESpreadsheetError unless exactly one is set.
TTitleBorder ChosenTitleBorder(bool top, bool left, bool bottom, bool right);

struct TTitleName {
    QString Name;
    TCellArea Cells; // 1-based within the range, without a sheet
    bool operator==(const TTitleName& other) const
    {
        return Name == other.Name && Cells.Top == other.Cells.Top &&
               Cells.Left == other.Cells.Left && Cells.Bottom == other.Cells.Bottom &&
               Cells.Right == other.Cells.Right;
    }
};

// The contents of a range of Rows x Columns cells as TitleNames reads them, with Titles (one row
// or column) along the border and nothing else; ESpreadsheetError when they do not fit it.
TCellBlock TitledContents(const TCellBlock& titles, TTitleBorder border, int rows, int columns);

// The names of the titles on the border of the range's contents, in the range's order (a name
// given twice: the later one counts); ESpreadsheetError when the range has no cells beside the
// border or a title is no plain name.
std::vector<TTitleName> TitleNames(const TCellBlock& contents, TTitleBorder border);
