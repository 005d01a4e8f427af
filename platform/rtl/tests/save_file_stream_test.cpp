/*
 * Tests a stream that builds a new version of a file and puts it in place only at Commit. Each
 * test works in its own temporary folder, writes an old file, and opens the stream in an inner
 * scope so that the destructor has run before the folder is inspected. The checks cover both the
 * content under the target name and the list of files, since a leftover beside the target counts
 * as a failure too.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/save_file_stream.h"
#include "testing/refusing_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

QByteArray SavedContent(const QString& Name)
{
    QFile file(Name);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteOldFile(const QString& Name)
{
    QFile file(Name);
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
}

QStringList FilesIn(const QTemporaryDir& Dir)
{
    // Hidden files are listed as well, so a leftover with a dot name would also be seen.
    return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

TEST(SaveFileStream, ReplacesTheFileOnlyAtCommit)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("table.csv");
    WriteOldFile(name);
    {
        TSaveFileStream stream(name);
        stream.WriteBuffer("new ", 4);
        stream.WriteBuffer("content", 7);
        EXPECT_EQ(stream.Size(), 11);
        EXPECT_EQ(SavedContent(name), "old");
        stream.Commit();
    }
    EXPECT_EQ(SavedContent(name), "new content");
    EXPECT_EQ(FilesIn(dir), QStringList{"table.csv"});
}

TEST(SaveFileStream, WithoutCommitTheFileStaysAndNothingIsLeftBeside)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("table.csv");
    WriteOldFile(name);
    {
        TSaveFileStream stream(name);
        stream.WriteBuffer("partial", 7);
    }
    EXPECT_EQ(SavedContent(name), "old");
    EXPECT_EQ(FilesIn(dir), QStringList{"table.csv"});

    const QString fresh = dir.filePath("fresh.csv");
    {
        TSaveFileStream stream(fresh);
    }
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST(SaveFileStream, RefusedFilesRaiseErrorsNamingTheFileAndKeepTheOldOne)
{
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath("no/such/folder/table.csv");
    try {
        TSaveFileStream stream(missingFolder);
        ADD_FAILURE() << "created";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Не удалось создать файл «%1»: нет такого файла или папки")
                      .arg(missingFolder));
    }

    const QString name = dir.filePath("full.csv");
    WriteOldFile(name);
    // Small pieces, as a buffered file would gather them and lose their failure at the commit.
    const QByteArray block(4 * 1024, 'x');
    std::optional<QString> error;
    {
        ScopedFileSizeLimit fullDisk(16 * 1024);
        try {
            TSaveFileStream stream(name);
            // Eight blocks of 4 KiB make 32 KiB, twice the limit, so a write or the commit has to
            // fail.
            for (int i = 0; i < 8; ++i)
                stream.WriteBuffer(block.constData(), block.size());
            stream.Commit();
        } catch (const EWriteError& e) {
            error = e.Message();
        }
    }
    ASSERT_TRUE(error.has_value()) << "a write past the limit went through";
    EXPECT_TRUE(error->startsWith(QStringLiteral("Не удалось записать файл «%1»: ").arg(name)))
        << error->toStdString();
    EXPECT_EQ(SavedContent(name), "old");
    EXPECT_EQ(FilesIn(dir), QStringList{"full.csv"});

    QTemporaryDir locked;
    const QString inLocked = locked.filePath("table.csv");
    WriteOldFile(inLocked);
    {
        ScopedReadOnlyFolder readOnly(locked.path());
        if (!readOnly.Active())
            GTEST_SKIP() << "this system cannot make a folder refuse new files";
        // The old file already exists, so what is refused here is a new file in the folder.
        EXPECT_THROW(TSaveFileStream stream(inLocked), EFCreateError);
    }
    EXPECT_EQ(SavedContent(inLocked), "old");
}
