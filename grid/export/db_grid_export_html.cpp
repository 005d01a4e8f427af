/*
 * Turns the walk of the base exporter into one HTML table: the prefix opens the document and
 * table, titles, records and footers each become table rows, and the suffix closes what is left.
 * Data cells and footer cells meet in PutCell, which writes the cell and font tags around the
 * escaped text. Formatting repeats from record to record, so finished tag strings are kept in two
 * lists, one for fonts and one for cells. Cell entries point at font entries, which ties the
 * lifetimes of the two lists together.
 */
#include "grid/export/db_grid_export_html.h"

#include "grid/columns/head_tree_node.h"
#include "grid/export/export_title_levels.h"
#include "platform/forms/graphics.h"

#include <algorithm>

namespace {

// Bytes with "&", "<", ">" and quotes as entities, in this order.
QByteArray HtmlEscaped(QByteArray Bytes)
{
    // The ampersand has to go first: replaced later, it would also hit the ampersands that the
    // other replacements bring in, and a "<" would show up as the literal text of its entity.
    Bytes.replace("&", "&amp;");
    Bytes.replace("<", "&lt;");
    Bytes.replace(">", "&gt;");
    Bytes.replace("\"", "&quot;");
    return Bytes;
}

// Six upper-case hexadecimal digits, red first; clNone is black.
QByteArray HtmlColor(TColor Color)
{
    if (Color == clNone)
        return "000000";
    // ColorToRGB resolves system colours to real ones. COLORREF holds red in its lowest byte, so
    // 0x000080FF gives the channels FF, 80, 00 and the text "FF8000".
    const COLORREF rgb = ColorToRGB(Color);
    static constexpr char digits[] = "0123456789ABCDEF";
    const BYTE channels[3] = {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
    char text[6];
    for (int i = 0; i < 3; ++i) {
        text[2 * i] = digits[channels[i] >> 4];
        text[2 * i + 1] = digits[channels[i] & 15];
    }
    // The length is passed because the array has no terminating zero.
    return QByteArray(text, 6);
}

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

// Finds or builds the tags for a font, comparing its values and not its address, since a handler
// may change the same TFont object between cells. Equal fonts therefore share one entry, which
// PutCell relies on when it compares entries by address. The reference holds only until the list
// is emptied.
const TDBGridEhExportAsHTML::TFontTags& TDBGridEhExportAsHTML::FontTags(TFont* Font)
{
    for (const TFontTags& tags : FFontTags)
        if (tags.Size == Font->GetSize() && tags.Color == Font->GetColor() &&
            tags.Style == Font->GetStyle() && tags.Name == Font->GetName())
            return tags;
    // The fonts of an export are few; a handler that makes many starts the list again.
    if (FFontTags.size() >= 64) {
        // Cell entries hold pointers into the font list, so they must go whenever it is emptied; a
        // leftover one could match a new font that lands at the same address.
        FCellTags.clear();
        FFontTags.clear();
    }
    TFontTags& tags = FFontTags.emplace_back();
    tags.Name = Font->GetName();
    tags.Size = Font->GetSize();
    tags.Color = Font->GetColor();
    tags.Style = Font->GetStyle();
    tags.Opening = "<FONT STYLE=\"font-family: " + tags.Name.toUtf8() +
                   "; font-size: " + QByteArray::number(tags.Size) + "pt; color: #" +
                   HtmlColor(tags.Color) + "\">";
    const struct {
        TFontStyle Style;
        const char* Opening;
        const char* Closing;
    } styleTags[] = {{fsBold, "<B>", "</B>"},
                     {fsItalic, "<I>", "</I>"},
                     {fsUnderline, "<U>", "</U>"},
                     {fsStrikeOut, "<STRIKE>", "</STRIKE>"}};
    for (const auto& styleTag : styleTags)
        if (tags.Style.Contains(styleTag.Style)) {
            // Opening tags are appended and closing tags prepended, which keeps the nesting right:
            // a bold italic font opens bold, then italic, and closes italic, then bold. The font
            // tag, opened before them, is closed last.
            tags.Opening += styleTag.Opening;
            tags.Closing.prepend(styleTag.Closing);
        }
    tags.Closing += "</FONT>";
    return tags;
}

void TDBGridEhExportAsHTML::PutFontText(TFont* Font, const QString& Text)
{
    const TFontTags& tags = FontTags(Font);
    Put(tags.Opening);
    PutFontTextOnly(Text);
    Put(tags.Closing);
}

void TDBGridEhExportAsHTML::PutFontTextOnly(const QString& Text)
{
    // A cell without content may be drawn without its border or background by browsers, so empty
    // text becomes a non-breaking space.
    if (Text.isEmpty())
        return Put("&nbsp;");
    // The text goes into the buffer first and is rewritten there only if it holds a character to
    // escape, so ordinary text costs one scan. Looking at single bytes is enough, because UTF-8
    // uses no ASCII byte inside a multi-byte character.
    const qsizetype from = PutUtf8(Text);
    const QByteArrayView bytes = OutputFrom(from);
    if (std::any_of(bytes.begin(), bytes.end(),
                    [](char c) { return c == '&' || c == '<' || c == '>' || c == '"'; }))
        ReplaceOutputFrom(from, HtmlEscaped);
}

void TDBGridEhExportAsHTML::EmitPrefix()
{
    Put("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\r\n<HTML>\r\n<HEAD>\r\n");
    Put("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\r\n");
    Put("<TITLE>\r\n");
    PutUtf8(Grid->GetName());
    Put("\r\n</TITLE>\r\n</HEAD>\r\n<TABLE ");
    const TDBGridOptions options = Grid->GetOptions();
    // Each branch ends at the padding attribute, whose value follows below. In the last one the
    // lines come from the one-pixel gaps between cells, through which the table's background
    // colour shows.
    if (!options.Contains(dgColLines) && !options.Contains(dgRowLines))
        Put("BORDER=0 CELLSPACING=0 CELLPADDING=");
    else if (Grid->GetCtl3D())
        Put("BORDER=1 CELLSPACING=0 CELLPADDING=");
    else
        Put("BORDER=0 CELLSPACING=1 CELLPADDING=");
    Put(Grid->GetFlat() ? "1" : "2");
    Put(" BGCOLOR=#");
    Put(HtmlColor(Grid->GetFixedColor()));
    Put(">\r\n\r\n");
}

void TDBGridEhExportAsHTML::EmitSuffix()
{
    Put("</TABLE>\r\n</BODY>\r\n</HTML>\r\n");
}

void TDBGridEhExportAsHTML::EmitTitle(const TColumnsEhList& Columns)
{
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
        PutNumber(ColumnWidth(column));
        Put(" ALIGN=\"");
        Put(HtmlAlignName(title->GetAlignment()));
        Put("\">");
        PutFontText(title->GetFont(), title->GetCaption());
        Put("</TD>\r\n");
    }
    Put("</TR>\r\n");
}

void TDBGridEhExportAsHTML::EmitMultiTitle(const TColumnsEhList& Columns)
{
    TExportTitleLevels levels(Grid, Columns);
    // HTML rows run from top to bottom, while level 0 is the lowest title row, so the levels are
    // written from the highest down.
    for (int level = levels.LevelCount() - 1; level >= 0; --level) {
        Put("<TR>\r\n");
        for (int col = 0; col < Columns.Count(); ++col) {
            THeadTreeNode* node = levels.Node(level, col);
            if (!node)
                continue;
            const TExportTitleLevels::TSpan span = levels.ComputeTitleSpan(level, col);
            Put("  <TD");
            if (level == 0) {
                Put(" WIDTH=");
                PutNumber(ColumnWidth(Columns.Items(col)));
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
            PutFontText(level == 0 ? Columns.Items(col)->GetTitle()->GetFont()
                                   : Grid->GetTitleFont(),
                        node->Caption);
            Put("</TD>\r\n");
        }
        Put("</TR>\r\n");
    }
}

// The base method calls EmitDataCell for the columns, so the cells land between the row tags
// written here.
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

void TDBGridEhExportAsHTML::PutCell(int Width, TAlignment Alignment, TColor Background, TFont* Font,
                                    const QString& Text)
{
    // This must come before the search of the cell list, because looking up a new font may empty
    // that list.
    const TFontTags* fontTags = &FontTags(Font);
    const auto same = [&](const TCellTags& Tags) {
        return Tags.Width == Width && Tags.Alignment == Alignment &&
               Tags.Background == Background && Tags.Font == fontTags;
    };
    auto tags = std::find_if(FCellTags.begin(), FCellTags.end(), same);
    if (tags == FCellTags.end()) {
        // Emptying only the cell list leaves fontTags valid, and later cells build their entries
        // again.
        if (FCellTags.size() >= 256)
            FCellTags.clear();
        FCellTags.push_back({Width, Alignment, Background, fontTags,
                             "  <TD WIDTH=" + QByteArray::number(Width) + " ALIGN=\"" +
                                 HtmlAlignName(Alignment) + "\" BGCOLOR=#" + HtmlColor(Background) +
                                 '>' + fontTags->Opening});
        tags = FCellTags.end() - 1;
    }
    Put(tags->Opening);
    PutFontTextOnly(Text);
    Put(fontTags->Closing);
    Put("</TD>\r\n");
}

void TDBGridEhExportAsHTML::EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params)
{
    // Params are read after the cell handlers have run, so their changes to colour, font,
    // alignment and text reach the file; the width stays the one taken for the walk.
    PutCell(ColumnWidth(Column), Params.Alignment, Params.Background, Params.Font, Params.Text);
}

void TDBGridEhExportAsHTML::EmitFooterCell(int Position, int FooterRow, TColumnEh* Column,
                                           TFont* Font, TColor Background, TAlignment Alignment,
                                           const QString& Text)
{
    (void)Position, (void)FooterRow;
    PutCell(ColumnWidth(Column), Alignment, Background, Font, Text);
}
