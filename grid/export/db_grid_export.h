#pragma once
// TDBGridEhExport: one walk over what a grid has selected, shared by every file format the grid
// writes. The base decides which records and which columns go out and in which order, keeps the
// footer totals of the records it wrote, and calls the Emit operations that each format's writer
// overrides. A writer serves one export: ExportDBGridEhToStream / ExportDBGridEhToFile make one,
// run it and free it.
//
// The walk moves the dataset with its controls disabled and puts the grid back on its row, with
// its place on screen, when it ends, also when it fails. Nothing selected is an error, not an
// empty file.
#include "grid/col_cell_params.h"
#include "grid/columns/column_footer.h"
#include "grid/columns/grid_columns.h"
#include "grid/db_grid.h"
#include "grid/export/export_output_buffer.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TField;
class TFont;
class TStream;

// The record cells of one walk, as the columns fill them, for the next writers that walk the same
// records of an unchanged dataset: a copy writes one selection in several formats and formats
// each cell once.
struct TExportRecordCells {
    struct TCell {
        int ImageIndex;
        QString Text;
        TCheckBoxState CheckboxState;
        // Where the text's bytes begin in PlainBytes when it is plain; -1 when it is not.
        qsizetype PlainFrom;
    };
    std::vector<TCell> Cells;
    // The plain texts of the record's cells one after another: ASCII without the characters a
    // writer replaces or escapes, which every writer writes byte for byte.
    std::string PlainBytes;
};

class TDBGridEhExport : public TObject {
public:
    TDBGridEhExport();
    ~TDBGridEhExport() override;
    TDBGridEhExport(const TDBGridEhExport&) = delete;
    TDBGridEhExport& operator=(const TDBGridEhExport&) = delete;

    TCustomDBGridEh* GetGrid() const { return Grid; }
    void SetGrid(TCustomDBGridEh* Value) { Grid = Value; }
    // The walk takes its record cells from Cells where an earlier walk left them and adds those
    // it fills itself; nullptr fills every cell afresh.
    void ShareRecordCells(TExportRecordCells* Cells) { FSharedCells = Cells; }

    // Writes the grid's selection, or every record of the grid with WholeGrid, to Stream. Raises
    // EInvalidGridOperation "Для экспорта ничего не выделено" without writing anything when there
    // is no selection. Any other error ends the export with that error.
    virtual void ExportGridToStream(TStream* Stream, bool WholeGrid);
    // The same into a file. The content goes to a temporary file beside it that replaces the file
    // only when the export succeeded: a failed export leaves the previous file as it was.
    virtual void ExportGridToFile(const QString& FileName, bool WholeGrid);
    // Each of Exports (of one grid) writes the selection into the stream of the same place in
    // Streams, all in one walk over the records, as ExportGridToStream writes it alone; checks a
    // writer makes in its own ExportGridToStream before the walk (the spreadsheet's line limit)
    // are not made. An error ends every export.
    static void ExportGridInOneWalk(const std::vector<TDBGridEhExport*>& Exports,
                                    const std::vector<TStream*>& Streams, bool WholeGrid);

protected:
    // Around one export: the first readies the writer to write into Stream, the second ends
    // the export after the walk, Succeeded or not.
    virtual void StartExport(TStream* Stream);
    virtual void FinishExport(bool Succeeded);

