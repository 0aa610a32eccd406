#include "platform/ado/DeclareFetchText.h"

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Words that make a statement one DECLARE cannot hold: SELECT ... INTO makes a table, and a WITH whose
// queries change rows, or whose statement is no query, is refused as a cursor. A column or a function of such a
// name only costs the blocks: the result is then read whole, as psql reads it.
bool refusedInCursor(QStringView word)
{
    for (const char *refused : {"into", "insert", "update", "delete", "merge"}) {
        if (word.compare(QLatin1StringView(refused), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The end of the $tag$ that opens at pos, or -1 when none opens there.
qsizetype dollarTagEnd(const QString &sql, qsizetype pos)
{
    qsizetype end = pos + 1;
    if (end < sql.size() && !isWordStart(sql[end]) && sql[end] != u'$')
        return -1;
    while (end < sql.size() && sql[end] != u'$') {
        if (!isWordChar(sql[end]))
            return -1;
        ++end;
    }
    return end < sql.size() ? end + 1 : -1;
}

} // namespace

QString DeclareFetchText::forDriver(const QString &sql)
{
    // The driver looks at the first word after blanks and "(" only.
    qsizetype start = 0;
    while (start < sql.size() && (sql[start].isSpace() || sql[start] == u'('))
        ++start;
    qsizetype wordEnd = start;
    while (wordEnd < sql.size() && isWordChar(sql[wordEnd]))
        ++wordEnd;
    const QStringView first = QStringView(sql).sliced(start, wordEnd - start);
    if (first.compare(u"select", Qt::CaseInsensitive) != 0 && first.compare(u"with", Qt::CaseInsensitive) != 0)
        return sql;

    bool refused = false;
    bool endsInLineComment = false;
    const qsizetype n = sql.size();
    qsizetype i = start;
    while (i < n && !refused) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        endsInLineComment = false;
        if (c == u'-' && next == u'-') {
            const qsizetype lineEnd = sql.indexOf(u'\n', i);
            if (lineEnd < 0) {
                endsInLineComment = true;
                break;
            }
            i = lineEnd + 1;
        } else if (c == u'/' && next == u'*') {
            // PostgreSQL's block comments nest.
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/') {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
        } else if (c == u'\'' || c == u'"') {
            const bool escapes =
                c == u'\'' && i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e') && (i < 2 || !isWordChar(sql[i - 2]));
            ++i;
            while (i < n) {
                if (escapes && sql[i] == u'\\') {
                    i += 2;
                    continue;
                }
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'$' && (i == 0 || !isWordChar(sql[i - 1])) && dollarTagEnd(sql, i) > 0) {
            const qsizetype tagEnd = dollarTagEnd(sql, i);
            const QStringView tag = QStringView(sql).sliced(i, tagEnd - i);
            const qsizetype close = sql.indexOf(tag, tagEnd);
            i = close < 0 ? n : close + tag.size();
        } else if (isWordStart(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
            qsizetype end = i + 1;
            while (end < n && isWordChar(sql[end]))
                ++end;
            refused = refusedInCursor(QStringView(sql).sliced(i, end - i));
            i = end;
        } else {
            ++i;
        }
    }
    if (refused)
        return QStringLiteral("/**/") + sql;
    if (endsInLineComment)
        return sql + u'\n';
    return sql;
}
