/*
 * Gives registry-style access to a settings store. Reads load the tree from FStore, and writes go
 * through FStore.Update with a callback that edits the tree and returns whether the change is to
 * be kept. TRegistry works on an open key: OpenKey or OpenKeyReadOnly must succeed before its
 * values can be written, and KeyPath resolves relative names against that key. TRegIniFile opens
 * its key on construction and then addresses sections by path, storing every entry as a string.
 */
#include "platform/winapi/registry.h"

#include "platform/rtl/strings.h"
#include "platform/winapi/message_texts.h"

#include <QtEndian>
#include <cstring>

LT_DEFINE_CLASS(TRegistry, TObject)
LT_DEFINE_CLASS(TRegIniFile, TRegistry)

namespace {

ERegistryException InvalidType(const QString& name)
{
    return ERegistryException(QString::fromUtf8(SRegistryValueType).arg(name));
}

ERegistryException SetDataFailed(const QString& name)
{
    return ERegistryException(QString::fromUtf8(SRegistryValueReadOnly).arg(name));
}

// Binary data is stored as hex text, two digits a byte: the bytes 01 AB are kept as "01AB".
QByteArray BytesOf(const SettingsValue& value)
{
    if (value.Type != rdBinary)
        throw InvalidType(value.Name);
    return QByteArray::fromHex(value.Data.toLatin1());
}

SettingsValue BinaryValue(const QString& name, const void* buffer, int size)
{
    const QByteArray bytes(static_cast<const char*>(buffer), size);
    // One fixed letter case gives equal bytes equal text, which the comparison in WriteAt relies
    // on to notice an unchanged value.
    return {name, rdBinary, QString::fromLatin1(bytes.toHex().toUpper())};
}

void Fill(TStrings* strings, const QStringList& names)
{
    strings->Clear();
    for (const QString& name : names)
        strings->Add(name);
}

} // namespace

void TRegistry::SetRootKey(HKEY Value)
{
    // The open path belongs to the old root and would be meaningless under the new one.
    CloseKey();
    FRootKey = Value;
}

bool TRegistry::OpenKey(const QString& Key, bool CanCreate)
{
    // Under another root CanCreate has no effect, and the call ends in false instead of an
    // exception.
    if (CanCreate && IsUserRoot() && !KeyExists(Key))
        CreatePath(KeyPath(Key));
    return OpenExisting(Key, false);
}

bool TRegistry::OpenKeyReadOnly(const QString& Key)
{
    return OpenExisting(Key, true);
}

bool TRegistry::OpenExisting(const QString& Key, bool ReadOnly)
{
    // A failed open returns before any state changes, so a key opened earlier stays open.
    if (!KeyExists(Key))
        return false;
    // KeyPath still reads the old FCurrentPath and FKeyOpen here, which is what makes a relative
    // name open a subkey of the key open so far.
    FCurrentPath = KeyPath(Key);
    FKeyOpen = true;
    FReadOnly = ReadOnly;
    return true;
}

void TRegistry::CloseKey()
{
    FKeyOpen = false;
    FReadOnly = false;
    FCurrentPath.clear();
}

bool TRegistry::CreateKey(const QString& Key)
{
    if (!IsUserRoot())
        throw ERegistryException(QString::fromUtf8(SRegistryKeyNotCreated).arg(Key));
    // Creates the key without opening it; a key that already exists counts as success too.
    CreatePath(KeyPath(Key));
    return true;
}

SettingsTree TRegistry::Snapshot() const
{
    return IsUserRoot() ? FStore.Load() : SettingsTree();
}

void TRegistry::UpdateKey(
    const QString& Key, const std::function<void(SettingsTree& Tree, const QString& Path)>& Change)
{
    if (!IsUserRoot())
        throw ERegistryException(QString::fromUtf8(SRegistryKeyNotCreated).arg(Key));
    // Resolved against the open key, if there is one, before the update starts.
    const QString path = KeyPath(Key);
    FStore.Update([&](SettingsTree& tree) {
        tree.CreateKey(path);
        Change(tree, path);
        return true;
    });
}

bool TRegistry::DeleteKey(const QString& Key)
{
    if (!IsUserRoot())
        return false;
    const QString path = KeyPath(Key);
    bool deleted = false;
    // The assignment inside the return serves both sides: Update learns whether the tree changed,
    // and the caller gets the same answer.
    FStore.Update([&](SettingsTree& tree) { return deleted = tree.DeleteKey(path); });
    return deleted;
}

