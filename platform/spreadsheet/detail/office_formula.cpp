/*
 * Translates formulas between two notations by swapping the sheet mark and the argument separator,
 * so =SUM(Sheet1!A1,2) becomes =SUM($Sheet1.A1;2) and back.
 */
#include "platform/spreadsheet/detail/office_formula.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Rewrites the sheet references and argument separators of a formula outside double quotes;
// anything that is no formula stays.
QString Rewritten(const QString& formula, const QRegularExpression& sheet,
                  const QString& sheetReplacement, QChar separator, QChar newSeparator)
{
    if (!formula.startsWith(u'='))
        return formula;
    QStringList parts = formula.split(u'"');
    // Only even parts lie outside the quotes; odd ones are joined back untouched.
    for (qsizetype i = 0; i < parts.size(); i += 2)
        parts[i].replace(sheet, sheetReplacement).replace(separator, newSeparator);
    return parts.join(u'"');
}

} // namespace

QString ToOfficeFormula(const QString& formula)
{
    static const QRegularExpression sheet(
        QStringLiteral(R"((?<![\w.$'])('(?:[^']|'')+'|[^\W\d][\w.]*)!)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return Rewritten(formula, sheet, QStringLiteral("$\\1."), u',', u';');
}

QString FromOfficeFormula(const QString& formula)
{
    // A point counts as a sheet mark only with a cell after it, which leaves NORM.DIST( alone; the
    // lookahead does not consume the cell, so it stays in the formula.
    static const QRegularExpression sheet(
        QStringLiteral(R"(\$?('(?:[^']|'')+'|[^\W\d][\w]*)\.(?=\$?[A-Za-z]{1,3}\$?\d))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return Rewritten(formula, sheet, QStringLiteral("\\1!"), u';', u',');
}
