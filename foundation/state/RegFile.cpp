/*
 * Writes a registry subtree under HKEY_CURRENT_USER to a registry-editor export file, and reads
 * such a file back into the registry. Export walks the tree depth first with one Registry object,
 * writing each key's line, its values and a blank line before its subkeys. Import first joins
 * continued hex lines, then goes line by line: a key line opens or deletes a key, and the value
 * lines after it write into the key last opened. All of this runs inside one RegistryBatch that is
 * committed at the end. Each value type is decoded on import the same way it is encoded on export.
 */
#include "foundation/state/RegFile.h"

#include "foundation/text/TextFiles.h"
#include "platform/files/FileError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"

#include <QStringList>

namespace {

QString quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again; a"b becomes "a\"b".
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

QString hexList(const QByteArray &bytes)
{
    QStringList parts;
    parts.reserve(bytes.size());
    for (const char byte : bytes)
        parts.append(QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')));
    return parts.join(u',');
}

QByteArray utf16Bytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    // Expandable strings are exported with their terminating zero unit, so "ab" becomes
    // 61,00,62,00,00,00.
    bytes.append(2, '\0');
    return bytes;
}

QString fromUtf16Bytes(const QByteArray &bytes)
{
    QString text;
    // Reading stops at the first zero unit or when fewer than two bytes remain, so the terminator
    // and an odd last byte are both dropped.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

void exportTree(Registry &registry, const QString &path, QStringList &lines)
{
    if (!registry.openKeyReadOnly(u'\\' + path))
        return;
    lines.append(u'[' + RegFile::RootName + u'\\' + path + u']');
    for (const QString &name : registry.valueNames()) {
        const QString lead = name.isEmpty() ? QStringLiteral("@") : quoted(name);
        switch (registry.valueType(name)) {
        case RegistryValueType::String:
            lines.append(lead + u'=' + quoted(registry.readString(name)));
            break;
        case RegistryValueType::ExpandString:
            lines.append(lead + QStringLiteral("=hex(2):") + hexList(utf16Bytes(registry.readString(name))));
            break;
        case RegistryValueType::Dword:
            lines.append(lead +
                         QStringLiteral("=dword:%1").arg(quint32(registry.readInteger(name)), 8, 16, QLatin1Char('0')));
            break;
        case RegistryValueType::Binary:
            lines.append(lead + QStringLiteral("=hex:") + hexList(registry.readBinaryData(name)));
            break;
        case RegistryValueType::None:
            break;
        }
    }
    lines.append(QString());
    // Subkey names are copied before recursing, because each recursive call reopens registry on
    // another key.
    const QStringList children = registry.keyNames();
    for (const QString &child : children)
        exportTree(registry, path + u'\\' + child, lines);
}

// A quoted name or text from position i (at its opening quote); i ends after the closing quote.
bool readQuoted(const QString &line, qsizetype &i, QString &text)
{
    text.clear();
    // A backslash takes the next character literally, undoing quoted(); a line that ends before
    // the closing quote gives false.
    for (++i; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size()) {
            text.append(line.at(++i));
        } else if (c == u'"') {
            ++i;
            return true;
        } else {
            text.append(c);
        }
    }
    return false;
}

QByteArray readHex(const QString &list, bool &ok)
{
    QByteArray bytes;
    ok = true;
    // A part that does not parse, or that is above FF, ends the read with empty bytes; an empty
    // list gives empty bytes with ok true.
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        const uint byte = part.trimmed().toUInt(&ok, 16);
        if (!ok || byte > 0xFF)
            return {};
        bytes.append(char(byte));
    }
    return bytes;
}

} // namespace

void RegFile::exportKey(const QString &key, const QString &file)
{
    QStringList lines{Header, QString()};
    Registry registry;
    exportTree(registry, key, lines);
    TextFiles::writeWholeFile(file, TextFiles::encode(lines.join(TextFiles::LineEnd) + TextFiles::LineEnd));
}

void RegFile::importFile(const QString &file)
{
    QStringList lines = TextFiles::readLines(file);
    if (lines.isEmpty() || lines.first().trimmed() != Header)
        throw FileError(file, QStringLiteral("not a registry export file"));

    // Hex lists go on over lines that end with a backslash.
    QStringList joined;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i).trimmed();
        while (line.endsWith(u'\\') && line.contains(QLatin1String("hex")) && i + 1 < lines.size())
            line = line.chopped(1) + lines.at(++i).trimmed();
        joined.append(line);
    }

    RegistryBatch batch;
    Registry registry;
    bool inKey = false;
    const QString rootPrefix = RootName + u'\\';
    for (const QString &line : joined) {
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            QString path = line.mid(1, line.size() - 2);
            const bool remove = path.startsWith(u'-');
            if (remove)
                path.remove(0, 1);
            // This is reset on every key line, so values after a deleted key or after a key of
            // another root are skipped.
            inKey = false;
            if (!path.startsWith(rootPrefix, Qt::CaseInsensitive))
                continue; // other roots have no store here
            // HKEY_CURRENT_USER\Software\X becomes \Software\X, the path form that the Registry
            // object opens.
            path = u'\\' + path.mid(rootPrefix.size());
            if (remove)
                registry.deleteKey(path);
            else
                inKey = registry.openKey(path, true);
            continue;
        }
        if (!inKey)
            continue;
        QString name;
        qsizetype i = 0;
        // @ stands for the unnamed default value, which is written under the empty name.
        if (line.startsWith(u'@')) {
            i = 1;
        } else if (!line.startsWith(u'"') || !readQuoted(line, i, name)) {
            continue;
        }
        if (i >= line.size() || line.at(i) != u'=')
            continue;
        const QString data = line.mid(i + 1);
        bool ok = true;
        if (data == QLatin1String("-")) {
            registry.deleteValue(name);
        } else if (data.startsWith(u'"')) {
            qsizetype at = 0;
            QString text;
            if (readQuoted(data, at, text))
                registry.writeString(name, text);
        } else if (data.startsWith(QLatin1String("hex(2):"), Qt::CaseInsensitive)) {
            const QByteArray bytes = readHex(data.mid(7), ok);
            if (ok)
                registry.writeExpandString(name, fromUtf16Bytes(bytes));
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const quint32 value = data.mid(6).toUInt(&ok, 16);
            if (ok)
                registry.writeInteger(name, qint32(value));
        } else if (data.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
            const QByteArray bytes = readHex(data.mid(4), ok);
            if (ok)
                registry.writeBinaryData(name, bytes);
        }
    }
    // The batch is committed only after every line has been handled; an exception thrown on the
    // way never reaches commit().
    batch.commit();
}
