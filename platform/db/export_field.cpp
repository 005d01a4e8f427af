/*
 * Turns the declared column types of an SQLite statement into export fields. ExportFieldsOf walks
 * the result columns in order and hands each name and type to ExportFieldOf, which tries a sized
 * text pattern first, then a table of exact type names, and falls back to unsized text.
 */
#include "platform/db/export_field.h"

#include "platform/db/sqlite_statement.h"

#include <QRegularExpression>

TExportField ExportFieldOf(const QString& Name, const QString& DeclType)
{
    static const QRegularExpression sizedText(
        QStringLiteral(R"(^\s*(?:VARCHAR|CHAR|TEXT|NVARCHAR)\s*\(\s*(\d+)\s*\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString type = DeclType.trimmed().toUpper();
    // "varchar(20)" is upper-cased to "VARCHAR(20)" and gives Text with length 20. Digits too
    // large for an int make toInt return 0, which means unsized.
    if (const QRegularExpressionMatch match = sizedText.match(type); match.hasMatch())
        return {Name, TExportFieldKind::Text, match.captured(1).toInt()};
    struct TKindName {
        const char* Type;
        TExportFieldKind Kind;
    };
    static const TKindName kinds[] = {
        {"SMALLINT", TExportFieldKind::SmallInt}, {"WORD", TExportFieldKind::Word},
        {"INTEGER", TExportFieldKind::Integer},   {"INT", TExportFieldKind::Integer},
        {"LONG", TExportFieldKind::Integer},      {"FLOAT", TExportFieldKind::Float},
        {"DOUBLE", TExportFieldKind::Float},      {"REAL", TExportFieldKind::Float},
        {"BOOLEAN", TExportFieldKind::Boolean},   {"BIT", TExportFieldKind::Boolean},
        {"DATETIME", TExportFieldKind::DateTime}, {"DATE", TExportFieldKind::DateTime},
    };
    // The whole string must match, so "INTEGER(4)" misses the table and ends as unsized text.
    for (const TKindName& kind : kinds)
        if (type == QLatin1String(kind.Type))
            return {Name, kind.Kind, 0};
    return {Name, TExportFieldKind::Text, 0};
}

std::vector<TExportField> ExportFieldsOf(const SqliteStatement& Statement)
{
    std::vector<TExportField> fields;
    for (int column = 0; column < Statement.ColumnCount(); ++column)
        fields.push_back(
            ExportFieldOf(Statement.ColumnName(column), Statement.ColumnDeclType(column)));
    return fields;
}
