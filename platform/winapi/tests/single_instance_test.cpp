/*
 * Checks that a name can be held once at a time, across objects and across processes, through a
 * lock file in a directory the fixture replaces. A TSingleInstance tries for the name when it is
 * constructed and gives it up when it is destroyed or its process dies; AlreadyExists() tells
 * whether somebody else was first.
 */
#include "platform/winapi/single_instance.h"

#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDirectory.isValid());
        TSingleInstance::SetDirectoryForTests(FDirectory.path());
    }
    void TearDown() override { TSingleInstance::SetDirectoryForTests(QString()); }

    QTemporaryDir FDirectory;
};

const QString Bench = QStringLiteral("Программа управления установкой ЛТ5192М");
const QString Archive = QStringLiteral("База данных ЛТ5192М");

} // namespace

TEST_F(SingleInstanceTest, ASecondHolderOfTheNameIsRefusedUntilTheFirstIsGone)
{
    {
        const TSingleInstance first(Bench);
        EXPECT_FALSE(first.AlreadyExists());
        // The temporary ends with this statement, whereas "first" keeps the name until its block
        // closes.
        EXPECT_TRUE(TSingleInstance(Bench).AlreadyExists());
        EXPECT_FALSE(TSingleInstance(Archive).AlreadyExists()) << "another name is free";
    }
    EXPECT_FALSE(TSingleInstance(Bench).AlreadyExists());
}

TEST_F(SingleInstanceTest, AProcessKilledWithoutWarningFreesTheName)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        const TSingleInstance held(Bench);
        const char answer = held.AlreadyExists() ? 'n' : 'y';
        // The answer is sent only after the name was tried for, so the parent's read doubles as
        // the signal that the child holds it.
        if (write(ready[1], &answer, 1) == 1)
            pause(); // holds the name until it is killed
        _exit(1);
    }
    // Without this, a child that died before answering would leave the read below waiting instead
    // of ending with 0.
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    EXPECT_EQ(answer, 'y');

    EXPECT_TRUE(TSingleInstance(Bench).AlreadyExists());

    kill(child, SIGKILL);
    int status = 0;
    // SIGKILL runs no destructors, so the system has to release the lock; waiting makes sure that
    // the child is gone.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(TSingleInstance(Bench).AlreadyExists());
}

TEST_F(SingleInstanceTest, LockFilesAreNamedAfterTheNameAsFarAsTheFileSystemAllows)
{
    // The percent sign is escaped too, which keeps "a/b" (a%2Fb) apart from a literal "a%2Fb"
    // (a%252Fb). For ".." escaping the first dot is enough.
    const struct {
        QString name;
        QString file;
    } cases[] = {
        {Archive, QStringLiteral("База данных ЛТ5192М.lock")},
        {QStringLiteral("a/b\\c"), QStringLiteral("a%2Fb\\c.lock")},
        {QStringLiteral("100%"), QStringLiteral("100%25.lock")},
        {QStringLiteral(".."), QStringLiteral("%2E..lock")},
        {QStringLiteral("line\nbreak"), QStringLiteral("line%0Abreak.lock")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSingleInstance::LockFileName(c.name), FDirectory.filePath(c.file));

    // Names that differ only where a character was escaped stay apart.
    const TSingleInstance slash(QStringLiteral("a/b"));
    EXPECT_FALSE(TSingleInstance(QStringLiteral("a%2Fb")).AlreadyExists());
}

TEST_F(SingleInstanceTest, AnUnusableLockDirectoryRefusesNobody)
{
    // The directory does not exist, so no lock can be taken, and both objects report that they are
    // alone.
    TSingleInstance::SetDirectoryForTests(FDirectory.filePath(QStringLiteral("missing")));
    const TSingleInstance first(Bench);
    EXPECT_FALSE(first.AlreadyExists());
    EXPECT_FALSE(TSingleInstance(Bench).AlreadyExists());
}
