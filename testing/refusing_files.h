#pragma once
// What makes a save fail, for the tests of failed saves: a folder that takes no new files, and a
// limit on the size of the files the process writes, which fails writes as a full disk does.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

// Folder takes no new files while this lives: its write permission goes, and for root, whom
// permissions do not stop, it becomes immutable. Active() is false when neither could be had.
class ScopedReadOnlyFolder {
public:
    explicit ScopedReadOnlyFolder(const QString& Folder) : FFolder(Folder)
    {
        if (geteuid() != 0) {
            FPermissions = QFile::permissions(Folder);
            FActive = QFile::setPermissions(Folder, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        FActive = SetImmutable(true);
    }
    ~ScopedReadOnlyFolder()
    {
        if (!FActive)
            return;
        if (geteuid() != 0)
            QFile::setPermissions(FFolder, FPermissions);
        else
            SetImmutable(false);
    }
    ScopedReadOnlyFolder(const ScopedReadOnlyFolder&) = delete;
    ScopedReadOnlyFolder& operator=(const ScopedReadOnlyFolder&) = delete;
    bool Active() const { return FActive; }

private:
    bool SetImmutable(bool On)
    {
        const int fd = open(QFile::encodeName(FFolder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = On ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }

    QString FFolder;
    QFile::Permissions FPermissions;
    bool FActive = false;
};

// Files this process writes cannot grow past Bytes while this lives: a write beyond fails with
// EFBIG (the signal that would end the process is ignored meanwhile).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        FSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FSaved;
        limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FSavedHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit FSaved{};
    void (*FSavedHandler)(int) = SIG_DFL;
};
