// The office of the tests' exports: ended after the suite, and an office that cannot be started
// (in a unit of its own: the spreadsheet's names and the forms' printer names cannot meet in one
// unit).
#include "platform/spreadsheet/spreadsheet_application.h"

void QuitSpreadsheetForTests()
{
    if (const ISpreadsheetApplicationPtr office = RunningSpreadsheetApplication())
        office->Quit();
}

void SetOfficeMissingForTests(bool Missing)
{
    if (!Missing) {
        SetSpreadsheetFactory(nullptr);
        return;
    }
    SetSpreadsheetFactory([]() -> ISpreadsheetApplicationPtr {
        throw ESpreadsheetError(QStringLiteral("The office cannot be started: soffice is missing"));
    });
}
