/*
 * Copies the recent-file list into the interface's entries and reads single slots.
 */
#include "app/AppRecentFileList.h"

#include "workbench/files/RecentFiles.h"

QList<IRecentFileList::Entry> AppRecentFileList::lastFiles()
{
    QList<Entry> files;
    for (const RecentFiles::Entry &entry : RecentFiles::LoadLastFiles())
        files.append({entry.slot, entry.file});
    return files;
}

QString AppRecentFileList::slotFile(int slot)
{
    // A slot outside 0 to MaxFiles-1 gives an empty string.
    return slot >= 0 && slot < RecentFiles::MaxFiles ? RecentFiles::Last10Files()[slot] : QString();
}
