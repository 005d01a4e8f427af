#pragma once
// TRegPropStorageManEh: keeps each storage's stream in the settings store, under the key Path
// (by default "Software\" and the application's title) and a subkey named after the storage's
// section, as string values "Line0000000000", "Line0000000001"...: the lines of the stream's text
// form, or its bytes in hexadecimal, 80 digits a line. A save replaces all lines at once; the
// earlier form, one value named after the section directly under Path, is read once and removed.
#include "grid/storage/prop_storage_manager.h"
#include "platform/rtl/type_info.h"
#include "platform/winapi/registry.h"

enum TRegistryKeyEh {
    rkClassesRootEh,
    rkCurrentUserEh,
    rkLocalMachineEh,
    rkUsersEh,
    rkPerformanceDataEh,
    rkCurrentConfigEh,
    rkDynDataEh,
    rkCustomRegistryKeyEh
};
LT_REGISTER_ENUM(TRegistryKeyEh, rkClassesRootEh, rkCurrentUserEh, rkLocalMachineEh, rkUsersEh,
                 rkPerformanceDataEh, rkCurrentConfigEh, rkDynDataEh, rkCustomRegistryKeyEh);

class TRegPropStorageManEh : public TPropStorageManagerEh {
    LT_DECLARE_CLASS(TRegPropStorageManEh)
public:
    explicit TRegPropStorageManEh(TComponent* AOwner) : TPropStorageManagerEh(AOwner) {}

    TRegistryKeyEh GetRegistryKey() const { return FRegistryKey; }
    // Any key but rkCustomRegistryKeyEh chooses its root; the custom one keeps the root.
    void SetRegistryKey(TRegistryKeyEh Value);
    HKEY RootKey() const { return FRootKey; }
    const QString& GetPath() const { return FPath; }
    void SetPath(const QString& Value) { FPath = Value; }
    // Path, or "Software\" and the application's title (the program's file name without one).
    QString KeyName() const;

    void LoadFromStore(TPropStorageEh* Storage) override;
    void StoreBinary(TPropStorageEh* Storage, TStream* Stream) override;
    void StoreText(TPropStorageEh* Storage, const QString& Text) override;

    // "Line" and the number in ten digits.
    static QString LineName(int Number);

private:
    void LoadEarlierForm(TPropStorageEh* Storage, const SettingsValue& Value);
    static QStringList ReadLines(const SettingsTree& Tree, const QString& Key);
    // Writes the lines as values 0, 1, ... and deletes the stale ones after them, in one change.
    void StoreLines(TPropStorageEh* Storage, const QStringList& Lines);

    TRegistryKeyEh FRegistryKey = rkCurrentUserEh;
    HKEY FRootKey = HKEY_CURRENT_USER;
    QString FPath;
};
