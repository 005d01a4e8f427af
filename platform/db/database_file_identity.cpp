/*
 * Records a database file's stat entry together with whether a "-wal" file lies beside it, and
 * compares two such records field by field.
 */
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
    // A failed stat here only means there is no log; it does not void the identity.
    identity.HasLog = stat(QFile::encodeName(Path + QStringLiteral("-wal")).constData(), &log) == 0;
    return identity;
}

bool TDatabaseFileIdentity::operator==(const TDatabaseFileIdentity& Other) const
{
    // Seconds and nanoseconds are compared one by one because timespec has no operator==.
    return Device == Other.Device && Inode == Other.Inode && Size == Other.Size &&
           Modified.tv_sec == Other.Modified.tv_sec && Modified.tv_nsec == Other.Modified.tv_nsec &&
           HasLog == Other.HasLog;
}
