#include "platform/db/database_file_identity.h"

#include <QFile>
#include <sys/stat.h>

std::optional<TDatabaseFileIdentity> TDatabaseFileIdentity::Of(const QString& Path)
{
    struct stat file {};
    if (stat(QFile::encodeName(Path).constData(), &file) != 0)
        return std::nullopt;
    struct stat log {};
    TDatabaseFileIdentity identity;
    identity.Device = file.st_dev;
    identity.Inode = file.st_ino;
    identity.Size = file.st_size;
    identity.Modified = file.st_mtim;
    identity.StatusChanged = file.st_ctim;
    identity.HasLog = stat(QFile::encodeName(Path + QStringLiteral("-wal")).constData(), &log) == 0;
    return identity;
}

bool TDatabaseFileIdentity::operator==(const TDatabaseFileIdentity& Other) const
{
    const auto same = [](const timespec& A, const timespec& B) {
        return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
    };
    return Device == Other.Device && Inode == Other.Inode && Size == Other.Size &&
           same(Modified, Other.Modified) && same(StatusChanged, Other.StatusChanged) &&
           HasLog == Other.HasLog;
}
