#pragma once
// The RTF reader and writer behind TRichTextDocument.
#include <QByteArray>

class QTextDocument;

// Fills Document (emptied first) from Bytes; false on bytes the reader refuses, leaving Document
// in an unspecified state (the caller reads into a scratch document).
bool ReadRtf(const QByteArray& Bytes, QTextDocument& Document);
QByteArray WriteRtf(const QTextDocument& Document);
