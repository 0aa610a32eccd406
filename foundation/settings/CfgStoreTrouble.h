#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the settings store's troubles leave behind, for Cfg: writes kept in memory while another program holds the
// store's lock (written in order as soon as it is free: a timer tries every second), and the defaults handed out
// while the store could not be read (never written over the stored values). The user is told once per run for
// each kind. Main thread only.
class CfgStoreTrouble
{
public:
    CfgStoreTrouble() = delete;

    // Tells the user; unset, the text goes to the log. The program shows it in a message box.
    static inline std::function<void(const QString &text)> notice;

    using Writer = void (*)(const QString &par, const QString &value);

    static bool hasPendingWrites();
    // Writes the kept settings with writer, waiting for the lock at most waitMs; false while some are still kept.
    static bool flushPendingWrites(int waitMs = 0);
    // Keeps a write that found the store at lockedPath locked; later writes go behind it.
    static void keep(const QString &par, const QString &value, const QString &lockedPath, Writer writer);
    static std::optional<QString> pendingValue(const QString &par);
    static void forget(const QString &par);

    // A read that met a store it could not read, and the default handed out for it.
    static void readFailed(const QString &par, const QString &defaultGiven, const QString &reason);
    static void readSucceeded(const QString &par);
    // True when value is only the default handed out for par while the store could not be read.
    static bool isUnreadDefault(const QString &par, const QString &value);

    static void reset();
};
