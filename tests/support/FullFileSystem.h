#pragma once

#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QString>

// A small tmpfs mounted on a fresh folder, for tests of what happens when the disk is full. Mounting needs root:
// elsewhere mounted() is false and skipReason() says why. Unmounted with the object.
class FullFileSystem
{
public:
    FullFileSystem();
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    QString file(const QString &name) const { return m_dir.file(name); }
    QString path() const { return m_dir.path(); }

    // Takes every free block, so the next write that needs one fails with "No space left on device".
    void fill();

private:
    TempDir m_dir;
    bool m_mounted = false;
    QString m_skipReason;
};
