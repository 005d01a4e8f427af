#pragma once
// The columns of a table copied into a file of another database format: each column's kind, read
// from the declared type of the table column it comes from, and a text column's length.
#include <QString>
#include <vector>

class SqliteStatement;

enum class TExportFieldKind { Text, SmallInt, Word, Integer, Float, Boolean, DateTime };

struct TExportField {
    QString Name;
    TExportFieldKind Kind = TExportFieldKind::Text;
    // The characters of a text column; 0 when its type sets none (the format's longest is used).
    int Length = 0;
};

// The kind of a declared type ("VARCHAR(20)", "SMALLINT", "DATETIME"...). A type the programs do
// not declare, and an expression (no type at all), become unsized text.
TExportField ExportFieldOf(const QString& Name, const QString& DeclType);
// The fields of a prepared statement's result columns.
std::vector<TExportField> ExportFieldsOf(const SqliteStatement& Statement);
