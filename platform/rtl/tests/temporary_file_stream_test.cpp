/*
 * Checks a stream that keeps its bytes in a temporary file on behalf of a named target file. Bytes
 * written must come back complete, and the folder must be empty once the stream is gone. Failures
 * to create or write must carry the target's path, since that is the name the user knows. The last
 * lines check which file name is reported for other kinds of stream.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/save_file_stream.h"
#include "platform/rtl/temporary_file_stream.h"
#include "testing/error_message_of.h"
#include "testing/refusing_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TemporaryFileStream, GivesItsBytesBackAndLeavesNoFileBehind)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("table.rtf");
    {
        TTemporaryFileStream stream(target);
        stream.WriteBuffer("body ", 5);
        stream.WriteBuffer("bytes", 5);
        TMemoryStream copy;
        // After two writes of 5 bytes the stream stands at its end, yet a count of 0 copies all
        // 10, so no seek is needed first.
        EXPECT_EQ(copy.CopyFrom(&stream, 0), 10);
        EXPECT_EQ(copy.Bytes(), "body bytes");
    }
    // Hidden files are listed too, or a leftover with a dot name would go unnoticed.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden));
}

TEST(TemporaryFileStream, FailuresNameTheFileItStandsBeside)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("table.rtf");
    {
        TTemporaryFileStream stream(target);
        // The limit is 16 KiB and the loop writes 32 pieces of 1 KiB, so the data cannot fit.
        ScopedFileSizeLimit fullDisk(16 * 1024);
        // Small pieces, which a buffered file gathers: the failure comes at the seek back.
        const QByteArray piece(1024, 'x');
        const QString message = ErrorMessageOf<EWriteError>([&] {
            for (int i = 0; i < 32; ++i)
                stream.WriteBuffer(piece.constData(), piece.size());
            stream.SetPosition(0);
        });
        // Only the start is compared: the reason after the colon is left open.
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("Не удалось записать файл «%1»: ").arg(target)))
            << message.toStdString();
    }
    const QString missing = dir.filePath("no/such/folder/table.rtf");
    // The constructor itself must throw, so the action does nothing but construct the stream.
    EXPECT_EQ(
        ErrorMessageOf<EFCreateError>([&] { TTemporaryFileStream stream(missing); }),
        QStringLiteral("Не удалось создать файл «%1»: нет такого файла или папки").arg(missing));

    TSaveFileStream saved(target);
    EXPECT_EQ(FileNameOfStream(&saved), target);
    // A memory stream has no file of its own, yet it is given a path under the system's temporary
    // folder rather than an empty name.
    TMemoryStream memory;
    EXPECT_TRUE(FileNameOfStream(&memory).startsWith(QDir::tempPath()));
}
