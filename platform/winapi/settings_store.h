#pragma once
// The settings store that stands in for the user's registry key: one text file per user
// ("LT5192/registry.ini" under the user's configuration directory), shared by both programs.
//
// Readers take the file as it is: it is only ever replaced whole (written beside, then renamed),
// so a reader never sees half a write. Writers take a lock shared by every process, read the file
// again, change it and replace it, so that a change made meanwhile by the other program is kept.
// Lines that cannot be read are left out with a warning; the damaged file is kept beside as
// "registry.ini.damaged" (then ".damaged.1", ...) before it is first replaced.
#include "platform/rtl/exceptions.h"
#include "platform/winapi/settings_tree.h"

#include <QString>
#include <functional>
#include <optional>

LT_EXCEPTION_CLASS(ERegistryException, Exception);

class SettingsStore {
public:
    // The store of this user, or of the directory a test chose.
    SettingsStore();

    static QString DefaultFileName();
    // Puts the default store into directory (the programs never call this); "" restores the
    // user's own.
    static void SetDirectoryForTests(const QString& directory);

    // The keys and values the file holds now; a missing file is an empty store. A file that
    // exists but cannot be read raises ERegistryException.
    SettingsTree Load() const;
    // Runs change on the current contents and saves what it made, all under the writers' lock.
    // change returns false when it changed nothing (then the file is left alone). Failing to
    // save raises ERegistryException and leaves the file as it was.
    void Update(const std::function<bool(SettingsTree&)>& change);

private:
    QByteArray ReadBytes() const;
    void KeepDamagedCopy(const QByteArray& bytes) const;

    QString FFileName;
};

// One value of the user's store as it is now; none when it is missing or the file cannot be read
// (for readers that take a default instead of failing).
std::optional<SettingsValue> ReadStoredValue(const QString& Path, const QString& Name);
