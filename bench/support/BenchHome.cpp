/*
 * Redirects the registry database, the home and XDG folders to one folder through environment
 * variables, and picks Qt's offscreen platform only when none is already set.
 */
#include "bench/support/BenchHome.h"

#include <QDir>
#include <QFile>

namespace BenchHome {

void pointAt(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    qputenv("TEVRANDI_REGISTRY", QFile::encodeName(QDir(folder).filePath("registry.db")));
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path);
    qputenv("XDG_DATA_HOME", path);
    qputenv("XDG_RUNTIME_DIR", path);
    qputenv("TEVRANDI_SECRET", "benchmark pass phrase");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace BenchHome
