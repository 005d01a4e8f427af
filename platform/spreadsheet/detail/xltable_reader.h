#pragma once
// Reads a block in the spreadsheet's table clipboard format: records of a 16-bit type, a 16-bit
// byte count and the data, little-endian. The table record (0x10: rows, columns) comes first; then
// the cells row by row: float (1), string (2, a length byte and Windows-1251 characters), bool
// (3), blank (5) and skip (7), the last two with a 16-bit count of the cells they cover.
#include "platform/spreadsheet/cell_block.h"

#include <QByteArray>
#include <QString>
#include <variant>

// The cells of the block: a float as a double, a string as a text, a bool as a boolean, a blank
// as Unassigned and a skip as OmittedArgument(); or the message of what is wrong with the block.
std::variant<TCellBlock, QString> ReadXlTable(const QByteArray& data);
