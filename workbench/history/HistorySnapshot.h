#pragma once

#include "foundation/settings/FormState.h"

#include <QList>
#include <QString>

#include <optional>
#include <thread>

// A copy of the history rows as the last save stored them, in one file of the data folder, so that a start reads
// 10^5 rows in one pass instead of nine settings a row, and a save writes only the rows that changed. The settings
// store stays what counts: the copy is used only while a stamp saved with the rows, their count and the last
// caption in the store all still agree with it.
class HistorySnapshot
{
public:
    HistorySnapshot() = delete;

    using Rows = QList<FormState::ListViewRow>;

    // The rows the store holds under prefix, when the copy still describes them; nothing otherwise.
    static std::optional<Rows> storedRows(const QString &prefix);
    // Before the rows are saved under prefix: a new stamp for them, stored at once.
    static QString stamp(const QString &prefix);
    // The copy for the stamp, written beside its place on a thread of its own while the rows go to the store. It
    // takes the place of the last copy only when told the rows are stored: a copy dropped unplaced, or one that
    // cannot be written, is left out (the store has the rows).
    class Pending
    {
    public:
        Pending(const QString &stamp, const Rows &rows);
        ~Pending();
        Pending(const Pending &) = delete;
        Pending &operator=(const Pending &) = delete;

        void place();

    private:
        QString m_fileName;
        QString m_failure; // written by the thread, read once it has ended
        std::thread m_writer;
        bool m_placed = false;
    };

    static QString fileName();
};
