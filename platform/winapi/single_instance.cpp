/*
 * Turns a name into a lock file path and lets a FileLock on that path decide whether the name is
 * taken. The constructor makes the lock and the object owns it for life, so a test directory has
 * to be set before the object is created.
 */
#include "platform/winapi/single_instance.h"

#include "platform/winapi/detail/file_lock.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString& LockTestDirectory()
{
    static QString directory;
    return directory;
}

QString Directory()
{
    return LockTestDirectory().isEmpty()
               ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
               : LockTestDirectory();
}

// Every other character stays as it is, Cyrillic included; a leading dot is escaped so that
// "." and ".." stay ordinary names.
QString FileNameOf(const QString& name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // "%" is escaped as well, so that different names cannot meet in one file: "a/b" gives
        // "a%2Fb.lock", but "a%2Fb" gives "a%252Fb.lock".
        const QChar ch = name[i];
        if (ch == QLatin1Char('/') || ch == QLatin1Char('%') || ch.unicode() < 0x20 ||
            ch.unicode() == 0x7F || (i == 0 && ch == QLatin1Char('.')))
            out += QStringLiteral("%%1").arg(ch.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += ch;
    }
    return out + QStringLiteral(".lock");
}

} // namespace

TSingleInstance::TSingleInstance(const QString& Name)
    : FLock(std::make_unique<FileLock>(LockFileName(Name), 0))
{
    if (!FLock->IsLocked() && !FLock->IsHeldElsewhere())
        qWarning("Cannot lock %s: %s", qUtf8Printable(LockFileName(Name)),
                 qUtf8Printable(FLock->ErrorString()));
}

// Defined here because unique_ptr needs the complete FileLock to delete it, and the header only
// declares that class.
TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::AlreadyExists() const
{
    return FLock->IsHeldElsewhere();
}

QString TSingleInstance::LockFileName(const QString& Name)
{
    return QDir(Directory()).filePath(FileNameOf(Name));
}

void TSingleInstance::SetDirectoryForTests(const QString& directory)
{
    LockTestDirectory() = directory;
}
