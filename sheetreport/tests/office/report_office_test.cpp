// The report run with the real office, headless and private: a report without data sources over a
// template the test writes, run twice in one process on the one kept instance, each workbook saved
// through roAutoSave under the name OnBeforeWorkbookSave gives it and read back with xlrd. The
// headless office cannot show a report: each built one ends in the message naming its file.
#include "../office_files.h"
#include "office_report_test.h"

#include "platform/forms/fake/dialog_script.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"
#include "testing/office_processes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

TEST(ReportOffice, TwoRunsOnTheKeptInstanceSaveWhatTheHandlerNames)
{
    QTemporaryDir folder;
    const QString templatePath = folder.filePath(QStringLiteral("Report.xlsx"));
    ASSERT_EQ(WriteTemplate(templatePath), QString());

    TDialogScript dialogs;
    dialogs.Answer(mrOk).Answer(mrOk);
    auto* report = new TxlReportG2(nullptr);
    report->SetXLSTemplate(templatePath);
    report->SetOptions(report->GetOptions() | Tg2ReportOptionsSet{roAutoSave});
    int run = 0;
    report->FOnBeforeWorkbookSave = [&](TxlReportG2*, QString& Name, QString& Path, bool Save) {
        EXPECT_TRUE(Save);
        Name = QStringLiteral("Протокол %1.xls").arg(run);
        Path = folder.path();
    };

    TxlEventsSink* sink = nullptr;
    for (run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(report->MakeReport(false));
        if (run == 1)
            sink = TxlEventsSink::Instance();
        ASSERT_NE(TxlEventsSink::Instance(), nullptr);
        EXPECT_EQ(TxlEventsSink::Instance(), sink);
        const QString saved = folder.filePath(QStringLiteral("Протокол %1.xls").arg(run));
        ASSERT_TRUE(QFileInfo::exists(saved));
        EXPECT_EQ(ReadSheets(saved), QStringLiteral("Sheet1|0|Протокол|42.0\nG2TempSheet|1||\n"));
        ASSERT_EQ(dialogs.Calls().size(), run);
        EXPECT_EQ(FileNamedAsUnshown(dialogs.Calls().back()), saved);
    }

    // Both reports stay open for the user; closed, the instance is quit at the end.
    IWorkbooksPtr books = sink->Application()->Workbooks();
    EXPECT_EQ(books->Count(), 2);
    while (books->Count() > 0)
        books->Item(1)->Close(false);
    report->Free();
    TxlEventsSink::Release();
    EXPECT_TRUE(DescendantProcesses().isEmpty());
}

// A report left to the user in the headless office would end unseen with it: it is kept in the
// home folder, and so outlives the office.
TEST(ReportOffice, KilledOfficeIsStartedAgainForTheNextReport)
{
    QTemporaryDir folder;
    const QString templatePath = folder.filePath(QStringLiteral("Report.xlsx"));
    ASSERT_EQ(WriteTemplate(templatePath), QString());
    UseTestHomeFolder();
    TDialogScript dialogs;
    dialogs.Answer(mrOk).Answer(mrOk);
    auto* report = new TxlReportG2(nullptr);
    report->SetXLSTemplate(templatePath);
    ASSERT_TRUE(report->MakeReport(false));
    ASSERT_EQ(dialogs.Calls().size(), 1);
    const QString kept = FileNamedAsUnshown(dialogs.Calls()[0]);
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QDir::homePath()) << kept.toStdString();

    const QList<pid_t> office = DescendantProcesses();
    ASSERT_FALSE(office.isEmpty());
    for (pid_t pid : office)
        kill(pid, SIGKILL);
    for (pid_t pid : office)
        waitpid(pid, nullptr, 0);

    EXPECT_EQ(ReadSheets(kept), QStringLiteral("Sheet1|0|Протокол|42.0\nG2TempSheet|1||\n"));
    EXPECT_TRUE(report->MakeReport(false));
    ASSERT_EQ(dialogs.Calls().size(), 2);
    // The new office numbers its workbooks from 1 again; the earlier report keeps its file.
    const QString second = FileNamedAsUnshown(dialogs.Calls()[1]);
    EXPECT_TRUE(QFileInfo::exists(second)) << dialogs.Calls()[1].Text.toStdString();
    EXPECT_NE(second, kept);
    IWorkbooksPtr books = TxlEventsSink::Instance()->Application()->Workbooks();
    // Only the report of the new instance is open.
    EXPECT_EQ(books->Count(), 1);
    books->Item(1)->Close(false);
    report->Free();
    TxlEventsSink::Release();
    EXPECT_TRUE(DescendantProcesses().isEmpty());
}

// The office killed while a report runs: the user is told that it is gone, in words of ours.
TEST(ReportOffice, OfficeKilledUnderTheReportIsReportedGone)
{
    QTemporaryDir folder;
    const QString templatePath = folder.filePath(QStringLiteral("Report.xlsx"));
    ASSERT_EQ(WriteTemplate(templatePath), QString());
    TDialogScript dialogs;
    dialogs.Answer(mrCancel);
    auto* report = new TxlReportG2(nullptr);
    report->SetXLSTemplate(templatePath);
    report->FOnBeforeBuild = [](TxlReportG2*) {
        const QList<pid_t> office = DescendantProcesses();
        ASSERT_FALSE(office.isEmpty());
        for (pid_t pid : office)
            kill(pid, SIGKILL);
        for (pid_t pid : office)
            waitpid(pid, nullptr, 0);
    };
    EXPECT_FALSE(report->MakeReport(false));
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].Text, QStringLiteral("Программа электронных таблиц завершилась."));
    report->Free();
    TxlEventsSink::Release();
    EXPECT_TRUE(DescendantProcesses().isEmpty());
}
