#pragma once
// TDBGridEhExportAsRTF: a grid's export as an RTF document holding one table, with the grid's
// widths (in twips), alignments, colours and fonts; the areas of a title of several levels become
// blocks of cells without inner borders. The body is written first into a cache, which fills the
// colour and font tables that the document's header lists; the header and the body reach the
// stream only when the walk succeeded. Text is in code page 1251, characters outside it as
// Unicode escapes.
#include "grid/db_grid_export.h"

#include <QStringList>
#include <vector>

class TMemoryStream;

class TDBGridEhExportAsRTF : public TDBGridEhExport {
public:
    TDBGridEhExportAsRTF();
    ~TDBGridEhExportAsRTF() override;

    void ExportGridToStream(TStream* Stream, bool WholeGrid) override;

protected:
    void EmitSuffix() override;
    void EmitTitle(const TColumnsEhList& Columns) override;
    void EmitRecord(const TColumnsEhList& Columns) override;
    void EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params) override;
    void EmitFooter(const TColumnsEhList& Columns, int FooterRow) override;
    void EmitFooterCell(int Position, int FooterRow, TColumnEh* Column, TFont* Font,
                        TColor Background, TAlignment Alignment, const QString& Text) override;

    std::unique_ptr<TMemoryStream> BodyCache;
    // RGB values and font names in the order of their first use.
    std::vector<COLORREF> ColorTable;
    QStringList FontTable;

private:
    int RtfColorIndex(TColor Color);
    int RtfFontIndex(const QString& Name);
    QByteArray Header() const;
    // The font's size and styles, its font and colour, the background and the text.
    void PutRtfText(TFont* Font, const QString& Text, TColor Background);
    void PutCellBorders(bool Left, bool Top, bool Bottom, bool Right);
    // One cell's definition: its shading and its right edge, Edge moved past the column.
    void PutCellDefinition(TColumnEh* Column, TColor Background, int& Edge);
    void PutCellText(TAlignment Alignment, int Spacing, TFont* Font, const QString& Text,
                     TColor Background);
    void EmitPlainTitle(const TColumnsEhList& Columns);
    void EmitMultiTitle(const TColumnsEhList& Columns);
    int Twips(int Pixels) const;

    int FPixelsPerInch = 96;
    // The paragraph spacing of data, footer and plain title cells.
    int FSpacing = 24;
    std::unique_ptr<TFont> FParamsFont;
};
