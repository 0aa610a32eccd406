#include "transfer/csv/CsvQuoting.h"

namespace {

constexpr QChar Quote = u'"';

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Walks one value that starts at pos; returns the position just after it (at a separator, a line break outside
// quotes, or the end). With out set, the value's text without its quotes is stored there.
qsizetype scanValue(const QString &text, qsizetype pos, const QString &separator, bool stopAtBreak, QString *out)
{
    const qsizetype n = text.size();
    bool quoted = pos < n && text.at(pos) == Quote;
    if (quoted)
        ++pos;
    while (pos < n) {
        const QChar c = text.at(pos);
        if (quoted) {
            if (c == Quote) {
                if (pos + 1 < n && text.at(pos + 1) == Quote) {
                    if (out)
                        out->append(Quote);
                    pos += 2;
                    continue;
                }
                quoted = false;
                ++pos;
                continue;
            }
        } else {
            if (!separator.isEmpty() && QStringView(text).sliced(pos).startsWith(separator))
                return pos;
            if (stopAtBreak && isBreak(c))
                return pos;
        }
        if (out)
            out->append(c);
        ++pos;
    }
    return pos;
}

} // namespace

bool CsvQuoting::needsQuotes(const QString &value, const QString &separator)
{
    for (const QChar c : value) {
        if (c == Quote || isBreak(c))
            return true;
    }
    return !separator.isEmpty() && value.contains(separator);
}

QString CsvQuoting::quote(const QString &value, const QString &separator)
{
    if (!needsQuotes(value, separator))
        return value;
    QString text = value;
    text.replace(Quote, QStringLiteral("\"\""));
    return Quote + text + Quote;
}

QString CsvQuoting::join(const QStringList &values, const QString &separator)
{
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            line += separator;
        line += quote(values.at(i), separator);
    }
    return line;
}

qsizetype CsvQuoting::nextRecord(const QString &text, qsizetype start, const QString &separator, QString *record)
{
    const qsizetype n = text.size();
    qsizetype pos = start;
    while (pos < n) {
        pos = scanValue(text, pos, separator, true, nullptr);
        if (pos < n && !isBreak(text.at(pos))) {
            pos += separator.size();
            continue;
        }
        break;
    }
    if (record)
        *record = text.mid(start, pos - start);
    if (pos < n && text.at(pos) == u'\r' && pos + 1 < n && text.at(pos + 1) == u'\n')
        ++pos;
    return pos < n ? pos + 1 : n;
}

QStringList CsvQuoting::splitRecords(const QString &text, const QString &separator)
{
    QStringList records;
    QString record;
    for (qsizetype pos = 0; pos < text.size();) {
        pos = nextRecord(text, pos, separator, &record);
        records.append(record);
    }
    return records;
}

QStringList CsvQuoting::splitValues(const QString &record, const QString &separator)
{
    QStringList values;
    const qsizetype n = record.size();
    qsizetype pos = 0;
    while (true) {
        QString value;
        pos = scanValue(record, pos, separator, false, &value);
        values.append(value);
        if (pos >= n)
            break;
        pos += separator.size();
        if (pos >= n) {
            values.append(QString());
            break;
        }
    }
    return values;
}
