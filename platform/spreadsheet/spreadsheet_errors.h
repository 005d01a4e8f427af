#pragma once
// Failures of the spreadsheet application. Every call of the object model that the application
// refuses raises ESpreadsheetError with the application's own message; a call that finds the
// application gone (the user quit it, its process died) raises ESpreadsheetDisconnected, so a
// caller can start a new instance once and try again.
#include "platform/rtl/exceptions.h"

LT_EXCEPTION_CLASS(ESpreadsheetError, Exception);
LT_EXCEPTION_CLASS(ESpreadsheetDisconnected, ESpreadsheetError);
