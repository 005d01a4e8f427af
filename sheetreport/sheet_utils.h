#pragma once
// Small routines the report generator's units share: cell addresses, token splitting and character
// replacement for option texts, and the growing UTF-16 block of the clipboard transfer.
#include <QByteArray>
#include <QChar>
#include <QString>

// Prefix, the column letters, Prefix2 and the row in decimal ("A5", "AA1"); empty when Column or
// Row is 0 or less. Columns past "Z" take two letters ("AA" is 27, "AZ" 52, "BA" 53) and past "ZZ"
// three, so every column has an address.
QString MakeA1Address(const QString& Prefix, int Column, const QString& Prefix2, int Row);

// Token := Text up to the first Delimiter, Text := the rest after it; without a Delimiter the
// whole Text becomes the Token and Text is left empty.
void NextToken(QChar Delimiter, QString& Text, QString& Token);
void NextTokenStr(const QString& Delimiter, QString& Text, QString& Token);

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
