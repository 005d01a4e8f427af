/*
 * Writes rows as tab-separated lines of UTF-8, and with TDBGridEhExportAsCSV as quoted cells
 * divided by a separator. Breaks go in front of a row or cell, except the first, so none follows
 * the last. Each row method calls EmitRowBreak and sets AtFirstCell before its cells; the CSV
 * class replaces only how cells are divided and written.
 */
#include "grid/export/db_grid_export_text.h"

void TDBGridEhExportAsText::StartExport(TStream* Stream)
{
    // Reset here so that a second export with the same object starts without a break.
    AtFirstRow = true;
    TDBGridEhExport::StartExport(Stream);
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
    const qsizetype from = PutUtf8(Text);
    // Replaced in place, byte by byte: tabs and line breaks are single bytes in UTF-8 and never
    // part of a longer character. CR LF becomes two spaces.
    char* byte = OutputData(from);
    for (const char c : OutputFrom(from)) {
        if (c == '\t' || c == '\r' || c == '\n')
            *byte = ' ';
        ++byte;
    }
}

void TDBGridEhExportAsText::PutPlainCellText(QByteArrayView Bytes)
{
    Put(Bytes);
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
    if (const QByteArrayView* plain = PlainCellBytes())
        PutPlainCellText(*plain);
    else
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
    Put('"');
    // Taken after the opening quote, so that only quotes of the text are doubled: 5" pipe becomes
    // "5"" pipe".
    const qsizetype from = PutUtf8(Text);
    if (OutputFrom(from).contains('"'))
        ReplaceOutputFrom(from, [](QByteArray Bytes) { return Bytes.replace("\"", "\"\""); });
    Put('"');
}

void TDBGridEhExportAsCSV::PutPlainCellText(QByteArrayView Bytes)
{
    // No quotes are doubled here, so Bytes must hold none.
    Put('"');
    Put(Bytes);
    Put('"');
}
