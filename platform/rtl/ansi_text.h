#pragma once
// The programs' single-byte text: Cyrillic, in the Windows-1251 code page they were written for
// (clipboard text, table-format blocks).
#include <QByteArray>
#include <QString>

// Text in the code page, without a terminator; a character the code page lacks becomes '?', as
// other programs expect.
QByteArray TextToAnsi(const QString& Text);
QString AnsiToText(const QByteArray& Bytes);
