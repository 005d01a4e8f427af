// Saving the finished workbook (as a temporary workbook, automatically, or not at all), closing it
// when the application stays hidden, and the folder of temporary workbooks.
#include "sheetreport/temp_files.h"
#include "sheetreport/xl_report.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Folder and file name joined as paths; a relative result is taken against the current directory.
QString JoinPath(const QString& Folder, const QString& Name)
{
    return QDir::cleanPath(QDir(Folder).absoluteFilePath(Name));
}

} // namespace

void TxlReportG2::SaveWorkbook()
{
    QString name = QFileInfo(FIWorkbook->Name()).fileName();
    try {
        if (FOptions.Contains(roUseTemp)) {
            name = TempWorkbookName(name);
            QString path = FTempPath.isEmpty() ? ProgramFolder() : FTempPath;
            DoBeforeWorkbookSave(name, path, true);
            FIWorkbook->SaveAs(JoinPath(path, name));
        } else {
            const QString defaultPath = FIXLSApp->DefaultFilePath();
            const QString bookName = name;
            QString path = defaultPath;
            const bool save = FOptions.Contains(roAutoSave);
            DoBeforeWorkbookSave(name, path, save);
            if (save && (name != bookName || path != defaultPath))
                FIWorkbook->SaveAs(JoinPath(path, name));
            else if (save)
                FIWorkbook->Save();
        }
        if (FOptions.Contains(roHideExcel))
            FIWorkbook->Close(false);
    } catch (const Exception&) {
        throw Eg2ReportError(sg2SaveTemp);
    }
}

void TxlReportG2::SetTempPath(const QString& Value)
{
    if (Value == FTempPath)
        return;
    DeleteTempFiles(FTempPath, TempWorkbookMask, TempWorkbookMarker);
    FTempPath = Value;
    DeleteTempFiles(FTempPath, TempWorkbookMask, TempWorkbookMarker);
}
