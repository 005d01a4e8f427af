// The option words of the sheets' A1 (report options) and A2 (sheet options) cells, the report
// options of Options, the MULTISHEET option and the copy of a sheet into another workbook.
#include "sheetreport/merged_cells.h"
#include "sheetreport/sheet_utils.h"
#include "sheetreport/xl_report.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

// A new password in the 38-character GUID form, kept nowhere: the protection it sets cannot be
// lifted by the user.
QString NewProtectionPassword()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// The word before the first "\" of an option with arguments ("TARGETBOOK\KEY=path").
QString OptionKeyword(const QString& Word)
{
    return Word.section(u'\\', 0, 0);
}

// The text after the first "=" of a "KEY=value" part, trimmed.
QString OptionValue(const QString& Part)
{
    return Part.section(u'=', 1).trimmed();
}

void ProtectSheet(IWorksheet& Sheet, const QString& Password)
{
    Sheet.Protect(Password, true, true, true);
}

// A relative path is taken against the current directory.
QString AbsolutePath(const QString& Path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(Path));
}

// The words of a report option cell (A1): the three option words add their option to Options;
// with roExtendOptions, a word of ExtReportOptions is collected once per build. True when a
// word was recognised.
bool CollectReportWords(TxlReportG2& Report, const QString& Text, Tg2ReportOptionsSet& Options)
{
    bool recognised = false;
    for (const QString& word : OptionWords(Text)) {
        if (word == u"AUTOSAFE") {
            Options.Include(roAutoSafe);
        } else if (word == u"ONLYVALUES") {
            Options.Include(roOnlyValues);
        } else if (word == u"SHOWPIVOTBAR") {
            Options.Include(roShowPivotBar);
        } else if (Options.Contains(roExtendOptions) &&
                   Report.GetExtReportOptions()->IndexOf(word) >= 0 &&
                   Report.CollectedReportOptions()->IndexOf(word) < 0) {
            Report.CollectedReportOptions()->Add(word);
        } else {
            continue;
        }
        recognised = true;
    }
    return recognised;
}

// Carries out the words of a sheet option cell (A2) on Worksheet; AUTOSAFE only sets Protect,
// as the sheet is protected after all its words. True when a word was recognised.
bool CarryOutSheetWords(TxlReportG2& Report, const IWorksheetPtr& Worksheet, const QString& Text,
                        bool& Protect)
{
    static const QStringList sheetWords{"ONLYVALUES", "AUTOSAFE", "SHEETHIDE", "HIDE",
                                        "ROWSFIT",    "COLSFIT",  "AUTOSCALE"};
    bool recognised = false;
    for (const QString& token : OptionTokens(Text)) {
        const QString word = token.toUpper();
        recognised = recognised || sheetWords.contains(word);
        const bool hide = word == u"SHEETHIDE" || word == u"HIDE";
        if (word == u"AUTOSAFE") {
            Protect = true;
        } else if (hide && Report.Worksheets()->Count() > 2) {
            // With the hidden sheet, a report of one sheet has two: that one must stay shown.
            Worksheet->SetVisible(svHidden);
        } else if (word == u"ONLYVALUES") {
            ReplaceByValues(*Worksheet);
        } else if (word == u"AUTOSCALE") {
            const IPageSetupPtr pageSetup = Worksheet->PageSetup();
            pageSetup->SetZoom(false);
            pageSetup->SetFitToPagesTall(false);
            pageSetup->SetFitToPagesWide(1);
        } else if (word == u"ROWSFIT") {
            Worksheet->UsedRange()->AutoFitRows();
        } else if (word == u"COLSFIT") {
            Worksheet->UsedRange()->AutoFitColumns();
        } else if (OptionKeyword(word) == u"TARGETBOOK") {
            // The path keeps its case: file names are case-sensitive here.
            Report.CopySheetToTargetBook(OptionValue(token.section(u'\\', 1)), Worksheet);
            recognised = true;
        } else if (Report.GetOptions().Contains(roExtendOptions) &&
                   Report.GetExtSheetOptions()->IndexOf(word) >= 0) {
            Report.DoSheetOption(word, Worksheet);
            recognised = true;
        }
    }
    return recognised;
}

} // namespace

