#pragma once
// The texts of dataset fields as the report writes them into cells.
#include <QString>

class TField;

// True, with Text := the field's display text and every double quote turned into an apostrophe,
// when the field has a get-text handler of its own; otherwise False and an empty Text.
bool HandlerText(TField* Field, QString& Text);
