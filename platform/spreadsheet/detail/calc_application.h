#pragma once
// The process's LibreOffice Calc as the object model's application (kept free of UNO headers).
#include "platform/spreadsheet/spreadsheet_application.h"

namespace calc {

// The running office's application, or a new office's when none runs or it is gone.
ISpreadsheetApplicationPtr StartApplication();

} // namespace calc
