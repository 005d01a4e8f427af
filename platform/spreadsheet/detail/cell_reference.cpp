/*
 * Turns the texts of cell references into areas of rows and columns counted from 1 and back, and
 * rewrites the references inside whole formulas. The parsers match a complete text against an
 * anchored pattern and pass the captured numbers through one ordering step, so a parsed area has
 * its top left corner first. The formula converters instead search for cells in the stretches
 * outside double quotes and replace each where it stands. Moving a formula chains the two
 * conversions, with R1C1 offsets as the middle form.
 */
#include "platform/spreadsheet/detail/cell_reference.h"

#include <QRegularExpression>

namespace {

// A sheet name, quoted ('It''s here') or plain, followed by "!".
const QString SheetPart = QStringLiteral(R"((?:('(?:[^']|'')+'|[^'!:=]+)!)?)");

// Reads the letters as base 26 digits that run from 1 to 26, without a zero: "AB" is 1 * 26 + 2 =
// 28. The callers' patterns let in at most three letters, so the sum stays far inside an int.
int ColumnNumber(const QString& letters)
{
    int column = 0;
    for (QChar ch : letters)
        column = column * 26 + (ch.toUpper().unicode() - 'A' + 1);
    return column;
}

QString UnquoteSheet(const QString& sheet)
{
    // A reference without a sheet comes as an empty capture and stays empty, which TCellArea takes
    // as no sheet.
    if (sheet.startsWith(u'\''))
        return sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return sheet;
}

QString QuoteSheet(const QString& sheet)
{
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z_\x{0400}-\x{04FF}][\w.]*$)"));
    if (plain.match(sheet).hasMatch())
        return sheet;
    // Apostrophes are doubled, so It's becomes 'It''s' and UnquoteSheet gets the same name back.
    return u'\'' + QString(sheet).replace(u'\'', QStringLiteral("''")) + u'\'';
}

std::optional<TCellArea> Ordered(TCellArea area)
{
    // The patterns accept a zero such as "A0", so it is refused here.
    if (area.Top < 1 || area.Left < 1 || area.Bottom < 1 || area.Right < 1)
        return std::nullopt;
    // Each axis is swapped by itself: A4:C1 becomes A1:C4.
    if (area.Top > area.Bottom)
        std::swap(area.Top, area.Bottom);
    if (area.Left > area.Right)
        std::swap(area.Left, area.Right);
    return area;
}

// The area of an A1 reference matched as sheet, column letters, row and the optional second
// column letters and row.
std::optional<TCellArea> MatchedA1Area(const QRegularExpressionMatch& match)
{
    // Both patterns that lead here must keep this group order: "$B$4:$D$6" gives Top 4, Left 2,
    // Bottom 6, Right 4. Without a second cell the area ends where it starts.
    TCellArea area{UnquoteSheet(match.captured(1)), match.captured(3).toInt(),
                   ColumnNumber(match.captured(2)), 0, 0};
    area.Bottom = match.hasCaptured(5) ? match.captured(5).toInt() : area.Top;
    area.Right = match.hasCaptured(4) ? ColumnNumber(match.captured(4)) : area.Left;
    return Ordered(area);
}

QString SheetPrefix(const TCellArea& area)
{
    return area.Sheet.isEmpty() ? QString() : QuoteSheet(area.Sheet) + u'!';
}

// Applies Replace to every match of Pattern outside double-quoted texts.
template <typename Replace>
QString RewriteOutsideQuotes(const QString& formula, const QRegularExpression& pattern,
                             Replace replace)
{
    QString result;
    const QStringList parts = formula.split(u'"');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += u'"';
        // Splitting at the quotes puts quoted text at the odd places. A doubled quote inside a
        // text only adds an empty even part: ="a""b"&A1 gives =, a, nothing, b and &A1, so A1 is
        // still outside.
        if (i % 2 == 1) {
            result += parts[i];
            continue;
        }
        qsizetype last = 0;
        for (auto it = pattern.globalMatch(parts[i]); it.hasNext();) {
            const auto match = it.next();
            result += parts[i].mid(last, match.capturedStart() - last) + replace(match);
            last = match.capturedEnd();
        }
        result += parts[i].mid(last);
    }
    return result;
}

} // namespace

QString ColumnLetters(int column)
{
    QString letters;
    // Taking 1 off first makes up for the missing zero digit: 28 gives B (27 % 26 = 1), then 27 /
    // 26 = 1 gives A in front, so "AB"; 26 gives Z and ends.
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

std::optional<TCellArea> ParseA1Reference(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^=?") + SheetPart +
            QStringLiteral(
                R"(\$?([A-Za-z]{1,3})\$?(\d{1,7})(?::\$?([A-Za-z]{1,3})\$?(\d{1,7}))?$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return MatchedA1Area(match);
}

std::optional<TCellArea> ParseR1C1Reference(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^=?") + SheetPart +
            QStringLiteral(R"([Rr](\d{1,7})[Cc](\d{1,5})(?::[Rr](\d{1,7})[Cc](\d{1,5}))?$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    TCellArea area{UnquoteSheet(match.captured(1)), match.captured(2).toInt(),
                   match.captured(3).toInt(), 0, 0};
    area.Bottom = match.hasCaptured(4) ? match.captured(4).toInt() : area.Top;
    area.Right = match.hasCaptured(5) ? match.captured(5).toInt() : area.Left;
    return Ordered(area);
}

std::optional<TCellArea> ParseOfficeReference(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(^\$('(?:[^']|'')+'|[^'.$:]+)\.\$([A-Z]{1,3})\$(\d{1,7})(?::\$([A-Z]{1,3})\$(\d{1,7}))?$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return MatchedA1Area(match);
}

