#pragma once
// The keys and values of the settings store in memory. A key is named by its path below the
// user's key ("SoftWare\LT5192M v2.0\confUst"; "" is the user's key itself). Key paths and value
// names are compared without regard to case and keep the spelling they were first given.
#include <QList>
#include <QString>
#include <QStringList>

enum TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

// Every value is kept as text beside its type: a string as it is, an integer in decimal, binary
// data as upper-case hexadecimal digits, two per byte.
struct SettingsValue {
    QString Name;
    TRegDataType Type = rdString;
    QString Data;
};

struct SettingsKey {
    QString Path;
    QList<SettingsValue> Values;
};

class SettingsTree {
public:
    // Drops backslashes at either end and empty steps: "\A\\B\" is "A\B".
    static QString NormalPath(const QString& path);

    // The root always exists; so does every key above an existing one.
    bool KeyExists(const QString& path) const;
    void CreateKey(const QString& path);
    // Deletes the key with everything below it; false when it is missing or is the root.
    bool DeleteKey(const QString& path);
    // The names of the keys directly below, sorted without case.
    QStringList SubKeyNames(const QString& path) const;

    QStringList ValueNames(const QString& path) const;
    const SettingsValue* FindValue(const QString& path, const QString& name) const;
    // Creates the key when it is missing; a value that exists keeps the spelling of its name.
    void SetValue(const QString& path, const SettingsValue& value);
    bool DeleteValue(const QString& path, const QString& name);

    // The keys that hold values or were created empty, sorted by path; the keys above them are
    // implied.
    const QList<SettingsKey>& Keys() const { return FKeys; }

private:
    // -1 when the key holds nothing of its own (it may still exist above others).
    int IndexOf(const QString& path) const;
    SettingsKey& Ensure(const QString& path);
    QString Spelt(const QString& path) const;

    QList<SettingsKey> FKeys;
};
