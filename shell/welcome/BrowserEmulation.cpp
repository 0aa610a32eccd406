/*
 * Works out an engine mode from the Internet Explorer version recorded in the registry and writes
 * that mode's value for this program under the emulation feature key. Apply chains the steps:
 * IEMajorVersion reads the version, MajorVersionOf parses it, ModeFor picks the mode, and
 * SetBrowserEmulation turns the mode into EmulationValue's number and writes it.
 */
#include "shell/welcome/BrowserEmulation.h"

#include "foundation/settings/DataDir.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryError.h"

#include <QFileInfo>

int BrowserEmulation::IEMajorVersion()
{
    try {
        Registry registry(RegistryRoot::LocalMachine);
        if (!registry.openKeyReadOnly(EngineKey))
            return MajorVersionOf(QString());
        // svcVersion is preferred; Version is read only when svcVersion is empty.
        QString version = registry.readString(QStringLiteral("svcVersion"));
        if (version.isEmpty())
            version = registry.readString(QStringLiteral("Version"));
        return MajorVersionOf(version);
    } catch (const RegistryError &) {
        return 7; // an unreadable engine version counts as the oldest one
    }
}

int BrowserEmulation::MajorVersionOf(const QString &version)
{
    if (version.isEmpty())
        return 7;
    bool ok = false;
    // Only the text before the first dot counts: "11.0.19041" gives 11, while "abc" fails toInt
    // and gives 9.
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok ? major : 9;
}

int BrowserEmulation::ModeFor(int majorVersion)
{
    // Traced: 11 gives mode 5, while 7 and 9 both fall to the default mode 3.
    switch (majorVersion) {
    case 8:
        return 2;
    case 10:
        return 4;
    case 11:
        return 5;
    default:
        return 3;
    }
}

int BrowserEmulation::EmulationValue(int mode)
{
    switch (mode) {
    case 1:
        return 7000;
    case 2:
        return 8888;
    case 3:
        return 9999;
    case 4:
        return 10001;
    case 5:
        return 11001;
    default:
        return 0;
    }
}

void BrowserEmulation::SetBrowserEmulation(int Mode, const QString &Name)
{
    const int value = EmulationValue(Mode);
    if (value == 0)
        return;
    // Only the executable's file name, without its folder, names the value.
    const QString program = Name.isEmpty() ? QFileInfo(DataDir::GetExeFileName()).fileName() : Name;
    try {
        Registry registry;
        if (registry.openKey(FeatureKey, true))
            registry.writeInteger(program, value);
    } catch (const RegistryError &) {
        // The browser then keeps its default mode, which is all that is lost.
    }
}

void BrowserEmulation::Apply()
{
    SetBrowserEmulation(ModeFor(IEMajorVersion()));
}
