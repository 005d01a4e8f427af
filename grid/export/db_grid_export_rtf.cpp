/*
 * Writes the grid's rows as RTF table rows while collecting the colours and fonts they use.
 * StartExport empties the tables and points the base export at a cache; the Emit methods write
 * into that cache and, through RtfColorIndex and RtfFontIndex, append to the tables; the header is
 * built from them only after the last row. In memory EmitSuffix puts it into the gap left by
 * EmitPrefix, otherwise FinishExport writes it ahead of the copied body. Row definitions and cell
 * starts are kept as bytes and repeated, which works because a table index never changes during an
 * export.
 */
#include "grid/export/db_grid_export_rtf.h"

#include "grid/columns/head_tree_node.h"
#include "grid/export/export_title_levels.h"
#include "platform/forms/graphics.h"
#include "platform/rtl/ansi_text.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/temporary_file_stream.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/window_dc.h"

#include <QHash>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

// The byte of each character code page 1251 has above 127.
const QHash<char16_t, uchar>& Cp1251Bytes()
{
    // Built once, on first use, by decoding the bytes one at a time, which makes it the inverse of
    // AnsiToText; a byte without a character of its own gets no entry.
    static const QHash<char16_t, uchar> bytes = [] {
        QHash<char16_t, uchar> table;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const QString text = AnsiToText(QByteArray(1, char(byte)));
            if (text.size() == 1 && text[0] != QChar::ReplacementCharacter)
                table.insert(text[0].unicode(), uchar(byte));
        }
        return table;
    }();
    return bytes;
}

// Text in the document's code page: "\\", "{" and "}" escaped, TABs and line breaks as RTF's own
// words (bare line ends mean nothing in RTF), the letters of code page 1251 as their bytes in
// hexadecimal, other characters as signed 16-bit Unicode escapes with '?' for readers that do not
// know them.
QByteArray RtfEscaped(const QString& Text)
{
    const QHash<char16_t, uchar>& cp1251 = Cp1251Bytes();
    QByteArray bytes;
    bytes.reserve(Text.size());
    // With "a", CR, LF, "b" the CR writes nothing and the LF writes the one break; a CR at the end
    // or before another character writes its own.
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t code = Text[i].unicode();
        if (code == '\\' || code == '{' || code == '}') {
            bytes += '\\';
            bytes += char(code);
        } else if (code == '\t') {
            bytes += "\\tab ";
        } else if (code == '\r' || code == '\n') {
            // CR LF is one break.
            if (code == '\n' || i + 1 >= Text.size() || Text[i + 1] != QLatin1Char('\n'))
                bytes += "\\line ";
        } else if (code < 0x80) {
            bytes += char(code);
        } else if (auto found = cp1251.constFind(code); found != cp1251.constEnd()) {
            // RTF reads exactly two hexadecimal digits here, and bytes from 0x80 up always have
            // two: "Ж" becomes \'c6.
            bytes += "\\'" + QByteArray::number(*found, 16);
        } else {
            bytes += "\\u" + QByteArray::number(int16_t(code)) + '?';
        }
    }
    return bytes;
}

// Has to answer true for each character that RtfEscaped changes, or PutTextWords would send it out
// raw.
bool RtfNeedsEscapes(QStringView Text)
{
    for (const QChar c : Text) {
        const char16_t code = c.unicode();
        if (code >= 0x80 || code == '\\' || code == '{' || code == '}' || code == '\t' ||
            code == '\r' || code == '\n')
            return true;
    }
    return false;
}

const char* RtfAlignWord(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify:
        return "\\qr";
    case taCenter:
        return "\\qc";
    case taLeftJustify:
        break;
    }
    return "\\ql";
}

// Places (column, level) of a merged title area that lose a border on one side.
using TRtfTitlePlaces = std::set<std::pair<int, int>>;

// Room in front of the body for the header: the colour and font tables of a grid fill a few
// hundred bytes.
constexpr qsizetype RtfHeaderGap = 4096;

} // namespace

TDBGridEhExportAsRTF::TDBGridEhExportAsRTF() : FParamsFont(std::make_unique<TFont>()) {}

TDBGridEhExportAsRTF::~TDBGridEhExportAsRTF() = default;