bool TRegistry::KeyExists(const QString& Key)
{
    return IsUserRoot() && FStore.Load().KeyExists(KeyPath(Key));
}

void TRegistry::GetKeyNames(TStrings* Strings)
{
    // No root check is needed: a key can be opened only under the user's root, and SetRootKey
    // closes it.
    Fill(Strings, FKeyOpen ? FStore.Load().SubKeyNames(FCurrentPath) : QStringList());
}

bool TRegistry::ValueExists(const QString& Name)
{
    return OpenValue(Name).has_value();
}

void TRegistry::GetValueNames(TStrings* Strings)
{
    Fill(Strings, FKeyOpen ? ValueNamesAt(FCurrentPath) : QStringList());
}

TRegDataType TRegistry::GetDataType(const QString& Name)
{
    const std::optional<SettingsValue> value = OpenValue(Name);
    return value ? value->Type : rdUnknown;
}

int TRegistry::GetDataSize(const QString& Name)
{
    const std::optional<SettingsValue> value = OpenValue(Name);
    if (!value)
        return -1;
    switch (value->Type) {
    case rdString:
        // The text "abc" gives (3 + 1) * 2 = 8 bytes, and an empty string still gives 2.
        return int(value->Data.size() + 1) * int(sizeof(char16_t));
    case rdInteger:
        return int(sizeof(qint32));
    default:
        // Two hex digits stand for one byte, so "01AB" has size 2.
        return int(value->Data.size() / 2);
    }
}

bool TRegistry::DeleteValue(const QString& Name)
{
    return FKeyOpen && !FReadOnly && DeleteValueAt(FCurrentPath, Name);
}

QString TRegistry::ReadString(const QString& Name)
{
    return StringOf(OpenValue(Name), Name);
}

int TRegistry::ReadInteger(const QString& Name)
{
    const SettingsValue value = ExistingValue(Name);
    if (value.Type != rdInteger)
        throw InvalidType(Name);
    return value.Data.toInt();
}

bool TRegistry::ReadBool(const QString& Name)
{
    return ReadInteger(Name) != 0;
}

double TRegistry::ReadFloat(const QString& Name)
{
    const QByteArray bytes = BytesOf(ExistingValue(Name));
    // Binary data of any other length cannot be a double and is refused before the conversion
    // reads eight bytes from it.
    if (bytes.size() != qsizetype(sizeof(double)))
        throw InvalidType(Name);
    return qFromLittleEndian<double>(bytes.constData());
}

