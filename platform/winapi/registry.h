#pragma once
// TRegistry and TRegIniFile over the settings store. Only the user's key (HKEY_CURRENT_USER) is
// kept; under the other roots no key exists and none can be made. Every call reads or changes the
// store at once, so two programs see each other's writes at their next read.
#include "platform/rtl/object.h"
#include "platform/winapi/settings_store.h"

#include <optional>

class TStrings;

using HKEY = quint32;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

class TRegistry : public TObject {
    LT_DECLARE_CLASS(TRegistry)
public:
    TRegistry() = default;

    HKEY RootKey() const { return FRootKey; }
    // Closes the open key.
    void SetRootKey(HKEY Value);
    // The open key's path below the root ("" for the root itself or when none is open).
    const QString& CurrentPath() const { return FCurrentPath; }
    // A key starting with "\" is taken from the root, any other from the open key (from the root
    // when none is open).
    bool OpenKey(const QString& Key, bool CanCreate);
    // Writes to a key opened this way fail with SRegistryValueReadOnly.
    bool OpenKeyReadOnly(const QString& Key);
    void CloseKey();
    // True when the key exists afterwards; SRegistryKeyNotCreated where no key can be made.
    bool CreateKey(const QString& Key);
    // Deletes the key with all keys below it; false when it does not exist.
    bool DeleteKey(const QString& Key);
    bool KeyExists(const QString& Key);
    // Replaces the list's content with the names of the open key's subkeys.
    void GetKeyNames(TStrings* Strings);
    // The keys and values below the root as they are now, in one read of the store (for readers
    // of many values); empty under another root than the user's.
    SettingsTree Snapshot() const;
    // Runs Change on the key (created when missing; Path is its path in Tree) within one
    // replacement of the store, so that the values it writes and deletes there are kept whole or
    // not at all. Under another root than the user's raises SRegistryKeyNotCreated.
    void UpdateKey(const QString& Key,
                   const std::function<void(SettingsTree& Tree, const QString& Path)>& Change);

    // The values of the open key. Reading a value of another type raises ERegistryException
    // SRegistryValueType; reading a missing number SRegistryValueMissing.
    bool ValueExists(const QString& Name);
    void GetValueNames(TStrings* Strings);
    // rdUnknown when the value is missing.
    TRegDataType GetDataType(const QString& Name);
    // In bytes: a string as UTF-16 with its terminating zero, an integer 4, binary data its
    // length; -1 when the value is missing.
    int GetDataSize(const QString& Name);
    bool DeleteValue(const QString& Name);

    // A missing value reads as "".
    QString ReadString(const QString& Name);
    int ReadInteger(const QString& Name);
    bool ReadBool(const QString& Name);
    double ReadFloat(const QString& Name);
    // Copies the value into Buffer and returns its size; 0 when the value is missing. A value
    // larger than BufSize is refused as an invalid data type.
    int ReadBinaryData(const QString& Name, void* Buffer, int BufSize);

    void WriteString(const QString& Name, const QString& Value);
    void WriteInteger(const QString& Name, int Value);
    void WriteBool(const QString& Name, bool Value);
    // Kept as the eight bytes of the number (binary data).
    void WriteFloat(const QString& Name, double Value);
    void WriteBinaryData(const QString& Name, const void* Buffer, int BufSize);

protected:
    // The path below the root of a key named as the Key arguments above.
    QString KeyPath(const QString& Key) const;
    std::optional<SettingsValue> ValueAt(const QString& Path, const QString& Name) const;
    QStringList ValueNamesAt(const QString& Path) const;
    // Creates the key when it is missing.
    void WriteAt(const QString& Path, const SettingsValue& Value);
    bool DeleteValueAt(const QString& Path, const QString& Name);
    // The text of a string value, "" for a missing one; SRegistryValueType for other types.
    static QString StringOf(const std::optional<SettingsValue>& Value, const QString& Name);

private:
    bool IsUserRoot() const { return FRootKey == HKEY_CURRENT_USER; }
    bool OpenExisting(const QString& Key, bool ReadOnly);
    void CreatePath(const QString& Path);
    std::optional<SettingsValue> OpenValue(const QString& Name) const;
    // The value of the open key; SRegistryValueMissing when it is missing.
    SettingsValue ExistingValue(const QString& Name) const;
    void PutValue(const SettingsValue& Value);

    SettingsStore FStore;
    HKEY FRootKey = HKEY_CURRENT_USER;
    bool FKeyOpen = false;
    bool FReadOnly = false;
    QString FCurrentPath;
};

// The ini-file view of a key below HKEY_CURRENT_USER: its subkeys are the sections, their string
// values the entries. Numbers and Booleans are kept as decimal text.
class TRegIniFile : public TRegistry {
    LT_DECLARE_CLASS(TRegIniFile)
public:
    // FileName is the key's path ("" for HKEY_CURRENT_USER itself); the key is created when it
    // is missing. Section names are taken from it, or from the root when they start with "\".
    explicit TRegIniFile(const QString& FileName);

    const QString& FileName() const { return FFileName; }

    // The readers give Default for a missing section or entry; an entry of another type than a
    // string raises ERegistryException SRegistryValueType.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default);
    // Default also for a text that is not a whole number.
    int ReadInteger(const QString& Section, const QString& Ident, int Default);
    // Read as a number: anything but 0 is true.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default);
    // The writers create the section when it is missing.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    // "1" or "0".
    void WriteBool(const QString& Section, const QString& Ident, bool Value);

    // Replace the list's content with the section's entry names / the section names.
    void ReadSection(const QString& Section, TStrings* Strings);
    void ReadSections(TStrings* Strings);
    // Deletes the section with everything in it.
    void EraseSection(const QString& Section);
    // Deletes one entry.
    void DeleteKey(const QString& Section, const QString& Ident);

private:
    QString FFileName;
};
