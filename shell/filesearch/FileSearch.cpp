#include "shell/filesearch/FileSearch.h"

#include "foundation/text/TextFiles.h"
#include "shell/SlotGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

constexpr qint64 ChunkBytes = 4 * 1024 * 1024;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Matches of word in text with no word character beside them. A match that touches an edge the caller cannot see
// past (the text continues in the next or came from the previous chunk) does not count.
bool findWord(const QString &text, const QString &word, bool openStart, bool openEnd)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(word, from, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        const qsizetype end = at + word.size();
        const bool startOk = at > 0 ? !isWordChar(text.at(at - 1)) : !openStart;
        const bool endOk = end < text.size() ? !isWordChar(text.at(end)) : !openEnd;
        if (startOk && endOk)
            return true;
        from = at + 1;
    }
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

void walk(const QString &folder, const FileSearch::Query &query, const std::atomic<bool> &stop,
          const FileSearch::Sink &sink)
{
    if (sink.folder)
        sink.folder(folder);
    // A folder that cannot be listed gives no entries and is skipped.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (stop)
            return;
        if (entry.isDir()) {
            // Links are not followed, so a link back up the tree cannot make the walk go round.
            if (!entry.isSymLink() && !entry.isHidden())
                walk(folder + entry.fileName() + u'/', query, stop, sink);
            continue;
        }
        if (!entry.isFile() || extensionOf(entry.fileName()) != query.extension)
            continue;
        const QString path = folder + entry.fileName();
        if (query.word.isEmpty() || FileSearch::containsWord(path, query.word, stop)) {
            if (sink.found)
                sink.found(path);
        }
    }
}

} // namespace

FileSearch::FileSearch(QObject *parent)
    : QObject(parent)
{}

FileSearch::~FileSearch()
{
    if (m_current)
        m_stopped.push_back(std::move(m_current));
    for (const std::shared_ptr<Run> &run : m_stopped)
        run->stop = true;
    for (const std::shared_ptr<Run> &run : m_stopped) {
        // A failure of a walk nobody waits for any more has no one to be shown to.
        try {
            ThreadProc::KillThreadProc(run->thread);
        } catch (...) {
        }
    }
}

bool FileSearch::start(const Query &query)
{
    if (m_current)
        return false;
    auto run = std::make_shared<Run>();
    Run *raw = run.get();
    Query copy = query;
    copy.folder = copy.folder.isEmpty() ? QString() : withSlash(QDir::fromNativeSeparators(copy.folder));
    m_current = run;
    run->thread = ThreadProc::StartThreadProc([this, raw, copy](std::stop_token) {
        Sink sink;
        sink.folder = [this, raw](const QString &folder) {
            QMetaObject::invokeMethod(
                this,
                [this, raw, folder] {
                    if (m_current.get() == raw)
                        emit folderEntered(folder);
                },
                Qt::QueuedConnection);
        };
        sink.found = [this, raw](const QString &path) {
            QMetaObject::invokeMethod(
                this,
                [this, raw, path] {
                    if (m_current.get() == raw)
                        emit found(path);
                },
                Qt::QueuedConnection);
        };
        // The end is posted however the walk ends, so the thread is always joined.
        struct PostEnd
        {
            FileSearch *search;
            Run *run;
            ~PostEnd()
            {
                QMetaObject::invokeMethod(
                    search, [s = search, r = run] { SlotGuard::run([s, r] { s->ended(r); }); }, Qt::QueuedConnection);
            }
        } postEnd{this, raw};
        if (!copy.folder.isEmpty())
            SearchInDirectory(copy, raw->stop, sink);
    });
    return true;
}

void FileSearch::stop()
{
    if (!m_current)
        return;
    m_current->stop = true;
    m_stopped.push_back(std::move(m_current));
    m_current.reset();
    emit finished(true);
}

void FileSearch::ended(Run *run)
{
    if (m_current.get() == run) {
        const std::shared_ptr<Run> done = std::move(m_current);
        m_current.reset();
        // The end is announced also when the walk failed, so the dialog can search again; the failure follows.
        std::exception_ptr failure;
        try {
            ThreadProc::KillThreadProc(done->thread);
        } catch (...) {
            failure = std::current_exception();
        }
        emit finished(false);
        if (failure)
            std::rethrow_exception(failure);
        return;
    }
    const auto it = std::find_if(m_stopped.begin(), m_stopped.end(),
                                 [run](const std::shared_ptr<Run> &r) { return r.get() == run; });
    if (it == m_stopped.end())
        return;
    const std::shared_ptr<Run> done = *it;
    m_stopped.erase(it);
    ThreadProc::KillThreadProc(done->thread);
}

void FileSearch::SearchInDirectory(const Query &query, const std::atomic<bool> &stop, const Sink &sink)
{
    walk(withSlash(query.folder), query, stop, sink);
}

bool FileSearch::containsWord(const QString &file, const QString &word, const std::atomic<bool> &stop)
{
    if (word.isEmpty())
        return true;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Chunks overlap by more than the word can take in any encoding, so a match across a seam is seen whole in one
    // of the two chunks.
    const qint64 overlap = qint64(word.size()) * 4 + 8;
    QByteArray carry;
    bool first = true;
    while (!stop) {
        const QByteArray bytes = f.read(ChunkBytes);
        const bool last = f.atEnd() || bytes.isEmpty();
        const QByteArray chunk = carry + bytes;
        if (chunk.isEmpty())
            return false;
        if (findWord(TextFiles::decode(chunk), word, !first, !last))
            return true;
        if (last)
            return false;
        carry = chunk.right(overlap);
        first = false;
    }
    return false;
}
