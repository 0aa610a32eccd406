/*
 * Drives one folder watch through the shared reader thread: ApplyActive registers the folder and
 * keeps the returned number, and customEvent accepts only events that carry that number. Setters
 * that change what is watched register an active watch again. Each change event is acknowledged at
 * once and raises OnChange either directly or through a single-shot timer that folds later events
 * into one OnChange when it fires. A lost event clears the watch and raises OnLost.
 */
#include "foundation/watch/TNotify.h"

#include "foundation/watch/TNotifyThread.h"

#include <QFileInfo>
#include <QTimer>

TNotify::TNotify(QObject *parent)
    : QObject(parent)
{}

TNotify::~TNotify()
{
    // A pending delayed event is dropped; events already posted by the reader die with this object.
    delete m_delayTimer;
    m_delayTimer = nullptr;
    stopWatch();
}

void TNotify::setActive(bool active)
{
    // While loading, only the last requested state is kept, and no watch is touched until Loaded.
    if (m_loading) {
        m_streamedActive = active;
        return;
    }
    ApplyActive(active);
}

void TNotify::Loaded()
{
    m_loading = false;
    if (m_streamedActive) {
        m_streamedActive = false;
        ApplyActive(true);
    }
}

void TNotify::ApplyActive(bool on)
{
    // Any previous watch is ended first, so a restart never leaves two numbers posting to this
    // object.
    stopWatch();
    if (!on || m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        return;
    m_watch = TNotifyThread::instance().addWatch(m_folder, m_monitorSubtree, m_filter, this);
}

void TNotify::stopWatch()
{
    if (m_watch == 0)
        return;
    TNotifyThread::instance().removeWatch(m_watch);
    m_watch = 0;
}

void TNotify::restartIfActive()
{
    if (Active())
        ApplyActive(true);
}

int TNotify::DelayTime() const
{
    return m_delayTimer ? m_delayTimer->interval() : m_delayTime;
}

void TNotify::setDelayTime(int milliseconds)
{
    milliseconds = qMax(0, milliseconds);
    // A running delay keeps going with the new interval; zero deletes it, so the change it was
    // holding is not reported.
    if (m_delayTimer) {
        if (milliseconds > 0) {
            m_delayTimer->setInterval(milliseconds);
        } else {
            delete m_delayTimer;
            m_delayTimer = nullptr;
        }
    }
    m_delayTime = milliseconds;
}

void TNotify::setFilter(TChangeFilters filter)
{
    if (filter == m_filter)
        return;
    const TChangeFilters previous = m_filter;
    const bool wasActive = Active();
    m_filter = filter;
    if (!wasActive)
        return;
    // On failure the previous filter is restored and applied again, then the new filter's error is
    // rethrown.
    try {
        ApplyActive(true);
    } catch (...) {
        m_filter = previous;
        try {
            ApplyActive(true);
        } catch (...) {
            // The new filter's error is the one to report; the old one failing too leaves the watcher off.
        }
        throw;
    }
}

void TNotify::setFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    restartIfActive();
}

void TNotify::setMonitorSubtree(bool on)
{
    if (on == m_monitorSubtree)
        return;
    m_monitorSubtree = on;
    restartIfActive();
}

void TNotify::customEvent(QEvent *event)
{
    if (event->type() != TNotifyThread::Event::eventType())
        return QObject::customEvent(event);
    const auto *notification = static_cast<const TNotifyThread::Event *>(event);
    // An event of a watch that has since been stopped or replaced finds nobody to tell.
    if (notification->watch != m_watch || m_watch == 0)
        return;
    if (notification->lost) {
        m_watch = 0;
        emit OnLost(this);
        return;
    }
    // Acknowledging lets the reader post the next event for this watch.
    TNotifyThread::instance().acknowledge(m_watch);
    notificationArrived();
}

void TNotify::notificationArrived()
{
    if (m_delayTime == 0) {
        Change();
        return;
    }
    // Notifications that come while the delay runs are absorbed by the timer already running.
    if (m_delayTimer)
        return;
    m_delayTimer = new QTimer(this);
    m_delayTimer->setSingleShot(true);
    m_delayTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5% early
    m_delayTimer->setInterval(m_delayTime);
    connect(m_delayTimer, &QTimer::timeout, this, &TNotify::delayElapsed);
    m_delayTimer->start();
}

void TNotify::delayElapsed()
{
    m_delayTimer->deleteLater();
    m_delayTimer = nullptr;
    Change();
}

void TNotify::Change()
{
    emit OnChange(this);
}
