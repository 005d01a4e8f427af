#pragma once
// TDBGridEhExportAsHTML: a grid's export as an HTML 3.2 page holding one table, the cells with the
// grid's widths, alignments, colours and fonts; titles of several levels become cells that span
// rows and columns. The page is UTF-8 and says so.
#include "grid/export/db_grid_export.h"

#include <deque>
#include <vector>

class TDBGridEhExportAsHTML : public TDBGridEhExport {
protected:
    void EmitPrefix() override;
    void EmitSuffix() override;
    void EmitTitle(const TColumnsEhList& Columns) override;
    void EmitRecord(const TColumnsEhList& Columns) override;
    void EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params) override;
    void EmitFooter(const TColumnsEhList& Columns, int FooterRow) override;
    void EmitFooterCell(int Position, int FooterRow, TColumnEh* Column, TFont* Font,
                        TColor Background, TAlignment Alignment, const QString& Text) override;

private:
    void EmitPlainTitle(const TColumnsEhList& Columns);
    void EmitMultiTitle(const TColumnsEhList& Columns);
    // "<FONT ...>", the style tags, the text with "&", "<", ">" and quotes escaped ("&nbsp;" for
    // an empty text), the closing tags.
    void PutFontText(TFont* Font, const QString& Text);
    void PutCell(int Width, TAlignment Alignment, TColor Background, TFont* Font,
                 const QString& Text);

    // The tags around a text in one font, made once per font of the export.
    struct TFontTags {
        QString Name;
        int Size = 0;
        TColor Color = clNone;
        TFontStyles Style;
        QByteArray Opening;
        QByteArray Closing;
    };
    const TFontTags& FontTags(TFont* Font);
    // The text between the font tags: escaped, "&nbsp;" when empty.
    void PutFontTextOnly(const QString& Text);
    // The start of a data or footer cell up to its text, made once per look of a cell.
    struct TCellTags {
        int Width;
        TAlignment Alignment;
        TColor Background;
        const TFontTags* Font;
        QByteArray Opening;
    };

    // A deque: the cells' tags point into it.
    std::deque<TFontTags> FFontTags;
    std::vector<TCellTags> FCellTags;
};
