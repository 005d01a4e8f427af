/*
 * Checks a typed name for blankness, then for refused characters, then for length, and returns the
 * message of the first check that fails. Sheets refuse all that tables refuse and more.
 */
#include "archive/records/export_table_name.h"

namespace archive {

namespace {

constexpr int LongestSheetName = 31;

bool IsRefusedTableCharacter(QChar C)
{
    return C.category() == QChar::Other_Control || QStringLiteral("\"'`[]").contains(C);
}

bool IsRefusedSheetCharacter(QChar C)
{
    return IsRefusedTableCharacter(C) || QStringLiteral(":\\/?*").contains(C);
}

} // namespace

QString ExportTableNameError(const QString& Name, bool Sheet)
{
    if (Name.trimmed().isEmpty())
        return QStringLiteral("Не задано имя таблицы.");
    for (QChar c : Name)
        if (Sheet ? IsRefusedSheetCharacter(c) : IsRefusedTableCharacter(c))
            return QStringLiteral("Имя \"%1\" содержит недопустимый символ.").arg(Name);
    // Only sheets have a limit: 32 characters fail here but pass for a table.
    if (Sheet && Name.size() > LongestSheetName)
        return QStringLiteral("Имя листа \"%1\" длиннее %2 символов.")
            .arg(Name)
            .arg(LongestSheetName);
    return QString();
}

} // namespace archive
