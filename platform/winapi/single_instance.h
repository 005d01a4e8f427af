#pragma once
// Keeps a second copy of a program from running. The first TSingleInstance of a name holds a lock
// on a file named after it in the user's runtime directory until it is destroyed or the process
// ends (the kernel frees the lock of a process that died, however it died). Any later holder of
// the same name, in this process or another, is refused while the first one lives.
#include <QString>
#include <memory>

class FileLock;

class TSingleInstance {
public:
    explicit TSingleInstance(const QString& Name);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // Another holder has the name: this copy must not run. A lock file that cannot be made at
    // all refuses nobody (with a warning), so a broken runtime directory never stops a program.
    bool AlreadyExists() const;

    // The lock file of a name: the name with "/", "%", control characters and a leading "."
    // written as %XX.
    static QString LockFileName(const QString& Name);
    // Puts the lock files into directory (the programs never call this); "" restores the
    // user's runtime directory.
    static void SetDirectoryForTests(const QString& directory);

private:
    std::unique_ptr<FileLock> FLock;
};