void TDBGridEhExportAsRTF::StartExport(TStream* Stream)
{
    FDocumentStream = Stream;
    // A document in memory takes the body at once, with room for the header in front of it;
    // anywhere else the body waits in a file beside the document's, so that memory does not
    // grow with the rows.
    if (ObjectAs<TMemoryStream>(Stream))
        BodyCache = std::make_unique<TMemoryStream>();
    else
        BodyCache = std::make_unique<TTemporaryFileStream>(FileNameOfStream(Stream));
    ColorTable.clear();
    FontTable.clear();
    // The kept definition holds colour indexes of the previous table and has to go with it.
    FKeptRowDefinition.clear();
    // The grid's canvas draws on the screen; outside a paint only the screen's DC may be asked.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    FPixelsPerInch = dpi > 0 ? dpi : ScreenPixelsPerInch;
    FSpacing = Grid->GetFlat() ? 12 : 24;
    // Borders use index 0; the others are the usual first entries.
    RtfColorIndex(clBlack);
    RtfColorIndex(clWhite);
    RtfColorIndex(clBtnFace);
    TDBGridEhExport::StartExport(BodyCache.get());
}

void TDBGridEhExportAsRTF::FinishExport(bool Succeeded)
{
    TDBGridEhExport::FinishExport(Succeeded);
    // Taken over into a local so that the cache is released on every return, also after a failed
    // walk, when the document stream gets nothing.
    const std::unique_ptr<TStream> body = std::move(BodyCache);
    if (!Succeeded)
        return;
    if (auto* memory = ObjectAs<TMemoryStream>(body.get()))
        return FDocumentStream->WriteBytes(memory->Bytes());
    FDocumentStream->WriteBytes(Header());
    FDocumentStream->CopyFrom(body.get(), 0);
}

bool TDBGridEhExportAsRTF::BodyInMemory() const
{
    return ObjectAs<TMemoryStream>(BodyCache.get()) != nullptr;
}

QByteArray TDBGridEhExportAsRTF::Header() const
{
    // The group opened here is closed by the brace EmitSuffix writes. Entries stand in index
    // order, so the header may be built only when no more colours or fonts can be added.
    QByteArray header = "{\\rtf0\\ansi\\ansicpg1251\r\n{\\colortbl";
    for (COLORREF rgb : ColorTable)
        header += "\\red" + QByteArray::number(GetRValue(rgb)) + "\\green" +
                  QByteArray::number(GetGValue(rgb)) + "\\blue" +
                  QByteArray::number(GetBValue(rgb)) + ";";
    header += "}\r\n{\\fonttbl";
    for (int i = 0; i < FontTable.size(); ++i)
        header +=
            "\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 " + RtfEscaped(FontTable[i]) + ";";
    header += "}\r\n";
    return header;
}

int TDBGridEhExportAsRTF::RtfColorIndex(TColor Color)
{
    // Resolved RGB values are compared, so two colour constants with the same RGB share an entry.
    // Entries are only appended, which keeps indexes already written valid.
    const COLORREF rgb = ColorToRGB(Color);
    for (size_t i = 0; i < ColorTable.size(); ++i)
        if (ColorTable[i] == rgb)
            return int(i);
    ColorTable.push_back(rgb);
    return int(ColorTable.size()) - 1;
}

