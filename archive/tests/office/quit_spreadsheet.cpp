// The office the tests' exports started, ended after the suite (in a unit of its own: the
// spreadsheet's names and the forms' printer names cannot meet in one unit).
#include "platform/spreadsheet/spreadsheet_application.h"

void QuitSpreadsheetForTests()
{
    if (const ISpreadsheetApplicationPtr office = RunningSpreadsheetApplication())
        office->Quit();
}
