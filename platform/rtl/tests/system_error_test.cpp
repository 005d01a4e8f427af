/*
 * Checks the Russian wording of system failures that an operator may read. The first test asks for
 * texts by errno value; the second provokes real failures of QFile in a temporary folder and
 * expects the same reasons from its error string. That second test runs each failure with and
 * without Qt's own Russian translation installed in the application, so the result must not depend
 * on who worded the error.
 */
#include "platform/rtl/system_error.h"
#include "testing/qstring_print.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// The failures an operator meets read in Russian; any other keeps the system's words.
TEST(SystemError, TheReasonsAnOperatorMeetsReadInRussian)
{
    const struct {
        int Errno;
        const char* Text;
    } cases[] = {
        {EACCES, "доступ запрещён"},
        {EPERM, "операция не разрешена"},
        {ENOENT, "нет такого файла или папки"},
        {EEXIST, "файл уже существует"},
        {ENOSPC, "на диске не осталось места"},
        {EROFS, "файловая система доступна только для чтения"},
        {EISDIR, "это папка, а не файл"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemErrorText(c.Errno), QString::fromUtf8(c.Text)) << c.Errno;
    // EFBIG stands for the values outside the table. It must not come out empty, or the next
    // comparison could pass on two empty strings.
    EXPECT_FALSE(SystemErrorText(EFBIG).isEmpty());
    EXPECT_EQ(SystemErrorText(EFBIG), QString::fromLocal8Bit(std::strerror(EFBIG)));
}

// Qt words a file's failure itself or passes the system's on: either way, and whether Qt's texts
// are translated or not, the reason reads in Russian.
TEST(SystemError, AFilesFailureReadsInRussianWhoeverWordedIt)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("kept.txt"));
    {
        // The block closes the file before the cases run. It has to exist on disk, because NewOnly
        // fails only on a file that is already there.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        QString Name;
        QIODevice::OpenMode Mode;
        const char* Reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.txt")), QIODevice::ReadOnly,
         "нет такого файла или папки"},
        {dir.path(), QIODevice::ReadOnly, "это папка, а не файл"},
        {existing, QIODevice::WriteOnly | QIODevice::NewOnly, "файл уже существует"},
    };
    QTranslator qtRussian;
    // Loading does not install the translator. Without Qt's Russian catalogue on the machine the
    // second pass would prove nothing, so the test stops here.
    ASSERT_TRUE(qtRussian.load(QLocale(QLocale::Russian), QStringLiteral("qt"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    // The untranslated pass has to come first: once installed, the translator stays in force until
    // it is removed after the loop.
    for (bool translated : {false, true}) {
        if (translated)
            QCoreApplication::installTranslator(&qtRussian);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Reason);
            SCOPED_TRACE(translated);
            QFile file(c.Name);
            ASSERT_FALSE(file.open(c.Mode));
            EXPECT_EQ(FileErrorText(file.errorString()), QString::fromUtf8(c.Reason));
            // The two-argument arg() fills both places in one pass, so a percent sign in the path
            // is not taken for a place marker.
            EXPECT_EQ(FileFailure("«%1»: %2", c.Name, file),
                      QStringLiteral("«%1»: %2").arg(c.Name, QString::fromUtf8(c.Reason)));
        }
    }
    QCoreApplication::removeTranslator(&qtRussian);
}

} // namespace
