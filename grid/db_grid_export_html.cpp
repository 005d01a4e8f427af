/*
 * Writes a grid as an HTML table in UTF-8, with widths, alignments, colours and fonts given in the
 * tags themselves. The prefix starts the document and opens the table, the title, record and
 * footer methods add its rows, and the suffix ends it. Records and footers wrap the base class's
 * output in row tags, and their cells meet in PutCell, while the two title forms write their cell
 * tags themselves. The text of titles, data and footers alike passes through PutFontText, which
 * escapes it.
 */
#include "grid/db_grid_export_html.h"

#include "grid/export_title_levels.h"
#include "grid/head_tree_node.h"
#include "platform/forms/graphics.h"

namespace {

QByteArray HtmlEscaped(const QString& Text)
{
    QByteArray bytes = Text.toUtf8();
    // The ampersand must go first: replaced later, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    bytes.replace("&", "&amp;");
    bytes.replace("<", "&lt;");
    bytes.replace(">", "&gt;");
    bytes.replace("\"", "&quot;");
    return bytes;
}

// Six upper-case hexadecimal digits, red first; clNone is black.
QByteArray HtmlColor(TColor Color)
{
    if (Color == clNone)
        return "000000";
    // System colours are resolved to real RGB values first, as HTML cannot name them by the grid's
    // codes.
    const COLORREF rgb = ColorToRGB(Color);
    // COLORREF keeps red in the lowest byte and HTML wants it first, so the bytes are put in
    // reverse order: pure red, 0x0000FF, becomes 0xFF0000.
    const uint32_t value =
        uint32_t(GetRValue(rgb)) << 16 | uint32_t(GetGValue(rgb)) << 8 | GetBValue(rgb);
    // Padding keeps the leading zeros that the number drops: a green of 128 gives "8000" and then
    // "008000".
    return QByteArray::number(value, 16).rightJustified(6, '0').toUpper();
}

// Left is also the answer for a value outside the three cases.
QByteArray HtmlAlignName(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify:
        return "RIGHT";
    case taCenter:
        return "CENTER";
    case taLeftJustify:
        break;
    }
    return "LEFT";
}

} // namespace

void TDBGridEhExportAsHTML::PutFontText(TFont* Font, const QString& Text)
{
    const TFontStyles style = Font->GetStyle();
    Put("<FONT STYLE=\"font-family: ");
    PutUtf8(Font->GetName());
    Put("; font-size: ");
    PutNumber(Font->GetSize());
    Put("pt; color: #");
    Put(HtmlColor(Font->GetColor()));
    Put("\">");
    if (style.Contains(fsBold))
        Put("<B>");
    if (style.Contains(fsItalic))
        Put("<I>");
    if (style.Contains(fsUnderline))
        Put("<U>");
    if (style.Contains(fsStrikeOut))
        Put("<STRIKE>");
    // An empty text becomes a non-breaking space, since browsers may draw an empty table cell
    // without its borders.
    if (Text.isEmpty())
        Put("&nbsp");
    else
        Put(HtmlEscaped(Text));
    // The style tags close in the reverse of the order they were opened, so they nest properly:
    // bold and underlined text gives <B><U>text</U></B>.
    if (style.Contains(fsStrikeOut))
        Put("</STRIKE>");
    if (style.Contains(fsUnderline))
        Put("</U>");
    if (style.Contains(fsItalic))
        Put("</I>");
    if (style.Contains(fsBold))
        Put("</B>");
    Put("</FONT>");
}

void TDBGridEhExportAsHTML::EmitPrefix()
{
    Put("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\r\n<HTML>\r\n<HEAD>\r\n");
    Put("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\r\n");
    Put("<TITLE>\r\n");
    PutUtf8(Grid->GetName());
    Put("\r\n</TITLE>\r\n</HEAD>\r\n<TABLE ");
    const TDBGridOptions options = Grid->GetOptions();
    // Each branch leaves CELLPADDING= open for the digit put after them. A grid without lines gets
    // neither border nor gaps, a 3D one gets a border, and a flat-looking one gets gaps of one
    // pixel through which the table's background shows as lines.
    if (!options.Contains(dgColLines) && !options.Contains(dgRowLines))
        Put("BORDER=0 CELLSPACING=0 CELLPADDING=");
    else if (Grid->GetCtl3D())
        Put("BORDER=1 CELLSPACING=0 CELLPADDING=");
    else
        Put("BORDER=0 CELLSPACING=1 CELLPADDING=");
    Put(Grid->GetFlat() ? "1" : "2");
    Put(" BGCOLOR=#");
    // Title cells name no background of their own, so the table's fixed colour shows in them; data
    // and footer cells set theirs in PutCell.
    Put(HtmlColor(Grid->GetFixedColor()));
    Put(">\r\n\r\n");
}

