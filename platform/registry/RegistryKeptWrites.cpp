/*
 * Holds writes that have not reached the store yet, in order, each with its path case folded once
 * at append, and answers reads as if they had been applied. The point lookups value and keyExists
 * walk newest first and stop at the first write that decides. They give nullopt when none does, so
 * the caller asks the store. The name lists work the other way: the caller passes the names read
 * from the store, and the adjust methods replay every write oldest first onto them. The position
 * methods trim the list from the front, at a position, or beyond one.
 */
#include "platform/registry/RegistryKeptWrites.h"

#include <QSet>

#include <algorithm>

namespace {

// Each comparison in this file is between folded names, so Software and SOFTWARE are the same key.
QStringList foldAll(const QStringList &path)
{
    QStringList folded;
    folded.reserve(path.size());
    for (const QString &name : path)
        folded.append(name.toCaseFolded());
    return folded;
}

// An equal path counts as starting with itself; an empty prefix matches any path.
bool startsWith(const QStringList &path, const QStringList &prefix)
{
    if (prefix.size() > path.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (path.at(i) != prefix.at(i))
            return false;
    }
    return true;
}

// Whether a DeleteTrees of the children of key whose names begin with childPrefix takes path with it.
bool takenByTrees(const QStringList &path, const QStringList &key, const QString &childPrefix)
{
    // Example: key software, app with childPrefix "Win" takes path software, app, window1, x,
    // because the part just below the key, window1, begins with "win". The key itself is not
    // taken.
    return path.size() > key.size() && startsWith(path, key) &&
           path.at(key.size()).startsWith(childPrefix.toCaseFolded());
}

// The first spelling seen is kept; a later name that folds the same is not added again.
void addName(QStringList &names, QSet<QString> &folded, const QString &name)
{
    const QString f = name.toCaseFolded();
    if (!folded.contains(f)) {
        folded.insert(f);
        names.append(name);
    }
}

// matches gets the folded name; each match is removed from both the list and the folded set.
void removeNames(QStringList &names, QSet<QString> &folded, const auto &matches)
{
    names.removeIf([&](const QString &name) {
        const QString f = name.toCaseFolded();
        if (!matches(f))
            return false;
        folded.remove(f);
        return true;
    });
}

QSet<QString> foldedSet(const QStringList &names)
{
    QSet<QString> set;
    for (const QString &name : names)
        set.insert(name.toCaseFolded());
    return set;
}

void sortByFold(QStringList &names)
{
    // Stable, so names that fold alike keep their order.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.toCaseFolded() < b.toCaseFolded(); });
}

} // namespace

void RegistryKeptWrites::append(Write write)
{
    // Folded once here so that lookups do not refold each kept write's path.
    QStringList folded = foldAll(write.path);
    m_writes.push_back({std::move(write), std::move(folded)});
}

void RegistryKeptWrites::truncate(qsizetype position)
{
    // A position at or past the end leaves the list as it is.
    if (position < size())
        m_writes.resize(size_t(position));
}

void RegistryKeptWrites::dropFront(qsizetype count)
{
    // count is clamped to the size, so dropping more than are kept empties the list.
    m_writes.erase(m_writes.begin(), m_writes.begin() + std::min(count, size()));
}

void RegistryKeptWrites::dropAt(qsizetype position)
{
    if (position < size())
        m_writes.erase(m_writes.begin() + position);
}

// The outer nullopt means no kept write decides, so the store must answer. An inner nullopt means
// a kept write removed the value.
std::optional<std::optional<RegistryKeptWrites::Value>> RegistryKeptWrites::value(const QStringList &path,
                                                                                  const QString &name) const
{
    if (m_writes.empty())
        return std::nullopt;
    const QStringList key = foldAll(path);
    const QString folded = name.toCaseFolded();
    // Newest first: the latest write that touches the value decides it.
    for (auto it = m_writes.crbegin(); it != m_writes.crend(); ++it) {
        const Write &w = it->write;
        switch (w.kind) {
        case Kind::SetValue:
            if (it->folded == key && w.name.toCaseFolded() == folded)
                return std::optional<Value>(Value{w.type, w.data});
            break;
        case Kind::DeleteValue:
            if (it->folded == key && w.name.toCaseFolded() == folded)
                return std::optional<Value>();
            break;
        case Kind::DeleteTree:
            // Deleting the key or any of its ancestors takes the value with it.
            if (startsWith(key, it->folded))
                return std::optional<Value>();
            break;
        case Kind::DeleteTrees:
            if (takenByTrees(key, it->folded, w.name))
                return std::optional<Value>();
            break;
        case Kind::SetChildTexts:
            // The write's path is the parent, and the key must be exactly one level below it,
            // named among the children, with the value name matching.
            if (key.size() == it->folded.size() + 1 && startsWith(key, it->folded) && w.name.toCaseFolded() == folded) {
                // Of a child given twice the last text holds.
                for (auto child = w.children.crbegin(); child != w.children.crend(); ++child) {
                    if (child->first.toCaseFolded() == key.last())
                        return std::optional<Value>(Value{w.type, child->second.toUtf8()});
                }
            }
            break;
        case Kind::CreateKey:
            // Creating a key says nothing of its values, so older writes are looked at.
            break;
        }
    }
    return std::nullopt;
}

