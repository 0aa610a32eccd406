/*
 * Records the default handed out for each setting read that failed, keyed by the case-folded
 * setting name. A later successful read of that name drops the entry, so isUnreadDefault can tell
 * a handed-out default from a value the store really gave.
 */
#include "foundation/settings/CfgStoreTrouble.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

#include <QHash>

namespace {

// Folded name -> default handed out.
QHash<QString, QString> &unreadDefaults()
{
    static QHash<QString, QString> defaults;
    return defaults;
}

} // namespace

void CfgStoreTrouble::readFailed(const QString &par, const QString &defaultGiven, const QString &reason)
{
    Registry::reportUnreadable(reason);
    // Case folding makes names that differ only in letter case share one entry; a second failure
    // for the same name replaces the stored default.
    unreadDefaults().insert(par.toCaseFolded(), defaultGiven);
}

void CfgStoreTrouble::readSucceeded(const QString &par)
{
    // The emptiness check spares the case folding in a run where no read failed.
    if (!unreadDefaults().isEmpty())
        unreadDefaults().remove(par.toCaseFolded());
}

bool CfgStoreTrouble::isUnreadDefault(const QString &par, const QString &value)
{
    const QHash<QString, QString> &defaults = unreadDefaults();
    if (defaults.isEmpty())
        return false;
    const auto it = defaults.constFind(par.toCaseFolded());
    // The same name with any other value gives false.
    return it != defaults.cend() && it.value() == value;
}

void CfgStoreTrouble::reset()
{
    unreadDefaults().clear();
    RegistryStore::resetTrouble();
}
