/*
 * Runs the one inotify reader behind every folder watcher. A watch, numbered from 1, holds the
 * inotify descriptor of its root folder and, for a subtree watch, those of every subfolder. The
 * kernel gives one descriptor per folder, so each descriptor's mark lists the watches that share
 * it. run sleeps in poll on inotify and on the stop counter; readEvents drains the queue and,
 * under the mutex, hands each event to the watches of its mark, and post queues the result to each
 * receiver. The mutex guards both tables, which callers change from their own threads while the
 * reader reads them.
 */
#include "foundation/watch/TNotifyThread.h"

#include "foundation/watch/NotifyError.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QMutexLocker>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Name changes in a folder; matches tells file events from folder events by IN_ISDIR.
constexpr quint32 NameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The descriptor's folder is gone or no longer watched; for a root folder this ends the watch.
constexpr quint32 GoneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

TNotifyThread *s_instance = nullptr;
// The errno of the constructor's first failing call, which every later addWatch throws while
// either descriptor is missing.
int s_initError = 0;

void stopInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

} // namespace

TNotifyThread::Event::Event(int watch, bool lost)
    : QEvent(eventType())
    , watch(watch)
    , lost(lost)
{}

QEvent::Type TNotifyThread::Event::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TNotifyThread &TNotifyThread::instance()
{
    if (!s_instance) {
        s_instance = new TNotifyThread;
        // The reader must be joined before the application object is gone, not at static destruction.
        qAddPostRoutine(stopInstance);
    }
    return *s_instance;
}

TNotifyThread::TNotifyThread()
{
    setObjectName(QStringLiteral("TNotifyThread"));
    // A failure is stored, not thrown, so instance() always returns and addWatch reports it.
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        s_initError = errno;
    m_stop = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_stop < 0 && !s_initError)
        s_initError = errno;
}

TNotifyThread::~TNotifyThread()
{
    Terminate();
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_stop >= 0)
        ::close(m_stop);
}

quint32 TNotifyThread::systemMask(TChangeFilters filter)
{
    quint32 mask = 0;
    if (filter & (TChangeFilter::fnFileName | TChangeFilter::fnDirName))
        mask |= NameEvents;
    if (filter & (TChangeFilter::fnAttributes | TChangeFilter::fnSecurity))
        mask |= IN_ATTRIB;
    // A file replaced by a rename (how most editors save) has a new size and write time as well.
    if (filter & TChangeFilter::fnSize)
        mask |= IN_MODIFY | IN_MOVED_TO;
    if (filter & TChangeFilter::fnLastWrite)
        mask |= IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO;
    if (filter & TChangeFilter::fnLastAccess)
        mask |= IN_ACCESS;
    if (filter & TChangeFilter::fnCreation)
        mask |= IN_CREATE | IN_MOVED_TO;
    return mask;
}

bool TNotifyThread::matches(TChangeFilters filter, quint32 eventMask)
{
    // Dropped events may hide any change, so an overflow matches every filter.
    if (eventMask & IN_Q_OVERFLOW)
        return true;
    const bool folder = eventMask & IN_ISDIR;
    if ((eventMask & NameEvents) && (filter & (folder ? TChangeFilter::fnDirName : TChangeFilter::fnFileName)))
        return true;
    if ((eventMask & IN_ATTRIB) && (filter & (TChangeFilter::fnAttributes | TChangeFilter::fnSecurity)))
        return true;
    if ((eventMask & IN_MODIFY) && (filter & (TChangeFilter::fnSize | TChangeFilter::fnLastWrite)))
        return true;
    if ((eventMask & IN_CLOSE_WRITE) && (filter & TChangeFilter::fnLastWrite))
        return true;
    // A folder moved in counts only as a name change, not as a new size or a write.
    if ((eventMask & IN_MOVED_TO) && !folder && (filter & (TChangeFilter::fnSize | TChangeFilter::fnLastWrite)))
        return true;
    if ((eventMask & (IN_CREATE | IN_MOVED_TO)) && (filter & TChangeFilter::fnCreation))
        return true;
    return (eventMask & IN_ACCESS) && (filter & TChangeFilter::fnLastAccess);
}

