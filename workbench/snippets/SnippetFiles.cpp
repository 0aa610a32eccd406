/*
 * Locates and writes the snippet files on disk: the templates folder, its sorted listings,
 * snapshot files under "User defined", numbered module files and their "Modules.lst" lines. All
 * paths start from the data folder that DataDir reports. Nothing here keeps state between calls.
 * installShipped runs once per data folder, and only while the templates folder does not yet
 * exist.
 */
#include "workbench/snippets/SnippetFiles.h"

#include "foundation/settings/DataDir.h"
#include "foundation/settings/DataEntry.h"
#include "foundation/text/TextFiles.h"
#include "platform/files/FileError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QString SnippetFiles::GetTempaltesDir()
{
    // The data folder's path gets a trailing separator before FindEntry looks up the templates
    // entry in it.
    const QString data = DataDir::AddTrailingBackslash(DataDir::GetDataDir());
    return DataDir::AddTrailingBackslash(DataDir::FindEntry(data, DataEntry::Templates));
}

QStringList SnippetFiles::entries(const QString &folder)
{
    // Sorted as Windows file systems list them; Linux lists entries in no useful order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name | QDir::IgnoreCase);
}

QStringList SnippetFiles::readSnippet(const QString &file)
{
    return TextFiles::readLines(file);
}

QString SnippetFiles::snapshotName(const QDateTime &when, const QLocale &locale)
{
    // Example: a long format "HH:mm:ss t" becomes "HH:mm:ss " once the zone letter is removed, and
    // "HH:mm:ss" after trimming.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long format names the time zone; a file name has no use for it.
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    // For a short date "31.12.24" and a time "14:05:09", the name becomes
    // "snapshot_31_12_24_14_05_09.snp". A date with "/" is handled by the loop below.
    QString date = locale.toString(when.date(), QLocale::ShortFormat).replace(u'.', u'_');
    QString time = locale.toString(when.time(), timeFormat).replace(u':', u'_');
    QString name = QStringLiteral("snapshot_") + date + u'_' + time + SnapshotExtension;
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c == QChar(0) || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|')
            c = u'_';
    }
    return name;
}

bool SnippetFiles::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

QString SnippetFiles::writeSnapshot(const QString &name, const QString &script)
{
    // The file path is built before the name is checked so that the error can name it.
    const QString folder = GetTempaltesDir() + UserDefinedFolder;
    const QString file = folder + u'/' + name;
    // The name is checked before mkpath, so a refused name never creates the "User defined"
    // folder.
    if (!isPlainFileName(name))
        throw FileError(file, QStringLiteral("not a file name"));
    if (!QDir().mkpath(folder))
        throw FileError(folder, QStringLiteral("the folder cannot be created"));
    TextFiles::WriteTextFile(file, script, true);
    return file;
}

QString SnippetFiles::newModuleFileName()
{
    const QString data = DataDir::AddTrailingBackslash(DataDir::GetDataDir());
    // Counts up from 0 and returns the first free name. With file0.sql and file1.sql already
    // present, the result is "file2.sql". The check only looks for a file in the data folder
    // itself.
    for (int n = 0;; ++n) {
        const QString name = QStringLiteral("file%1.sql").arg(n);
        if (!QFileInfo::exists(data + name))
            return name;
    }
}

void SnippetFiles::appendModule(const QString &name, const QString &fileName)
{
    const QString data = DataDir::AddTrailingBackslash(DataDir::GetDataDir());
    // Writes one line per module, such as "Report:file2.sql".
    TextFiles::WriteLineToFile(DataDir::FindEntry(data, DataEntry::ModuleList), name + u':' + fileName, false);
}

void SnippetFiles::installShipped()
{
    // Registers the "snippets" resource so that ":/snippets" can be read.
    Q_INIT_RESOURCE(snippets);
    const QString target = GetTempaltesDir();
    // Only a fresh data folder: snippets the user deleted stay deleted.
    if (QFileInfo::exists(target))
        return;
    const QString shipped = QStringLiteral(":/snippets");
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below ":/snippets/" is kept. For example, ":/snippets/Templates/a.sql" is
        // copied to the templates folder + "Templates/a.sql".
        const QString destination = target + source.mid(shipped.size() + 1);
        // A snippet that cannot be copied is only missing from the panel; the program runs on.
        if (QDir().mkpath(QFileInfo(destination).path()) && QFile::copy(source, destination))
            QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}
