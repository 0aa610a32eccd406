/*
 * Creates temporary folders under TEVRANDI_TEST_ROOT, or under the system temp folder when that
 * variable is unset, and reads and writes whole files.
 */
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TempDir::TempDir()
    : m_dir(qEnvironmentVariable("TEVRANDI_TEST_ROOT", QDir::tempPath()) + "/dir-XXXXXX")
{
}

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
