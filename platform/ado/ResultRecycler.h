#pragma once

#include "platform/ado/ColumnData.h"

#include <QString>

#include <vector>

// The column storage of results that were closed, kept for the next open: refilling pages that are already in place
// costs a fraction of faulting a fresh result in, most of all on a loaded or virtual machine. The same statement gets
// its own columns back; a new statement gets those of the result closed last. A few results are kept, the most
// recently closed; their mapped pages are handed back lazily, so the system can take them when memory runs short.
class ResultRecycler
{
public:
    ResultRecycler() = delete;

    // Keeps the columns of a closed result under the statement's text; an empty key keeps nothing.
    static void keep(const QString &statement, std::vector<ColumnData> columns);
    // The kept columns of that statement, else those closed last, emptied; none when nothing is kept.
    static std::vector<ColumnData> take(const QString &statement);
    // Frees everything kept.
    static void clear();
};
