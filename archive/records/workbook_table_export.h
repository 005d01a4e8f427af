#pragma once
// The copy of a query's rows into a new sheet of a spreadsheet workbook, in the program's private
// office: a header row of the column names, then the rows (numbers, dates and Booleans as such).
#include <QString>
#include <QStringList>
#include <functional>

class TADOConnection;

namespace archive {

// The names of the sheets of the workbook File, none when there is no such file yet. Raises an
// error for a file whose format the export cannot keep (see below).
QStringList WorkbookSheetNames(const QString& File);

// Adds the sheet Sheet to the workbook File (a new workbook when there is none) and saves it in
// the format its name gives: ".xls" the older binary one, ".xlsx" the XML one, ".ods" the
// OpenDocument one. Any other name, or a file whose content is of another format than its name
// says, is refused before the office opens it. The office works on a copy in a folder of its own;
// the saved workbook is written under a temporary name beside File and takes its name when
// complete. Raises the office's or the database's error; nothing is written then. RowsWritten,
// when given, hears the count of rows the sheet has taken after each block of them; what it
// throws ends the export in the same way.
void ExportQueryToWorkbook(TADOConnection* Connection, const QString& Select, const QString& File,
                           const QString& Sheet, const std::function<void(int)>& RowsWritten = {});

} // namespace archive
