#include "workbench/literals/CodeLiterals.h"
#include "foundation/text/TextFiles.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace {

struct Line
{
    QStringView text;
    QStringView lineBreak; // empty for a last line without one
};

// Lines as the classifier splits them: at CR, LF or CR LF; a final line break adds no empty line.
QList<Line> splitLines(QStringView text)
{
    QList<Line> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        const qsizetype breakStart = i;
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        lines.append({text.sliced(start, breakStart - start), text.sliced(breakStart, i + 1 - breakStart)});
        start = i + 1;
    }
    if (start < n)
        lines.append({text.sliced(start), {}});
    return lines;
}

QString escapeBreak(QStringView lineBreak, const char *cr, const char *lf)
{
    QString out;
    for (const QChar c : lineBreak)
        out += QString::fromLatin1(c == u'\r' ? cr : lf);
    return out;
}

// Backslash escapes of C and Java. ISO C reads "??" followed by one of =/'()!<>- as a trigraph, so in C a "?"
// that follows a "?" is written "\?" (Java has no trigraphs, nor that escape).
QString cEscaped(QStringView text, bool trigraphs)
{
    QString out;
    out.reserve(text.size() + 8);
    QChar previous;
    for (const QChar c : text) {
        const QChar before = std::exchange(previous, c);
        switch (c.unicode()) {
        case u'?':
            out += trigraphs && before == u'?' ? QStringLiteral("\\?") : QStringLiteral("?");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// Delphi takes at most 255 characters in one quoted string, so a long line is cut into several.
QString delphiQuoted(QStringView line)
{
    constexpr qsizetype longest = 255;
    QString out;
    qsizetype start = 0;
    do {
        qsizetype length = std::min(longest, line.size() - start);
        if (length > 1 && start + length < line.size() && line[start + length - 1].isHighSurrogate())
            --length;
        if (start > 0)
            out += u'+';
        out += u'\'' + CodeLiterals::ReplaceChar(u'\'', QStringLiteral("''"), line.sliced(start, length).toString()) +
               u'\'';
        start += length;
    } while (start < line.size());
    return out;
}

} // namespace

QString CodeLiterals::ReplaceChar(QChar c, const QString &replacement, const QString &text)
{
    QString result = text;
    result.replace(c, replacement);
    return result;
}

QString CodeLiterals::SQLToDelphi(const QString &text)
{
    const QList<Line> lines = splitLines(text);
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += delphiQuoted(lines[i].text);
        out += escapeBreak(lines[i].lineBreak, "#13", "#10");
        if (i + 1 < lines.size())
            out += u'+';
        out += TextFiles::LineEnd;
    }
    return out;
}

QString CodeLiterals::SQLToC(const QString &text)
{
    QString out;
    for (const Line &line : splitLines(text))
        out += u'"' + cEscaped(line.text, true) + escapeBreak(line.lineBreak, "\\r", "\\n") + QStringLiteral("\"\r\n");
    return out;
}

QString CodeLiterals::SQLToPHP(const QString &text)
{
    // In single quotes PHP knows two escapes only: \\ and \'.
    QString escaped = ReplaceChar(u'\\', QStringLiteral("\\\\"), text);
    escaped = ReplaceChar(u'\'', QStringLiteral("\\'"), escaped);
    return u'\'' + escaped + u'\'';
}

QString CodeLiterals::SQLToJava(const QString &text)
{
    return u'"' + cEscaped(text, false) + u'"';
}
