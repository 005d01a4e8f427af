#pragma once
// A report of the benchmarks with the headless office: it cannot show the finished workbook, so it
// saves it (here into the benchmark's own folder, never the home folder) and names the file in a
// message, which every run answers.
#include "platform/forms/fake/dialog_script.h"
#include "sheetreport/xl_report.h"

#include <QString>

// Report saves its workbook as Folder/Name.
inline void SaveReportInto(TxlReportG2* Report, const QString& Folder, const QString& Name)
{
    Report->SetOptions(Report->GetOptions() | Tg2ReportOptionsSet{roAutoSave});
    Report->FOnBeforeWorkbookSave = [Folder, Name](TxlReportG2*, QString& BookName, QString& Path,
                                                   bool) {
        BookName = Name;
        Path = Folder;
    };
}

// Builds Report, answering the message that names the saved file (an office that shows the
// workbook asks nothing).
inline bool MakeSavedReport(TxlReportG2* Report)
{
    TDialogScript dialogs;
    dialogs.Answer(mrOk);
    return Report->MakeReport(false);
}
