#pragma once

#include "shell/services/IRecentFileList.h"

// The SQL editor's recent files.
class AppRecentFileList : public IRecentFileList
{
public:
    QList<Entry> lastFiles() override;
    QString slotFile(int slot) override;
};
