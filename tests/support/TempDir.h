#pragma once

#include <QByteArray>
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

// The bytes of a file, or "<missing>" when it cannot be read.
QByteArray contents(const QString &file);

// Writes bytes to a file, replacing it; fails the test when it cannot.
void put(const QString &file, const QByteArray &bytes);
