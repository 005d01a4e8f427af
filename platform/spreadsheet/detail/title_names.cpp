/*
 * Works out which cells the titles on one border of a range name, from the contents alone and
 * without touching a sheet. The border chosen from the four switches decides whether titles run
 * along a row or a column, and on which side they lie. A caller that has only the titles first
 * lays them into an otherwise empty block, which then goes through the same naming as contents
 * read from a range.
 */
#include "platform/spreadsheet/detail/title_names.h"

#include "platform/spreadsheet/message_texts.h"
#include "platform/spreadsheet/sheet_range.h"
#include "platform/spreadsheet/spreadsheet_errors.h"

TTitleBorder ChosenTitleBorder(bool top, bool left, bool bottom, bool right)
{
    if (int(top) + int(left) + int(bottom) + int(right) != 1)
        throw ESpreadsheetError(QString::fromUtf8(STitlesOfOneBorder));
    return top      ? TTitleBorder::Top
           : left   ? TTitleBorder::Left
           : bottom ? TTitleBorder::Bottom
                    : TTitleBorder::Right;
}

TCellBlock TitledContents(const TCellBlock& titles, TTitleBorder border, int rows, int columns)
{
    const bool inRow = border == TTitleBorder::Top || border == TTitleBorder::Bottom;
    const int along = inRow ? columns : rows;
    // Only the number of titles must match the border, not their direction: a row of three titles
    // also fits the left border of a range of three rows.
    if ((titles.Rows != 1 && titles.Columns != 1) || titles.Cells.size() != along)
        throw ESpreadsheetError(QString::fromUtf8(STitlesDoNotFitBorder));
    const bool leading = border == TTitleBorder::Top || border == TTitleBorder::Left;
    const int line = leading ? 0 : (inRow ? rows : columns) - 1;
    TCellBlock contents(rows, columns);
    for (int i = 0; i < along; ++i)
        (inRow ? contents.At(line, i) : contents.At(i, line)) = titles.Cells[i];
    return contents;
}

std::vector<TTitleName> TitleNames(const TCellBlock& contents, TTitleBorder border)
{
    const bool inRow = border == TTitleBorder::Top || border == TTitleBorder::Bottom;
    const bool leading = border == TTitleBorder::Top || border == TTitleBorder::Left;
    // The titles lie along the border; each names the cells across the range from it.
    const int along = inRow ? contents.Columns : contents.Rows;
    const int across = inRow ? contents.Rows : contents.Columns;
    if (across < 2)
        throw ESpreadsheetError(QString::fromUtf8(SNoCellsBesideTitles));
    const int line = leading ? 0 : across - 1;
    // Counted from 1, unlike the line above. With four cells across, a leading title lies in cell
    // 1 and names 2 to 4; a trailing one lies in cell 4 and names 1 to 3.
    const int first = leading ? 2 : 1;
    const int last = first + across - 2;
    std::vector<TTitleName> names;
    for (int i = 0; i < along; ++i) {
        const Variant& title = inRow ? contents.At(line, i) : contents.At(i, line);
        // An empty title names nothing and is skipped, but a number, date or boolean is refused
        // below.
        if (VarIsClear(title) || (title.VarType() == varString && title.AsString().isEmpty()))
            continue;
        if (title.VarType() != varString)
            throw ESpreadsheetError(QString::fromUtf8(STitleIsNoText));
        if (!IsPlainName(title.AsString()))
            throw ESpreadsheetError(QString::fromUtf8(STitleIsNoName).arg(title.AsString()));
        names.push_back({title.AsString(), inRow
                                               ? TCellArea{QString(), first, i + 1, last, i + 1}
                                               : TCellArea{QString(), i + 1, first, i + 1, last}});
    }
    return names;
}
