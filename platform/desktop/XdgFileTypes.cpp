/*
 * Registers a program with the user's freedesktop desktop by rewriting small text files.
 * registerApplication rewrites the application's .desktop entry from scratch but carries over its
 * MimeType list. associateExtension finds a MIME type for the extension, defining one for the user
 * through a shared-mime-info package when the system has none. It then adds that type to the
 * entry's MimeType list and points the default and added associations in mimeapps.list at the
 * entry. The key-file helpers read a file as lines, change one key inside a section and save the
 * whole file through AtomicFile, and every failure reaches the caller as false. associateExtension
 * only edits an entry that already exists, so the MimeType key is kept there only when
 * registerApplication has run first.
 */
#include "platform/desktop/XdgFileTypes.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace {

// The header that registerApplication writes as the first line of every entry.
const QString EntrySection = "[Desktop Entry]";

QString escapeValue(QString value)
{
    // The backslash is replaced first, so the backslashes added for the other characters are not
    // doubled again; a value holding a line break, "a", newline, "b", becomes the text a\nb.
    return value.replace('\\', "\\\\").replace('\n', "\\n").replace('\r', "\\r").replace('\t', "\\t");
}

// Windows icon references end in ",<index>"; a desktop entry wants the file alone.
QString iconFile(const QString &icon)
{
    // For example "app.exe,-101" and "app.exe, 0 " both become "app.exe"; a reference without an
    // index passes through with only its spaces trimmed.
    static const QRegularExpression index(",\\s*-?\\d+\\s*$");
    return QString(icon).remove(index).trimmed();
}

QString normalisedExtension(const QString &extension)
{
    // Any number of leading dots goes, so " ..SQL" gives "sql", while "." or "" gives an empty
    // text, which every caller rejects.
    QString ext = extension.trimmed().toLower();
    while (ext.startsWith('.'))
        ext.remove(0, 1);
    return ext;
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as no lines, so callers treat it like a new file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Splitting text that ends in a line break leaves an empty last item; without dropping it,
    // every read and write would add another blank line at the end.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The desktop registration reports failure as false; the reason is of no use to its callers.
bool saveWhole(const QString &path, const QByteArray &content)
{
    try {
        AtomicFile::save(path, content);
        return true;
    } catch (const FileError &) {
        return false;
    }
}

bool writeLines(const QString &path, const QStringList &lines)
{
    // The folder may not exist yet; if it cannot be made, the save below fails and the result is
    // false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return saveWhole(path, (lines.join('\n') + '\n').toUtf8());
}

// Sets key=value inside [section] of a key file, adding the section or the key where missing.
void setKey(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    // A header is found only where a whole line equals "[section]" exactly.
    const QString header = '[' + section + ']';
    qsizetype start = lines.indexOf(header);
    if (start < 0) {
        // A blank line separates the new section from earlier content, unless the file is empty or
        // already ends in a blank line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(header);
        lines.append(key + '=' + value);
        return;
    }
    qsizetype end = start + 1;
    // The section runs to the next line that starts with "[" after trimming, or to the end of the
    // file.
    while (end < lines.size() && !lines[end].trimmed().startsWith('['))
        ++end;
    for (qsizetype i = start + 1; i < end; ++i) {
        const QString line = lines[i];
        const qsizetype eq = line.indexOf('=');
        // eq > 0 skips lines without "=" and lines that begin with it; only the first matching key
        // is replaced, and later duplicates stay as they were.
        if (eq > 0 && line.left(eq).trimmed() == key) {
            lines[i] = key + '=' + value;
            return;
        }
    }
    qsizetype insertAt = end;
    // The new key goes after the section's last non-blank line, so the blank line before the next
    // header remains a separator: ["[A]", "x=1", "", "[B]"] gives insertAt 2 and the order "[A]",
    // "x=1", "k=v", "", "[B]".
    while (insertAt > start + 1 && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, key + '=' + value);
}

QString keyValue(const QStringList &lines, const QString &section, const QString &key)
{
    // Every header after trimming switches the match on or off, so a key is found in any section
    // of that name and the first match wins. The value is everything after the first "=", so it
    // may hold "=" itself. A missing key and an empty value both give an empty text.
    bool inSection = false;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith('['))
            inSection = trimmed == '[' + section + ']';
        else if (inSection && trimmed.section('=', 0, 0).trimmed() == key && trimmed.contains('='))
            return trimmed.section('=', 1);
    }
    return {};
}

QString withListItem(const QString &list, const QString &item)
{
    // Puts the item first and drops other copies of it, always with a closing ";": "a;b;" with "b"
    // gives "b;a;", and "" with "x" gives "x;".
    QStringList items = list.split(';', Qt::SkipEmptyParts);
    items.removeAll(item);
    items.prepend(item);
    return items.join(';') + ';';
}

