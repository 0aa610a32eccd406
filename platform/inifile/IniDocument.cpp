/*
 * Keeps a profile file as a list of lines, each with its raw bytes, its kind and, for sections and
 * entries, the decoded name and value. fromBytes splits the bytes into lines, remembering the
 * byte-order mark and the line-break style of the first line. toBytes writes each line's raw bytes
 * back, so untouched lines come out as read. Lookups compare names without regard to case and take
 * the first match. Edits replace or insert whole lines built by entryLine, whose raw form is UTF-8
 * and uses the @"..." form wherever plain text would not read back the same.
 */
#include "platform/inifile/IniDocument.h"

#include "platform/files/Utf8Text.h"
#include "platform/inifile/IniFileError.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Windows profile services return at most this many characters of a value.
constexpr int profileValueLimit = 2047;
// The start that marks a name or value written in the escaped form.
const QString escapedStart = QStringLiteral("@\"");
const QByteArray utf8Bom = "\xEF\xBB\xBF";

// Bytes 0x80..0x9F of Windows-1252; the rest of the code page matches Latin-1.
constexpr char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each line is decoded on its own: valid UTF-8 is taken as it is, and otherwise every byte is
// mapped as Windows-1252. A lone byte 0xE9 is not valid UTF-8 and becomes U+00E9, so a file that
// mixes both encodings still reads.
QString decodeLine(const QByteArray &raw)
{
    bool utf8 = false;
    QString text = Utf8Text::decode(raw, utf8);
    if (utf8)
        return text;
    text.clear();
    text.reserve(raw.size());
    for (char c : raw) {
        const auto byte = uchar(c);
        // Bytes 0x80 to 0x9F index the table at byte - 0x80, so 0x85 reads entry 5; every other
        // byte keeps its own code point.
        text.append(byte >= 0x80 && byte < 0xA0 ? QChar(cp1252High[byte - 0x80]) : QChar(byte));
    }
    return text;
}

