// Test entry point: a headless QApplication inside a private home, so no test sees the real user's files.
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void pointAt(const char *name, const QString &path)
{
    QDir().mkpath(path);
    qputenv(name, QFile::encodeName(path));
}

} // namespace

// Google Test parses its flags first, removing them from argc and argv before QApplication sees
// them. TestServices::get() runs before RUN_ALL_TESTS so its listener is registered for the first
// test.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestServices::get();

    // The directory and everything in it is removed when main returns, after all tests have run; a
    // failure to create it ends the run with exit code 2.
    QTemporaryDir home(QDir::tempPath() + "/tevrandi-test-XXXXXX");
    if (!home.isValid())
        return 2;
    const QString root = home.path();
    pointAt("HOME", root + "/home");
    pointAt("XDG_CONFIG_HOME", root + "/home/.config");
    pointAt("XDG_DATA_HOME", root + "/home/.local/share");
    pointAt("XDG_CACHE_HOME", root + "/home/.cache");
    pointAt("XDG_RUNTIME_DIR", root + "/runtime");
    // Owner-only access, as the XDG rules ask of a runtime directory.
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(root + "/home/Documents");
    qputenv("TEVRANDI_REGISTRY", QFile::encodeName(root + "/home/.config/tevrandi/registry.db"));
    qputenv("TEVRANDI_SECRET", "test pass phrase");
    qputenv("TEVRANDI_TEST_ROOT", QFile::encodeName(root));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tevrandi");
    return RUN_ALL_TESTS();
}