bool defineMimeType(const QString &mimeType, const QString &pattern, const QString &comment)
{
    // The user's shared data folder, so the definition applies to this user only.
    const QString mimeRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/mime";
    const QString packages = mimeRoot + "/packages";
    QDir().mkpath(packages);
    QByteArray definition;
    QXmlStreamWriter xml(&definition);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("mime-info");
    xml.writeDefaultNamespace("http://www.freedesktop.org/standards/shared-mime-info");
    xml.writeStartElement("mime-type");
    xml.writeAttribute("type", mimeType);
    xml.writeTextElement("comment", comment);
    xml.writeEmptyElement("glob");
    xml.writeAttribute("pattern", pattern);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The package is named after the type with "/" turned into "-": application/x-my-tool-sql is
    // saved as application-x-my-tool-sql.xml.
    if (!saveWhole(packages + '/' + QString(mimeType).replace('/', '-') + ".xml", definition))
        return false;

    // The desktop reads compiled caches; without the tool the definition still takes effect at the next update.
    const QString tool = QStandardPaths::findExecutable("update-mime-database");
    if (!tool.isEmpty()) {
        QProcess update;
        // With standard input on the null device, the tool cannot stop and wait for input.
        update.setStandardInputFile(QProcess::nullDevice());
        update.start(tool, {mimeRoot});
        // The wait lasts up to 30 seconds, and the tool's exit status does not change the result:
        // the saved package alone counts as success.
        update.waitForFinished(30000);
    }
    return true;
}

} // namespace

bool XdgFileTypes::registerApplication(const QString &typeKey, const QString &description, const QString &icon,
                                       const QString &program)
{
    // A blank key would give the bare id ".desktop".
    if (typeKey.trimmed().isEmpty())
        return false;
    const QString path = desktopFilePath(typeKey);
    // The old list has to be read first, because the entry below replaces the file whole and drops
    // any other key it held.
    const QString mimeTypes = keyValue(readLines(path), "Desktop Entry", "MimeType");

    // escapeValue adds the key file's own escaping on top of execLine's quoting, so a backslash
    // from execLine is written to the file as two.
    QStringList lines{EntrySection,
                      "Type=Application",
                      "Name=" + escapeValue(description),
                      "Icon=" + escapeValue(iconFile(icon)),
                      "Exec=" + escapeValue(execLine(program)),
                      "Terminal=false"};
    if (!mimeTypes.isEmpty())
        lines.append("MimeType=" + mimeTypes);
    return writeLines(path, lines);
}

bool XdgFileTypes::associateExtension(const QString &extension, const QString &typeKey)
{
    if (normalisedExtension(extension).isEmpty() || typeKey.trimmed().isEmpty())
        return false;
    // This may write a MIME definition; an empty result means the definition could not be saved.
    const QString mimeType = mimeTypeForExtension(extension, typeKey);
    if (mimeType.isEmpty())
        return false;
    const QString id = desktopFileId(typeKey);

    const QString entryPath = desktopFilePath(typeKey);
    QStringList entry = readLines(entryPath);
    // An entry that does not exist yet is left alone; mimeapps.list is still updated below.
    if (!entry.isEmpty()) {
        setKey(entry, "Desktop Entry", "MimeType",
               withListItem(keyValue(entry, "Desktop Entry", "MimeType"), mimeType));
        if (!writeLines(entryPath, entry))
            return false;
    }

    QStringList list = readLines(mimeAppsListPath());
    // The default is replaced outright, while the added associations keep any other applications
    // and list this one first.
    setKey(list, "Default Applications", mimeType, id);
    setKey(list, "Added Associations", mimeType, withListItem(keyValue(list, "Added Associations", mimeType), id));
    return writeLines(mimeAppsListPath(), list);
}

QString XdgFileTypes::desktopFileId(const QString &typeKey)
{
    QString id = typeKey.trimmed();
    for (QChar &c : id) {
        // Only ASCII letters and digits, "-", "_" and "." stay; anything else becomes "-", so "My
        // App+" gives "My-App-.desktop".
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '-' && c != '_' && c != '.')
            c = '-';
    }
    return id + ".desktop";
}

QString XdgFileTypes::desktopFilePath(const QString &typeKey)
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + '/' + desktopFileId(typeKey);
}

QString XdgFileTypes::mimeAppsListPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list";
}

QString XdgFileTypes::mimeTypeForExtension(const QString &extension, const QString &typeKey)
{
    const QString ext = normalisedExtension(extension);
    if (ext.isEmpty())
        return {};
    // A type the database knows by the extension is used as it is; isDefault marks Qt's fallback
    // type, which would mean the extension is unknown.
    const QMimeType known = QMimeDatabase().mimeTypeForFile("file." + ext, QMimeDatabase::MatchExtension);
    if (known.isValid() && !known.isDefault())
        return known.name();

    // chopped(8) removes ".desktop". Key "My Tool" with extension "sql" gives the owner "my-tool",
    // the type application/x-my-tool-sql, the glob "*.sql" and the comment "My Tool file (.sql)".
    // Dots inside an extension such as "tar.x" become "-".
    QString owner = desktopFileId(typeKey).chopped(8).toLower();
    const QString mimeType = "application/x-" + owner + '-' + QString(ext).replace('.', '-');
    return defineMimeType(mimeType, "*." + ext, typeKey + " file (." + ext + ")") ? mimeType : QString();
}

QString XdgFileTypes::execLine(const QString &program)
{
    // Inside a quoted argument the format reserves the quote, backquote, dollar and backslash; "%" is doubled
    // so that it is not taken for a field code.
    QString quoted;
    // Example: /opt/a$b/run becomes "/opt/a\$b/run" inside the quotes.
    for (const QChar c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    // Doubling comes after the backslash escapes, which never add a "%", so each "%" of the
    // program is doubled exactly once.
    quoted.replace('%', "%%");
    // %f stands for the one file the desktop opens with the program.
    return '"' + quoted + "\" %f";
}
