#pragma once
// The clipboard with the classic calls. Formats are ids: the two text formats, and formats
// registered by name, which travel as the MIME type "application/x-lt5192-<name>" so that another
// instance of our programs finds them ("Csv" and "Rich Text Format" as "text/csv" and "text/rtf",
// where other programs look for them). Data set while the clipboard is open is collected and
// handed to the system clipboard as one QMimeData when it is closed, so a paste elsewhere never
// sees half of a copy. All calls belong to the GUI thread.
#include "platform/winapi/messages.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Text in the programs' single-byte code page (Cyrillic), ending with a zero byte.
constexpr UINT CF_TEXT = 1;
// UTF-16 text (little-endian), ending with a zero character.
constexpr UINT CF_UNICODETEXT = 13;

// The id of the named format: the same for the same name (case-insensitive) for the life of the
// process, from 0xC000 upwards; 0 for an empty name.
UINT RegisterClipboardFormat(const QString& Name);
// The MIME type a format travels as ("" for an unknown id).
QString ClipboardFormatMimeType(UINT Format);

// Opens the clipboard for Owner. Opening it again for the same owner succeeds; while another
// owner holds it, FALSE.
BOOL OpenClipboard(HWND Owner);
// Hands what was set since opening to the system clipboard; FALSE when it was not open.
BOOL CloseClipboard();
// Drops every format (the clipboard must be open).
BOOL EmptyClipboard();
// Sets the data of a format (the clipboard must be open). Without EmptyClipboard the formats the
// clipboard held stay beside it.
BOOL SetClipboardData(UINT Format, const QByteArray& Data);
// Sets the one text both text formats carry, as SetClipboardData(CF_UNICODETEXT) sets it from its
// UTF-16 bytes (up to a zero character), without the round trip through those bytes.
BOOL SetClipboardText(const QString& Text);
// The data of a format as it would be set (text formats with their terminating zero), nothing
// when the clipboard is not open or lacks the format.
std::optional<QByteArray> GetClipboardData(UINT Format);
// Works whether the clipboard is open or not.
BOOL IsClipboardFormatAvailable(UINT Format);
