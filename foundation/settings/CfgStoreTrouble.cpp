#include "foundation/settings/CfgStoreTrouble.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryLocked.h"
#include "platform/registry/RegistryStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QScopeGuard>
#include <QTimer>

#include <utility>

namespace {

struct Trouble
{
    QList<std::pair<QString, QString>> pending;
    QHash<QString, int> pendingIndex;       // folded name -> place in pending
    QHash<QString, QString> unreadDefaults; // folded name -> default handed out
    CfgStoreTrouble::Writer writer = nullptr;
    bool toldLocked = false;
    bool toldUnreadable = false;
    bool retryScheduled = false;
};

Trouble &trouble()
{
    static Trouble state;
    return state;
}

void tell(const QString &text)
{
    if (CfgStoreTrouble::notice)
        CfgStoreTrouble::notice(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

void reindexPending()
{
    Trouble &t = trouble();
    t.pendingIndex.clear();
    for (qsizetype i = 0; i < t.pending.size(); ++i)
        t.pendingIndex.insert(t.pending.at(i).first.toCaseFolded(), int(i));
}

void scheduleRetry()
{
    Trouble &t = trouble();
    if (t.retryScheduled || !QCoreApplication::instance())
        return;
    t.retryScheduled = true;
    QTimer::singleShot(1000, QCoreApplication::instance(), [] {
        trouble().retryScheduled = false;
        try {
            CfgStoreTrouble::flushPendingWrites();
        } catch (const std::exception &error) {
            // A timer has no caller to raise to.
            tell(QString::fromUtf8(error.what()));
        }
    });
}

} // namespace

bool CfgStoreTrouble::hasPendingWrites()
{
    return !trouble().pending.isEmpty();
}

bool CfgStoreTrouble::flushPendingWrites(int waitMs)
{
    Trouble &t = trouble();
    if (t.pending.isEmpty() || !t.writer)
        return true;
    const int before = RegistryStore::setLockWait(waitMs);
    const auto restore = qScopeGuard([before] { RegistryStore::setLockWait(before); });
    qsizetype written = 0;
    const auto drop = [&] {
        t.pending.remove(0, written);
        reindexPending();
    };
    try {
        for (; written < t.pending.size(); ++written)
            t.writer(t.pending.at(written).first, t.pending.at(written).second);
    } catch (const RegistryLocked &) {
        drop();
        scheduleRetry();
        return false;
    } catch (...) {
        // Any other failure is the caller's to report; the value that met it is not tried again and again.
        ++written;
        drop();
        if (!t.pending.isEmpty())
            scheduleRetry();
        throw;
    }
    drop();
    return true;
}

void CfgStoreTrouble::keep(const QString &par, const QString &value, const QString &lockedPath, Writer writer)
{
    Trouble &t = trouble();
    t.writer = writer;
    const QString folded = par.toCaseFolded();
    if (const auto it = t.pendingIndex.constFind(folded); it != t.pendingIndex.cend()) {
        t.pending[it.value()].second = value;
    } else {
        t.pendingIndex.insert(folded, int(t.pending.size()));
        t.pending.append({par, value});
    }
    if (!std::exchange(t.toldLocked, true))
        tell(QStringLiteral("The settings store %1 is in use by another program. The changed settings are kept and "
                            "saved as soon as the store is free.")
                 .arg(lockedPath));
    scheduleRetry();
}

std::optional<QString> CfgStoreTrouble::pendingValue(const QString &par)
{
    const Trouble &t = trouble();
    if (t.pending.isEmpty())
        return std::nullopt;
    const auto it = t.pendingIndex.constFind(par.toCaseFolded());
    if (it == t.pendingIndex.cend())
        return std::nullopt;
    return t.pending.at(it.value()).second;
}

void CfgStoreTrouble::forget(const QString &par)
{
    Trouble &t = trouble();
    if (t.pending.isEmpty())
        return;
    if (const auto it = t.pendingIndex.constFind(par.toCaseFolded()); it != t.pendingIndex.cend()) {
        t.pending.remove(it.value());
        reindexPending();
    }
}

void CfgStoreTrouble::readFailed(const QString &par, const QString &defaultGiven, const QString &reason)
{
    Trouble &t = trouble();
    if (!std::exchange(t.toldUnreadable, true))
        tell(QStringLiteral("The settings store %1 cannot be read: %2. The settings read before are kept, and no "
                            "default is written over a stored setting.")
                 .arg(Registry::storePath(), reason));
    t.unreadDefaults.insert(par.toCaseFolded(), defaultGiven);
}

void CfgStoreTrouble::readSucceeded(const QString &par)
{
    Trouble &t = trouble();
    if (!t.unreadDefaults.isEmpty())
        t.unreadDefaults.remove(par.toCaseFolded());
}

bool CfgStoreTrouble::isUnreadDefault(const QString &par, const QString &value)
{
    const Trouble &t = trouble();
    if (t.unreadDefaults.isEmpty())
        return false;
    const auto it = t.unreadDefaults.constFind(par.toCaseFolded());
    return it != t.unreadDefaults.cend() && it.value() == value;
}

void CfgStoreTrouble::reset()
{
    trouble() = Trouble();
}
