/*
 * Reads and writes small tag files as lists of lines, without an XML parser. Writers build the
 * declaration and root lines, add one "<tag>value</tag>" line per entry and save the list whole
 * through TextFiles; readers scan the raw text for the first "<tag>" and "</tag>". Before a value
 * is written, TagMark looks in it for the marks of the tags involved, and refuseMarks turns a hit
 * into std::invalid_argument, so a stored value cannot open or close an entry early.
 */
#include "transfer/export/TagFile.h"

#include "foundation/text/TextFiles.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace {

void saveLines(const QString &file, const QStringList &lines)
{
    TextFiles::writeWholeFile(file, TextFiles::encode(TextFiles::joinLines(lines)));
}

QString rootTagOf(const QStringList &lines)
{
    // The first line holding "<" is passed over as the declaration, and the second one names the
    // root: for lines "<?xml ...?>" and "<Report>" the result is "Report". A second such line with
    // no ">" after its "<" gives an empty name.
    int seen = 0;
    for (const QString &line : lines) {
        const qsizetype open = line.indexOf(u'<');
        if (open < 0 || ++seen < 2)
            continue;
        const qsizetype close = line.indexOf(u'>', open + 1);
        return close < 0 ? QString() : line.mid(open + 1, close - open - 1);
    }
    return QString();
}

QString entryLine(const QString &tag, const QString &value)
{
    return u'<' + tag + u'>' + value + QLatin1String("</") + tag + u'>';
}

void refuseMarks(const QString &value, const QStringList &tags)
{
    const QString mark = TagFile::TagMark(value, tags);
    if (!mark.isEmpty())
        throw std::invalid_argument(QStringLiteral("The text must not contain %1").arg(mark).toStdString());
}

} // namespace

QString TagFile::TagMark(const QString &text, const QStringList &tags)
{
    // The earliest position across all the tags' marks wins: for text "a</x><y>" with tags y and
    // x, "<y>" is found at 5 and then "</x>" at 1, so "</x>" is returned.
    qsizetype first = -1;
    QString found;
    for (const QString &tag : tags) {
        // An empty name, such as the root of a file that has none, adds no marks.
        if (tag.isEmpty())
            continue;
        for (const QString &mark : {u'<' + tag + u'>', QLatin1String("</") + tag + u'>'}) {
            const qsizetype at = text.indexOf(mark);
            if (at >= 0 && (first < 0 || at < first)) {
                first = at;
                found = mark;
            }
        }
    }
    return found;
}

void TagFile::WriteTagFile(const QString &file, const QString &rootTag,
                           const QList<std::pair<QString, QString>> &entries)
{
    QStringList tags{rootTag};
    for (const auto &entry : entries)
        tags.append(entry.first);
    // Every value is checked before anything is written, so a refused value leaves the file
    // untouched.
    for (const auto &entry : entries)
        refuseMarks(entry.second, tags);
    QStringList lines{Declaration};
    // Without a root tag the file holds only the declaration, and the entries are dropped.
    if (!rootTag.isEmpty()) {
        lines.append(u'<' + rootTag + u'>');
        // Entries go in reverse because InsertTag puts each new line directly after the root's
        // opening line: entries a, b are written as b, then a.
        for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
            lines.append(entryLine(entry->first, entry->second));
        lines.append(QLatin1String("</") + rootTag + u'>');
    }
    saveLines(file, lines);
}

void TagFile::CreateTagFile(const QString &file, const QString &rootTag)
{
    QStringList lines{Declaration};
    if (!rootTag.isEmpty()) {
        lines.append(u'<' + rootTag + u'>');
        lines.append(QLatin1String("</") + rootTag + u'>');
    }
    saveLines(file, lines);
}

bool TagFile::IsXMLFile(const QString &file)
{
    const QString first = TextFiles::ReadFirstLine(file);
    // Both words are matched case-sensitively, anywhere in the line.
    return first.contains(QLatin1String("xml")) && first.contains(QLatin1String("version"));
}

bool TagFile::HasTag(const QString &file, const QString &tag)
{
    return IsXMLFile(file) && TextFiles::ReadTextFile(file).contains(u'<' + tag + u'>');
}

QString TagFile::GetTagValue(const QString &file, const QString &tag)
{
    if (!IsXMLFile(file))
        return QString();
    // The lines are joined with TextFiles::LineEnd, so a value that spans lines comes back with
    // that separator between them.
    const QString text = TextFiles::readLines(file).join(QLatin1String(TextFiles::LineEnd));
    const QString open = u'<' + tag + u'>';
    const qsizetype start = text.indexOf(open);
    const qsizetype end = text.indexOf(QLatin1String("</") + tag + u'>');
    // The closing mark must start at or after the end of the opening mark: "<a></a>" gives an
    // empty value, and a "</a>" that comes before "<a>" gives an empty result as well.
    if (start < 0 || end < 0 || end < start + open.size())
        return QString();
    return text.mid(start + open.size(), end - start - open.size());
}

void TagFile::InsertTag(const QString &file, const QString &tag, const QString &value)
{
    QStringList lines = TextFiles::readLines(file);
    const QString root = rootTagOf(lines);
    refuseMarks(value, {root, tag});
    if (!root.isEmpty()) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // contains matches the root's name anywhere in a line, so the entry goes after the
            // first line that holds the name.
            if (lines.at(i).contains(root)) {
                lines.insert(i + 1, entryLine(tag, value));
                break;
            }
        }
    }
    // The file is saved in every case, through TextFiles' own encoding and line ends.
    saveLines(file, lines);
}

QString TagFile::GetRootTag(const QString &file)
{
    return rootTagOf(TextFiles::readLines(file));
}
