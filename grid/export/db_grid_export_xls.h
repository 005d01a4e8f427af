#pragma once
// TDBGridEhExportAsXLS: a grid's export as a spreadsheet file of the oldest BIFF records: one
// worksheet, one cell record per cell, line by line (the title, the records, the footer rows).
// Integers and floating-point numbers stay numbers, nulls and columns without a field blank
// cells, everything else the display text in code page 1251. Row numbers are 16 bits: an
// export of more than 65,536 lines is refused before anything is written.
#include "grid/export/db_grid_export.h"

#include <cstdint>

class TDBGridEhExportAsXLS : public TDBGridEhExport {
public:
    void ExportGridToStream(TStream* Stream, bool WholeGrid) override;

protected:
    void EmitPrefix() override;
    void EmitSuffix() override;
    void EmitTitle(const TColumnsEhList& Columns) override;
    void EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params) override;
    void EmitFooterCell(int Position, int FooterRow, TColumnEh* Column, TFont* Font,
                        TColor Background, TAlignment Alignment, const QString& Text) override;

    uint16_t CellCol = 0;
    uint16_t CellRow = 0;

private:
    void PutWord(uint16_t Value);
    void PutRecordHeader(uint16_t Id, uint16_t Length);
    // A cell record's header and position; the position then moves to the next cell.
    void PutCellStart(uint16_t Id, uint16_t Length, uint16_t XF);
    void WriteLabel(const QString& Text);
    void WriteFloat(double Value);
    void WriteInteger(int Value);
    void WriteBlank();
};

// The most lines a spreadsheet file of these records holds.
inline constexpr int XlsMaxRows = 65536;