quint32 TNotifyThread::watchMask(const Watch &watch) const
{
    // Self events are always asked for so that a root's removal ends the watch; IN_EXCL_UNLINK
    // skips events on files already unlinked.
    quint32 mask = systemMask(watch.filter) | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK;
    if (watch.subtree)
        mask |= IN_CREATE | IN_MOVED_TO; // to learn of new subfolders
    return mask;
}

int TNotifyThread::addWatch(const QString &folder, bool subtree, TChangeFilters filter, QObject *receiver)
{
    QMutexLocker lock(&m_mutex);
    if (m_inotify < 0 || m_stop < 0)
        throw NotifyError(folder, s_initError);
    // Numbers start at 1, leaving 0 free for TNotify's no-watch state.
    const int id = m_nextWatch++;
    Watch &watch = m_watches[id];
    watch.receiver = receiver;
    watch.filter = filter;
    watch.subtree = subtree;
    const int wd = addMark(id, folder);
    // errno is saved first, and the half-built watch is removed so that no table refers to it.
    if (wd < 0) {
        const int error = errno;
        m_watches.remove(id);
        throw NotifyError(folder, error);
    }
    m_watches[id].rootWd = wd;
    if (subtree)
        addSubfolders(id, folder);
    // The reader starts with the first watch, and again after it has ended; the stop flag is
    // cleared first.
    if (!isRunning()) {
        m_stopRequested = false;
        start();
    }
    return id;
}

int TNotifyThread::addMark(int watch, const QString &path)
{
    Watch &w = m_watches[watch];
    // One folder watched twice gives the same descriptor: IN_MASK_ADD keeps the kinds the others asked for.
    const int wd =
        inotify_add_watch(m_inotify, QFile::encodeName(path).constData(), watchMask(w) | IN_MASK_ADD | IN_ONLYDIR);
    if (wd < 0)
        return wd;
    Mark &mark = m_marks[wd];
    mark.path = path;
    if (!mark.users.contains(watch))
        mark.users.append(watch);
    w.wds.insert(wd);
    return wd;
}

void TNotifyThread::addSubfolders(int watch, const QString &folder)
{
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // A subfolder the system will not watch (no permission, watch limit) is left out; the rest still works.
        addMark(watch, it.next());
    }
}

void TNotifyThread::releaseMark(int wd, int watch)
{
    auto it = m_marks.find(wd);
    if (it == m_marks.end())
        return;
    it->users.removeAll(watch);
    // The kinds a departed watcher asked for stay on a shared descriptor; the filter of each watch drops them.
    if (it->users.isEmpty()) {
        // Only the last user's release removes the kernel watch and the mark.
        inotify_rm_watch(m_inotify, wd);
        m_marks.erase(it);
    }
}

void TNotifyThread::dropWatch(int watch)
{
    auto it = m_watches.find(watch);
    if (it == m_watches.end())
        return;
    // The set is copied because the watch entry is erased before its marks are released.
    const QSet<int> wds = it->wds;
    m_watches.erase(it);
    for (const int wd : wds)
        releaseMark(wd, watch);
}

void TNotifyThread::removeWatch(int watch)
{
    QMutexLocker lock(&m_mutex);
    dropWatch(watch);
}

void TNotifyThread::acknowledge(int watch)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_watches.find(watch);
    if (it != m_watches.end())
        it->pending = false;
}

int TNotifyThread::watchCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_watches.size());
}

void TNotifyThread::Terminate()
{
    if (!isRunning())
        return;
    // The flag is set before the write, so whichever wake-up the reader sees first ends it.
    m_stopRequested = true;
    const quint64 one = 1;
    if (::write(m_stop, &one, sizeof one) < 0) {
        // The counter can only be full after 2^64 - 1 requests; the flag alone ends the loop at its next wake-up.
    }
    wait();
}

