/*
 * Binds an IniDocument to a file on disk. Each read loads the whole file into a document and asks
 * it. Each change loads the file with loadForChange, edits the document in memory and saves all of
 * it back through AtomicFile. Only the file name is kept between calls, so two calls may see
 * different contents. Reads take a missing or unreadable file as empty, while changes refuse to
 * rewrite a file that exists but cannot be read.
 */
#include "platform/inifile/IniFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"
#include "platform/inifile/IniFileError.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The whole file, or nothing when it is missing or cannot be read.
std::optional<QByteArray> readAll(const QString &fileName)
{
    QFile file(fileName);
    // Only a failed open gives nullopt; a file that opens and yields no bytes gives an empty array
    // and parses as an empty document.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{}

IniDocument IniFile::load() const
{
    const std::optional<QByteArray> bytes = readAll(m_fileName);
    // Every failure to read ends here as an empty document, so readString returns its default.
    return bytes ? IniDocument::fromBytes(*bytes) : IniDocument();
}

IniDocument IniFile::loadForChange() const
{
    // A missing file starts from an empty document, and save then creates it.
    if (!QFileInfo::exists(m_fileName))
        return {};
    // The folder case is tested first so the error names the cause instead of the general read
    // failure below.
    if (QFileInfo(m_fileName).isDir())
        throw IniFileError(QStringLiteral("Cannot write %1: it is a folder").arg(m_fileName));
    // Rewriting a file we could not read would throw its other entries away.
    const std::optional<QByteArray> bytes = readAll(m_fileName);
    if (!bytes)
        throw IniFileError(QStringLiteral("Cannot read %1, so it was not changed").arg(m_fileName));
    return IniDocument::fromBytes(*bytes);
}

void IniFile::save(const IniDocument &document)
{
    // Profile files may hold secrets: a new one is the owner's alone, an existing one keeps its mode.
    const bool created = !QFileInfo::exists(m_fileName);
    // created is taken before the save, because afterwards the file exists in either case.
    try {
        AtomicFile::save(m_fileName, document.toBytes(),
                         created ? AtomicFile::Access::Private : AtomicFile::Access::Keep);
    } catch (const FileError &error) {
        // The reason from FileError is kept in the message after the file name.
        throw IniFileError(QStringLiteral("Cannot write %1: %2").arg(m_fileName, error.reason()));
    }
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    // Each read parses the whole file again; a caller that wants several values can call load()
    // once and query the document.
    return load().readString(section, key, defaultValue);
}

QStringList IniFile::sectionNames() const
{
    return load().sectionNames();
}

bool IniFile::sectionExists(const QString &section) const
{
    return load().sectionExists(section);
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return load().valueExists(section, key);
}

QStringList IniFile::keyNames(const QString &section) const
{
    return load().keyNames(section);
}

QStringList IniFile::sectionLines(const QString &section) const
{
    return load().sectionLines(section);
}

QList<std::pair<QString, QString>> IniFile::entries(const QString &section) const
{
    return load().entries(section);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    IniDocument document = loadForChange();
    document.writeString(section, key, value);
    // writeString saves even when the value was already there. deleteKey and eraseSection below
    // save only when the document reports a change, so removing something absent leaves the file
    // untouched and does not create a missing one.
    save(document);
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    IniDocument document = loadForChange();
    if (document.deleteKey(section, key))
        save(document);
}

void IniFile::eraseSection(const QString &section)
{
    IniDocument document = loadForChange();
    if (document.eraseSection(section))
        save(document);
}
