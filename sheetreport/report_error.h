#pragma once
// Eg2ReportError: the exception of every report failure, made from one of the report's message
// ids. A run turns it (and any other failure) into one dialog (TxlReportG2::HandleError).
#include "platform/rtl/exceptions.h"

#include <QString>

// The report's message ids; the texts are in ReportErrorText.
enum : int {
    sg2XLSTemplateEmpty = 59381,
    sg2PivotLimits = 59382,
    sg2OleContainer = 59383,
    sg2RangeFormat = 59384,
    sg2TemplateNotFound = 59385,
    sg2DdeServer = 59386,
    sg2TemplateOpen = 59387,
    sg2SinkNotConnected = 59388,
    sg2NoDefaultPrinter = 59389,
    sg2DataSetNotOpen = 59390,
    sg2SaveTemp = 59391,
    sg2SheetOption = 59392,
    sg2ReportOption = 59393,
    sg2MacroError = 59394,
    sg2RangeNotFound = 59395,
    sg2WorksheetNotFound = 59396,
    sg2WorkbookNotFound = 59397,
    sg2CreateApplication = 59398,
    sg2DdeBlock = 59399,
    // Sorting or grouping a range whose records take more than one row would tear them apart.
    sg2MultiRowSort = 59405,
    // The office here cannot show the report left to the user: it was saved, or could not be.
    sg2NotShownSaved = 59406,
    sg2NotShownNotSaved = 59407,
};

// The text of a message id ("%s" where an argument goes); empty for an unknown id.
QString ReportErrorText(int Id);
// The text of Id with its "%s" replaced by Argument.
QString ReportMessage(int Id, const QString& Argument = QString());

class Eg2ReportError : public Exception {
public:
    // The text of Id with its "%s" replaced by Argument.
    explicit Eg2ReportError(int Id, const QString& Argument = QString());

    int Id() const { return FId; }

private:
    int FId;
};
