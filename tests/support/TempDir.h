#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh folder below the test run's private root, removed with the object.
class TempDir
{
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
