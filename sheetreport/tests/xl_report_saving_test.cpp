/*
 * Runs MakeReport against a fake spreadsheet application and checks where the finished workbook
 * ends up: saved to a temporary folder, saved in the default folder, closed, or left open. The
 * constructor fixes the clock, the template and the folders, and installs handlers that log to
 * Seen and Errors. Run clears those logs, merges the given options into the defaults and makes one
 * report. The tests then compare Seen (what the report proposed), Saves() (the save and close
 * calls made), Errors, and the dialogs shown.
 */
#include "report_fixture.h"
#include "sheetreport/temp_files.h"
#include "testing/qstring_print.h"

#include "platform/rtl/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Saving a report with no option cells; the handler of OnBeforeWorkbookSave records what it is
// given and answers NewName and NewPath when set.
class ReportSavingTest : public ReportFixture {
protected:
    ReportSavingTest()
    {
        // Temporary names carry this time. 09:07:05 on 13 December 2026 becomes "13122026 90705":
        // day, month and year, then the hour without a leading zero.
        Clock.SetNow(QDateTime(QDate(2026, 12, 13), QTime(9, 7, 5), Qt::UTC));
        TemplatePath = Folder.filePath("GReport.xls");
        AddTemplate(TemplatePath).AddSheet("Sheet1");
        Report->SetXLSTemplate(TemplatePath);
        Fake.SetDefaultFilePath(Folder.filePath("Documents") + '/');
        // Both are real folders on disk, because a save into a folder that does not exist is
        // expected to fail.
        QDir(Folder.path()).mkdir("Documents");
        QDir(Folder.path()).mkdir("temp");
        // Turning off both flags makes a failure show itself as a false result plus an entry in
        // Errors, with neither an exception nor an error dialog.
        Report->FOnError = [this](TxlReportG2*, Exception& e, bool& isRaised, bool& showMessage) {
            Errors << e.Message();
            isRaised = false;
            showMessage = false;
        };
        // Name and path are references, so assigning to them changes where the report is saved.
        // The entry goes into Seen first and therefore holds the report's own proposal, not the
        // replacement.
        Report->FOnBeforeWorkbookSave = [this](TxlReportG2*, QString& name, QString& path,
                                               bool save) {
            Seen << QStringLiteral("%1|%2|%3").arg(name, path, save ? "save" : "no");
            if (!NewName.isEmpty())
                name = NewName;
            if (!NewPath.isEmpty())
                path = NewPath;
        };
    }

    // The options are added to the defaults, so a test names just the extra ones. The logs are
    // emptied to make each result cover a single run, but Fake.SavedFiles() and Dialogs.Calls()
    // keep growing, which is why loops compare them with an earlier count.
    bool Run(Tg2ReportOptionsSet options)
    {
        Report->SetOptions(g2DefaultReportOptions | options);
        Fake.ClearCallLog();
        Seen.clear();
        Errors.clear();
        return Report->MakeReport(false);
    }
    // The prefix "Workbook.Save" matches both Save and SaveAs. Closes are kept in the same list,
    // so comparing the whole list also catches a close that was not expected.
    QStringList Saves() const
    {
        QStringList saves;
        for (const QString& call : Fake.CallLog()) {
            if (call.startsWith("Workbook.Save") || call.startsWith("Workbook.Close"))
                saves << call;
        }
        return saves;
    }

    ScopedFakeClock Clock;
    QStringList Errors;
    QStringList Seen;
    QString NewName;
    QString NewPath;
};

// The temporary name of the report's N-th workbook at the fake clock's time.
QString TempName(int n = 1)
{
    // The spaces belong to the expected name. The ending "xlrtmp.xls" is also what marks a file
    // for deletion when the temporary path changes.
    return QStringLiteral("GReport%1          13122026 90705 xlrtmp.xls").arg(n);
}

} // namespace

// The clock stands still between the two runs, so the names differ just in the workbook number,
// GReport1 and then GReport2. Adding roAutoSave to roUseTemp changes nothing: there is still one
// SaveAs, to the temporary path.
TEST_F(ReportSavingTest, TemporaryWorkbookGoesToTheTempPathUnderAStampedName)
{
    const QString temp = Folder.filePath("temp") + '/';
    Report->SetTempPath(temp);
    int n = 0;
    for (auto options :
         {Tg2ReportOptionsSet{roUseTemp}, Tg2ReportOptionsSet{roUseTemp, roAutoSave}}) {
        ++n;
        ASSERT_TRUE(Run(options)) << Errors.join(" | ").toStdString();
        EXPECT_EQ(Seen, QStringList{TempName(n) + "|" + temp + "|save"});
        EXPECT_EQ(Saves(), QStringList{QStringLiteral("Workbook.SaveAs(GReport%1, ").arg(n) + temp +
                                       TempName(n) + ")"});
    }
}

