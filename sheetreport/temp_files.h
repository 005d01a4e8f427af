#pragma once
// Temporary report workbooks: their names, carrying the marker word, and their clean-up.
#include <QString>

// The marker word and the mask that find temporary workbooks.
inline const QString TempWorkbookMarker = QStringLiteral("xlrtmp");
inline const QString TempWorkbookMask = QStringLiteral("*.xls");

// The folder of the running program, with its trailing separator.
QString ProgramFolder();

// WorkbookName up to its first ".", ten blanks, the current date and time (short date, long time)
// without their separators, a blank, the marker word and ".xls".
QString TempWorkbookName(const QString& WorkbookName);

// Deletes the files of Folder that match Mask and whose names contain Marker (every match when
// Marker is blank). A blank Folder stands for the program's folder; a file that cannot be deleted
// is left silently.
void DeleteTempFiles(const QString& Folder, const QString& Mask, const QString& Marker);
