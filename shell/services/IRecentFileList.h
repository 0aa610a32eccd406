#pragma once

// The SQL editor's list of recent files, which lives above the shell.

#include "foundation/services/Service.h"

#include <QList>
#include <QString>

class IRecentFileList
{
public:
    static constexpr const char *serviceName = "recent file list";

    struct Entry
    {
        int slot;
        QString file;
    };

    virtual ~IRecentFileList() = default;

    // The first ten recent files whose files exist, each stored in its main-window slot.
    virtual QList<Entry> lastFiles() = 0;
    // The file held by a main-window slot; empty when none.
    virtual QString slotFile(int slot) = 0;
};

inline IRecentFileList &recentFileList()
{
    return Service<IRecentFileList>::get();
}
