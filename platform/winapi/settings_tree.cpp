#include "platform/winapi/settings_tree.h"

namespace {

bool SameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QStringList Steps(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// True when keyPath names a key strictly below path.
bool IsBelow(const QString& keyPath, const QString& path)
{
    if (path.isEmpty())
        return !keyPath.isEmpty();
    return keyPath.startsWith(path + QLatin1Char('\\'), Qt::CaseInsensitive);
}

// Step by step, so that a key sorts right after its parent and before its parent's siblings.
int ComparePaths(const QString& a, const QString& b)
{
    const QStringList x = Steps(a);
    const QStringList y = Steps(b);
    for (int i = 0; i < x.size() && i < y.size(); ++i)
        if (const int order = QString::compare(x[i], y[i], Qt::CaseInsensitive))
            return order;
    return int(x.size() - y.size());
}

} // namespace

QString SettingsTree::NormalPath(const QString& path)
{
    return Steps(path).join(QLatin1Char('\\'));
}

bool SettingsTree::KeyExists(const QString& path) const
{
    const QString normal = NormalPath(path);
    if (normal.isEmpty())
        return true;
    for (const SettingsKey& key : FKeys)
        if (SameName(key.Path, normal) || IsBelow(key.Path, normal))
            return true;
    return false;
}

void SettingsTree::CreateKey(const QString& path)
{
    if (!KeyExists(path))
        Ensure(path);
}

bool SettingsTree::DeleteKey(const QString& path)
{
    const QString normal = Spelt(NormalPath(path));
    if (normal.isEmpty() || !KeyExists(normal))
        return false;
    FKeys.removeIf([&](const SettingsKey& key) {
        return SameName(key.Path, normal) || IsBelow(key.Path, normal);
    });
    // The parent stays, even when the deleted key was all that held it.
    const qsizetype parentEnd = normal.lastIndexOf(QLatin1Char('\\'));
    if (parentEnd > 0)
        CreateKey(normal.left(parentEnd));
    return true;
}

QStringList SettingsTree::SubKeyNames(const QString& path) const
{
    const QString normal = NormalPath(path);
    const qsizetype depth = Steps(normal).size();
    QStringList names;
    for (const SettingsKey& key : FKeys) {
        if (!IsBelow(key.Path, normal))
            continue;
        const QString name = Steps(key.Path).at(depth);
        if (names.isEmpty() || !SameName(names.last(), name))
            names.append(name);
    }
    return names;
}

QStringList SettingsTree::ValueNames(const QString& path) const
{
    QStringList names;
    if (const int index = IndexOf(path); index >= 0)
        for (const SettingsValue& value : FKeys.at(index).Values)
            names.append(value.Name);
    return names;
}

const SettingsValue* SettingsTree::FindValue(const QString& path, const QString& name) const
{
    const int index = IndexOf(path);
    if (index < 0)
        return nullptr;
    for (const SettingsValue& value : FKeys.at(index).Values)
        if (SameName(value.Name, name))
            return &value;
    return nullptr;
}

void SettingsTree::SetValue(const QString& path, const SettingsValue& value)
{
    QList<SettingsValue>& values = Ensure(path).Values;
    for (SettingsValue& existing : values) {
        if (SameName(existing.Name, value.Name)) {
            existing.Type = value.Type;
            existing.Data = value.Data;
            return;
        }
    }
    values.append(value);
}

bool SettingsTree::DeleteValue(const QString& path, const QString& name)
{
    const int index = IndexOf(path);
    if (index < 0)
        return false;
    return FKeys[index].Values.removeIf(
               [&](const SettingsValue& value) { return SameName(value.Name, name); }) > 0;
}

int SettingsTree::IndexOf(const QString& path) const
{
    const QString normal = NormalPath(path);
    for (int i = 0; i < FKeys.size(); ++i)
        if (SameName(FKeys.at(i).Path, normal))
            return i;
    return -1;
}

SettingsKey& SettingsTree::Ensure(const QString& path)
{
    if (const int index = IndexOf(path); index >= 0)
        return FKeys[index];
    const QString spelt = Spelt(NormalPath(path));
    qsizetype at = 0;
    while (at < FKeys.size() && ComparePaths(FKeys.at(at).Path, spelt) < 0)
        ++at;
    FKeys.insert(at, SettingsKey{spelt, {}});
    return FKeys[at];
}

// The path with each step spelt as the keys that exist already spell it.
QString SettingsTree::Spelt(const QString& path) const
{
    QStringList steps = Steps(path);
    qsizetype settled = 0;
    for (const SettingsKey& key : FKeys) {
        const QStringList known = Steps(key.Path);
        qsizetype same = 0;
        while (same < steps.size() && same < known.size() && SameName(steps[same], known[same]))
            ++same;
        for (qsizetype i = settled; i < same; ++i)
            steps[i] = known[i];
        settled = std::max(settled, same);
    }
    return steps.join(QLatin1Char('\\'));
}
