// A bench program killed while it saves runs: the database holds whole runs only and stays sound.
// The test starts this binary again as the child (SaveKillChild, which runs only when told the
// database's folder) and kills it with SIGKILL at random moments.
#include "bench/data_module.h"
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/run_window.h"
#include "bench/tests/bench_program_fixture.h"
#include "bench/tests/stored_runs.h"
#include "platform/forms/actions.h"
#include "platform/forms/edits.h"
#include "testing/child_test_environment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <random>

namespace {

using namespace bench;
using namespace bench::test_support;

const char ChildFolder[] = "LT5192_SAVE_KILL_FOLDER";
constexpr int Points = 30;
constexpr int Kills = 20;

// The child: the bench program on the parent's database, saving one run after another.
class SaveKillChild : public BenchProgramTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(ChildFolder))
            GTEST_SKIP() << "runs only as the child of AKilledSaveLeavesWholeRunsOnly";
        BenchProgramTest::SetUp();
        QDir::setCurrent(qEnvironmentVariable(ChildFolder));
        StartSimulator({"Com1"});
        ASSERT_TRUE(CreateBenchWindows());
    }
};

TEST_F(SaveKillChild, SavesRunsUntilKilled)
{
    TADOConnection* connection = DM->ADOConnection1;
    connection->Execute(QStringLiteral("DELETE FROM TTestBuf"));
    for (int point = 1; point <= Points; ++point)
        connection->Execute(QStringLiteral("INSERT INTO TTestBuf (PNumPointBuf, PNumPoint1, "
                                           "PPersentU, PPersentI, PKM, PLC, PTimeS, PMeasureMax, "
                                           "PMeasureMin, PCountMeasure, PMode) VALUES (%1, %1, "
                                           "100, 10, 0.5, 1, 10, 1, -1, 2, 0)")
                                .arg(point));
    Session->Run.PointStats.clear();
    for (int point = 0; point <= Points; ++point) {
        TPointStats stats;
        for (int place = 1; place <= 3; ++place)
            stats.Add(place, 0.1 * place);
        Session->Run.PointStats.append(stats);
    }
    Session->Run.Use1 = Session->Run.Use2 = Session->Run.Use3 = 1;
    Session->SetWorkMode(AutomaticVerification);
    FNumber->ENum1->SetText(QStringLiteral("1"));
    FNumber->ENum2->SetText(QStringLiteral("2"));
    FNumber->ENum3->SetText(QStringLiteral("3"));
    DM->ADOTestBuf->Close();
    for (TADODataSet* dataSet :
         {DM->ADOTestBuf, DM->ADOMeasure, DM->ADOPositionCH, DM->ADOResult}) {
        dataSet->Open();
        dataSet->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
    }
    std::puts("saving");
    std::fflush(stdout);
    // Ends by itself should the parent never kill it.
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 20000) {
        ASSERT_TRUE(FTest->SaveResults());
        std::puts("saved");
        std::fflush(stdout);
    }
}

TEST(SaveKillTest, AKilledSaveLeavesWholeRunsOnly)
{
    if (!qEnvironmentVariableIsEmpty(ChildFolder))
        GTEST_SKIP();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    dbtool::CreateDatabaseFile(folder.path(), dbtool::DatabaseContent::Demo);
    const QString base =
        StoredRows(folder.path(), QStringLiteral("SELECT coalesce(max(PIndex), 0) FROM TMeasure"))
            .value(0);
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> moment(0, 120);
    for (int kill = 0; kill < Kills; ++kill) {
        QProcess child;
        QProcessEnvironment environment = ChildTestEnvironment();
        environment.insert(QString::fromLatin1(ChildFolder), folder.path());
        // A killed child cannot remove its temporary folders: they go into this test's own.
        environment.insert(QStringLiteral("TMPDIR"), folder.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SaveKillChild.*")});
        ASSERT_TRUE(child.waitForStarted(10000));
        // The first child is killed only after a whole run is stored, however slow the machine
        // (a sanitized build saves far slower): the check below needs at least one.
        const QByteArray awaited = kill == 0 ? "saved" : "saving";
        QByteArray output;
        while (!output.contains(awaited)) {
            ASSERT_TRUE(child.waitForReadyRead(60000)) << child.readAllStandardError().data();
            output += child.readAllStandardOutput();
        }
        QThread::msleep(moment(random));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed while saving";
    }

    EXPECT_EQ(StoredRows(folder.path(), QStringLiteral("PRAGMA integrity_check")),
              QStringList{QStringLiteral("ok")});
    // Every new run has its three places, each with a result per point and a verdict.
    const QStringList runs = StoredRows(
        folder.path(),
        QStringLiteral("SELECT (SELECT count(*) FROM TPositionCH p WHERE p.PSecIndex = m.PIndex "
                       "AND p.PTotal = 1), (SELECT count(*) FROM TResult r JOIN TPositionCH p "
                       "ON r.PSecIndex = p.PIndex WHERE p.PSecIndex = m.PIndex) FROM TMeasure m "
                       "WHERE m.PIndex > %1")
            .arg(base));
    EXPECT_GE(runs.size(), 1);
    for (const QString& run : runs)
        EXPECT_EQ(run, QStringLiteral("3|%1").arg(3 * Points));
    // No place or result without its run.
    EXPECT_EQ(StoredRows(folder.path(),
                         QStringLiteral("SELECT (SELECT count(*) FROM TPositionCH WHERE PSecIndex "
                                        "NOT IN (SELECT PIndex FROM TMeasure)) + (SELECT count(*) "
                                        "FROM TResult WHERE PSecIndex NOT IN (SELECT PIndex FROM "
                                        "TPositionCH))")),
              QStringList{QStringLiteral("0")});
}

} // namespace