    virtual void EmitPrefix() {}
    virtual void EmitSuffix() {}
    virtual void EmitTitle(const TColumnsEhList& Columns) { (void)Columns; }
    // Fills the cell parameters of each column, lets the grid's and the column's OnGetCellParams
    // change them and calls EmitDataCell.
    virtual void EmitRecord(const TColumnsEhList& Columns);
    virtual void EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params)
    {
        (void)Column;
        (void)Params;
    }
    // Computes each footer cell's text, font, colour and alignment, lets the grid's
    // OnGetFooterParams change them and calls EmitFooterCell.
    virtual void EmitFooter(const TColumnsEhList& Columns, int FooterRow);
    virtual void EmitFooterCell(int Position, int FooterRow, TColumnEh* Column, TFont* Font,
                                TColor Background, TAlignment Alignment, const QString& Text)
    {
        (void)Position, (void)FooterRow, (void)Column, (void)Font, (void)Background;
        (void)Alignment, (void)Text;
    }

    // gstAll for the whole grid, else the kind of the grid's selection.
    TDBGridEhSelectionType WalkKind(bool WholeGrid) const;
    // How many records the walk of Kind writes, counted up to Limit + 1 at most.
    int CountRecords(TDBGridEhSelectionType Kind, int Limit);

    // The output. Pieces gather in a buffer that reaches OutStream in blocks and when the walk
    // ends (a memory stream takes it whole at the end); a writer that switches OutStream flushes
    // first.
    // A literal's length is known where it is put.
    template <qsizetype N> void Put(const char (&Text)[N]) { FOutput.Append(Text, N - 1); }
    void Put(QByteArrayView Bytes) { FOutput.Append(Bytes.data(), Bytes.size()); }
    void Put(char Byte) { FOutput.Append(Byte); }
    void PutNumber(int64_t Value);
    // Text in UTF-8, converted straight into the buffer; answers where its bytes begin, for a
    // writer that rewrites them with ReplaceOutputFrom.
    qsizetype PutUtf8(QStringView Text);
    // The bytes from From to the end of the buffer, for a writer to change in place.
    QByteArrayView OutputFrom(qsizetype From) const { return FOutput.From(From); }
    char* OutputData(qsizetype From) { return FOutput.At(From); }
    qsizetype OutputSize() const { return FOutput.Size(); }
    // Count bytes at the start of the output left for FillOutputFront, which puts bytes known
    // only at the end (a document's header) in front of the rest without moving it.
    void LeaveOutputFrontGap(qsizetype Count) { FOutput.LeaveFrontGap(Count); }
    void FillOutputFront(QByteArrayView Bytes) { FOutput.FillFront(Bytes); }
    // Replaces the bytes from From on with what Rewrite makes of them.
    void ReplaceOutputFrom(qsizetype From, QByteArray (*Rewrite)(QByteArray));
    void FlushOutput();

    // Whether the grid's or the column's cell handler changes the cells of the export column at
    // Position, as the walk found it at its start.
    bool CellHandlersSet(int Position) const { return FColumnCells.at(size_t(Position)).Handled; }
    // The text of the data cell being written as the bytes every writer writes for it unchanged,
    // when it is plain (see TExportRecordCells) and shared by the writers of one walk, and no
    // handler saw it; nullptr otherwise. (A pointer: a copy read back at once from the memory it
    // was just written to stalls the processor, for every cell.)
    const QByteArrayView* PlainCellBytes() const
    {
        return FPlainCellBytes ? &*FPlainCellBytes : nullptr;
    }

    // The width of an export column in pixels, taken once for the walk: a column without a width
    // of its own measures its field's text for it.
    int ColumnWidth(const TColumnEh* Column) const;

    // The footer total of footer row FooterRow for the export column at Position: a sum times
    // 10000, or 10000 per written record for a count.
    int64_t FooterTotal(int FooterRow, int Position) const;
    // The total as the footer shows it; empty without a field to total.
    QString FormatFooterTotal(int FooterRow, int Position) const;
    // The text of a footer cell before the grid's OnGetFooterParams: the total over the written
    // records for sums and counts, the grid's own footer text for the other kinds.
    QString FooterCellText(int FooterRow, int Position);
    // A footer cell's font (a copy, valid until the next call), colour, alignment and text after
    // the grid's OnGetFooterParams.
    struct TFooterCell {
        TFont* Font;
        TColor Background;
        TAlignment Alignment;
        QString Text;
    };
    TFooterCell FooterCellParams(int FooterRow, int Position);

    TColCellParamsEh CellParams;
    TCustomDBGridEh* Grid = nullptr;
    // The columns of the running export, in output order.
    TColumnsEhList ExportColumns;
    TStream* OutStream = nullptr;
    std::vector<int64_t> FooterTotals;

