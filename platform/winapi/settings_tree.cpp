/*
 * Keeps the settings keys in one sorted map from lists of case-folded path steps to stored keys,
 * so that everything below a key forms one unbroken run of entries. Folded makes the lookup form
 * of a path, and Spelt the spelling that a new entry keeps. Writes that may add a key go through
 * Ensure; reads use Find for one entry or walk a run from its lower bound. A key above a stored
 * one often has no entry of its own and exists only because of that run.
 */
#include "platform/winapi/settings_tree.h"

#include <algorithm>

namespace {

QStringList Steps(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool StartsWith(const QStringList& steps, const QStringList& prefix)
{
    // The size test comes first because std::equal reads as many steps as the prefix has. An empty
    // prefix, the root's, matches every key.
    return steps.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), steps.begin());
}

} // namespace

QString SettingsTree::NormalPath(const QString& path)
{
    return Steps(path).join(QLatin1Char('\\'));
}

bool SettingsTree::KeyExists(const QString& path) const
{
    const FoldedPath folded = Folded(path);
    return folded.isEmpty() || FirstAtOrBelow(folded) != FKeys.end();
}

void SettingsTree::CreateKey(const QString& path)
{
    // A key implied by one below it gets no entry: with "A\B" stored, creating "A" changes
    // nothing.
    if (!KeyExists(path))
        Ensure(path);
}

bool SettingsTree::DeleteKey(const QString& path)
{
    // Taken before the erase, while the entries that carry the spelling are still there; the
    // parent may be created from it afterwards.
    const QString normal = Spelt(NormalPath(path));
    const FoldedPath folded = Folded(normal);
    if (folded.isEmpty() || !KeyExists(normal))
        return false;
    auto end = FKeys.lower_bound(folded);
    while (end != FKeys.end() && StartsWith(end->first, folded))
        ++end;
    FKeys.erase(FKeys.lower_bound(folded), end);
    // The parent stays, even when the deleted key was all that held it.
    const qsizetype parentEnd = normal.lastIndexOf(QLatin1Char('\\'));
    // For "A\B\C" the parent is "A\B"; a key directly below the root finds no backslash (-1) and
    // needs none.
    if (parentEnd > 0)
        CreateKey(normal.left(parentEnd));
    return true;
}

QStringList SettingsTree::SubKeyNames(const QString& path) const
{
    const FoldedPath folded = Folded(path);
    const qsizetype depth = folded.size();
    QStringList names;
    for (auto it = FKeys.lower_bound(folded); it != FKeys.end() && StartsWith(it->first, folded);
         ++it) {
        if (it->first.size() == depth)
            continue;
        // Equal next steps are neighbours, so checking the last name is enough: "A\B" and "A\B\C"
        // give "B" once below "A".
        if (names.isEmpty() || names.last().toCaseFolded() != it->first.at(depth))
            names.append(Steps(it->second.Key.Path).at(depth));
    }
    return names;
}

QStringList SettingsTree::ValueNames(const QString& path) const
{
    QStringList names;
    if (const StoredKey* key = Find(path))
        for (const SettingsValue& value : key->Key.Values)
            names.append(value.Name);
    return names;
}

const SettingsValue* SettingsTree::FindValue(const QString& path, const QString& name) const
{
    const StoredKey* key = Find(path);
    if (!key)
        return nullptr;
    const auto at = key->ValueAt.constFind(name.toCaseFolded());
    // The pointer reaches into the key's own list, so it must not be kept across a change to that
    // key.
    return at == key->ValueAt.cend() ? nullptr : &key->Key.Values.at(*at);
}

void SettingsTree::SetValue(const QString& path, const SettingsValue& value)
{
    StoredKey& key = Ensure(path);
    const QString folded = value.Name.toCaseFolded();
    if (const auto at = key.ValueAt.constFind(folded); at != key.ValueAt.cend()) {
        SettingsValue& existing = key.Key.Values[*at];
        existing.Type = value.Type;
        existing.Data = value.Data;
        return;
    }
    // The size before the append is the position the new value takes.
    key.ValueAt.insert(folded, key.Key.Values.size());
    key.Key.Values.append(value);
}

bool SettingsTree::DeleteValue(const QString& path, const QString& name)
{
    const auto found = FKeys.find(Folded(path));
    if (found == FKeys.end())
        return false;
    StoredKey& key = found->second;
    const qsizetype at = key.ValueAt.value(name.toCaseFolded(), -1);
    if (at < 0)
        return false;
    key.Key.Values.removeAt(at);
    key.ValueAt.remove(name.toCaseFolded());
    // Positions behind the removed one move up: without position 1, the value at 2 is found at 1.
    for (qsizetype& later : key.ValueAt)
        if (later > at)
            --later;
    return true;
}

QList<SettingsKey> SettingsTree::Keys() const
{
    QList<SettingsKey> keys;
    keys.reserve(qsizetype(FKeys.size()));
    for (const auto& [folded, key] : FKeys)
        keys.append(key.Key);
    return keys;
}

// Comparing step by step keeps a subtree together: "a", "a\b", "a-b" sort in this order, while as
// plain text "a-b" would come between the other two.
SettingsTree::FoldedPath SettingsTree::Folded(const QString& path)
{
    FoldedPath steps = Steps(path);
    for (QString& step : steps)
        step = step.toCaseFolded();
    return steps;
}

// The keys at or below a path follow each other in the map, starting at its lower bound.
SettingsTree::KeyMap::const_iterator SettingsTree::FirstAtOrBelow(const FoldedPath& path) const
{
    const auto it = FKeys.lower_bound(path);
    return it != FKeys.end() && StartsWith(it->first, path) ? it : FKeys.end();
}

// Null also for a key that is merely implied, though KeyExists answers true for it.
const SettingsTree::StoredKey* SettingsTree::Find(const QString& path) const
{
    const auto it = FKeys.find(Folded(path));
    return it == FKeys.end() ? nullptr : &it->second;
}

SettingsTree::StoredKey& SettingsTree::Ensure(const QString& path)
{
    FoldedPath folded = Folded(path);
    if (const auto it = FKeys.find(folded); it != FKeys.end())
        return it->second;
    const QString spelt = Spelt(NormalPath(path));
    return FKeys.emplace(std::move(folded), StoredKey{SettingsKey{spelt, {}}, {}}).first->second;
}

// The path with each step spelt as the keys that exist already spell it. The key sharing the most
// steps with the path sorts right beside the place the path would take.
QString SettingsTree::Spelt(const QString& path) const
{
    QStringList steps = Steps(path);
    const FoldedPath folded = Folded(path);
    const auto after = FKeys.lower_bound(folded);
    // With "Soft\App\X" stored, "soft\app\Y" becomes "Soft\App\Y": copying stops at the first step
    // that differs. The first entry has no predecessor, so end() stands in for it and is skipped.
    for (auto it : {after, after == FKeys.begin() ? FKeys.end() : std::prev(after)}) {
        if (it == FKeys.end())
            continue;
        const QStringList known = Steps(it->second.Key.Path);
        for (qsizetype i = 0; i < steps.size() && i < known.size() && folded[i] == it->first[i];
             ++i)
            steps[i] = known[i];
    }
    return steps.join(QLatin1Char('\\'));
}
