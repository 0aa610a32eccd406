#pragma once

// The recently used script files: the setting "lastfiles" (one full name a line, oldest first, ten at most)
// and the main window's ten recent-file slots, which live for the run. Names compare with letter case, as
// Linux file names do.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QAction;

class RecentFiles
{
public:
    static inline const QString LastFilesSetting = QStringLiteral("lastfiles");
    static constexpr int MaxFiles = 10;

    struct Entry
    {
        int slot;
        QString file;
        QString caption;
        QString hint;
    };

    static QStringList lastFiles();
    // Puts the file at the end of the list, once, dropping the oldest names beyond ten.
    static void AddtoLastFiles(const QString &file);
    // The entries of the first ten names whose files exist, each stored in the slot of its line; a missing
    // file leaves its slot as it was.
    static QList<Entry> LoadLastFiles();
    // Shows the main window's commands "File1" to "File10" for the filled slots.
    static void ReloadMenu(const std::function<QAction *(const QString &name)> &command);

    static std::array<QString, MaxFiles> &Last10Files();
    static QString caption(const QString &file);
    static QString hint(const QString &file);
};