void TxlReportG2::ApplySheetOptions(const IWorksheetPtr& Worksheet)
{
    if (!Worksheet)
        return;
    try {
        // Both option cells are read in one call to the application.
        const TCellBlock optionCells =
            Worksheet->Range(QStringLiteral("A1"), QStringLiteral("A2"))->Formulas();
        if (CollectReportWords(*this, optionCells.At(0, 0).AsString(), FOptions))
            ClearCellContents(*Worksheet->Range(QStringLiteral("A1")));

        bool protect = false;
        if (CarryOutSheetWords(*this, Worksheet, optionCells.At(1, 0).AsString(), protect))
            ClearCellContents(*Worksheet->Range(QStringLiteral("A2")));
        if (protect)
            ProtectSheet(*Worksheet, NewProtectionPassword());
    } catch (const Exception&) {
        throw Eg2ReportError(sg2SheetOption);
    }
}

void TxlReportG2::ApplyReportOptions()
{
    try {
        const QString password = NewProtectionPassword();
        if (FOptions.Contains(roOnlyValues)) {
            for (int i = 1; i <= FIWorksheets->Count(); ++i) {
                const IWorksheetPtr sheet = FIWorksheets->Item(i);
                ReplaceByValues(*sheet);
                if (FOptions.Contains(roAutoSafe))
                    ProtectSheet(*sheet, password);
            }
        }
        FIXLSApp->SetCommandBarVisible(QStringLiteral("PivotTable"),
                                       FOptions.Contains(roShowPivotBar));
        if (FOptions.Contains(roExtendOptions)) {
            for (int i = 0; i < FCollectedReportOptions->Count(); ++i)
                DoReportOption(FCollectedReportOptions->Strings(i), FIWorkbook);
        }
        if (FOptions.Contains(roAutoSafe))
            FIWorkbook->Protect(password, true);
    } catch (const Exception&) {
        throw Eg2ReportError(sg2ReportOption);
    }
}

bool TxlReportG2::ReadMultisheetOption(const IWorksheetPtr& Worksheet)
{
    try {
        const QString text =
            Worksheet->Range(QStringLiteral("A2"), QStringLiteral("A2"))->Formula();
        for (const QString& word : OptionWords(text)) {
            if (!word.startsWith(u"MULTISHEET\\"))
                continue;
            FMultisheetAlias = OptionValue(word.section(u'\\', 1, 1));
            FMultisheetNameField = OptionValue(word.section(u'\\', 2));
            return true;
        }
        return false;
    } catch (const Exception&) {
        throw Eg2ReportError(sg2SheetOption);
    }
}

void TxlReportG2::CopySheetToTargetBook(const QString& Path, const IWorksheetPtr& Worksheet)
{
    if (Path.isEmpty())
        throw Eg2ReportError(sg2SheetOption);
    QString newSheetName;
    bool closeTargetBook = true;

    const QString fileName = QFileInfo(Path).fileName();
    IWorkbookPtr target;
    for (int i = 1; i <= FIWorkbooks->Count() && !target; ++i) {
        const IWorkbookPtr book = FIWorkbooks->Item(i);
        if (book->Name().compare(fileName, Qt::CaseInsensitive) == 0)
            target = book;
    }
    if (!target)
        target = FIWorkbooks->Open(AbsolutePath(Path));

    Worksheet->Range(QStringLiteral("A2"))->SetValue(QString());
    ReplaceByValues(*Worksheet);
    const IWorksheetsPtr targetSheets = target->Worksheets();
    Worksheet->Copy(targetSheets->Item(targetSheets->Count()));
    const IWorksheetPtr copy = targetSheets->Item(targetSheets->Count());
    if (FOnTargetBookSheetName)
        FOnTargetBookSheetName(this, Worksheet, target, newSheetName, closeTargetBook);
    if (!newSheetName.isEmpty())
        copy->SetName(newSheetName);
    if (closeTargetBook)
        target->Close(true);
    else
        target->Save();
    FIXLSApp->SetCutCopyMode(false);
    Worksheet->Activate();
}
