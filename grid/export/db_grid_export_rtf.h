#pragma once
// TDBGridEhExportAsRTF: a grid's export as an RTF document holding one table, with the grid's
// widths (in twips), alignments, colours and fonts; the areas of a title of several levels become
// blocks of cells without inner borders. The body is written first into a cache, which fills the
// colour and font tables that the document's header lists, and the document reaches the stream
// only when the walk succeeded. For a stream in memory the cache is memory, and the header fills
// a gap left in front of the body; for any other it is a temporary file beside the stream's file,
// copied behind the header, so that memory stays flat however many rows go out. Text is in code
// page 1251, characters outside it as Unicode escapes.
#include "grid/export/db_grid_export.h"

#include <QStringList>
#include <vector>

class TDBGridEhExportAsRTF : public TDBGridEhExport {
public:
    TDBGridEhExportAsRTF();
    ~TDBGridEhExportAsRTF() override;

protected:
    void StartExport(TStream* Stream) override;
    void FinishExport(bool Succeeded) override;
    void EmitPrefix() override;
    void EmitSuffix() override;
    void EmitTitle(const TColumnsEhList& Columns) override;
    void EmitRecord(const TColumnsEhList& Columns) override;
    void EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params) override;
    void EmitFooter(const TColumnsEhList& Columns, int FooterRow) override;
    void EmitFooterCell(int Position, int FooterRow, TColumnEh* Column, TFont* Font,
                        TColor Background, TAlignment Alignment, const QString& Text) override;

    // The body until the walk ends: a memory stream or a temporary file.
    std::unique_ptr<TStream> BodyCache;
    // RGB values and font names in the order of their first use.
    std::vector<COLORREF> ColorTable;
    QStringList FontTable;

private:
    bool BodyInMemory() const;
    int RtfColorIndex(TColor Color);
    int RtfFontIndex(const QString& Name);
    QByteArray Header() const;
    // The font's size and styles, its font and colour, the background and the text.
    void PutRtfText(TFont* Font, const QString& Text, TColor Background);
    void PutFontWords(TFont* Font, TColor Background);
    void PutTextWords(const QString& Text);
    void PutCellBorders(bool Left, bool Top, bool Bottom, bool Right);
    // One cell's definition: its shading and its right edge, Edge moved past the column.
    void PutCellDefinition(TColumnEh* Column, TColor Background, int& Edge);
    // A cell's paragraph up to its text, and the whole paragraph.
    void PutCellStart(TAlignment Alignment, int Spacing, TFont* Font, TColor Background);
    void PutCellText(TAlignment Alignment, int Spacing, TFont* Font, const QString& Text,
                     TColor Background);
    // The start of the data cell at Position: the bytes written for the cell above when it looks
    // the same (the colour and font tables keep their indexes), else written afresh and kept.
    // Without handlers the cells of a column all look as the column does.
    void PutDataCellStart(int Position, const TColCellParamsEh& Params);
    void EmitPlainTitle(const TColumnsEhList& Columns);
    void EmitMultiTitle(const TColumnsEhList& Columns);
    int Twips(int Pixels) const;
    // The shading of each cell of the current record, as the grid's handler decides it.
    void FillRowBackgrounds(const TColumnsEhList& Columns);
    // The record's row definition: the last one written when its shading is the same (the
    // widths do not change during a walk; without the grid's handler neither does the shading),
    // else written afresh and kept.
    void PutRecordRowDefinition(const TColumnsEhList& Columns);

    // Where the document goes when the walk succeeded.
    TStream* FDocumentStream = nullptr;
    int FPixelsPerInch = 96;
    // The paragraph spacing of data, footer and plain title cells.
    int FSpacing = 24;
    std::unique_ptr<TFont> FParamsFont;
    std::vector<TColor> FRowBackgrounds;
    std::vector<TColor> FKeptRowBackgrounds;
    QByteArray FKeptRowDefinition;
    // What a data cell's start was written for, and its bytes.
    struct TKeptCellStart {
        TAlignment Alignment = taLeftJustify;
        TColor Background = clNone;
        int Size = 0;
        TFontStyles Style;
        TColor Color = clNone;
        QString FontName;
        QByteArray Bytes;
        // Written for a cell that no handler changed.
        bool Unhandled = false;
        bool Matches(const TColCellParamsEh& Params) const;
    };
    std::vector<TKeptCellStart> FKeptCellStarts;
    int FCellPosition = 0;
};