bool sameName(const QString &a, const QString &b)
{
    // Used for every section and key lookup, so "Main" and "MAIN" name the same section.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool needsEscape(const QString &value)
{
    // Escaping is needed for a value too long for the limit, one that starts with the marker and
    // would read back as escaped, one with outer spaces that parseLine would trim, or one holding
    // control characters: " x" is written as @" x".
    if (value.size() > profileValueLimit || value.startsWith(escapedStart) || value.trimmed() != value)
        return true;
    for (QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

int hexDigit(QChar c)
{
    if (c >= '0' && c <= '9')
        return c.unicode() - '0';
    if (c >= 'a' && c <= 'f')
        return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

bool needsNameEscape(const QString &key)
{
    // A name is escaped when it is empty, padded, or holds "=", which would end it; also when it
    // starts with ";" or "[" and would read as a comment or a header, or when it starts with the
    // marker.
    return key.isEmpty() || key.trimmed() != key || key.contains('=') || key.startsWith(';') || key.startsWith('[') ||
           key.startsWith(escapedStart) ||
           std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// The escaped form: @"...", with backslash escapes; in names "=" is escaped too, as it would end the name.
QString escaped(const QString &text, bool name)
{
    QString out = escapedStart;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || (name && c == u'='))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace

QString IniDocument::encodeValue(const QString &value)
{
    return needsEscape(value) ? escaped(value, false) : value;
}

QString IniDocument::encodeName(const QString &key)
{
    return needsNameEscape(key) ? escaped(key, true) : key;
}

QString IniDocument::decodeValue(const QString &text)
{
    // Only text that starts with the marker and ends with a quote is decoded, and any malformed
    // escape returns the text unchanged. For example @"a\tb" reads as a, tab, b, while @"x without
    // a closing quote reads as written.
    if (text.size() < 3 || !text.startsWith(escapedStart) || !text.endsWith('"'))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype end = text.size() - 1;
    for (qsizetype i = escapedStart.size(); i < end; ++i) {
        const QChar c = text[i];
        if (c == '"')
            return text; // not our escaped form: read it as it stands
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash just before the closing quote leaves no character to escape.
        if (++i >= end)
            return text;
        switch (text[i].unicode()) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            // All four hex digits must come before the closing quote, so i + 4 has to stay below
            // end.
            if (i + 4 >= end)
                return text;
            int code = 0;
            for (int k = 1; k <= 4; ++k) {
                const int digit = hexDigit(text[i + k]);
                if (digit < 0)
                    return text;
                code = code * 16 + digit;
            }
            // Each escape gives one UTF-16 unit, so a character outside the BMP needs two escapes
            // in a row.
            out += QChar(char16_t(code));
            i += 4;
            break;
        }
        default:
            return text;
        }
    }
    return out;
}

IniDocument::Line IniDocument::parseLine(const QByteArray &raw)
{
    Line line;
    line.raw = raw;
    // The text is trimmed before the kind is chosen, so indented lines are classified the same as
    // others.
    const QString text = decodeLine(raw).trimmed();
    if (text.isEmpty()) {
        line.kind = Kind::Blank;
    } else if (text.startsWith(';')) {
        line.kind = Kind::Comment;
    } else if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        if (close < 0) {
            line.kind = Kind::Corrupt;
        } else {
            line.kind = Kind::Section;
            // Text after the first "]" is ignored: "[a] x" names section "a".
            line.name = text.mid(1, close - 1).trimmed();
        }
    } else if (const qsizetype equals = text.indexOf('='); equals >= 0) {
        line.kind = Kind::Entry;
        // The split is at the first "=", which is why encodeName escapes "=" in names; a value may
        // contain "=" freely.
        line.name = decodeValue(text.left(equals).trimmed());
        line.value = decodeValue(text.mid(equals + 1).trimmed());
    } else {
        // Corrupt lines keep their raw bytes, so they are written back unchanged.
        line.kind = Kind::Corrupt;
    }
    return line;
}

IniDocument::Line IniDocument::entryLine(const QString &key, const QString &value)
{
    Line line;
    line.kind = Kind::Entry;
    line.name = key;
    line.value = value;
    // The raw form is built afresh, so the original spacing and encoding of a replaced line are
    // not kept.
    line.raw = (encodeName(key) + '=' + encodeValue(value)).toUtf8();
    return line;
}

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    IniDocument document;
    QByteArray content = bytes;
    // The mark is removed before parsing and remembered, so toBytes puts it back.
    if (content.startsWith(utf8Bom)) {
        document.m_bom = true;
        content.remove(0, utf8Bom.size());
    }
    const qsizetype firstBreak = content.indexOf('\n');
    // The style of the first line break is used for every line written; a file with no break keeps
    // the member's initial value.
    if (firstBreak >= 0)
        document.m_newline = firstBreak > 0 && content[firstBreak - 1] == '\r' ? "\r\n" : "\n";
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        const qsizetype next = end < 0 ? content.size() : end + 1;
        if (end < 0)
            end = content.size();
        // The "\r" of a CRLF break is stripped: "a\r\nb" gives the lines "a" and "b" with the
        // style "\r\n".
        if (end > start && content[end - 1] == '\r')
            --end;
        document.m_lines.append(parseLine(content.mid(start, end - start)));
        start = next;
    }
    return document;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    if (m_bom)
        out += utf8Bom;
    for (const Line &line : m_lines) {
        // A break follows every line, including the last, so a file that ended without one gains
        // one.
        out += line.raw;
        out += m_newline;
    }
    return out;
}

int IniDocument::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        // With duplicate headers the first section wins, and findEntry and the writers only ever
        // search that one.
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, section))
            return i;
    }
    return -1;
}

int IniDocument::sectionEnd(int header) const
{
    int i = header + 1;
    // A section runs to the next header, and the comments, blank and corrupt lines before it
    // belong to the section.
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section)
        ++i;
    return i;
}

int IniDocument::findEntry(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Entry && sameName(m_lines[i].name, key))
            return i;
    }
    return -1;
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (const Line &line : m_lines) {
        if (line.kind != Kind::Section)
            continue;
        // Sections whose names differ only in case are listed once, under the first spelling.
        const bool seen =
            std::any_of(names.cbegin(), names.cend(), [&](const QString &name) { return sameName(name, line.name); });
        if (!seen)
            names.append(line.name);
    }
    return names;
}

bool IniDocument::sectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniDocument::valueExists(const QString &section, const QString &key) const
{
    return findEntry(section, key) >= 0;
}

QStringList IniDocument::keyNames(const QString &section) const
{
    QStringList keys;
    const int header = findSection(section);
    if (header < 0)
        return keys;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        // Unlike entries, this keeps duplicate keys and lists them in file order.
        if (m_lines[i].kind == Kind::Entry)
            keys.append(m_lines[i].name);
    }
    return keys;
}

QStringList IniDocument::sectionLines(const QString &section) const
{
    QStringList lines;
    const int header = findSection(section);
    if (header < 0)
        return lines;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        // Decoded name and value, not the raw line, so escaped text comes out plain.
        if (m_lines[i].kind == Kind::Entry)
            lines.append(m_lines[i].name + '=' + m_lines[i].value);
    }
    return lines;
}

QString IniDocument::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int entry = findEntry(section, key);
    return entry < 0 ? defaultValue : m_lines[entry].value;
}

