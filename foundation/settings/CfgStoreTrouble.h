#pragma once

#include <QString>

// The defaults Cfg handed out while the settings store could not be read: they are never written over the stored
// values. The user is told once per run (through Registry::notice). Writes that meet a store another program holds
// are kept by the store itself. Main thread only.
class CfgStoreTrouble
{
public:
    CfgStoreTrouble() = delete;

    // A read that met a store it could not read, and the default handed out for it.
    static void readFailed(const QString &par, const QString &defaultGiven, const QString &reason);
    static void readSucceeded(const QString &par);
    // True when value is only the default handed out for par while the store could not be read.
    static bool isUnreadDefault(const QString &par, const QString &value);

    // Forgets the defaults, the store's kept writes and what the user was told, for tests.
    static void reset();
};
