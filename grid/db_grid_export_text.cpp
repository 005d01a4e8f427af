/*
 * Writes a grid as UTF-8 text, separated by tabs or, in the CSV class, by a chosen separator with
 * quoted cells. Breaks are put before a row or cell, not after it, and two flags suppress the
 * first one, so neither a row nor the text ends in a stray separator. Each row method must
 * therefore call EmitRowBreak and set AtFirstCell before its cells are written.
 */
#include "grid/db_grid_export_text.h"

void TDBGridEhExportAsText::ExportGridToStream(TStream* Stream, bool WholeGrid)
{
    // Set anew for each export, so that a second run of the same object does not begin with a line
    // break.
    AtFirstRow = true;
    TDBGridEhExport::ExportGridToStream(Stream, WholeGrid);
}

void TDBGridEhExportAsText::EmitRowBreak()
{
    if (AtFirstRow)
        AtFirstRow = false;
    else
        Put("\r\n");
}

void TDBGridEhExportAsText::EmitCellBreak()
{
    if (AtFirstCell)
        AtFirstCell = false;
    else
        Put('\t');
}

void TDBGridEhExportAsText::PutCellText(const QString& Text)
{
    QByteArray bytes = Text.toUtf8();
    // These characters would split the cell or the row. Each becomes one space, so a CR LF pair
    // leaves two; bytes of multi-byte UTF-8 characters are never equal to them.
    for (char& byte : bytes)
        if (byte == '\t' || byte == '\r' || byte == '\n')
            byte = ' ';
    Put(bytes);
}

void TDBGridEhExportAsText::EmitTitle(const TColumnsEhList& Columns)
{
    EmitRowBreak();
    AtFirstCell = true;
    for (int i = 0; i < Columns.Count(); ++i) {
        EmitCellBreak();
        PutCellText(Columns.Items(i)->GetTitle()->GetCaption());
    }
}

void TDBGridEhExportAsText::EmitRecord(const TColumnsEhList& Columns)
{
    EmitRowBreak();
    AtFirstCell = true;
    TDBGridEhExport::EmitRecord(Columns);
}

void TDBGridEhExportAsText::EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params)
{
    (void)Column;
    EmitCellBreak();
    PutCellText(Params.Text);
}

void TDBGridEhExportAsText::EmitFooter(const TColumnsEhList& Columns, int FooterRow)
{
    EmitRowBreak();
    AtFirstCell = true;
    TDBGridEhExport::EmitFooter(Columns, FooterRow);
}

void TDBGridEhExportAsText::EmitFooterCell(int Position, int FooterRow, TColumnEh* Column,
                                           TFont* Font, TColor Background, TAlignment Alignment,
                                           const QString& Text)
{
    (void)Position, (void)FooterRow, (void)Column, (void)Font, (void)Background, (void)Alignment;
    EmitCellBreak();
    PutCellText(Text);
}

TDBGridEhExportAsCSV::TDBGridEhExportAsCSV() : Separator(DBGridEhExportCSVSeparator) {}

void TDBGridEhExportAsCSV::EmitCellBreak()
{
    if (AtFirstCell)
        AtFirstCell = false;
    else
        Put(Separator);
}

void TDBGridEhExportAsCSV::PutCellText(const QString& Text)
{
    // Each cell is quoted and inner quotes are doubled: a"b becomes "a""b". Separators and line
    // breaks can thus stay in the text.
    QByteArray bytes = Text.toUtf8();
    if (bytes.contains('"'))
        bytes.replace("\"", "\"\"");
    Put('"');
    Put(bytes);
    Put('"');
}
