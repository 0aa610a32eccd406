#include "tests/support/TempDir.h"

#include <QDir>

TempDir::TempDir()
    : m_dir(qEnvironmentVariable("TEVRANDI_TEST_ROOT", QDir::tempPath()) + "/dir-XXXXXX")
{
}