int TRegistry::ReadBinaryData(const QString& Name, void* Buffer, int BufSize)
{
    const std::optional<SettingsValue> value = OpenValue(Name);
    if (!value)
        return 0;
    // Type and size are both checked before the copy, so a refused value leaves Buffer untouched.
    const QByteArray bytes = BytesOf(*value);
    if (bytes.size() > BufSize)
        throw InvalidType(Name);
    std::memcpy(Buffer, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

void TRegistry::WriteString(const QString& Name, const QString& Value)
{
    PutValue({Name, rdString, Value});
}

void TRegistry::WriteInteger(const QString& Name, int Value)
{
    PutValue({Name, rdInteger, QString::number(Value)});
}

void TRegistry::WriteBool(const QString& Name, bool Value)
{
    WriteInteger(Name, Value ? 1 : 0);
}

void TRegistry::WriteFloat(const QString& Name, double Value)
{
    char bytes[sizeof(double)];
    // A fixed byte order keeps the stored number independent of the machine; ReadFloat converts it
    // back.
    qToLittleEndian(Value, bytes);
    PutValue(BinaryValue(Name, bytes, int(sizeof bytes)));
}

void TRegistry::WriteBinaryData(const QString& Name, const void* Buffer, int BufSize)
{
    PutValue(BinaryValue(Name, Buffer, BufSize));
}

QString TRegistry::KeyPath(const QString& Key) const
{
    // With "A\B" open, "C" is looked up as "A\B\C", while "\C" starts again from the root.
    const bool relative = !Key.startsWith(QLatin1Char('\\'));
    if (relative && FKeyOpen)
        return SettingsTree::NormalPath(FCurrentPath + QLatin1Char('\\') + Key);
    return SettingsTree::NormalPath(Key);
}

std::optional<SettingsValue> TRegistry::ValueAt(const QString& Path, const QString& Name) const
{
    if (!IsUserRoot())
        return std::nullopt;
    // The tree is a local copy of the store's content, so the value found in it is copied out
    // before the tree goes away.
    const SettingsTree tree = FStore.Load();
    const SettingsValue* value = tree.FindValue(Path, Name);
    return value ? std::optional<SettingsValue>(*value) : std::nullopt;
}

QStringList TRegistry::ValueNamesAt(const QString& Path) const
{
    return IsUserRoot() ? FStore.Load().ValueNames(Path) : QStringList();
}

void TRegistry::WriteAt(const QString& Path, const SettingsValue& Value)
{
    if (!IsUserRoot())
        throw SetDataFailed(Value.Name);
    FStore.Update([&](SettingsTree& tree) {
        const SettingsValue* old = tree.FindValue(Path, Value.Name);
        // Writing the same value again reports no change. The type counts as well: the string "5"
        // and the integer 5 share the same text but are different values.
        if (old && old->Type == Value.Type && old->Data == Value.Data)
            return false;
        tree.SetValue(Path, Value);
        return true;
    });
}

bool TRegistry::DeleteValueAt(const QString& Path, const QString& Name)
{
    if (!IsUserRoot())
        return false;
    bool deleted = false;
    FStore.Update([&](SettingsTree& tree) { return deleted = tree.DeleteValue(Path, Name); });
    return deleted;
}

QString TRegistry::StringOf(const std::optional<SettingsValue>& Value, const QString& Name)
{
    if (!Value)
        return {};
    if (Value->Type != rdString)
        throw InvalidType(Name);
    return Value->Data;
}

void TRegistry::CreatePath(const QString& Path)
{
    FStore.Update([&](SettingsTree& tree) {
        // Tested inside the update, on the very tree that would be changed, so an existing key is
        // left alone.
        if (tree.KeyExists(Path))
            return false;
        tree.CreateKey(Path);
        return true;
    });
}

std::optional<SettingsValue> TRegistry::OpenValue(const QString& Name) const
{
    return FKeyOpen ? ValueAt(FCurrentPath, Name) : std::nullopt;
}

SettingsValue TRegistry::ExistingValue(const QString& Name) const
{
    const std::optional<SettingsValue> value = OpenValue(Name);
    if (!value)
        throw ERegistryException(QString::fromUtf8(SRegistryValueMissing).arg(Name));
    return *value;
}

void TRegistry::PutValue(const SettingsValue& Value)
{
    // The gate for TRegistry's own Write methods: they need a key open for writing. TRegIniFile's
    // writers call WriteAt with a full path and do not pass through here.
    if (!FKeyOpen || FReadOnly)
        throw SetDataFailed(Value.Name);
    WriteAt(FCurrentPath, Value);
}

TRegIniFile::TRegIniFile(const QString& FileName) : FFileName(FileName)
{
    // Section names resolve relative to this key, so it has to be open before the other methods
    // are used.
    OpenKey(FileName, true);
}

QString TRegIniFile::ReadString(const QString& Section, const QString& Ident,
                                const QString& Default)
{
    const std::optional<SettingsValue> value = ValueAt(KeyPath(Section), Ident);
    // Default replaces only a missing entry; one that holds an empty string is returned as "".
    return value ? StringOf(value, Ident) : Default;
}

int TRegIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default)
{
    const std::optional<SettingsValue> value = ValueAt(KeyPath(Section), Ident);
    if (!value)
        return Default;
    bool ok = false;
    // The whole text must be a number within the range of int: "12" gives 12, while "12a" gives
    // Default.
    const int number = StringOf(value, Ident).toInt(&ok);
    return ok ? number : Default;
}

bool TRegIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default)
{
    // Default travels through as 1 or 0. A text such as "true" is not a number and therefore also
    // gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    WriteAt(KeyPath(Section), {Ident, rdString, Value});
}

void TRegIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    // Stored as text, unlike TRegistry::WriteInteger, because this class's readers reject entries
    // that are not strings.
    WriteString(Section, Ident, QString::number(Value));
}

void TRegIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteInteger(Section, Ident, Value ? 1 : 0);
}

void TRegIniFile::ReadSection(const QString& Section, TStrings* Strings)
{
    Fill(Strings, ValueNamesAt(KeyPath(Section)));
}

void TRegIniFile::ReadSections(TStrings* Strings)
{
    GetKeyNames(Strings);
}

void TRegIniFile::EraseSection(const QString& Section)
{
    // The qualification is needed: the two-argument DeleteKey of this class hides the inherited
    // one that removes a whole key.
    TRegistry::DeleteKey(Section);
}

void TRegIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    // Whether the entry existed is not reported; deleting a missing one does nothing.
    DeleteValueAt(KeyPath(Section), Ident);
}
