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
    const QChar *data = text.constData();
    const QChar first = separator.isEmpty() ? QChar() : separator.at(0);
    bool quoted = pos < n && data[pos] == Quote;
    if (quoted)
        ++pos;
    // Runs of plain characters are copied at once.
    qsizetype run = pos;
    auto copyRun = [&](qsizetype end) {
        if (out && end > run)
            out->append(data + run, end - run);
    };
    while (pos < n) {
        const QChar c = data[pos];
        if (quoted) {
            if (c == Quote) {
                copyRun(pos);
                if (pos + 1 < n && data[pos + 1] == Quote) {
                    if (out)
                        out->append(Quote);
                    pos += 2;
                } else {
                    quoted = false;
                    ++pos;
                }
                run = pos;
                continue;
            }
        } else {
            if (!separator.isEmpty() && c == first && QStringView(data + pos, n - pos).startsWith(separator)) {
                copyRun(pos);
                return pos;
            }
            if (stopAtBreak && isBreak(c)) {
                copyRun(pos);
                return pos;
            }
        }
        ++pos;
    }
    copyRun(pos);
    return pos;
}

} // namespace

bool CsvQuoting::needsQuotes(const QString &value, const QString &separator)
{
    // One pass: a one-character separator (the usual case) is looked for with the quotes and breaks.
    const QChar single = separator.size() == 1 ? separator.at(0) : QChar(Quote);
    for (const QChar c : value) {
        if (c == Quote || isBreak(c) || c == single)
            return true;
    }
    return separator.size() > 1 && value.contains(separator);
}

void CsvQuoting::appendQuoted(QString &out, const QString &value, const QString &separator)
{
    if (!needsQuotes(value, separator)) {
        out += value;
        return;
    }
    out += Quote;
    for (const QChar c : value) {
        if (c == Quote)
            out += Quote;
        out += c;
    }
    out += Quote;
}

QString CsvQuoting::quote(const QString &value, const QString &separator)
{
    if (!needsQuotes(value, separator))
        return value;
    QString text;
    text.reserve(value.size() + 2);
    appendQuoted(text, value, separator);
    return text;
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

qsizetype CsvQuoting::nextRecordValues(const QString &text, qsizetype start, const QString &separator,
                                       QStringList &values, qsizetype &count)
{
    const qsizetype n = text.size();
    qsizetype pos = start;
    count = 0;
    const bool blank = pos >= n || isBreak(text.at(pos));
    while (!blank) {
        if (count == values.size())
            values.append(QString());
        QString &value = values[count++];
        value.resize(0);
        pos = scanValue(text, pos, separator, true, &value);
        if (pos >= n || isBreak(text.at(pos)))
            break;
        pos += separator.size();
        // A separator at the end of the record leaves one more, empty value.
        if (pos >= n || isBreak(text.at(pos))) {
            if (count == values.size())
                values.append(QString());
            values[count++].resize(0);
            break;
        }
    }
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
