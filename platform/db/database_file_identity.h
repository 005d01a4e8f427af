#pragma once
// What tells that a database file was changed by another program while this one read it as a
// file nobody changes: the file's entry (device, inode, size, time of modification to the
// nanosecond) and whether a write-ahead log lay beside it. A writer changes
// the file itself only when it copies its log back, and it has its log beside the file while it
// is open, so a read that saw the same identity before and after saw the file whole.
#include <QString>
#include <ctime>
#include <optional>
#include <sys/types.h>

struct TDatabaseFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    bool HasLog = false;

    // The identity of the file at Path now; none when it cannot be looked at.
    static std::optional<TDatabaseFileIdentity> Of(const QString& Path);
    bool operator==(const TDatabaseFileIdentity& Other) const;
};
