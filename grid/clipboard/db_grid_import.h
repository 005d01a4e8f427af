#pragma once
// TDBGridEhImport: reads records from a stream into a grid's dataset, where the grid's selection
// says. With nothing selected the records are overwritten from the current one down, starting at
// the current column, and the rest of the input is appended when the grid allows appending; in
// insert state every input record becomes a new record before the current one, in the input's
// order; a record selection, a rectangle, selected columns or everything overwrite those cells.
// A reader (text, interchange format) reads the prefix, the records and their cells.
//
// A value that a field refuses asks the user per cell (Yes goes on, All goes on without asking
// again, No cancels the record being changed and stops); every other error ends the import.
#include "grid/columns/grid_columns.h"
#include "grid/db_grid.h"
#include "platform/rtl/variant.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TDataSet;
class TField;
class TStream;

class TDBGridEhImport : public TObject {
public:
    TDBGridEhImport();
    ~TDBGridEhImport() override;
    TDBGridEhImport(const TDBGridEhImport&) = delete;
    TDBGridEhImport& operator=(const TDBGridEhImport&) = delete;

    TCustomDBGridEh* GetGrid() const { return Grid; }
    void SetGrid(TCustomDBGridEh* Value) { Grid = Value; }

    // Reads Stream into the grid's selection, or with WholeGrid into the whole grid from its first
    // record and first visible column.
    virtual void ImportGridFromStream(TStream* Stream, bool WholeGrid);
    virtual void ImportGridFromFile(const QString& FileName, bool WholeGrid);

protected:
    virtual void ReadPrefix() {}
    virtual void FinishImport() {}
    virtual void ImportRecord(const TColumnsEhList& Columns);
    virtual void ImportDataCell(TColumnEh* Column) { (void)Column; }

    // The next byte of the input; false at its end. The input is read in blocks.
    bool ReadNextByte(char& Byte)
    {
        if (!FillBuffer())
            return false;
        Byte = FBuffer.at(FBufferPos++);
        return true;
    }
    // Up to Count bytes of the input into Bytes; false when fewer were left.
    bool ReadBytes(char* Bytes, qsizetype Count);
    // The whole of Stream from its position on, for a reader that looks at all of it first.
    static QByteArray RemainingInput(TStream* Stream);

    // Writes a cell into Column's field, or into the key field of a lookup column, when the
    // column may be changed: Assign gets that field once the record is in edit or insert state.
    // A value the field refuses goes to the per-cell question.
    void WriteCell(TColumnEh* Column, const std::function<void(TColumnEh*, TField*)>& Assign);
    // Refuses, as a field refuses a value, what Field would take without a word but not keep as
    // it came: a text longer than a text field (it would be cut), a number that is none (NaN, an
    // infinity), a date or time outside the days of the years 1 to 9999 (no calendar shows it).
    static void CheckValueFits(TField* Field, const Variant& Value);

    TCustomDBGridEh* Grid = nullptr;
    TStream* InStream = nullptr;
    TColumnsEhList ImportColumns;
    bool EndOfInput = false;
    bool IgnoreAllErrors = false;

private:
    void Walk();
    void ChooseColumns(TDBGridEhSelectionType Kind);
    void OverwriteFromCurrent();
    void OverwriteBookmarked();
    void OverwriteRectangle();
    void OverwriteFromFirst();
    void InsertNewRecords();
    // Asks whether to go on after Error; No cancels the record's changes and aborts silently.
    void AskToIgnore(const QString& Error, TDataSet* DataSet);
    // Reads the next block when the buffer is used up; false at the end of the input.
    bool FillBuffer();

    bool FInserting = false;
    bool FAtEnd = false;
    QByteArray FBuffer;
    qsizetype FBufferPos = 0;
};

// The class of a reader: it makes a new reader of that class.
using TDBGridEhImportClass = std::unique_ptr<TDBGridEhImport> (*)();
template <class T> std::unique_ptr<TDBGridEhImport> NewDBGridEhImport()
{
    return std::make_unique<T>();
}

// Calls Visit with the dataset on each record of the grid's rectangle selection, from its top row
// to its bottom row.
void ForEachSelectedRectangleRecord(TCustomDBGridEh* Grid, const std::function<void()>& Visit);

void ImportDBGridEhFromStream(TDBGridEhImportClass ImportClass, TCustomDBGridEh* Grid,
                              TStream* Stream, bool WholeGrid);
