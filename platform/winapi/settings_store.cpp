#include "platform/winapi/settings_store.h"

#include "platform/rtl/system_error.h"
#include "platform/winapi/detail/file_lock.h"
#include "platform/winapi/detail/settings_text.h"
#include "platform/winapi/message_texts.h"
#include "platform/winapi/stop_signal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

namespace {

// Writers hold the lock for a read and a write of a small file; a holder that keeps it longer
// than this has stopped or hung, and the operator must not wait for it.
constexpr int LockWaitSeconds = 3;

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

// What the process no longer does with a settings file since the file failed it. A file that
// cannot be read cannot be written either: a save would replace what it holds unseen.
struct Refusal {
    bool Reads = false;
    bool Writes = false;
};

QMutex RefusalsMutex;
QHash<QString, Refusal>& Refusals()
{
    static QHash<QString, Refusal> refusals;
    return refusals;
}

TSettingsFailureHook& FailureHook()
{
    static TSettingsFailureHook hook;
    return hook;
}

bool Refuses(const QString& fileName, bool writing)
{
    QMutexLocker lock(&RefusalsMutex);
    const Refusal refusal = Refusals().value(fileName);
    return writing ? refusal.Writes : refusal.Reads;
}

// The file failed a read or a write: the operator hears of it at the first failure only, and the
// process leaves the file alone from then on.
void GiveUp(const QString& fileName, bool reading, const QString& message)
{
    bool first;
    {
        QMutexLocker lock(&RefusalsMutex);
        Refusal& refusal = Refusals()[fileName];
        // Every failure refuses writes: a file that still takes them has not failed before.
        first = !refusal.Writes;
        refusal.Writes = true;
        refusal.Reads = refusal.Reads || reading;
    }
    if (!first)
        return;
    const QString text = QStringLiteral("%1.\n%2").arg(
        message, QString::fromUtf8(reading ? SSettingsUnreadable : SSettingsUnwritable));
    if (FailureHook())
        FailureHook()(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

// False when the file failed (the process has given it up).
bool WriteWhole(const QString& fileName, const QString& storeName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    GiveUp(storeName, false, FileFailure(SSettingsWriteFailed, fileName, file));
    return false;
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
    QMutexLocker lock(&RefusalsMutex);
    Refusals().clear();
}

TSettingsFailureHook SettingsStore::SetFailureHook(TSettingsFailureHook Hook)
{
    return std::exchange(FailureHook(), std::move(Hook));
}

SettingsTree SettingsStore::Load() const
{
    const std::optional<QByteArray> bytes = ReadBytes();
    if (!bytes)
        return {};
    SettingsText text = ReadSettingsText(*bytes);
    WarnOnce(FFileName, text.Problems);
    return std::move(text.Tree);
}

void SettingsStore::Update(const std::function<bool(SettingsTree&)>& change)
{
    if (Refuses(FFileName, true))
        return;
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    const QString lockName = FFileName + QStringLiteral(".lock");
    const FileLock lock(lockName, LockWaitSeconds * 1000);
    if (!lock.IsLocked()) {
        // A program asked to stop drops the change without a word: nobody is there to read one.
        if (StopSignalNoted())
            return;
        GiveUp(FFileName, false,
               lock.IsHeldElsewhere()
                   ? QString::fromUtf8(SSettingsLockHeld).arg(FFileName).arg(LockWaitSeconds)
                   : QString::fromUtf8(SSettingsLockFailed).arg(lockName, lock.ErrorString()));
        return;
    }
    const std::optional<QByteArray> bytes = ReadBytes();
    if (!bytes)
        return;
    SettingsText text = ReadSettingsText(*bytes);
    WarnOnce(FFileName, text.Problems);
    if (!change(text.Tree))
        return;
    if (!text.Problems.isEmpty() && !KeepDamagedCopy(*bytes))
        return;
    WriteWhole(FFileName, FFileName, WriteSettingsText(text.Tree));
}

std::optional<QByteArray> SettingsStore::ReadBytes() const
{
    if (Refuses(FFileName, false))
        return std::nullopt;
    QFile file(FFileName);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly)) {
        GiveUp(FFileName, true, FileFailure(SSettingsReadFailed, FFileName, file));
        return std::nullopt;
    }
    return file.readAll();
}

// The lines left out would be lost with the next save; the copy keeps them for a human to mend.
bool SettingsStore::KeepDamagedCopy(const QByteArray& bytes) const
{
    QString copy = FFileName + QStringLiteral(".damaged");
    for (int n = 1; QFile::exists(copy); ++n)
        copy = FFileName + QStringLiteral(".damaged.%1").arg(n);
    return WriteWhole(copy, FFileName, bytes);
}

std::optional<SettingsValue> ReadStoredValue(const QString& Path, const QString& Name)
{
    const SettingsTree tree = SettingsStore().Load();
    const SettingsValue* value = tree.FindValue(Path, Name);
    return value ? std::optional<SettingsValue>(*value) : std::nullopt;
}
