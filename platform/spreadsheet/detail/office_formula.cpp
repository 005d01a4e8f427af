#include "platform/spreadsheet/detail/office_formula.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Rewrites the parts of a formula outside double quotes; anything that is no formula stays.
template <typename Rewrite> QString OutsideQuotes(const QString& formula, Rewrite rewrite)
{
    if (!formula.startsWith(u'='))
        return formula;
    QStringList parts = formula.split(u'"');
    for (qsizetype i = 0; i < parts.size(); i += 2)
        parts[i] = rewrite(parts[i]);
    return parts.join(u'"');
}

} // namespace

QString ToOfficeFormula(const QString& formula)
{
    static const QRegularExpression sheet(
        QStringLiteral(R"((?<![\w.$'])('(?:[^']|'')+'|[^\W\d][\w.]*)!)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return OutsideQuotes(formula, [](QString part) {
        return part.replace(sheet, QStringLiteral("$\\1.")).replace(u',', u';');
    });
}

QString FromOfficeFormula(const QString& formula)
{
    static const QRegularExpression sheet(
        QStringLiteral(R"(\$?('(?:[^']|'')+'|[^\W\d][\w]*)\.(?=\$?[A-Za-z]{1,3}\$?\d))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return OutsideQuotes(formula, [](QString part) {
        return part.replace(sheet, QStringLiteral("\\1!")).replace(u';', u',');
    });
}
