// The process's shared application: kept between runs, let go when no report keeps it, quit at
// the end only when no workbook is open, started again when the user quit it.
#include "report_fixture.h"

#include "sheetreport/temp_files.h"

#include <QDir>

class EventsSink : public ReportFixture {
public:
    bool ApplicationQuit() { return Fake.CallCount(QStringLiteral("Application.Quit")) > 0; }
    // The fake forgets an application nobody holds; the test holds the one of each run.
    void KeepApplication()
    {
        Report->FOnAfterBuild = [this](TxlReportG2* Built) { Kept = Built->Application(); };
    }

    ISpreadsheetApplicationPtr Kept;
};

TEST_F(EventsSink, InstanceIsKeptBetweenRuns)
{
    ASSERT_TRUE(Report->MakeReport(false));
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_EQ(Fake.Launches(), 1);
    ASSERT_NE(TxlEventsSink::Instance(), nullptr);
    EXPECT_TRUE(TxlEventsSink::Instance()->Connected());
    EXPECT_TRUE(TxlEventsSink::Instance()->CreatedHere());
    EXPECT_EQ(Fake.Application()->Workbooks()->Count(), 2);
    // Closing a workbook while the instance is kept changes nothing.
    Fake.Application()->Workbooks()->Item(1)->Close(false);
    EXPECT_TRUE(TxlEventsSink::Instance()->Connected());
}

TEST_F(EventsSink, RunWithoutOptimizeLaunchLetsTheInstanceGoButShowsTheOpenReport)
{
    Tg2ReportOptionsSet options = Report->GetOptions();
    options.Exclude(roOptimizeLaunch);
    Report->SetOptions(options);
    KeepApplication();
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_EQ(TxlEventsSink::Instance(), nullptr);
    EXPECT_FALSE(ApplicationQuit());
    EXPECT_TRUE(Kept->Visible());
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_EQ(Fake.Launches(), 2);
}

TEST_F(EventsSink, ProgramEndQuitsOnlyAnInstanceWithoutWorkbooks)
{
    KeepApplication();
    ASSERT_TRUE(Report->MakeReport(false));
    TxlEventsSink::Release();
    EXPECT_FALSE(ApplicationQuit());
    EXPECT_TRUE(Kept->Visible());

    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_EQ(Fake.Launches(), 2);
    LastWorkbook()->Close(false);
    TxlEventsSink::Release();
    EXPECT_TRUE(ApplicationQuit());
}

TEST_F(EventsSink, DeadInstanceIsStartedAgainOnce)
{
    ASSERT_TRUE(Report->MakeReport(false));
    Fake.DieAtNextCall();
    EXPECT_TRUE(Report->MakeReport(false));
    EXPECT_TRUE(Dialogs.Calls().isEmpty());
    EXPECT_EQ(Fake.Launches(), 2);
    EXPECT_EQ(Fake.Application()->Workbooks()->Count(), 1);
}

TEST_F(EventsSink, InstanceDyingDuringARunFailsThatRunOnlyWithOneDialog)
{
    Report->FOnBeforeBuild = [this](TxlReportG2*) { Fake.DieAtNextCall(); };
    Dialogs.Answer(mrCancel);
    EXPECT_FALSE(Report->MakeReport(false));
    EXPECT_EQ(Dialogs.Calls().size(), 1);
    Report->FOnBeforeBuild = nullptr;
    EXPECT_TRUE(Report->MakeReport(false));
    EXPECT_EQ(Fake.Launches(), 2);
}

TEST_F(EventsSink, HiddenRunStaysHiddenUntilTheRunEnds)
{
    Report->SetOptions(Report->GetOptions() | Tg2ReportOptionsSet{roHideExcel});
    bool visibleWhenFinished = true;
    Report->FOnAfterBuild = [&](TxlReportG2*) {
        EXPECT_FALSE(TxlEventsSink::Instance()->CanShow());
        TxlEventsSink::Instance()->ShowExcel();
        visibleWhenFinished = Fake.Application()->Visible();
    };
    ASSERT_TRUE(Report->MakeReport(false));
    EXPECT_FALSE(visibleWhenFinished);
    EXPECT_FALSE(Fake.Application()->Visible());
    // The run is over: the sink forgot the hidden run.
    EXPECT_TRUE(TxlEventsSink::Instance()->CanShow());
}

TEST_F(EventsSink, KeepShowQuitDecisions)
{
    TxlEventsSink* sink = TxlEventsSink::Obtain(Report);
    EXPECT_FALSE(sink->CanUnadvise());
    EXPECT_TRUE(sink->CanShow());
    EXPECT_TRUE(sink->CanQuit());

    auto* hidden = new TxlReportG2(nullptr);
    hidden->SetOptions({roHideExcel});
    sink->AddReport(hidden);
    hidden->Free();
    // One report that keeps the instance is enough; the hidden one still hides it.
    EXPECT_FALSE(sink->CanUnadvise());
    EXPECT_FALSE(sink->CanShow());
    sink->ForgetHideExcel();
    EXPECT_TRUE(sink->CanShow());

    sink->Application()->Workbooks()->Add(TemplatePath);
    EXPECT_FALSE(sink->CanQuit());
}

TEST_F(EventsSink, WorkbookClosingEndsAConnectionNoReportKeeps)
{
    Report->SetOptions({});
    TxlEventsSink* sink = TxlEventsSink::Obtain(Report);
    IWorkbookPtr book = sink->Application()->Workbooks()->Add(TemplatePath);
    book->Close(false);
    EXPECT_FALSE(sink->Connected());
    // The next report starts a new sink; the old one quit its empty instance.
    EXPECT_NE(TxlEventsSink::Obtain(Report), nullptr);
    EXPECT_TRUE(ApplicationQuit());
    EXPECT_EQ(Fake.Launches(), 2);
}

TEST_F(EventsSink, EndDeletesTheTemporaryWorkbooksOfRegisteredFolders)
{
    QDir folder(Folder.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("temp")));
    const QString temp = folder.filePath(QStringLiteral("temp")) + u'/';
    Report->SetTempPath(temp);
    TxlEventsSink* sink = TxlEventsSink::Obtain(Report);
    Report->SetTempPath(temp.toUpper());
    sink->AddReport(Report);
    Report->SetTempPath(QString());
    sink->AddReport(Report);
    Report->SetTempPath(ProgramFolder());
    sink->AddReport(Report);
    EXPECT_EQ(sink->TempPaths(), QStringList({temp, ProgramFolder()}));
    // Written after the setters, which clean their folders themselves.
    for (const char* name : {"Report1          13122026 065000 xlrtmp.xls", "Report1.xls"}) {
        QFile file(temp + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    TxlEventsSink::Release();
    EXPECT_EQ(QDir(temp).entryList(QDir::Files), QStringList{"Report1.xls"});
}
