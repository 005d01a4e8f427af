#include "platform/winapi/settings_store.h"

#include "platform/rtl/system_error.h"
#include "platform/winapi/detail/file_lock.h"
#include "platform/winapi/detail/settings_text.h"
#include "platform/winapi/message_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

namespace {

QString& TestDirectory()
{
    static QString directory;
    return directory;
}

// Said once per file and process: the readers of one dialog would otherwise repeat it.
void WarnOnce(const QString& fileName, const QStringList& problems)
{
    static QMutex mutex;
    static QSet<QString> warned;
    if (problems.isEmpty())
        return;
    QMutexLocker lock(&mutex);
    if (warned.contains(fileName))
        return;
    warned.insert(fileName);
    qWarning("The settings file %s is damaged; these lines are ignored: %s",
             qUtf8Printable(fileName), qUtf8Printable(problems.join(QStringLiteral("; "))));
}

void WriteWhole(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ERegistryException(FileFailure(SSettingsWriteFailed, fileName, file));
}

} // namespace

SettingsStore::SettingsStore() : FFileName(DefaultFileName()) {}

QString SettingsStore::DefaultFileName()
{
    const QString directory =
        TestDirectory().isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/LT5192")
            : TestDirectory();
    return directory + QStringLiteral("/registry.ini");
}

void SettingsStore::SetDirectoryForTests(const QString& directory)
{
    TestDirectory() = directory;
}

SettingsTree SettingsStore::Load() const
{
    SettingsText text = ReadSettingsText(ReadBytes());
    WarnOnce(FFileName, text.Problems);
    return std::move(text.Tree);
}

void SettingsStore::Update(const std::function<bool(SettingsTree&)>& change)
{
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    const FileLock lock(FFileName + QStringLiteral(".lock"), FileLock::WaitForIt);
    if (!lock.IsLocked())
        throw ERegistryException(
            QString::fromUtf8(SSettingsLockFailed).arg(FFileName, lock.ErrorString()));
    const QByteArray bytes = ReadBytes();
    SettingsText text = ReadSettingsText(bytes);
    WarnOnce(FFileName, text.Problems);
    if (!change(text.Tree))
        return;
    if (!text.Problems.isEmpty())
        KeepDamagedCopy(bytes);
    WriteWhole(FFileName, WriteSettingsText(text.Tree));
}

QByteArray SettingsStore::ReadBytes() const
{
    QFile file(FFileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw ERegistryException(FileFailure(SSettingsReadFailed, FFileName, file));
    return file.readAll();
}

// The lines left out would be lost with the next save; the copy keeps them for a human to mend.
void SettingsStore::KeepDamagedCopy(const QByteArray& bytes) const
{
    QString copy = FFileName + QStringLiteral(".damaged");
    for (int n = 1; QFile::exists(copy); ++n)
        copy = FFileName + QStringLiteral(".damaged.%1").arg(n);
    WriteWhole(copy, bytes);
}

std::optional<SettingsValue> ReadStoredValue(const QString& Path, const QString& Name)
{
    try {
        const SettingsTree tree = SettingsStore().Load();
        const SettingsValue* value = tree.FindValue(Path, Name);
        return value ? std::optional<SettingsValue>(*value) : std::nullopt;
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}
