#pragma once

// The one reader thread behind every folder watcher: it waits on a single inotify descriptor and an eventfd
// (the stop request), and hands each watcher's changes to its receiver on the receiver's thread with a posted
// event. Everything pending at one wake-up gives one event per watcher, and no new event is posted for a
// watcher while its previous one has not been picked up.

#include "foundation/watch/TChangeFilter.h"

#include <QEvent>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>

#include <atomic>

class TNotifyThread : public QThread
{
public:
    // Posted to a watch's receiver: something changed, or the watched folder is gone (deleted, moved,
    // unmounted) and the watch has ended.
    class Event : public QEvent
    {
    public:
        Event(int watch, bool lost);
        static QEvent::Type eventType();

        const int watch;
        const bool lost;
    };

    // The shared reader, started on first use and stopped when the application object goes.
    static TNotifyThread &instance();
    ~TNotifyThread() override;

    // Starts watching a folder and returns the watch's number (never 0). Events go to receiver, which must
    // live until removeWatch. Throws NotifyError when the system refuses the folder.
    int addWatch(const QString &folder, bool subtree, TChangeFilters filter, QObject *receiver);
    // Ends a watch. Once it returns no new event is posted for it; events already posted stay queued for the
    // receiver to ignore or for its destructor to drop. Unknown numbers are ignored.
    void removeWatch(int watch);
    // The receiver has taken the watch's event: the next change posts a new one.
    void acknowledge(int watch);
    // Asks the thread to end and waits for it.
    void Terminate();
    int watchCount() const;

    static quint32 systemMask(TChangeFilters filter);
    static bool matches(TChangeFilters filter, quint32 eventMask);

protected:
    void run() override;

private:
    struct Watch
    {
        QObject *receiver = nullptr;
        TChangeFilters filter;
        bool subtree = false;
        int rootWd = -1;
        QSet<int> wds;
        bool pending = false;
    };
    struct Mark
    {
        QString path;
        QList<int> users;
    };

    TNotifyThread();

    quint32 watchMask(const Watch &watch) const;
    int addMark(int watch, const QString &path);
    void addSubfolders(int watch, const QString &folder);
    void releaseMark(int wd, int watch);
    void dropWatch(int watch);
    void readEvents();
    void loseAll();
    void post(int watch, bool lost);

    int m_inotify = -1;
    int m_stop = -1;
    std::atomic<bool> m_stopRequested = false;
    mutable QMutex m_mutex;
    QHash<int, Watch> m_watches;
    QHash<int, Mark> m_marks;
    int m_nextWatch = 1;
};
