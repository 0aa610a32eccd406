#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The files behind the code snippets: the "templates" folder of the data folder with its snippet files, the
// snapshots in its "User defined" folder, and the modules that "New template" stores in the data folder
// with a line in "Modules.lst".
class SnippetFiles
{
public:
    SnippetFiles() = delete;

    static inline const QString UserDefinedFolder = QStringLiteral("User defined");
    static inline const QString SnapshotExtension = QStringLiteral(".snp");

    // The data folder's "templates" folder, with a trailing "/".
    static QString GetTempaltesDir();
    // A data folder without a "templates" folder gets the starter snippets the program brings.
    static void installShipped();
    // The names of a folder's entries, "." and ".." left out, sorted by name without regard to case.
    static QStringList entries(const QString &folder);
    // The snippet's text as lines: a byte-order mark is honoured, else UTF-8, else Windows-1252.
    static QStringList readSnippet(const QString &file);

    // "snapshot_" + the short date + "_" + the time + ".snp", with "." and ":" and any other character a file
    // name cannot hold turned into "_".
    static QString snapshotName(const QDateTime &when, const QLocale &locale = QLocale::system());
    // Writes the script under that name into "User defined" (created when missing) and returns the file.
    // Throws FileError; a name that is not a plain file name is refused the same way.
    static QString writeSnapshot(const QString &name, const QString &script);

    // The first "file" + n + ".sql" (n = 0, 1, ...) that does not exist in the data folder.
    static QString newModuleFileName();
    // Appends "name:fileName" to "Modules.lst", creating the file when missing.
    static void appendModule(const QString &name, const QString &fileName);

    // True when the name can be a file in one folder: not empty, not "." or "..", no "/" or NUL.
    static bool isPlainFileName(const QString &name);
};
