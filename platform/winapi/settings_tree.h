#pragma once
// The keys and values of the settings store in memory. A key is named by its path below the
// user's key ("SoftWare\LT5192M v2.0\confUst"; "" is the user's key itself). Key paths and value
// names are compared without regard to case and keep the spelling they were first given.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>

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

// Each operation takes time of the depth of the path and the logarithm of the number of keys, so
// a file of many keys or values reads and writes in time linear in its size.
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
    QList<SettingsKey> Keys() const;

private:
    // A key with its values' positions by case-folded name.
    struct StoredKey {
        SettingsKey Key;
        QHash<QString, qsizetype> ValueAt;
    };
    // Case-folded steps: a key sorts right after its parent and before its parent's siblings.
    using FoldedPath = QStringList;
    using KeyMap = std::map<FoldedPath, StoredKey>;

    static FoldedPath Folded(const QString& path);
    // The first key at or below the folded path, or end() when there is none.
    KeyMap::const_iterator FirstAtOrBelow(const FoldedPath& path) const;
    const StoredKey* Find(const QString& path) const;
    StoredKey& Ensure(const QString& path);
    QString Spelt(const QString& path) const;

    KeyMap FKeys;
};
