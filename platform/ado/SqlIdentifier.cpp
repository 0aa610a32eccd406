#include "platform/ado/SqlIdentifier.h"

#include <QSet>

namespace {

const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = {
        "ALL",          "ALTER",   "AND",          "ANY",          "AS",           "ASC",
        "BETWEEN",      "BY",      "CASE",         "CAST",         "CHECK",        "COLUMN",
        "CONSTRAINT",   "CREATE",  "CROSS",        "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
        "CURRENT_USER", "DEFAULT", "DELETE",       "DESC",         "DISTINCT",     "DROP",
        "ELSE",         "END",     "EXCEPT",       "EXISTS",       "FALSE",        "FETCH",
        "FOR",          "FOREIGN", "FROM",         "FULL",         "GRANT",        "GROUP",
        "HAVING",       "IN",      "INDEX",        "INNER",        "INSERT",       "INTERSECT",
        "INTO",         "IS",      "JOIN",         "KEY",          "LEFT",         "LIKE",
        "LIMIT",        "NATURAL", "NOT",          "NULL",         "OFFSET",       "ON",
        "OR",           "ORDER",   "OUTER",        "PRIMARY",      "REFERENCES",   "RIGHT",
        "ROW",          "SELECT",  "SESSION_USER", "SET",          "SOME",         "TABLE",
        "THEN",         "TO",      "TRUE",         "UNION",        "UNIQUE",       "UPDATE",
        "USER",         "USING",   "VALUES",       "VIEW",         "WHEN",         "WHERE",
        "WITH",
    };
    return words;
}

} // namespace

QList<SqlIdentifier::Part> SqlIdentifier::split(const QString &qualifiedName, const QString &quote)
{
    QList<Part> parts;
    const QChar q = quote.isEmpty() || quote == QLatin1String(" ") ? QChar() : quote[0];
    Part current;
    bool inQuotes = false;
    bool atPartStart = true;
    for (qsizetype i = 0; i < qualifiedName.size(); ++i) {
        const QChar c = qualifiedName[i];
        if (inQuotes) {
            if (c != q) {
                current.text += c;
            } else if (i + 1 < qualifiedName.size() && qualifiedName[i + 1] == q) {
                current.text += q;
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (!q.isNull() && c == q && atPartStart) {
            // Only a quote that opens a part quotes it: one inside a bare name is a letter of that name.
            inQuotes = true;
            current.quoted = true;
        } else if (c == QLatin1Char('.')) {
            parts.append(current);
            current = Part();
            atPartStart = true;
            continue;
        } else {
            current.text += c;
        }
        atPartStart = false;
    }
    parts.append(current);
    return parts;
}

bool SqlIdentifier::needsQuotes(const QString &part, Folding folding)
{
    if (part.isEmpty())
        return true;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char16_t c = part[i].unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (digit && i > 0)))
            return true;
        if (folding == Folding::Lower && c >= 'A' && c <= 'Z')
            return true;
        if (folding == Folding::Upper && c >= 'a' && c <= 'z')
            return true;
    }
    return reservedWords().contains(part.toUpper());
}

QString SqlIdentifier::quote(const QString &qualifiedName, const QString &quote, Folding folding)
{
    if (quote.trimmed().isEmpty())
        return qualifiedName;
    QStringList out;
    for (const Part &part : split(qualifiedName, quote)) {
        if (part.quoted || needsQuotes(part.text, folding)) {
            QString text = part.text;
            text.replace(quote, quote + quote);
            out.append(quote + text + quote);
        } else {
            out.append(part.text);
        }
    }
    return out.join(QLatin1Char('.'));
}

QString SqlIdentifier::quotePart(const QString &part, const QString &quote, Folding folding)
{
    if (quote.trimmed().isEmpty() || !needsQuotes(part, folding))
        return part;
    QString text = part;
    text.replace(quote, quote + quote);
    return quote + text + quote;
}