void TNotifyThread::post(int watch, bool lost)
{
    // Callers hold the mutex and pass an id still in the table; the receiver is the one given to
    // addWatch.
    QCoreApplication::postEvent(m_watches[watch].receiver, new Event(watch, lost));
}

void TNotifyThread::run()
{
    pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
    while (!m_stopRequested) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            loseAll();
            return;
        }
        // A stop request wins over pending events, which are left unread.
        if (fds[1].revents || m_stopRequested)
            break;
        if (fds[0].revents & POLLIN)
            readEvents();
        // An error on the inotify descriptor ends every watch with a lost event and stops the
        // reader.
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            loseAll();
            return;
        }
    }
    quint64 count = 0;
    while (::read(m_stop, &count, sizeof count) > 0) {
        // Empties the stop counter so that a restarted reader does not end at once.
    }
}

void TNotifyThread::loseAll()
{
    QMutexLocker lock(&m_mutex);
    // The ids are copied because dropWatch erases entries while the loop runs; each receiver gets
    // its lost event before its watch goes.
    const QList<int> ids = m_watches.keys();
    for (const int id : ids) {
        post(id, true);
        dropWatch(id);
    }
}

void TNotifyThread::readEvents()
{
    struct Item
    {
        int wd;
        quint32 mask;
        QString name;
    };
    QList<Item> items;
    // Reads repeat until the nonblocking descriptor has nothing left, so every queued event is
    // gathered before the mutex is taken.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            loseAll();
            return;
        }
        // Each record is a fixed header followed by len name bytes, so the next record starts past
        // both.
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
            items.append({e->wd, e->mask, e->len ? QFile::decodeName(e->name) : QString()});
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }

    QMutexLocker lock(&m_mutex);
    QList<int> changed;
    QList<int> lost;
    for (const Item &item : items) {
        if (item.mask & IN_Q_OVERFLOW) {
            // Events were dropped: anything may have changed.
            changed = m_watches.keys();
            continue;
        }
        auto mark = m_marks.find(item.wd);
        if (mark == m_marks.end())
            continue;
        const QString folder = mark->path;
        // Path and users are copied because addMark below inserts into m_marks, which can move
        // this entry.
        const QList<int> users = mark->users;
        for (const int id : users) {
            auto w = m_watches.find(id);
            if (w == m_watches.end())
                continue;
            if (item.mask & GoneEvents) {
                // Only the root's departure ends a watch; a subfolder that goes just leaves the
                // watch's set on IN_IGNORED.
                if (item.wd == w->rootWd) {
                    if (!lost.contains(id))
                        lost.append(id);
                } else if (item.mask & IN_IGNORED) {
                    w->wds.remove(item.wd);
                }
                continue;
            }
            // A folder created in or moved into a subtree watch is marked, together with any
            // folders already inside it.
            if (w->subtree && (item.mask & IN_ISDIR) && (item.mask & (IN_CREATE | IN_MOVED_TO))) {
                const QString path = folder + QLatin1Char('/') + item.name;
                if (addMark(id, path) >= 0)
                    addSubfolders(id, path);
                w = m_watches.find(id);
            }
            if (matches(w->filter, item.mask) && !changed.contains(id))
                changed.append(id);
        }
        // The kernel has dropped this descriptor, so its mark goes once all its users have seen
        // the event.
        if (item.mask & IN_IGNORED)
            m_marks.remove(item.wd);
    }
    for (const int id : std::as_const(changed)) {
        auto w = m_watches.find(id);
        // A watch with an unacknowledged event gets no second one; the event already queued stands
        // for these changes too.
        if (w == m_watches.end() || w->pending)
            continue;
        w->pending = true;
        post(id, false);
    }
    // Lost events go after the change events, so a receiver takes this batch's change before its
    // watch ends.
    for (const int id : std::as_const(lost)) {
        if (!m_watches.contains(id))
            continue;
        post(id, true);
        dropWatch(id);
    }
}
