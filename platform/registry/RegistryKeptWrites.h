#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Writes to a registry store that another program holds locked, kept in memory in the order they were made until
// the store is free, and what reads of the store see of them meanwhile. Paths are lists of key names from the root.
class RegistryKeptWrites
{
public:
    enum class Kind { CreateKey, SetValue, DeleteValue, DeleteTree, SetChildTexts, DeleteTrees };

    struct Write
    {
        Kind kind = Kind::CreateKey;
        QStringList path;
        QString name; // the value's name; for DeleteTrees the children's prefix
        int type = 0;
        QByteArray data;
        // SetChildTexts: each child's name and text.
        std::vector<std::pair<QString, QString>> children;
    };

    bool isEmpty() const { return m_writes.empty(); }
    qsizetype size() const { return qsizetype(m_writes.size()); }
    const Write &at(qsizetype i) const { return m_writes[size_t(i)].write; }
    void append(Write write);
    // Drops the writes from position on (a batch that rolls back), or the first count (written to the store).
    void truncate(qsizetype position);
    void dropFront(qsizetype count);
    void dropAt(qsizetype position);

    // What the kept writes say of a value: nullopt when they do not touch it, else the value or its absence.
    struct Value
    {
        int type = 0;
        QByteArray data;
    };
    std::optional<std::optional<Value>> value(const QStringList &path, const QString &name) const;
    // Whether the key exists after the kept writes: nullopt when they do not tell.
    std::optional<bool> keyExists(const QStringList &path) const;
    // The store's names of the key's values or subkeys, changed as the kept writes change them.
    void adjustValueNames(const QStringList &path, QStringList &names) const;
    void adjustSubKeyNames(const QStringList &path, QStringList &names) const;

private:
    struct Entry
    {
        Write write;
        QStringList folded; // the path case-folded
    };
    std::vector<Entry> m_writes;
};
