// Saving the finished workbook (as a temporary workbook, automatically, or not at all), closing it
// when the application stays hidden, keeping it where the application cannot show it, and the
// folder of temporary workbooks.
#include "platform/forms/dialogs.h"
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

// A workbook file in Folder named after Book that does not exist yet: a protocol saved by an
// earlier run of the program keeps its file.
QString UnusedFileName(const QString& Folder, const QString& Book)
{
    QString name = JoinPath(Folder, Book + QStringLiteral(".xls"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = JoinPath(Folder, QStringLiteral("%1 (%2).xls").arg(Book).arg(n));
    return name;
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

void TxlReportG2::KeepUnshownWorkbook()
{
    if (FIWorkbook->Path().isEmpty()) {
        QString folder;
        try {
            folder = FIXLSApp->DefaultFilePath();
            FIWorkbook->SaveAs(UnusedFileName(folder, FIWorkbook->Name()));
        } catch (const Exception&) {
            // Whatever failed, the user must learn that the report is kept nowhere.
            throw Eg2ReportError(sg2NotShownNotSaved, folder);
        }
    }
    MessageDlg(ReportMessage(sg2NotShownSaved, FIWorkbook->FullName()), mtInformation,
               TMsgDlgButtons{mbOK});
}

void TxlReportG2::SetTempPath(const QString& Value)
{
    if (Value == FTempPath)
        return;
    DeleteTempFiles(FTempPath, TempWorkbookMask, TempWorkbookMarker);
    FTempPath = Value;
    DeleteTempFiles(FTempPath, TempWorkbookMask, TempWorkbookMarker);
}
