#pragma once
// A file replaced by other bytes while this lives (a template beside the program made unusable);
// the real one is kept beside it and comes back.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

class ScopedReplacedFile {
public:
    ScopedReplacedFile(const QString& Path, const QByteArray& Bytes)
        : FPath(Path), FKept(Path + QStringLiteral(".kept"))
    {
        EXPECT_TRUE(QFile::rename(FPath, FKept)) << FPath.toStdString();
        QFile file(FPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    }
    ~ScopedReplacedFile()
    {
        QFile::remove(FPath);
        QFile::rename(FKept, FPath);
    }
    ScopedReplacedFile(const ScopedReplacedFile&) = delete;
    ScopedReplacedFile& operator=(const ScopedReplacedFile&) = delete;

private:
    QString FPath;
    QString FKept;
};
