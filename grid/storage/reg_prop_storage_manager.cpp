/*
 * Keeps a storage's component stream in the registry as numbered "Line" values in a key named
 * after the section. Saving cuts the text into its lines, or the bytes into pieces of hexadecimal
 * digits, and StoreLines writes them and deletes leftovers. Loading first looks for a single value
 * holding the whole stream, then joins the lines and judges by the first whether they are text or
 * digits. Either way the bytes go to ApplyStream.
 */
#include "grid/storage/reg_prop_storage_manager.h"

#include "grid/storage/prop_storage.h"
#include "platform/forms/application.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

LT_BEGIN_CLASS(TRegPropStorageManEh, TPropStorageManagerEh)
    LT_PROPERTY_DEFAULT(RegistryKey, GetRegistryKey, SetRegistryKey, rkCurrentUserEh)
    LT_PROPERTY(Path, GetPath, SetPath)
    LT_PROPERTY_DEFAULT(WriteAsText, GetWriteAsText, SetWriteAsText, true)
LT_END_CLASS

namespace {

// 80 digits hold 40 bytes, so 100 bytes take lines of 80, 80 and 40 digits. Loading joins the
// lines before decoding, so lines of another length still load.
constexpr int HexLineLength = 80;

// The bytes of hexadecimal text, up to the first character that is no hexadecimal digit.
QByteArray BytesOfHex(const QString& Text)
{
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]*"));
    const QString digits = hexDigits.match(Text).captured();
    // Two digits make a byte and a single one at the end is dropped: "0AF" gives the one byte 0A.
    return QByteArray::fromHex(digits.left(digits.size() - digits.size() % 2).toLatin1());
}

void ApplyBytes(TPropStorageManagerEh* Manager, TPropStorageEh* Storage, const QByteArray& Bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Bytes.size());
    stream.SetPosition(0);
    Manager->ApplyStream(&stream, Storage);
}

} // namespace

void TRegPropStorageManEh::SetRegistryKey(TRegistryKeyEh Value)
{
    static constexpr HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,     HKEY_LOCAL_MACHINE,
                                     HKEY_USERS,        HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG,
                                     HKEY_DYN_DATA};
    FRegistryKey = Value;
    // The table is indexed by the enum value, so its order must follow the enum. A custom key
    // leaves FRootKey as it is.
    if (Value != rkCustomRegistryKeyEh)
        FRootKey = roots[Value];
}

QString TRegPropStorageManEh::KeyName() const
{
    if (!FPath.isEmpty())
        return FPath;
    QString title = Application ? Application->GetTitle() : QString();
    if (title.isEmpty())
        title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStringLiteral("Software\\") + title;
}

QString TRegPropStorageManEh::LineName(int Number)
{
    return QStringLiteral("Line%1").arg(Number, 10, 10, QLatin1Char('0'));
}

void TRegPropStorageManEh::LoadFromStore(TPropStorageEh* Storage)
{
    TRegistry registry;
    registry.SetRootKey(FRootKey);
    const SettingsTree tree = registry.Snapshot();
    const QString key = KeyName();
    const QString section = Storage->SectionName();
    // The single value lies in the key itself under the section's name, the lines in a subkey of
    // that name. If both exist, the single value wins.
    if (const SettingsValue* earlier = tree.FindValue(SettingsTree::NormalPath(key), section)) {
        LoadEarlierForm(Storage, *earlier);
        return;
    }
    const QStringList lines = ReadLines(tree, SettingsTree::NormalPath(key + u'\\' + section));
    if (lines.isEmpty())
        return;
    // No string of hexadecimal digits can begin with "object", "inherited" or "inline", so the
    // first line decides.
    if (IsTextFormStream(lines.first().toUtf8()))
        ApplyBytes(this, Storage,
                   (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    else
        ApplyBytes(this, Storage, BytesOfHex(lines.join(QString())));
}

// The whole stream in one value named after the section, as earlier versions kept it: applied
// once and removed (also when it cannot be applied), the next save writes the lines.
void TRegPropStorageManEh::LoadEarlierForm(TPropStorageEh* Storage, const SettingsValue& Value)
{
    const auto remove = qScopeGuard([this, &Value] {
        TRegistry registry;
        registry.SetRootKey(FRootKey);
        if (registry.OpenKey(KeyName(), false))
            registry.DeleteValue(Value.Name);
    });
    if (Value.Type == rdBinary)
        ApplyBytes(this, Storage, QByteArray::fromHex(Value.Data.toLatin1()));
    else
        ApplyBytes(this, Storage, Value.Data.toUtf8());
}

// The "Line" values from 0 on, up to the first number missing.
QStringList TRegPropStorageManEh::ReadLines(const SettingsTree& Tree, const QString& Key)
{
    QStringList lines;
    for (int k = 0;; ++k) {
        const SettingsValue* line = Tree.FindValue(Key, LineName(k));
        if (!line)
            return lines;
        lines << line->Data;
    }
}

void TRegPropStorageManEh::StoreText(TPropStorageEh* Storage, const QString& Text)
{
    // The two-character break stands first in the pattern, or it would count as two. The empty
    // piece after a final break is removed, as LoadFromStore adds that break again; blank lines
    // inside stay.
    QStringList lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    StoreLines(Storage, lines);
}

void TRegPropStorageManEh::StoreBinary(TPropStorageEh* Storage, TStream* Stream)
{
    const QString hex = QString::fromLatin1(RemainingStreamBytes(Stream).toHex().toUpper());
    QStringList lines;
    for (qsizetype start = 0; start < hex.size(); start += HexLineLength)
        lines << hex.mid(start, HexLineLength);
    StoreLines(Storage, lines);
}

void TRegPropStorageManEh::StoreLines(TPropStorageEh* Storage, const QStringList& Lines)
{
    TRegistry registry;
    registry.SetRootKey(FRootKey);
    registry.UpdateKey(KeyName() + u'\\' + Storage->SectionName(),
                       [&Lines](SettingsTree& Tree, const QString& Path) {
                           int k = 0;
                           for (; k < Lines.size(); ++k)
                               Tree.SetValue(Path, {LineName(k), rdString, Lines[k]});
                           // After 10 lines earlier and 7 now, numbers 0 to 6 are written and 7 to
                           // 9 deleted; the loop ends at the missing 10. Left in place, they would
                           // be read back as part of the new stream.
                           while (Tree.DeleteValue(Path, LineName(k)))
                               ++k;
                       });
}
