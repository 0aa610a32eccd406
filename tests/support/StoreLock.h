#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// A second process that takes the write lock of the SQLite file at path (as another program using the settings
// store would) and holds it until release() or the object's end. locked() is false when it could not take it.
// Stores open in this process are closed first: the child must not inherit their files.
class StoreLock
{
public:
    explicit StoreLock(const QString &path);
    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    bool locked() const { return m_locked; }
    void release();

    // The text of the value valueName of the key keys (names from the root) as the store file at path holds it,
    // read with SQLite on its own connection, past this process's stores and the writes they keep; "<absent>" when
    // it is not there.
    static QString fileValue(const QString &path, const QStringList &keys, const QString &valueName);

private:
    pid_t m_holder = -1;
    int m_release = -1;
    bool m_locked = false;
};
