#pragma once
// An exclusive advisory lock (flock) on a file, held while the object lives. The kernel drops it
// when the process ends, however it ends, so a crashed holder never blocks anyone.
#include <QString>

class FileLock {
public:
    // Creates the file when it is missing. A lock held elsewhere (even by another FileLock of
    // this process) is waited for up to WaitMilliseconds (0: refused at once), and no longer once
    // the program is asked to stop: a stopped or hung holder must not hold the program up.
    FileLock(const QString& fileName, int waitMilliseconds);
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
