#pragma once
// The settings store that stands in for the user's registry key: one text file per user
// ("LT5192/registry.ini" under the user's configuration directory), shared by both programs.
//
// Readers take the file as it is: it is only ever replaced whole (written beside, then renamed),
// so a reader never sees half a write. Writers take a lock shared by every process, read the file
// again, change it and replace it, so that a change made meanwhile by the other program is kept.
// Lines that cannot be read are left out with a warning; the damaged file is kept beside as
// "registry.ini.damaged" (then ".damaged.1", ...) before it is first replaced.
//
// A file that cannot be read (a folder in its place, no permission) or written is reported once,
// at its first failure, through the failure hook, and the process leaves it alone from then on:
// it reads as empty when reading failed (so every reader takes its default) and is never written
// again. The program goes on with its defaults rather than asking the operator at every value.
// A lock kept by another program for seconds counts as such a failure of writing; once the
// program is asked to stop, a held lock drops the change at once and silently.
#include "platform/rtl/exceptions.h"
#include "platform/winapi/settings_tree.h"

#include <QString>
#include <functional>
#include <optional>

LT_EXCEPTION_CLASS(ERegistryException, Exception);

// Tells the operator why the settings file cannot be used and what follows (the message in
// Russian). A hook that raises makes the read or write that failed raise it.
using TSettingsFailureHook = std::function<void(const QString& Message)>;

class SettingsStore {
public:
    // The store of this user, or of the directory a test chose.
    SettingsStore();

    static QString DefaultFileName();
    // Puts the default store into directory (the programs never call this); "" restores the
    // user's own. Files given up before are tried again.
    static void SetDirectoryForTests(const QString& directory);
    // Installs the hook a failing file is reported through (none: the Qt log) and returns the one
    // it replaces.
    static TSettingsFailureHook SetFailureHook(TSettingsFailureHook Hook);

    // The keys and values the file holds now; a missing file, or one that cannot be read, is an
    // empty store.
    SettingsTree Load() const;
    // Runs change on the current contents and saves what it made, all under the writers' lock.
    // change returns false when it changed nothing (then the file is left alone). A file that
    // fails to be read or saved is left as it was.
    void Update(const std::function<bool(SettingsTree&)>& change);

private:
    // None when the file cannot be read (or was given up before).
    std::optional<QByteArray> ReadBytes() const;
    // False when the copy could not be written.
    bool KeepDamagedCopy(const QByteArray& bytes) const;

    QString FFileName;
};

// One value of the user's store as it is now; none when it is missing or the file cannot be read.
std::optional<SettingsValue> ReadStoredValue(const QString& Path, const QString& Name);
