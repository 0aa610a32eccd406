/*
 * Prepares the settings store for either back end and reads or writes stored values directly, past
 * the settings cache. TEVRANDI_REGISTRY points the registry into the temp dir; in portable mode
 * Cfg instead uses portable.cfg in that same dir.
 */
#include "tests/foundation/CfgBackendTest.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/RegIniRoutines.h"
#include "platform/registry/RegistryStore.h"

#include <QFile>
#include <QLocale>

void CfgBackendTest::SetUp()
{
    Cfg::Reset();
    // Set before any registry access, so the registry file lies in the temp dir.
    qputenv("TEVRANDI_REGISTRY", QFile::encodeName(m_dir.file("registry.db")));
    if (portable()) {
        Cfg::RegistryMode = false;
        Cfg::ConfigFolder = m_dir.path() + '/';
    }
}

void CfgBackendTest::TearDown()
{
    Cfg::Reset();
    QLocale::setDefault(QLocale::c());
    RegistryStore::closeAll();
}

QString CfgBackendTest::storedRaw(const QString &name) const
{
    if (portable())
        return IniReadString(iniFile(), name, "<absent>");
    return RegReadValueString(RegistryRoot::CurrentUser, "SAVE\\QEL\\" + name + "\\", "value", "<absent>");
}

void CfgBackendTest::store(const QString &name, const QString &value) const
{
    if (portable())
        IniWriteString(iniFile(), name, value);
    else
        RegWriteExpandString(RegistryRoot::CurrentUser, "SAVE\\QEL\\" + name + "\\", "value", value);
}

void CfgBackendTest::newRun()
{
    Cfg::Cache().GetRule("var")->ClearParameters();
}

std::string CfgBackendTest::backendName(const testing::TestParamInfo<CfgBackend> &info)
{
    return info.param == CfgBackend::Registry ? "Registry" : "Portable";
}
