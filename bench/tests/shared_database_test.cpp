// The bench program on a database file that other programs use at the same time: a second bench
// program (another login or user) working on its own program, and another program holding the
// file's write lock while the run is saved.
#include "bench/tests/road_fixture.h"
#include "components/toolbar_button.h"
#include "platform/forms/panels.h"
#include "platform/winapi/screen_capture.h"
#include "testing/child_test_environment.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

using namespace bench;
using namespace bench::test_support;

const char SecondBenchFolder[] = "LT5192_SECOND_BENCH_FOLDER";
// Set on a virtual X server: the folder of the picture of both benches.
const char ScreenshotFolder[] = "LT_BENCH_SCREENSHOT_DIR";
constexpr int TestWindowWidth = 800;

// The second bench: the program on the parent's database file with an installation of its own;
// the operator chooses the demo's three-phase verification and opens it, which loads its points.
// It keeps running until the parent closes its input.
class SecondBenchChild : public BenchProgramTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(SecondBenchFolder))
            GTEST_SKIP() << "runs only as the second bench of TwoBenchesTest";
        BenchProgramTest::SetUp();
        QDir::setCurrent(qEnvironmentVariable(SecondBenchFolder));
        StartSimulator({"Com1"});
        ASSERT_TRUE(CreateBenchWindows());
        ASSERT_TRUE(RunUntil([] { return FMain->AAutoMistake->GetEnabled(); }, StartTimeoutMs));
    }
};

TEST_F(SecondBenchChild, LoadsTheThreePhaseVerificationAndStays)
{
    TDialogScript script;
    ASSERT_TRUE(
        DM->ADOTipStend1->Locate(QStringLiteral("PTip"), Variant(QStringLiteral("ДЕМО-3Ф")), {}));
    ASSERT_TRUE(ChoosePickerKey(FMain->DBTipF, Field(DM->ADOTipStend1, "PIndex")->GetAsInteger()));
    FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
    ASSERT_TRUE(DM->ADOTest1->Locate(QStringLiteral("PNameTable"),
                                     Variant(QStringLiteral("Поверка 3ф")), {}));
    ASSERT_TRUE(ChoosePickerKey(FMain->DBLTest, Field(DM->ADOTest1, "PIndex")->GetAsInteger()));
    FMain->DBLTest->FOnCloseUp(FMain->DBLTest, true);
    FMain->CBUseCh->SetChecked(0, true);
    ASSERT_TRUE(FMain->AAutoMistake->Execute());
    ASSERT_TRUE(FTest->GetVisible());
    ASSERT_GT(DM->ADOTestBuf->GetRecordCount(), 2);
    // Beside the first bench's window in its picture.
    if (qEnvironmentVariableIsSet(ScreenshotFolder))
        FTest->SetBounds(TestWindowWidth + 10, 0, FTest->GetWidth(), FTest->GetHeight());
    std::puts("loaded");
    std::fflush(stdout);
    // Its windows stay drawn until the parent closes its input.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char byte = 0;
    for (;;) {
        Pump();
        if (poll(&input, 1, 50) > 0 && read(STDIN_FILENO, &byte, 1) <= 0)
            break;
    }
}

class SharedDatabaseTest : public RoadTest {
protected:
    // On a virtual X server, a picture of the screen with both benches' test windows; the
    // second bench's window is given a moment to be drawn.
    static void ShootBothBenches()
    {
        const QString folder = qEnvironmentVariable(ScreenshotFolder);
        if (folder.isEmpty())
            return;
        FTest->SetBounds(0, 0, FTest->GetWidth(), FTest->GetHeight());
        for (int i = 0; i < 20; ++i) {
            Pump();
            QThread::msleep(50);
        }
        const QImage picture = GrabScreenRect(TRect(0, 0, 2 * TestWindowWidth + 10, 640));
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("two_benches.png"))));
    }
    // A click on "В базу" of the finished run, the meters' numbers answered.
    static void ClickSave()
    {
        TMessageScript numbers;
        AnswerNumbers(numbers, {QStringLiteral("0012345"), QStringLiteral("0012346"), QString()});
        // The button is drawn on its panel, which takes the click.
        const TabcToolbarButton* button = FTest->BDateinBase;
        ClickHostAt(FTest->PReport->Host(), button->GetLeft() + button->GetWidth() / 2,
                    button->GetTop() + button->GetHeight() / 2);
    }
    // Place, point and current of each result stored after the run AfterRun.
    QStringList StoredPoints(const QString& AfterRun) const
    {
        return StoredRows(FDir.path(),
                          QStringLiteral("SELECT p.PPositionCh, r.PPointNumber, r.PPersentI FROM "
                                         "TResult r JOIN TPositionCH p ON r.PSecIndex = p.PIndex "
                                         "WHERE p.PSecIndex > %1 ORDER BY r.PIndex")
                              .arg(AfterRun));
    }
    // The road's two points (10 % and 50 % of the current) at places 1 and 2.
    static QStringList RoadPoints()
    {
        return {QStringLiteral("1|1|10.0"), QStringLiteral("1|3|50.0"), QStringLiteral("2|1|10.0"),
                QStringLiteral("2|3|50.0")};
    }
};

