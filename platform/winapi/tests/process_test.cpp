/*
 * Starts real programs through CreateProcess and checks both outcomes: a good start returns at
 * once and runs the program in the given directory, and a failed one leaves an error number and a
 * readable text. As the call does not wait, the first test learns the result from a file that the
 * program writes and WaitForFile polls for.
 */
#include "platform/winapi/last_error.h"
#include "platform/winapi/process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Waits (a bounded time) for a file that the started program writes.
QByteArray WaitForFile(const QString& Path)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QFile file(Path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray content = file.readAll();
            // The newline ends the program's output, so a file caught half-written is read again
            // on the next round.
            if (content.endsWith('\n'))
                return content;
        }
        QThread::msleep(10);
    }
    // Without a newline this text cannot equal the expected path, so a timeout shows up as a
    // failed comparison.
    return QByteArray("<timed out>");
}

TEST(CreateProcess, StartsInTheGivenDirectoryWithoutWaiting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program outlives the call: it writes only after a pause.
    ASSERT_TRUE(
        CreateProcess(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("sleep 0.2; pwd > out.txt.tmp; mv out.txt.tmp out.txt")},
                      dir.path()));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.txt"))));
    EXPECT_EQ(WaitForFile(dir.filePath(QStringLiteral("out.txt"))),
              QDir(dir.path()).canonicalPath().toUtf8() + '\n');
}

TEST(CreateProcess, FailureIsReportedWithAText)
{
    QTemporaryDir dir;
    struct Case {
        QString Program;
        QString Directory;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("BaseLT5192M")), QString()},
        {QStringLiteral("/bin/true"), dir.filePath(QStringLiteral("no/such/folder"))},
    };
    for (const Case& c : cases) {
        // Clears the error of the case before, which would otherwise satisfy the check on
        // GetLastError.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(CreateProcess(c.Program, {}, c.Directory)) << c.Program.toStdString();
        EXPECT_NE(GetLastError(), ERROR_SUCCESS);
        EXPECT_TRUE(GetLastErrorText().startsWith(QStringLiteral("Cannot start ") + c.Program))
            << GetLastErrorText().toStdString();
    }
}

} // namespace