private:
    // What a footer cell totals: the field and how, resolved once for the walk.
    struct TFooterSource {
        TField* Field = nullptr;
        TFooterValueType ValueType = fvtNon;
    };

    // Runs Body with the dataset's controls disabled and the grid's row position kept; both come
    // back also when Body fails.
    void WithRowPositionKept(const std::function<void()>& Body);
    void Walk(TDBGridEhSelectionType Kind);
    // The walk's parts: up to the records, one record, and after them.
    void BeginWalk(TDBGridEhSelectionType Kind);
    void WriteRecord(TDBGridEhSelectionType Kind, bool First);
    void EndWalk();
    // Empties the shared record cells once every writer of one walk has written the record.
    void ForgetSharedRecordCells();
    void ChooseColumns(TDBGridEhSelectionType Kind);
    // Calls Visit with the dataset on each record the walk writes, in the order the grid shows
    // them, until Visit answers false.
    void ForEachRecord(TDBGridEhSelectionType Kind, const std::function<bool()>& Visit);
    void ForEachBookmarkedRecord(const std::function<bool()>& Visit);
    void ForEachRectangleRecord(const std::function<bool()>& Visit);
    // The progress window's line for a walk that has written so many records.
    std::function<QString(int)> ProgressText(TDBGridEhSelectionType Kind) const;
    void ResolveFooterSources();
    void AccumulateFooterTotals();
    const TFooterSource& FooterSource(int FooterRow, int Position) const;

    // What the cells of an export column start with in every record: the column's font (a copy
    // for the handlers to change), colour, alignment and read-only flag; and the column's kind,
    // which the walk does not change.
    struct TColumnCell {
        TColCellParamsEh Params;
        std::unique_ptr<TFont> Font;
        int Width = 0;
        TColumnKindEh Kind = ckPlain;
        bool Handled = false;
    };
    void PrepareColumnCells();
    // A memory stream takes the whole output: after the first of every record, room for the
    // others as large as the first and a little more, so that a large output is not copied from
    // one block into the next as it grows; the shared cells get room for one record's.
    void ReserveForRecords(qsizetype RecordBytes);
    // Params' record part (text, image, check box) for Column of Kind on the current record;
    // Handled: cell handlers will see Params.
    void FillRecordCell(TColumnEh* Column, TColumnKindEh Kind, TColCellParamsEh& Params,
                        bool Handled);

    QStringEncoder FUtf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::vector<TColumnCell> FColumnCells;
    std::vector<TFooterSource> FFooterSources;
    std::unique_ptr<TFont> FFooterFont;
    TExportOutputBuffer FOutput;
    bool FFlushInBlocks = true;
    TExportRecordCells* FSharedCells = nullptr;
    size_t FNextSharedCell = 0;
    std::optional<QByteArrayView> FPlainCellBytes;
};

// The class of a writer, as a save dialog picks one: it makes a new writer of that class.
using TDBGridEhExportClass = std::unique_ptr<TDBGridEhExport> (*)();
template <class T> std::unique_ptr<TDBGridEhExport> NewDBGridEhExport()
{
    return std::make_unique<T>();
}

void ExportDBGridEhToStream(TDBGridEhExportClass ExportClass, TCustomDBGridEh* Grid,
                            TStream* Stream, bool WholeGrid);
void ExportDBGridEhToFile(TDBGridEhExportClass ExportClass, TCustomDBGridEh* Grid,
                          const QString& FileName, bool WholeGrid);

// The progress window's line of an export that has written Done records of Total (of an unknown
// number when Total is negative), each count followed by the noun that agrees with it.
QString ExportProgressText(int Done, int Total = -1);

// FileName as an export to the format of Extension ("txt", "csv", "htm", "rtf", "xls") saves it:
// unchanged when the suffix after its last dot already names that format (case ignored; "html"
// names "htm" too), else with "." and Extension appended.
QString ExportFileNameWithExtension(const QString& FileName, const QString& Extension);
