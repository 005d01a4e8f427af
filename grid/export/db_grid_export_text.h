#pragma once
// The plain writers of a grid's export: tab-separated text and its CSV variant. One line per
// title, record and footer row, separated by CR LF, without one after the last line; UTF-8
// without a byte-order mark.
#include "grid/export/db_grid_export.h"

class TDBGridEhExportAsText : public TDBGridEhExport {
protected:
    void StartExport(TStream* Stream) override;
    void EmitTitle(const TColumnsEhList& Columns) override;
    void EmitRecord(const TColumnsEhList& Columns) override;
    void EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params) override;
    void EmitFooter(const TColumnsEhList& Columns, int FooterRow) override;
    void EmitFooterCell(int Position, int FooterRow, TColumnEh* Column, TFont* Font,
                        TColor Background, TAlignment Alignment, const QString& Text) override;

    // CR LF before every line but the first.
    virtual void EmitRowBreak();
    // A TAB before every cell of a line but the first.
    virtual void EmitCellBreak();
    // One cell's text. A TAB, CR or LF in it would split the line or the cell: each becomes a
    // blank.
    virtual void PutCellText(const QString& Text);
    // A data cell's text that needs neither replacing nor escaping, as its bytes.
    virtual void PutPlainCellText(QByteArrayView Bytes);

    bool AtFirstRow = true;
    bool AtFirstCell = true;
};

// Cells separated by ';' and each one quoted, quotes inside doubled; line breaks inside a text
// stay inside its quotes.
class TDBGridEhExportAsCSV : public TDBGridEhExportAsText {
public:
    TDBGridEhExportAsCSV();

protected:
    void EmitCellBreak() override;
    void PutCellText(const QString& Text) override;
    void PutPlainCellText(QByteArrayView Bytes) override;

    char Separator;
};

// The separator every CSV export writes.
inline constexpr char DBGridEhExportCSVSeparator = ';';
