/*
 * Makes marked names for temporary workbooks and deletes files by mask and marker.
 */
#include "sheetreport/temp_files.h"

#include "platform/rtl/date_format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

QString TempWorkbookName(const QString& WorkbookName)
{
    // The separators go, a "/" of a date format too: it would turn the name into a path.
    QString stamp = FormatDateTime(QStringLiteral("ddddd tt"), Now());
    stamp.remove(u'.').remove(u':').remove(u'/');
    return WorkbookName.section(u'.', 0, 0) + QString(10, u' ') + stamp + u' ' +
           TempWorkbookMarker + QStringLiteral(".xls");
}

void DeleteTempFiles(const QString& Folder, const QString& Mask, const QString& Marker)
{
    const QDir folder(Folder.trimmed().isEmpty() ? ProgramFolder() : Folder);
    const QString marker = Marker.trimmed();
    // The names are collected before the first removal, so deleting does not disturb the listing.
    // Hidden and system files are included, folders are not.
    const auto names =
        folder.entryList({Mask}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // The comparison is case-sensitive: "xlrtmp" does not match a name that holds "XLRTMP".
        if (marker.isEmpty() || name.contains(Marker))
            QFile::remove(folder.filePath(name));
    }
}