void IniDocument::checkSection(const QString &section)
{
    // A name is refused if it would not read back as the same header: blank (parseLine trims it),
    // containing "]" (which ends the header early), or holding control characters.
    if (section.trimmed().isEmpty() || section.contains(']') ||
        std::any_of(section.cbegin(), section.cend(), [](QChar c) { return c.unicode() < 0x20; }))
        throw IniFileError(QStringLiteral("The section name \"%1\" cannot be kept in a profile file").arg(section));
}

QList<std::pair<QString, QString>> IniDocument::entries(const QString &section) const
{
    QList<std::pair<QString, QString>> result;
    const int header = findSection(section);
    if (header < 0)
        return result;
    const int end = sectionEnd(header);
    QSet<QString> seen;
    for (int i = header + 1; i < end; ++i) {
        const Line &line = m_lines[i];
        if (line.kind != Kind::Entry)
            continue;
        // The first entry of each folded name wins, as findEntry would return it.
        const QString folded = line.name.toCaseFolded();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        result.append({line.name, line.value});
    }
    return result;
}

void IniDocument::writeStrings(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    // An empty list changes nothing: no section is created and the name is not checked.
    if (values.isEmpty())
        return;
    checkSection(section);
    int header = findSection(section);
    if (header < 0) {
        Line line;
        line.kind = Kind::Section;
        line.name = section;
        line.raw = ('[' + section + ']').toUtf8();
        m_lines.append(line);
        // A new section is appended at the end of the file.
        header = int(m_lines.size()) - 1;
    }
    const int end = sectionEnd(header);
    // The first entry of each key, where writeString would change the value.
    QHash<QString, int> existing;
    // New keys go after the section's last entry, or right after the header when it has none.
    int insertAt = header + 1;
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[i].kind != Kind::Entry)
            continue;
        const QString folded = m_lines[i].name.toCaseFolded();
        if (!existing.contains(folded))
            existing.insert(folded, i);
        insertAt = i + 1;
    }
    // New keys go after the section's last entry in the order first written, each with its last value.
    QList<Line> added;
    QHash<QString, int> addedIndex;
    for (const auto &[key, value] : values) {
        const QString folded = key.toCaseFolded();
        if (const auto it = existing.constFind(folded); it != existing.cend()) {
            Line &line = m_lines[it.value()];
            // The line is rebuilt only when the value changes, so unchanged lines keep their
            // bytes.
            if (line.value != value)
                line = entryLine(line.name, value);
        } else if (const auto at = addedIndex.constFind(folded); at != addedIndex.cend()) {
            // A later duplicate in values keeps the first spelling and position: [("A","1"),
            // ("b","2"), ("a","3")] for new keys gives "A=3" then "b=2".
            added[at.value()] = entryLine(added[at.value()].name, value);
        } else {
            addedIndex.insert(folded, int(added.size()));
            added.append(entryLine(key, value));
        }
    }
    if (!added.isEmpty()) {
        QList<Line> lines;
        lines.reserve(m_lines.size() + added.size());
        // All new lines are spliced in with a single rebuild rather than one insert per key.
        lines.append(m_lines.mid(0, insertAt));
        lines.append(added);
        lines.append(m_lines.mid(insertAt));
        m_lines = std::move(lines);
    }
}

void IniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    checkSection(section);
    const int entry = findEntry(section, key);
    if (entry >= 0) {
        if (m_lines[entry].value != value)
            m_lines[entry] = entryLine(m_lines[entry].name, value);
        return;
    }
    int header = findSection(section);
    if (header < 0) {
        Line line;
        line.kind = Kind::Section;
        line.name = section;
        line.raw = ('[' + section + ']').toUtf8();
        m_lines.append(line);
        // The new section gets its first entry straight away, at the end of the file.
        m_lines.append(entryLine(key, value));
        return;
    }
    // After the section's last entry, so comments and blank lines that close the section stay below it.
    int insertAt = header + 1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Entry)
            insertAt = i + 1;
    }
    // With no entries yet, the key goes right after the header.
    m_lines.insert(insertAt, entryLine(key, value));
}

bool IniDocument::deleteKey(const QString &section, const QString &key)
{
    const int entry = findEntry(section, key);
    if (entry < 0)
        return false;
    // Only the first match is removed, so a later duplicate of the key then becomes the one that
    // is found.
    m_lines.removeAt(entry);
    return true;
}

bool IniDocument::eraseSection(const QString &section)
{
    const int header = findSection(section);
    if (header < 0)
        return false;
    // Removes the header and every line up to the next header, comments included; a later section
    // with the same name stays.
    m_lines.remove(header, sectionEnd(header) - header);
    return true;
}
