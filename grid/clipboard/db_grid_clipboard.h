#pragma once
// The grid's copy, cut, paste and delete of what is selected. A copy puts the selection on the
// clipboard in five formats at once: text (the single-byte and the Unicode one), "Csv" and
// "Rich Text Format" for other programs, and the grids' interchange format "VCLDBIF", which a
// paste prefers over the text so that values keep their types. Delete removes selected records,
// or clears the selected cells, after the user confirms when the grid's options ask for it; cut is
// a copy and then a delete.
#include "platform/winapi/messages.h"

class TCustomDBGridEh;
class TMemoryStream;
class TStream;

// The clipboard formats of the grids, registered by name for the life of the program.
UINT InterchangeClipboardFormat();
UINT CsvClipboardFormat();
UINT RtfClipboardFormat();

// WholeGrid: every record and every visible column instead of the selection.
void CopyDBGridEhSelection(TCustomDBGridEh* Grid, bool WholeGrid);
// The delete's question comes after the copy: declining it keeps the copy on the clipboard.
void CutDBGridEhSelection(TCustomDBGridEh* Grid, bool WholeGrid);
// The interchange data when the clipboard holds it, else the text up to its terminating zero;
// nothing without either.
void PasteIntoDBGridEh(TCustomDBGridEh* Grid, bool WholeGrid);
// Records of a record selection or of everything are deleted; the cells of a rectangle or of
// selected columns are cleared (the last record changed stays in edit state).
void DeleteDBGridEhSelection(TCustomDBGridEh* Grid, bool WholeGrid);

// The stream's bytes as the clipboard's data of Format.
void PutStreamOnClipboard(UINT Format, TMemoryStream* Stream);
// Appends the clipboard's data of Format to Stream; nothing when it holds none.
void GetStreamFromClipboard(UINT Format, TStream* Stream);
// The stream's UTF-8 text, ended by a zero byte, as the clipboard's Unicode text.
void PutTextAsUnicodeOnClipboard(TMemoryStream* Stream);
