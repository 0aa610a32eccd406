/*
 * Quotes and splits delimited text. On the write side, a value that holds a quote, a line break or
 * the separator is wrapped in quotes, with each inner quote doubled. On the read side, scanValue
 * walks one value while honouring quotes. nextRecord uses it to find where a record ends, so
 * breaks inside quotes do not end a record, and splitRecords and splitValues build string lists
 * from those pieces. nextRecordViews instead returns views into the text, and copies a value into
 * the caller's unquoted list only when it had doubled quotes or text after its closing quote. Both
 * record walkers treat CR LF as one break and return the start of the next record.
 */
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
    // The first character is checked before the full startsWith, so most characters cost one
    // comparison.
    const QChar first = separator.isEmpty() ? QChar() : separator.at(0);
    // A quote opens quoting only at the start of a value, so a"b is plain text.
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
                // A doubled quote stands for one quote: "a""b" gives a"b. A single quote closes
                // quoting, and text after it is kept, so "ab"c gives abc.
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
            // splitValues passes false, so a break inside a record that nextRecord already cut
            // stays part of the value.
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
    // Two extra characters cover the outer quotes; doubled inner quotes make the string grow past
    // this.
    text.reserve(value.size() + 2);
    appendQuoted(text, value, separator);
    return text;
}

// For example, ["a", "b,c"] with "," joins to a,"b,c".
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

// The walk goes value by value and steps over each separator, stopping at a break outside quotes
// or at the end. For example, "a,b\r\nc" from 0 stores "a,b" and returns 5.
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

// values is only ever grown, and count says how many entries are valid; entries past count keep
// their text from earlier calls.
qsizetype CsvQuoting::nextRecordValues(const QString &text, qsizetype start, const QString &separator,
                                       QStringList &values, qsizetype &count)
{
    std::vector<QStringView> views;
    QStringList unquoted;
    const qsizetype next = nextRecordViews(text, start, separator, views, unquoted);
    count = qsizetype(views.size());
    while (values.size() < count)
        values.append(QString());
    for (qsizetype i = 0; i < count; ++i)
        values[i] = views[std::size_t(i)].toString();
    return next;
}

qsizetype CsvQuoting::nextRecordViews(const QString &text, qsizetype start, const QString &separator,
                                      std::vector<QStringView> &values, QStringList &unquoted)
{
    const qsizetype n = text.size();
    const QChar *data = text.constData();
    const QChar first = separator.isEmpty() ? QChar() : separator.at(0);
    // A one-character separator needs only the first-character test.
    const auto separatorAt = [&](qsizetype at) {
        return !separator.isEmpty() && data[at] == first &&
               (separator.size() == 1 || QStringView(data + at, n - at).startsWith(separator));
    };
    const auto endsValue = [&](qsizetype at) { return at >= n || isBreak(data[at]) || separatorAt(at); };
    values.clear();
    qsizetype pos = start;
    // A blank line, or a start at the end, yields no values and returns just after the break.
    const bool blank = pos >= n || isBreak(data[pos]);
    while (!blank) {
        const qsizetype index = qsizetype(values.size());
        if (data[pos] != Quote) {
            // A quote inside an unquoted value is plain text: the value is the text up to its end.
            const qsizetype begin = pos;
            // With a one-character separator, a tight scan of UTF-16 code units replaces the
            // general endsValue test.
            if (separator.size() == 1) {
                const char16_t stop = first.unicode();
                for (char16_t c; pos < n && (c = data[pos].unicode()) != stop && c != u'\n' && c != u'\r';)
                    ++pos;
            } else {
                while (!endsValue(pos))
                    ++pos;
            }
            // An empty value without quotes is a null view, "" an empty one: files written by databases tell NULL
            // from an empty text this way.
            if (pos == begin)
                values.emplace_back();
            else
                values.emplace_back(data + begin, pos - begin);
        } else {
            const qsizetype close = text.indexOf(Quote, pos + 1);
            if (close < 0) {
                // An unclosed quote runs to the end of the text.
                values.emplace_back(data + pos + 1, n - pos - 1);
                pos = n;
            } else if ((close + 1 >= n || data[close + 1] != Quote) && endsValue(close + 1)) {
                values.emplace_back(data + pos + 1, close - pos - 1);
                pos = close + 1;
            } else {
                // Each unquoted slot is tied to a column index and reused across calls. The views
                // point into these strings, so they stay valid only while the caller keeps the
                // list and until a later call rewrites the slot.
                while (unquoted.size() <= index)
                    unquoted.append(QString());
                // Quoted runs with their doubled quotes made single, then any text after the closing quote.
                QString &value = unquoted[index];
                value.resize(0);
                // Walks from quote to quote. For "a""b"c, each part is appended with its quote: a"
                // and then b". The last quote is chopped, and the trailing c is added, giving
                // a"bc.
                for (qsizetype quote = close, from = pos + 1;; quote = text.indexOf(Quote, from)) {
                    if (quote < 0) {
                        value.append(data + from, n - from);
                        pos = n;
                        break;
                    }
                    value.append(data + from, quote - from + 1);
                    if (quote + 1 < n && data[quote + 1] == Quote) {
                        from = quote + 2;
                        continue;
                    }
                    value.chop(1);
                    for (pos = quote + 1; !endsValue(pos);)
                        ++pos;
                    value.append(data + quote + 1, pos - quote - 1);
                    break;
                }
                values.emplace_back(value);
            }
        }
        if (pos >= n || isBreak(data[pos]))
            break;
        pos += separator.size();
        // A separator at the end of the record leaves one more, empty value.
        if (pos >= n || isBreak(data[pos])) {
            values.emplace_back();
            break;
        }
    }
    // CR LF is taken as one break, so the next record does not start with an empty line.
    if (pos < n && data[pos] == u'\r' && pos + 1 < n && data[pos + 1] == u'\n')
        ++pos;
    return pos < n ? pos + 1 : n;
}

QStringList CsvQuoting::splitRecords(const QString &text, const QString &separator)
{
    // Empty text gives no records, and a final break adds no empty record: "a\nb\n" gives
    // ["a","b"].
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
    // An empty record still gives one empty value, because the first scan is always appended.
    qsizetype pos = 0;
    while (true) {
        QString value;
        pos = scanValue(record, pos, separator, false, &value);
        values.append(value);
        if (pos >= n)
            break;
        pos += separator.size();
        // A trailing separator adds an empty last value: "a," gives ["a",""].
        if (pos >= n) {
            values.append(QString());
            break;
        }
    }
    return values;
}
