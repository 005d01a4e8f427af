#pragma once
// Small routines the report generator's units share: cell addresses, token splitting and character
// replacement for option texts, and the growing UTF-16 block of the clipboard transfer.
#include "platform/spreadsheet/spreadsheet_application.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// Prefix, the column letters, Prefix2 and the row in decimal ("A5", "AA1"); empty when Column or
// Row is 0 or less. Columns past "Z" take two letters ("AA" is 27, "AZ" 52, "BA" 53) and past "ZZ"
// three, so every column has an address.
QString MakeA1Address(const QString& Prefix, int Column, const QString& Prefix2, int Row);

// The area of Range's sheet from (Row1, Column1) to (Row2, Column2), counted as Cells counts them
// from Range's top left cell (row 0 is the sheet row above it).
ISheetRangePtr RangeArea(ISheetRange& Range, int Row1, int Column1, int Row2, int Column2);
// The area of Sheet from (Top, Left) to (Bottom, Right).
ISheetRangePtr SheetArea(IWorksheet& Sheet, int Top, int Left, int Bottom, int Right);

// Pastes the sheet's used range onto itself as values: formulas become what they show.
void ReplaceByValues(IWorksheet& Sheet);

// Reads the application's own letters of R1C1 references (row, column), which the routines below
// use; until the first call they are "R" and "C". Remote requests are switched on first.
void InitR1C1Letters(ISpreadsheetApplication& Application);
// The application's letters for row and column references, as InitR1C1Letters read them.
QString LocalRowLetter();
QString LocalColumnLetter();
// The area of Range in R1C1 notation with the application's letters ("R2C1:R5C3").
QString R1C1AreaAddress(ISheetRange& Range);
// Address in R1C1 notation: as it stands when the part after its first "!" holds both letters,
// else converted by the application; empty without an application or for a blank Address.
QString ToR1C1Address(ISpreadsheetApplication* Application, const QString& Address);

// Token := Text up to the first Delimiter, Text := the rest after it; without a Delimiter the
// whole Text becomes the Token and Text is left empty.
void NextToken(QChar Delimiter, QString& Text, QString& Token);
void NextTokenStr(const QString& Delimiter, QString& Text, QString& Token);

// The tokens of an option cell: Text cut at every ";", each piece trimmed; empty pieces are no
// tokens. Words are the tokens upper-cased, as options are compared.
QStringList OptionTokens(const QString& Text);
QStringList OptionWords(const QString& Text);

// Removes every occurrence of Character from Text.
void RemoveChar(QChar Character, QString& Text);
// Replaces every occurrence of Character in Text, the last character included.
void ReplaceChar(QChar Character, QChar NewCharacter, QString& Text);

// The digits of Text with every blank turned into "_"; every other character is dropped.
QString DigitStamp(const QString& Text);

// Appends Text as UTF-16 (no terminator) at offset Size of Block and grows Size by its bytes. A
// null Block is started anew (Size := 0); an empty Text changes nothing.
void AppendUnicodeBlock(const QString& Text, QByteArray& Block, qsizetype& Size);
// Closes the block with a zero character and hands it to the clipboard as Unicode text; the block
// is left empty, as the clipboard owns the text from then on.
void PutUnicodeBlock(QByteArray& Block, qsizetype& Size);