// Nullopt when no kept write decides; the caller then asks the store.
std::optional<bool> RegistryKeptWrites::keyExists(const QStringList &path) const
{
    if (m_writes.empty())
        return std::nullopt;
    const QStringList key = foldAll(path);
    for (auto it = m_writes.crbegin(); it != m_writes.crend(); ++it) {
        const Write &w = it->write;
        switch (w.kind) {
        case Kind::CreateKey:
            // Creating a path creates each key along it, so a write at the key or below it means
            // the key exists.
            if (startsWith(it->folded, key))
                return true;
            break;
        case Kind::SetChildTexts:
            if (startsWith(it->folded, key))
                return true;
            // A child named in the list is created by the write.
            if (key.size() == it->folded.size() + 1 && startsWith(key, it->folded)) {
                for (const auto &child : w.children) {
                    if (child.first.toCaseFolded() == key.last())
                        return true;
                }
            }
            break;
        case Kind::DeleteTree:
            // Deleting the key or an ancestor removes it, unless a newer write, found earlier in
            // this walk, created it again.
            if (startsWith(key, it->folded))
                return false;
            break;
        case Kind::DeleteTrees:
            if (takenByTrees(key, it->folded, w.name))
                return false;
            break;
        case Kind::SetValue:
        case Kind::DeleteValue:
            break;
        }
    }
    return std::nullopt;
}

void RegistryKeptWrites::adjustValueNames(const QStringList &path, QStringList &names) const
{
    if (m_writes.empty())
        return;
    const QStringList key = foldAll(path);
    QSet<QString> folded = foldedSet(names);
    bool changed = false;
    for (const Entry &entry : m_writes) {
        const Write &w = entry.write;
        switch (w.kind) {
        case Kind::SetValue:
            if (entry.folded == key) {
                addName(names, folded, w.name);
                changed = true;
            }
            break;
        case Kind::DeleteValue:
            if (entry.folded == key) {
                const QString name = w.name.toCaseFolded();
                removeNames(names, folded, [&](const QString &f) { return f == name; });
            }
            break;
        case Kind::DeleteTree:
            // Deleting the key or an ancestor empties its values; later writes may add names
            // again.
            if (startsWith(key, entry.folded)) {
                names.clear();
                folded.clear();
            }
            break;
        case Kind::DeleteTrees:
            if (takenByTrees(key, entry.folded, w.name)) {
                names.clear();
                folded.clear();
            }
            break;
        case Kind::SetChildTexts:
            // A value set in each named child appears among the value names of a key that is one
            // of those children.
            if (key.size() == entry.folded.size() + 1 && startsWith(key, entry.folded) &&
                std::any_of(w.children.cbegin(), w.children.cend(),
                            [&](const auto &child) { return child.first.toCaseFolded() == key.last(); })) {
                addName(names, folded, w.name);
                changed = true;
            }
            break;
        case Kind::CreateKey:
            break;
        }
    }
    // Sorted only when a name was added; removals keep the remaining order.
    if (changed)
        sortByFold(names);
}

// The same replay as adjustValueNames, but over the key's direct subkeys.
void RegistryKeptWrites::adjustSubKeyNames(const QStringList &path, QStringList &names) const
{
    if (m_writes.empty())
        return;
    const QStringList key = foldAll(path);
    QSet<QString> folded = foldedSet(names);
    bool changed = false;
    for (const Entry &entry : m_writes) {
        const Write &w = entry.write;
        switch (w.kind) {
        case Kind::CreateKey:
        case Kind::SetChildTexts:
            // A created key deeper than this one adds the child on its way. Example: key a with a
            // write at a, b, c adds b, spelt as in the write.
            if (entry.folded.size() > key.size() && startsWith(entry.folded, key)) {
                addName(names, folded, w.path.at(key.size()));
                changed = true;
            } else if (w.kind == Kind::SetChildTexts && entry.folded == key) {
                for (const auto &child : w.children)
                    addName(names, folded, child.first);
                changed = true;
            }
            break;
        case Kind::DeleteTree:
            if (startsWith(key, entry.folded)) {
                names.clear();
                folded.clear();
            } else if (entry.folded.size() == key.size() + 1 && startsWith(entry.folded, key)) {
                const QString child = entry.folded.last();
                removeNames(names, folded, [&](const QString &f) { return f == child; });
            }
            break;
        case Kind::DeleteTrees:
            if (takenByTrees(key, entry.folded, w.name)) {
                names.clear();
                folded.clear();
            } else if (entry.folded == key) {
                const QString prefix = w.name.toCaseFolded();
                removeNames(names, folded, [&](const QString &f) { return f.startsWith(prefix); });
            }
            break;
        case Kind::SetValue:
        case Kind::DeleteValue:
            break;
        }
    }
    // Sorted by folded name after any addition, as in adjustValueNames.
    if (changed)
        sortByFold(names);
}
