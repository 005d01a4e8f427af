#pragma once
// The texts and values of dataset fields as the report writes them into cells.
#include "platform/db/db_types.h"
#include "platform/rtl/variant.h"

#include <QString>

class TField;

// What a cell makes of a field of each type; Other fields give an empty cell.
enum class TValueKind { Text, Integer, Boolean, Float, Date, Other };
TValueKind ValueKind(TFieldType Type);

// True, with Text := the field's display text and every double quote turned into an apostrophe,
// when the field has a get-text handler of its own; otherwise False and an empty Text.
bool HandlerText(TField* Field, QString& Text);

// The value a field is assigned to a cell's formula with. A string leads with an apostrophe, so
// the spreadsheet keeps it as text ("00123" stays, "=x" is not evaluated); it loses its carriage
// returns, its double quotes turn into apostrophes and it is cut to 512 characters. Numbers,
// Booleans and dates keep their kind; a null or a field of another type is an empty string.
Variant FieldToVariant(TField* Field);
// The text a field is pasted with as one cell of tab-separated text. A string leads with an
// apostrophe, so that it stays text as in FieldToVariant; one that holds a carriage return, a line
// feed or a tab is quoted (carriage returns removed, double quotes turned into apostrophes) so
// that it stays one cell. Other fields give their text, a null or a field of another type nothing.
QString FieldToText(TField* Field);
