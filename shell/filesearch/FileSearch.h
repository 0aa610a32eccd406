#pragma once

// The folder walk of the "Search files" dialog: finds files of one extension below a folder, optionally only those
// that hold a word, on a worker thread. What the walk finds reaches the owner's thread through queued calls, so the
// dialog never waits for it; Stop asks the walk to end at its next entry.

#include "foundation/system/ThreadProc.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class FileSearch : public QObject
{
    Q_OBJECT

public:
    struct Query
    {
        // The folder to search; a missing final "/" is added.
        QString folder;
        // The word to find as a whole word without regard to case; empty: every file of the type.
        QString word;
        // The extension with its dot, compared exactly (letter case counts).
        QString extension;
    };

    explicit FileSearch(QObject *parent = nullptr);
    // Stops a running walk and waits for its thread.
    ~FileSearch() override;

    // Starts a walk; false, with nothing started, while one runs.
    bool start(const Query &query);
    // Asks the running walk to end; its messages from now on are dropped and finished(true) is sent at once.
    void stop();
    bool running() const { return m_current != nullptr; }
    // No walk runs and every stopped one has ended.
    bool idle() const { return !m_current && m_stopped.empty(); }

    // The walk itself, on the calling thread: reports every folder it enters and every file it finds, and returns
    // early once stop is set. Hidden folders and links to folders are not entered.
    struct Sink
    {
        std::function<void(const QString &folder)> folder;
        std::function<void(const QString &path)> found;
    };
    static void SearchInDirectory(const Query &query, const std::atomic<bool> &stop, const Sink &sink);
    // True when the file holds the word with no letter, digit or "_" on either side (letter case ignored).
    static bool containsWord(const QString &file, const QString &word, const std::atomic<bool> &stop);

signals:
    void folderEntered(const QString &folder);
    void found(const QString &path);
    // The walk has ended; stopped when it was stopped before reaching its end.
    void finished(bool stopped);

private:
    struct Run
    {
        std::atomic<bool> stop = false;
        ThreadProc::Handle thread;
    };

    void ended(Run *run);

    std::shared_ptr<Run> m_current;
    // Stopped walks whose threads are still finishing an entry; joined when their end arrives.
    std::vector<std::shared_ptr<Run>> m_stopped;
};
