/*
 * Writes and reads three-line connection files: the name in brackets, the UdlComment line and the
 * connection string. ExportConnectionToUdl looks the name up in the store and writes the stored
 * spelling with its connection string. Both writing and reading validate the name.
 */
#include "connections/UdlFile.h"

#include "connections/ConnectionError.h"
#include "connections/ConnectionName.h"
#include "connections/ConnectionStore.h"
#include "foundation/text/TextFiles.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"

#include <QRegularExpression>

void WriteUdlFile(const QString &File, const QString &S, const QString &Name)
{
    ConnectionName::validate(Name);
    QString connectionString = S;
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    // The reader takes only the third line, so line breaks are folded into one blank. "a\r\nb"
    // becomes "a b".
    connectionString.replace(lineBreaks, QStringLiteral(" "));
    const QString text =
        TextFiles::joinLines({QLatin1Char('[') + Name + QLatin1Char(']'), UdlComment, connectionString});
    const QByteArray content = text.toUtf8();

    // The connection string may hold a password: the file is never readable by others.
    AtomicFile::save(File, content, AtomicFile::Access::Private);
}

bool ReadUdlFile(const QString &File, QString &S, QString &Name)
{
    const QStringList lines = TextFiles::readLines(File);
    // Lines after the third are ignored.
    if (lines.size() < 3)
        throw ConnectionError(
            QStringLiteral("%1 is not a connection file: it should hold a name line, a comment line and the "
                           "connection string.")
                .arg(File));
    // Only the brackets around the name are syntax: a name may hold brackets of its own.
    QString name = lines[0].trimmed();
    if (name.startsWith(QLatin1Char('[')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1Char(']')))
        name.chop(1);
    ConnectionName::validate(name);
    // The comment line is not examined.
    S = lines[2];
    Name = name;
    return true;
}

void ExportConnectionToUdl(const QString &File, const QString &Name)
{
    const QString stored = FindConnection(Name);
    if (stored.isEmpty())
        throw ConnectionError(QStringLiteral("The connection \"%1\" is not stored.").arg(Name));
    // The store's own spelling, returned by FindConnection, is used both to fetch the string and
    // as the name in the file.
    WriteUdlFile(File, GetConnectionString(stored), stored);
}
