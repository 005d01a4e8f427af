#pragma once
// Tab-separated text as the spreadsheet pastes it, shared by the fake and the office adapter.
#include "platform/spreadsheet/cell_block.h"

#include <QString>

// The fields of the text, row by row: a TAB ends a field, a LF or CR LF a row (a last line break
// starts no row, a terminating zero character is dropped). A field that starts with a double quote
// runs to the closing one and keeps TABs and line breaks; "" inside it is one quote. The block is
// as wide as the widest row; what a shorter row lacks is Unassigned, as are empty fields. A field
// that would read as a formula ("=...") stays a text: it is given with a leading apostrophe, as
// ISheetRange::SetFormulas takes a text.
TCellBlock PastedTextBlock(const QString& text);
// What a typed text becomes: a boolean for TRUE or FALSE in any case, a number when it reads
// as one (in the C locale), a date for exactly the texts the program writes for a date, a date
// and time or a time of day ("13.12.2026", "13.12.2026 9:05:07", "9:05:07"), else the text;
// Unassigned for an empty text.
Variant TypedValue(const QString& text);
// The number format, in the spreadsheet's codes, of a cell whose typed text TypedValue read as
// a date: the program's format of that text, so the cell shows what was typed.
QString DateFormatCode(const QString& text);
// The platform clipboard's Unicode text as such a block; ESpreadsheetError when it holds none.
TCellBlock ClipboardTextBlock();
