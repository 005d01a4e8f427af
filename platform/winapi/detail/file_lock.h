#pragma once
// An exclusive advisory lock (flock) on a file, held while the object lives. The kernel drops it
// when the process ends, however it ends, so a crashed holder never blocks anyone.
#include <QString>

class FileLock {
public:
    enum Mode { WaitForIt, TryOnce };

    // Creates the file when it is missing. With TryOnce a lock held elsewhere (even by another
    // FileLock of this process) is refused at once.
    FileLock(const QString& fileName, Mode mode);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool IsLocked() const { return FHandle >= 0; }
    // Someone else holds the lock (as opposed to the file not being usable at all).
    bool IsHeldElsewhere() const { return FHeldElsewhere; }
    // Why the lock was not taken.
    const QString& ErrorString() const { return FError; }

private:
    int FHandle = -1;
    bool FHeldElsewhere = false;
    QString FError;
};