int TDBGridEhExportAsRTF::RtfFontIndex(const QString& Name)
{
    for (int i = 0; i < FontTable.size(); ++i)
        if (FontTable[i].compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    FontTable.append(Name);
    return int(FontTable.size()) - 1;
}

int TDBGridEhExportAsRTF::Twips(int Pixels) const
{
    // An inch has 1440 twips: 48 pixels at 96 per inch give 720. Fractions are cut, so 10 pixels
    // at 168 per inch give 85 and not 85.7.
    return int(double(Pixels) / FPixelsPerInch * 1440);
}

void TDBGridEhExportAsRTF::PutRtfText(TFont* Font, const QString& Text, TColor Background)
{
    PutFontWords(Font, Background);
    PutTextWords(Text);
}

void TDBGridEhExportAsRTF::PutFontWords(TFont* Font, TColor Background)
{
    // Styles are only switched on, never off; they end with the group that encloses the cell.
    const TFontStyles style = Font->GetStyle();
    Put("\\fs");
    // \fs counts half points, so size 10 becomes \fs20.
    PutNumber(2 * Font->GetSize());
    if (style.Contains(fsBold))
        Put("\\b");
    if (style.Contains(fsItalic))
        Put("\\i");
    if (style.Contains(fsStrikeOut))
        Put("\\strike");
    if (style.Contains(fsUnderline))
        Put("\\ul");
    Put("\\f");
    PutNumber(RtfFontIndex(Font->GetName()));
    Put("\\cf");
    PutNumber(RtfColorIndex(Font->GetColor()));
    Put("\\cb");
    PutNumber(RtfColorIndex(Background));
    // Ends the last control word; otherwise a text starting with a digit would extend the number
    // of \cb.
    Put(' ');
}

void TDBGridEhExportAsRTF::PutTextWords(const QString& Text)
{
    // Most cells are plain ASCII, which stands for itself.
    if (RtfNeedsEscapes(Text))
        Put(RtfEscaped(Text));
    else
        PutUtf8(Text);
}

void TDBGridEhExportAsRTF::PutCellBorders(bool Left, bool Top, bool Bottom, bool Right)
{
    // Colour 0 is the black entered first by StartExport. RTF applies these words to the next
    // \cellx, so the cell's definition has to follow.
    if (Left)
        Put("\\clbrdrl\\brdrs\\brdrcf0\r\n");
    if (Top)
        Put("\\clbrdrt\\brdrs\\brdrcf0\r\n");
    if (Bottom)
        Put("\\clbrdrb\\brdrs\\brdrcf0\r\n");
    if (Right)
        Put("\\clbrdrr\\brdrs\\brdrcf0\r\n");
}

void TDBGridEhExportAsRTF::PutCellDefinition(TColumnEh* Column, TColor Background, int& Edge)
{
    // Each column's width is cut to whole twips by itself: the edges add up the cut widths.
    Edge += Twips(ColumnWidth(Column));
    // Full shading, 10000 hundredths of a percent, covers the cell with the pattern colour, so
    // \clcfpat carries the background.
    Put("\\clshdng10000\\clcfpat");
    PutNumber(RtfColorIndex(Background));
    Put("\\cellx");
    // \cellx takes an absolute right edge, not a width: columns of 48 and 96 pixels at 96 per inch
    // end at 720 and 2160.
    PutNumber(Edge);
    Put("\r\n");
}

void TDBGridEhExportAsRTF::PutCellStart(TAlignment Alignment, int Spacing, TFont* Font,
                                        TColor Background)
{
    // The brace stays open; the caller closes it with "\cell}" after the text.
    Put("\\pard\\intbl{");
    Put(RtfAlignWord(Alignment));
    Put("\\sb");
    PutNumber(Spacing);
    Put("\\sa");
    PutNumber(Spacing);
    PutFontWords(Font, Background);
}

void TDBGridEhExportAsRTF::PutCellText(TAlignment Alignment, int Spacing, TFont* Font,
                                       const QString& Text, TColor Background)
{
    PutCellStart(Alignment, Spacing, Font, Background);
    PutTextWords(Text);
    Put("\\cell}\r\n");
}

bool TDBGridEhExportAsRTF::TKeptCellStart::Matches(const TColCellParamsEh& Params) const
{
    const TFont* font = Params.Font;
    return !Bytes.isEmpty() && Alignment == Params.Alignment && Background == Params.Background &&
           Size == font->GetSize() && Style == font->GetStyle() && Color == font->GetColor() &&
           FontName == font->GetName();
}

void TDBGridEhExportAsRTF::PutDataCellStart(int Position, const TColCellParamsEh& Params)
{
    TKeptCellStart& kept = FKeptCellStarts.at(size_t(Position));
    const bool unhandled = !CellHandlersSet(Position);
    if ((unhandled && kept.Unhandled) || kept.Matches(Params))
        return Put(kept.Bytes);
    // An offset rather than a pointer, since the output can move as it grows; the bytes are then
    // copied out for the next record.
    const qsizetype from = OutputSize();
    PutCellStart(Params.Alignment, FSpacing, Params.Font, Params.Background);
    const TFont* font = Params.Font;
    kept = {Params.Alignment,
            Params.Background,
            font->GetSize(),
            font->GetStyle(),
            font->GetColor(),
            font->GetName(),
            OutputFrom(from).toByteArray(),
            unhandled};
}

void TDBGridEhExportAsRTF::EmitPrefix()
{
    // Has to come before any other output, because the gap must lie in front of the body.
    if (BodyInMemory())
        LeaveOutputFrontGap(RtfHeaderGap);
    // Starts kept from an earlier export would carry indexes of its tables.
    FKeptCellStarts.assign(size_t(ExportColumns.Count()), TKeptCellStart());
}

void TDBGridEhExportAsRTF::EmitSuffix()
{
    Put('}');
    // The tables are complete now; the body is not moved for the header.
    if (BodyInMemory())
        FillOutputFront(Header());
}

void TDBGridEhExportAsRTF::EmitTitle(const TColumnsEhList& Columns)
{
    if (Grid->GetUseMultiTitle())
        EmitMultiTitle(Columns);
    else
        EmitPlainTitle(Columns);
}

void TDBGridEhExportAsRTF::EmitPlainTitle(const TColumnsEhList& Columns)
{
    // A row is written in two passes, first the borders, shading and edges of its cells, then
    // their texts; both have to run over the same columns in the same order.
    Put("\\trowd\\trgaph40\r\n");
    int edge = 0;
    for (int i = 0; i < Columns.Count(); ++i) {
        TColumnEh* column = Columns.Items(i);
        PutCellBorders(true, true, true, true);
        PutCellDefinition(column, column->GetTitle()->GetColor(), edge);
    }
    Put("{\\trrh0\r\n");
    for (int i = 0; i < Columns.Count(); ++i) {
        TColumnTitleEh* title = Columns.Items(i)->GetTitle();
        PutCellText(title->GetAlignment(), FSpacing, title->GetFont(), title->GetCaption(),
                    title->GetColor());
    }
    Put("\\pard\\intbl\\row}\r\n");
}

void TDBGridEhExportAsRTF::EmitMultiTitle(const TColumnsEhList& Columns)
{
    // Half the title margin in twips less 20, without its sign: at 96 pixels per inch a margin of
    // 12 gives 70, a margin of 0 gives 20.
    const int spacing =
        std::abs(int(double(Grid->GetVTitleMargin()) / 2 / FPixelsPerInch * 1440 - 20));
    TExportTitleLevels levels(Grid, Columns);
    // They last over all levels, since a span met on one level also takes borders from the levels
    // below it.
    TRtfTitlePlaces noLeft, noRight, noTop, noBottom;
    // Top row first: a span is met before the lower rows it covers.
    for (int level = levels.LevelCount() - 1; level >= 0; --level) {
        Put("\\trowd\\trgaph40\r\n");
        int edge = 0;
        for (int col = 0; col < Columns.Count(); ++col) {
            const TExportTitleLevels::TSpan span = levels.ComputeTitleSpan(level, col);
            const int right = col + span.Cols - 1;
            const int bottom = level - span.Rows + 1;
            // No cells are merged: the places of a span lose the borders between them. With Cols 2
            // and Rows 1 at column 0, level 1, place (0, 1) loses its right border and (1, 1) its
            // left one; with Cols 1 and Rows 2, (0, 1) loses the bottom and (0, 0) the top.
            for (int x = col; x <= right; ++x)
                for (int y = level; y >= bottom; --y) {
                    if (x != col)
                        noLeft.insert({x, y});
                    if (x != right)
                        noRight.insert({x, y});
                    if (y != level)
                        noTop.insert({x, y});
                    if (y != bottom)
                        noBottom.insert({x, y});
                }
            const std::pair<int, int> place{col, level};
            PutCellBorders(!noLeft.contains(place), !noTop.contains(place),
                           !noBottom.contains(place), !noRight.contains(place));
            TColumnEh* column = Columns.Items(col);
            PutCellDefinition(
                column, level > 0 ? Grid->GetFixedColor() : column->GetTitle()->GetColor(), edge);
        }
        Put("{\\trrh0\r\n");
        for (int col = 0; col < Columns.Count(); ++col) {
            TColumnTitleEh* title = Columns.Items(col)->GetTitle();
            TFont* font = level > 0 ? Grid->GetTitleFont() : title->GetFont();
            const TColor color = level > 0 ? Grid->GetFixedColor() : title->GetColor();
            // A place without a node still gets an empty cell, so that the texts match the cell
            // definitions in number.
            THeadTreeNode* node = levels.Node(level, col);
            Put("\\pard\\intbl{\\qc");
            if (node) {
                Put("\\sb");
                PutNumber(spacing);
                Put("\\sa");
                PutNumber(spacing);
            }
            PutRtfText(font, node ? node->Caption : QString(), color);
            Put("\\cell}\r\n");
        }
        Put("\\pard\\intbl\\row}\r\n");
    }
}

void TDBGridEhExportAsRTF::FillRowBackgrounds(const TColumnsEhList& Columns)
{
    FRowBackgrounds.resize(size_t(Columns.Count()));
    for (int i = 0; i < Columns.Count(); ++i) {
        TColumnEh* column = Columns.Items(i);
        // Only the grid's handler decides the shading; the cell's own parameters come later.
        TColor background = column->GetColor();
        if (Grid->FOnGetCellParams) {
            // The handler works on a scratch font, so a change it makes does not reach the
            // column's font.
            FParamsFont->Assign(column->GetFont());
            Grid->FOnGetCellParams(Grid, column, FParamsFont.get(), background, TGridDrawState());
        }
        FRowBackgrounds[size_t(i)] = background;
    }
}

// Ends with an open group, which EmitRecord closes after the cells.
void TDBGridEhExportAsRTF::PutRecordRowDefinition(const TColumnsEhList& Columns)
{
    // Without the grid's handler every record has the columns' own shading.
    if (!Grid->FOnGetCellParams && !FKeptRowDefinition.isEmpty())
        return Put(FKeptRowDefinition);
    FillRowBackgrounds(Columns);
    if (!FKeptRowDefinition.isEmpty() && FRowBackgrounds == FKeptRowBackgrounds)
        return Put(FKeptRowDefinition);
    const qsizetype from = OutputSize();
    Put("\\trowd\\trgaph40\r\n");
    int edge = 0;
    for (int i = 0; i < Columns.Count(); ++i) {
        PutCellBorders(true, true, true, true);
        PutCellDefinition(Columns.Items(i), FRowBackgrounds[size_t(i)], edge);
    }
    Put("{\\trrh0\r\n");
    FKeptRowDefinition = OutputFrom(from).toByteArray();
    FKeptRowBackgrounds = FRowBackgrounds;
}

void TDBGridEhExportAsRTF::EmitRecord(const TColumnsEhList& Columns)
{
    PutRecordRowDefinition(Columns);
    // EmitDataCell counts this up cell by cell to find the kept start of its column; it must be 0
    // again for each record.
    FCellPosition = 0;
    TDBGridEhExport::EmitRecord(Columns);
    Put("\\pard\\intbl\\row}\r\n");
}

void TDBGridEhExportAsRTF::EmitDataCell(TColumnEh* Column, TColCellParamsEh& Params)
{
    (void)Column;
    PutDataCellStart(FCellPosition++, Params);
    // Such bytes go out as they are, past the escaping in PutTextWords.
    if (const QByteArrayView* plain = PlainCellBytes())
        Put(*plain);
    else
        PutTextWords(Params.Text);
    Put("\\cell}\r\n");
}

void TDBGridEhExportAsRTF::EmitFooter(const TColumnsEhList& Columns, int FooterRow)
{
    Put("\\trowd\\trgaph40\r\n");
    int edge = 0;
    for (int j = 0; j < Columns.Count(); ++j) {
        // The shading asks the grid's handler once; the base footer asks again for the cell.
        PutCellBorders(true, true, true, true);
        PutCellDefinition(Columns.Items(j), FooterCellParams(FooterRow, j).Background, edge);
    }
    Put("{\\trrh0\r\n");
    TDBGridEhExport::EmitFooter(Columns, FooterRow);
    Put("\\pard\\intbl\\row}\r\n");
}

void TDBGridEhExportAsRTF::EmitFooterCell(int Position, int FooterRow, TColumnEh* Column,
                                          TFont* Font, TColor Background, TAlignment Alignment,
                                          const QString& Text)
{
    (void)Position, (void)FooterRow, (void)Column;
    PutCellText(Alignment, FSpacing, Font, Text, Background);
}
