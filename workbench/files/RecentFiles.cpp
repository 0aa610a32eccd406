/*
 * Keeps the recent files as lines of one setting, oldest first, and copies them into a run-long
 * array of ten slots that the tab menus and the main window's File1 to File10 commands read.
 */
#include "workbench/files/RecentFiles.h"

#include "foundation/settings/Cfg.h"
#include "foundation/text/TextFiles.h"

#include <QAction>
#include <QFileInfo>

QStringList RecentFiles::lastFiles()
{
    // Empty lines are removed, so an unset setting gives an empty list.
    QStringList lines = TextFiles::splitLines(Cfg::GetString(LastFilesSetting));
    lines.removeAll(QString());
    return lines;
}

void RecentFiles::AddtoLastFiles(const QString &file)
{
    if (file.isEmpty())
        return;
    QStringList lines = lastFiles();
    // A name already in the list is taken out first and so moves to the end. With ten names and a
    // new one, the oldest is dropped, leaving nine, and the new one is appended as the tenth.
    lines.removeAll(file);
    while (lines.size() > MaxFiles - 1)
        lines.removeFirst();
    lines.append(file);
    Cfg::SetString(LastFilesSetting, TextFiles::joinLines(lines));
}

QList<RecentFiles::Entry> RecentFiles::LoadLastFiles()
{
    const QStringList lines = lastFiles();
    QList<Entry> entries;
    for (int i = 0; i < qMin(int(lines.size()), MaxFiles); ++i) {
        const QString &file = lines.at(i);
        if (!QFileInfo(file).isFile())
            continue;
        Last10Files()[i] = file;
        entries.append({i, file, caption(file), hint(file)});
    }
    return entries;
}

void RecentFiles::ReloadMenu(const std::function<QAction *(const QString &name)> &command)
{
    if (!command)
        return;
    // A slot with no name, or a name with no command, is skipped; commands of empty slots are not
    // hidden here.
    for (int i = 0; i < MaxFiles; ++i) {
        const QString &file = Last10Files()[i];
        QAction *action = command(QStringLiteral("File%1").arg(i + 1));
        if (!action || file.isEmpty())
            continue;
        action->setText(caption(file));
        action->setToolTip(hint(file));
        action->setStatusTip(hint(file));
        action->setVisible(true);
        action->setData(i);
    }
}

std::array<QString, RecentFiles::MaxFiles> &RecentFiles::Last10Files()
{
    // One array for the whole run; its slots are empty until LoadLastFiles fills them.
    static std::array<QString, MaxFiles> names;
    return names;
}

QString RecentFiles::caption(const QString &file)
{
    return QStringLiteral("Open ") + QFileInfo(file).fileName();
}

QString RecentFiles::hint(const QString &file)
{
    return QStringLiteral("Load file ") + QFileInfo(file).fileName() + QStringLiteral(" to SQL Editor");
}