// With no call to SetTempPath, both the path offered to the handler and the saved file lie in
// ProgramFolder(), not in the default folder used by automatic saving.
TEST_F(ReportSavingTest, TemporaryWorkbookWithoutTempPathGoesToTheProgramsFolder)
{
    ASSERT_TRUE(Run({roUseTemp}));
    EXPECT_EQ(Seen, QStringList{TempName() + "|" + ProgramFolder() + "|save"});
    ASSERT_EQ(Fake.SavedFiles().size(), 1);
    EXPECT_EQ(Fake.SavedFiles()[0].FileName, ProgramFolder() + TempName());
}

TEST_F(ReportSavingTest, AutoSaveSavesInPlaceUnlessTheHandlerMovesIt)
{
    const QString documents = Folder.filePath("Documents") + '/';
    struct Case {
        Tg2ReportOptionsSet options;
        QString newName;
        QString newPath;
        QString saved; // the file saved, "{book}" standing for the workbook's name; "" nothing
        // The opening bracket in the prefix matters: "Workbook.Save(" does not match a SaveAs
        // call. Save is expected when the handler changes nothing, SaveAs when it changes the name
        // or the path.
        const char* call;
    };
    const Case cases[] = {
        {{}, "", "", "", ""},
        {{roAutoSave}, "", "", documents + "{book}.xls", "Workbook.Save("},
        {{roAutoSave}, "Protocol 7.xls", "", documents + "Protocol 7.xls", "Workbook.SaveAs("},
        // A folder given without its separator is joined as a path.
        {{roAutoSave},
         "",
         Folder.filePath("temp"),
         Folder.filePath("temp/{book}.xls"),
         "Workbook.SaveAs("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        NewName = c.newName;
        NewPath = c.newPath;
        const auto before = Fake.SavedFiles().size();
        ASSERT_TRUE(Run(c.options)) << Errors.join(" | ").toStdString();
        // The fake numbers new workbooks by the names still taken.
        ASSERT_EQ(Seen.size(), 1);
        // The workbook's number depends on the earlier cases, so the name is taken from what the
        // handler received and then put in place of "{book}".
        const QString book = Seen[0].section('|', 0, 0);
        EXPECT_TRUE(book.startsWith("GReport")) << book.toStdString();
        const bool save = c.options.Contains(roAutoSave);
        // The handler is called even when nothing will be saved. It still gets the default folder,
        // and the last field is then "no".
        EXPECT_EQ(Seen[0], book + "|" + documents + "|" + (save ? "save" : "no"));
        const auto saved = Fake.SavedFiles();
        ASSERT_EQ(saved.size(), before + (save ? 1 : 0));
        EXPECT_EQ(Saves().size(), save ? 1 : 0);
        if (save) {
            EXPECT_EQ(saved.back().FileName, QString(c.saved).replace("{book}", book));
            EXPECT_TRUE(Saves()[0].startsWith(c.call)) << Saves()[0].toStdString();
        }
    }
}

TEST_F(ReportSavingTest, HideExcelClosesTheReportUnsaved)
{
    ASSERT_TRUE(Run({roHideExcel}));
    // The false argument closes without saving, and being the sole entry shows that no save came
    // before it.
    EXPECT_EQ(Saves(), QStringList{"Workbook.Close(GReport1, false)"});
    EXPECT_EQ(Fake.Application()->Workbooks()->Count(), 0);
}

// The failed save also stops roHideExcel from closing the workbook: the count stays at 1, so the
// built report is not lost.
TEST_F(ReportSavingTest, AFailedSaveIsReportedAndTheWorkbookStaysOpen)
{
    Fake.FailOn("Workbook.SaveAs");
    EXPECT_FALSE(Run({roUseTemp, roHideExcel}));
    EXPECT_EQ(Errors, QStringList{"Error while saving temporary workbook."});
    EXPECT_EQ(Fake.Application()->Workbooks()->Count(), 1);

    // A temporary folder that does not exist fails the same way.
    Fake.ClearFailures();
    Report->SetTempPath(Folder.filePath("missing") + '/');
    EXPECT_FALSE(Run({roUseTemp}));
    EXPECT_EQ(Errors, QStringList{"Error while saving temporary workbook."});
}

// Where no spreadsheet window can be opened, a report left to the user would end unseen with the
// hidden application: it is saved in the default folder (no earlier file overwritten), stays open,
// and the user is told where.
TEST_F(ReportSavingTest, AReportThatCannotBeShownIsSavedUnderAFreeNameAndNamed)
{
    const QString documents = Folder.filePath("Documents") + '/';
    // A real file takes the first choice, GReport1.xls, so the report has to move on to "GReport1
    // (2).xls".
    QFile earlier(documents + "GReport1.xls");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier protocol");
    earlier.close();
    Fake.SetCanShow(false);
    // The dialog opens inside MakeReport, so its answer has to be queued before the run.
    Dialogs.Answer(mrOk);

    ASSERT_TRUE(Run({})) << Errors.join(" | ").toStdString();
    const QString saved = documents + "GReport1 (2).xls";
    EXPECT_EQ(Saves(), QStringList{"Workbook.SaveAs(GReport1, " + saved + ")"});
    ASSERT_EQ(Dialogs.Calls().size(), 1);
    EXPECT_EQ(Dialogs.Calls()[0].Text, "Отчёт нельзя показать: окно электронных таблиц здесь не "
                                       "открывается. Он сохранён как '" +
                                           saved + "'.");
    EXPECT_EQ(Dialogs.Calls()[0].Icon, TDialogIcon::Information);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "an earlier protocol");
    EXPECT_EQ(Fake.Application()->Workbooks()->Count(), 1);
}

