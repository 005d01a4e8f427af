#pragma once
// TDBGridEhImportAsText: tab-separated text into a grid, one line per record and one cell per
// column in order. The text is UTF-8, or Windows-1251 when the input is not valid UTF-8. Lines
// end with CR LF, LF or CR, as other programs write them. A line with fewer cells leaves the
// remaining columns unchanged, cells beyond the last column are dropped, an empty line changes
// nothing and a TAB that ends a line delivers no cell after it.
//
// A cell's text goes into the field as text (a text longer than a text field is refused, not
// cut); a lookup column takes the key of the list record whose shown text equals it (case
// ignored), else of the first that starts with it; a column that shows a key list through a pick
// list takes the key at the line of the equal pick-list text.
#include "grid/clipboard/db_grid_import.h"

class TDBGridEhImportAsText : public TDBGridEhImport {
public:
    void ImportGridFromStream(TStream* Stream, bool WholeGrid) override;

protected:
    void ReadPrefix() override;
    void ImportRecord(const TColumnsEhList& Columns) override;
    void ImportDataCell(TColumnEh* Column) override;

    // What the byte last read is.
    enum TTextState { tsCharacter, tsTab, tsLineEnd, tsEndOfInput };
    // Reads the next byte (a CR LF pair as one line end) and classifies it.
    TTextState CheckState();
    // The cell starting with the current byte, up to a TAB, a line end or the end of the input;
    // after a TAB the state is that of the byte following it.
    void ReadCellText();

    char CurrentChar = 0;
    TTextState CurrentState = tsEndOfInput;
    QString CellText;

private:
    static void AssignLookupText(TColumnEh* Column, TField* Field, const QString& Text);
    static void AssignKeyListText(TColumnEh* Column, TField* Field, const QString& Text);

    // A byte read after a CR that did not turn out to be its LF.
    bool FHasPendingByte = false;
    char FPendingByte = 0;
    QByteArray FCellBytes;
};
