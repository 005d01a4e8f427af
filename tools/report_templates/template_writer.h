#pragma once
// Builds a described protocol template in the spreadsheet application and saves it.
#include "tools/report_templates/template_description.h"

class ISpreadsheetApplication;

// Writes the book's one sheet, its formats and names into a new workbook and saves it as
// Folder/FileName in the format its extension names; the workbook is closed in every case.
void WriteTemplateBook(ISpreadsheetApplication& Application, const TTemplateBook& Book,
                       const QString& Folder);