// A report that its options saved is named where it is; a hidden one and a shown one get no word.
TEST_F(ReportSavingTest, OnlyAReportLeftUnseenIsTold)
{
    const QString documents = Folder.filePath("Documents") + '/';
    struct Case {
        bool canShow;
        Tg2ReportOptionsSet options;
        QStringList saves; // "{book}" standing for the workbook's name
        QString named;     // the file the message names; "" no message
    };
    // The unseen report saved by option is announced under the handler's name. The hidden one is
    // closed and the shown one stays open, both unsaved, so NewName has no effect on them.
    const Case cases[] = {
        {false,
         {roAutoSave},
         {"Workbook.SaveAs({book}, " + documents + "Protocol 7.xls)"},
         documents + "Protocol 7.xls"},
        {false, {roHideExcel}, {"Workbook.Close({book}, false)"}, ""},
        {true, {}, {}, ""},
    };
    NewName = "Protocol 7.xls";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.toStdString() + (c.canShow ? " shown" : " unseen"));
        Fake.SetCanShow(c.canShow);
        const auto before = Dialogs.Calls().size();
        if (!c.named.isEmpty())
            Dialogs.Answer(mrOk);
        ASSERT_TRUE(Run(c.options)) << Errors.join(" | ").toStdString();
        ASSERT_EQ(Seen.size(), 1);
        const QString book = Seen[0].section('|', 0, 0);
        // replaceInStrings changes the list it is called on, hence the copy of the constant case.
        EXPECT_EQ(Saves(), QStringList(c.saves).replaceInStrings("{book}", book));
        ASSERT_EQ(Dialogs.Calls().size(), before + (c.named.isEmpty() ? 0 : 1));
        if (!c.named.isEmpty()) {
            EXPECT_TRUE(Dialogs.Calls().back().Text.endsWith(" сохранён как '" + c.named + "'."))
                << Dialogs.Calls().back().Text.toStdString();
        }
    }
}

TEST_F(ReportSavingTest, AReportThatCannotBeShownNorSavedIsAnError)
{
    Fake.SetCanShow(false);
    // An unseen report is rescued through SaveAs, so making that call fail blocks the rescue too.
    // The message then names the folder, as there is no file to name.
    Fake.FailOn("Workbook.SaveAs");
    EXPECT_FALSE(Run({}));
    EXPECT_EQ(Errors, QStringList{"Отчёт нельзя показать: окно электронных таблиц здесь не "
                                  "открывается, и сохранить его в '" +
                                  Folder.filePath("Documents") + "/' не удалось."});
    EXPECT_TRUE(Dialogs.Calls().isEmpty());
}

TEST_F(ReportSavingTest, ChangingTheTempPathCleansTheOldAndTheNewFolder)
{
    const QString a = Folder.filePath("a") + '/', b = Folder.filePath("b") + '/';
    QDir(Folder.path()).mkdir("a");
    QDir(Folder.path()).mkdir("b");
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    auto touch = [](const QString& path) { QFile(path).open(QIODevice::WriteOnly); };
    // The path is set before the files are made, because the change itself would clean folder "a".
    Report->SetTempPath(a);
    for (const QString& folder : {a, b}) {
        touch(folder + "x xlrtmp.xls");
        touch(folder + "x.xls");
    }
    Report->SetTempPath(a); // the same value deletes nothing
    EXPECT_TRUE(QFile::exists(a + "x xlrtmp.xls"));
    Report->SetTempPath(b);
    EXPECT_FALSE(QFile::exists(a + "x xlrtmp.xls"));
    EXPECT_FALSE(QFile::exists(b + "x xlrtmp.xls"));
    EXPECT_TRUE(QFile::exists(a + "x.xls"));
    EXPECT_TRUE(QFile::exists(b + "x.xls"));
    EXPECT_EQ(Report->GetTempPath(), b);
}