void TDBGridEhExportAsHTML::EmitSuffix()
{
    Put("</TABLE>\r\n</BODY>\r\n</HTML>\r\n");
}

void TDBGridEhExportAsHTML::EmitTitle(const TColumnsEhList& Columns)
{
    // Without columns no row is written, not even an empty one.
    if (Columns.Count() == 0)
        return;
    if (Grid->GetUseMultiTitle())
        EmitMultiTitle(Columns);
    else
        EmitPlainTitle(Columns);
}

void TDBGridEhExportAsHTML::EmitPlainTitle(const TColumnsEhList& Columns)
{
    Put("<TR>\r\n");
    for (int i = 0; i < Columns.Count(); ++i) {
        TColumnEh* column = Columns.Items(i);
        TColumnTitleEh* title = column->GetTitle();
        Put("  <TD WIDTH=");
        PutNumber(column->GetWidth());
        Put(" ALIGN=\"");
        Put(HtmlAlignName(title->GetAlignment()));
        Put("\">");
        PutFontText(title->GetFont(), title->GetCaption());
        Put("</TD>\r\n");
    }
    Put("</TR>\r\n");
}

// Rows are written from the highest level down to level 0, the columns' own titles, because HTML
// lists table rows from the top. A heading over two columns gives one cell with COLSPAN 2, and the
// two titles below it follow in a later row.
void TDBGridEhExportAsHTML::EmitMultiTitle(const TColumnsEhList& Columns)
{
    TExportTitleLevels levels(Grid, Columns);
    for (int level = levels.LevelCount() - 1; level >= 0; --level) {
        Put("<TR>\r\n");
        for (int col = 0; col < Columns.Count(); ++col) {
            // A position without a node gets no cell: an extra TD would push the rest of the row
            // to the right.
            THeadTreeNode* node = levels.Node(level, col);
            if (!node)
                continue;
            const TExportTitleLevels::TSpan span = levels.ComputeTitleSpan(level, col);
            Put("  <TD");
            // Only a cell of level 0 stands for exactly one column, so only there is the column's
            // width given.
            if (level == 0) {
                Put(" WIDTH=");
                PutNumber(Columns.Items(col)->GetWidth());
            }
            Put(" ALIGN=\"CENTER\"");
            // A span of 1 is HTML's default and is left out.
            if (span.Cols > 1) {
                Put(" COLSPAN = \"");
                PutNumber(span.Cols);
                Put('"');
            }
            if (span.Rows > 1) {
                Put(" ROWSPAN = \"");
                PutNumber(span.Rows);
                Put('"');
            }
            Put('>');
            // A heading of a higher level may cover several columns, so it takes the grid's title
            // font instead of one column's.
            PutFontText(level == 0 ? Columns.Items(col)->GetTitle()->GetFont()
                                   : Grid->GetTitleFont(),
                        node->Caption);
            Put("</TD>\r\n");
        }
        Put("</TR>\r\n");
    }
}

void TDBGridEhExportAsHTML::EmitRecord(const TColumnsEhList& Columns)
{
    Put("<TR>\r\n");
    TDBGridEhExport::EmitRecord(Columns);
    Put("</TR>\r\n");
}

void TDBGridEhExportAsHTML::EmitFooter(const TColumnsEhList& Columns, int FooterRow)
{
    Put("<TR>\r\n");
    TDBGridEhExport::EmitFooter(Columns, FooterRow);
    Put("</TR>\r\n");
}

// Shared by data and footer cells, so that both get the same markup.
void TDBGridEhExportAsHTML::PutCell(int Width, TAlignment Alignment, TColor Background,
                                    TFont* Font, const QString& Text)
{
    Put("  <TD WIDTH=");
    PutNumber(Width);
    Put(" ALIGN=\"");
    Put(HtmlAlignName(Alignment));
    Put("\" BGCOLOR=#");
    Put(HtmlColor(Background));
    Put('>');
    PutFontText(Font, Text);
    Put("</TD>\r\n");
}

// Alignment, colour, font and text come from Params, which hold this cell's values; only the width
// is the column's.
void TDBGridEhExportAsHTML::EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params)
{
    PutCell(Column->GetWidth(), Params.Alignment, Params.Background, Params.Font, Params.Text);
}

// Position and row number are not needed, since an HTML cell takes its place from the order of
// writing.
void TDBGridEhExportAsHTML::EmitFooterCell(int Position, int FooterRow, TColumnEh* Column,
                                           TFont* Font, TColor Background, TAlignment Alignment,
                                           const QString& Text)
{
    (void)Position, (void)FooterRow;
    PutCell(Column->GetWidth(), Alignment, Background, Font, Text);
}