QString FormatA1Reference(const TCellArea& area, bool absolute)
{
    const QString dollar = absolute ? QStringLiteral("$") : QString();
    auto cell = [&](int row, int column) {
        return dollar + ColumnLetters(column) + dollar + QString::number(row);
    };
    QString text = SheetPrefix(area) + cell(area.Top, area.Left);
    // Relies on an ordered area: a reversed one can have Rows() and Columns() below 1 and would
    // lose its second corner.
    if (area.Rows() > 1 || area.Columns() > 1)
        text += u':' + cell(area.Bottom, area.Right);
    return text;
}

QString FormatR1C1Reference(const TCellArea& area)
{
    auto cell = [](int row, int column) { return QStringLiteral("R%1C%2").arg(row).arg(column); };
    QString text = SheetPrefix(area) + cell(area.Top, area.Left);
    if (area.Rows() > 1 || area.Columns() > 1)
        text += u':' + cell(area.Bottom, area.Right);
    return text;
}

QString ConvertA1ToR1C1(const QString& formula, int baseRow, int baseColumn)
{
    // The look to both sides keeps parts of longer names out, and the bracket check keeps a
    // function such as LOG10( from being read as column LOG, row 10.
    static const QRegularExpression cell(
        QStringLiteral(R"((?<![\w.$])(\$?)([A-Za-z]{1,3})(\$?)(\d{1,7})(?![\w(]))"));
    const bool relative = baseRow > 0 && baseColumn > 0;
    auto part = [&](QChar letter, bool absolute, int value, int base) {
        if (absolute || !relative)
            return letter + QString::number(value);
        return value == base ? QString(letter)
                             : QStringLiteral("%1[%2]").arg(letter).arg(value - base);
    };
    return RewriteOutsideQuotes(formula, cell, [&](const QRegularExpressionMatch& match) {
        // The row goes first in R1C1, though its groups come second in A1: $B7 seen from C4
        // becomes R[3]C2.
        return part(u'R', !match.captured(3).isEmpty(), match.captured(4).toInt(), baseRow) +
               part(u'C', !match.captured(1).isEmpty(), ColumnNumber(match.captured(2)),
                    baseColumn);
    });
}

QString ConvertR1C1ToA1(const QString& formula, int baseRow, int baseColumn)
{
    static const QRegularExpression cell(QStringLiteral(
        R"((?<![\w.$])[Rr](\[-?\d{1,7}\]|\d{1,7})?[Cc](\[-?\d{1,5}\]|\d{1,5})?(?![\w(\[]))"));
    // The number a part stands for and whether it is absolute; 0 when it falls off the sheet.
    auto part = [](const QString& text, int base) -> std::pair<int, bool> {
        if (!text.isEmpty() && !text.startsWith(u'['))
            return {text.toInt(), true};
        // A bare R or C is offset 0, the base's own row or column; otherwise the brackets are cut
        // off.
        const int value = base + (text.isEmpty() ? 0 : text.mid(1, text.size() - 2).toInt());
        // Without a base an offset has nothing to count from, so it ends as #REF! too, like R[-3]
        // from row 2.
        return {base > 0 ? std::max(value, 0) : 0, false};
    };
    return RewriteOutsideQuotes(formula, cell, [&](const QRegularExpressionMatch& match) {
        const auto [row, absoluteRow] = part(match.captured(1), baseRow);
        const auto [column, absoluteColumn] = part(match.captured(2), baseColumn);
        if (row < 1 || column < 1)
            return QStringLiteral("#REF!");
        return (absoluteColumn ? QStringLiteral("$") : QString()) + ColumnLetters(column) +
               (absoluteRow ? QStringLiteral("$") : QString()) + QString::number(row);
    });
}

QString MoveFormula(const QString& formula, int fromRow, int fromColumn, int toRow, int toColumn)
{
    if (!formula.startsWith(u'='))
        return formula;
    // Copied from C3 to D5, =B2+$A$1 passes through =R[-1]C[-1]+R1C1 and becomes =C4+$A$1. The
    // source cell must be 1 or more both ways, or every reference would count as absolute and not
    // move.
    return ConvertR1C1ToA1(ConvertA1ToR1C1(formula, fromRow, fromColumn), toRow, toColumn);
}