TEST_F(SharedDatabaseTest, ARunIsSavedWithItsOwnPointsWhileAnotherBenchLoadedAnotherProgram)
{
    Installation installation;
    TDialogScript script;
    RunToTheEnd(installation, script);
    const QString before = LastStoredRun();

    QProcess second;
    QProcessEnvironment environment = ChildTestEnvironment();
    environment.insert(QString::fromLatin1(SecondBenchFolder), FDir.path());
    second.setProcessEnvironment(environment);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SecondBenchChild.*")});
    ASSERT_TRUE(second.waitForStarted(StartTimeoutMs));
    QByteArray output;
    while (!output.contains("loaded")) {
        ASSERT_TRUE(second.waitForReadyRead(StartTimeoutMs))
            << output.constData() << second.readAllStandardError().constData();
        output += second.readAllStandardOutput();
    }

    ShootBothBenches();
    ClickSave();
    second.closeWriteChannel();
    ASSERT_TRUE(second.waitForFinished(StartTimeoutMs));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().constData();

    EXPECT_EQ(script.Calls().size(), 1) << "no message after the run's end";
    EXPECT_EQ(StoredPoints(before), RoadPoints());
    EXPECT_EQ(
        StoredRows(FDir.path(), QStringLiteral("SELECT PPointerTest, (SELECT count(*) FROM "
                                               "TPositionCH WHERE PSecIndex = m.PIndex AND "
                                               "PTotal <> 0) FROM TMeasure m WHERE PIndex > %1")
                                    .arg(before)),
        QStringList{QStringLiteral("900|2")})
        << "the road's program, both places with a verdict";
    // The window still shows its own run: warm-up, 1, sensitivity, 3, creep.
    EXPECT_EQ(RunOrder(), (QList<int>{5, 0, 1, 0, 2}));
}

TEST_F(SharedDatabaseTest, ASaveThatMeetsAnotherProgramsWriteSaysSoAndAClickAgainSaves)
{
    Installation installation;
    TDialogScript script;
    RunToTheEnd(installation, script);
    const QString before = LastStoredRun();

    // Another program writing: it holds the file's write lock until its input closes.
    QProcess writer;
    writer.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys\n"
                                 "db = sqlite3.connect(sys.argv[1])\n"
                                 "db.execute('BEGIN IMMEDIATE')\n"
                                 "print('locked', flush=True)\n"
                                 "sys.stdin.read()\n"
                                 "db.rollback()\n"),
                  FDir.filePath(QString::fromLatin1(dbtool::DatabaseFileName))});
    ASSERT_TRUE(writer.waitForStarted(StartTimeoutMs));
    QByteArray output;
    while (!output.contains("locked")) {
        ASSERT_TRUE(writer.waitForReadyRead(StartTimeoutMs))
            << writer.readAllStandardError().data();
        output += writer.readAllStandardOutput();
    }

    script.Answer(mrOk);
    ClickSave();
    ASSERT_EQ(script.Calls().size(), 2);
    const TDialogCall& refusal = script.Calls().back();
    EXPECT_EQ(refusal.Icon, TDialogIcon::Error);
    EXPECT_TRUE(refusal.Text.contains(QStringLiteral("другая программа")))
        << refusal.Text.toStdString();
    EXPECT_TRUE(refusal.Text.contains(QStringLiteral("ещё раз"))) << refusal.Text.toStdString();
    EXPECT_FALSE(refusal.Text.contains(QStringLiteral("locked"))) << refusal.Text.toStdString();
    EXPECT_TRUE(FTest->ADateinBase->GetEnabled()) << "the save can be tried again";
    EXPECT_EQ(LastStoredRun(), before);

    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(StartTimeoutMs));
    ClickSave();
    EXPECT_EQ(script.Calls().size(), 2) << "the second click saves without a word";
    EXPECT_EQ(StoredPoints(before), RoadPoints());
    EXPECT_FALSE(FTest->ADateinBase->GetEnabled());
}

} // namespace
