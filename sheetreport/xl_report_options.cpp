#include "sheetreport/xl_report.h"

void TxlReportG2::ApplySheetOptions(const IWorksheetPtr& Worksheet)
{
    (void)Worksheet;
}

void TxlReportG2::ApplyReportOptions() {}

bool TxlReportG2::ReadMultisheetOption(const IWorksheetPtr& Worksheet)
{
    (void)Worksheet;
    return false;
}

void TxlReportG2::CopySheetToTargetBook(const QString& Path, const IWorksheetPtr& Worksheet)
{
    (void)Path;
    (void)Worksheet;
}
