#include "sheetreport/xl_report.h"

void TxlReportG2::SaveWorkbook() {}

void TxlReportG2::SetTempPath(const QString& Value)
{
    FTempPath = Value;
}
