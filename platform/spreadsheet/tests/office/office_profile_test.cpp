// A private profile seeded before the office's first start in it: the office skips its graphics
// self-tests (seconds of processor time at every start in a fresh profile) and still works.
#include "calc_fixture.h"

#include "platform/spreadsheet/detail/office_process.h"
#include "platform/spreadsheet/office_profile.h"

#include <csignal>
#include <sys/wait.h>

namespace {

QString SelfTestLog(const QTemporaryDir& profile)
{
    return QDir(profile.path()).filePath(QStringLiteral("user/GraphicsRenderTests.log"));
}

TEST_F(CalcApplicationTest, ASeededProfileConvertsWithoutTheGraphicsSelfTests)
{
    QTemporaryDir seeded, unseeded, out;
    QFile csv(QDir(out.path()).filePath(QStringLiteral("rows.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("a,b\n1,2\n");
    csv.close();

    // ConvertInOwnOffice seeds the profile it is given.
    EXPECT_EQ(ConvertInOwnOffice(csv.fileName(), QStringLiteral("xlsx"), out.path(), seeded.path()),
              "");
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath(QStringLiteral("rows.xlsx"))));
    EXPECT_FALSE(QFile::exists(SelfTestLog(seeded)));

    // The same start in a profile nobody seeded runs them: what the seeding saves is real.
    QProcess office;
    office.start(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(unseeded.path()).toString(),
         QStringLiteral("--headless"), QStringLiteral("--norestore"),
         QStringLiteral("--convert-to"), QStringLiteral("ods"), QStringLiteral("--outdir"),
         out.path(), csv.fileName()});
    ASSERT_TRUE(office.waitForFinished(120000));
    EXPECT_TRUE(QFile::exists(SelfTestLog(unseeded)));
}

TEST_F(CalcApplicationTest, TheProgramsOfficeRunsInASeededProfile)
{
    App->Workbooks()->Count();
    const QStringList profiles = OfficeProfiles();
    ASSERT_FALSE(profiles.isEmpty());
    for (const QString& profile : profiles) {
        EXPECT_TRUE(QFile::exists(profile + QStringLiteral("/user/registrymodifications.xcu")));
        EXPECT_FALSE(QFile::exists(profile + QStringLiteral("/user/GraphicsRenderTests.log")));
    }
}

TEST_F(CalcApplicationTest, SeedingLeavesAProfileThatHoldsSettingsAlone)
{
    QTemporaryDir profile;
    ASSERT_TRUE(QDir(profile.path()).mkpath(QStringLiteral("user")));
    QFile settings(QDir(profile.path()).filePath(QStringLiteral("user/registrymodifications.xcu")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<oor:items/>");
    settings.close();

    EXPECT_TRUE(SeedOfficeProfile(profile.path()));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), "<oor:items/>");
}

// An office left running when the program lets go of it keeps its profile while it runs; once it
// has ended the profile goes, though the program that started it runs on and has not reaped it.
TEST_F(CalcApplicationTest, AnOfficeLeftRunningTakesItsProfileWhenItEnds)
{
    const QStringList suites = OfficeProfiles();
    auto office = std::make_unique<TOfficeProcess>(false);
    const pid_t pid = office->ProcessId();
    QStringList profiles;
    for (int i = 0; i < 250 && profiles.isEmpty(); ++i, usleep(20000)) {
        profiles = OfficeProfiles();
        for (const QString& profile : suites)
            profiles.removeAll(profile);
    }
    ASSERT_EQ(profiles.size(), 1);
    office->LeaveRunning();
    office.reset();
    EXPECT_TRUE(QFileInfo::exists(profiles[0] + QStringLiteral("/user")));

    kill(-pid, SIGKILL); // the office ends; its leader stays a zombie of this process
    for (int i = 0; i < 250 && QFileInfo::exists(profiles[0]); ++i)
        usleep(20000);
    EXPECT_FALSE(QFileInfo::exists(profiles[0])) << profiles[0].toStdString();
    waitpid(pid, nullptr, 0);
}

} // namespace
