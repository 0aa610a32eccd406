/*
 * Parses the server's ISO text of dates and of timestamps with zone, and puts that text's values
 * into columns read through the driver. apply scans the captured results from next for one run
 * whose shape, row count and every value agree with the driver's columns, read the driver's way,
 * and only then swaps in the converted columns. convert checks a captured column piece by piece
 * against the driver's column while building its replacement: astronomical days for a date, and
 * for a timestamp the UTC instant with the server's text. utcText turns one offset timestamp into
 * UTC text.
 */
#include "platform/ado/PgServerText.h"

#include <QByteArrayView>

namespace {

// 86,400,000,000 microseconds.
constexpr qint64 kMicrosPerDay = 86400 * qint64(1000000);

// A value as the server writes it in the ISO date style: "y...-mm-dd[ hh:mm:ss[.fraction]±hh[:mm[:ss]]][ BC]".
struct ServerStamp
{
    qint64 year = 0; // as written, without the era
    unsigned month = 0, day = 0;
    bool beforeChrist = false;
    qint64 timeMicros = 0;
    qint64 offsetSeconds = 0;
};

// Reads from min to max digits, stopping at max so a field cannot run into the next; p moves even
// when too few are found.
bool digits(const char *&p, const char *end, int min, int max, qint64 &value)
{
    value = 0;
    int n = 0;
    while (p < end && n < max && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        ++n;
    }
    return n >= min;
}

bool expect(const char *&p, const char *end, char c)
{
    if (p == end || *p != c)
        return false;
    ++p;
    return true;
}

// The era suffix is cut off first, so the date and offset below never meet it; a date must then
// end right after its day.
bool parse(QByteArrayView text, bool withZone, ServerStamp &s)
{
    const char *p = text.data();
    const char *end = p + text.size();
    if (text.endsWith(" BC")) {
        s.beforeChrist = true;
        end -= 3;
    }
    qint64 month = 0, day = 0;
    if (!digits(p, end, 4, 9, s.year) || !expect(p, end, '-') || !digits(p, end, 2, 2, month) || !expect(p, end, '-') ||
        !digits(p, end, 2, 2, day) || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    s.month = unsigned(month);
    s.day = unsigned(day);
    if (!withZone)
        return p == end;
    qint64 hours = 0, minutes = 0, seconds = 0;
    if (!expect(p, end, ' ') || !digits(p, end, 2, 2, hours) || !expect(p, end, ':') ||
        !digits(p, end, 2, 2, minutes) || !expect(p, end, ':') || !digits(p, end, 2, 2, seconds) || hours > 23 ||
        minutes > 59 || seconds > 59)
        return false;
    qint64 fraction = 0;
    if (p < end && *p == '.') {
        ++p;
        const char *first = p;
        if (!digits(p, end, 1, 6, fraction))
            return false;
        // Pads the fraction to microseconds: ".5" reads 5 and becomes 500000.
        for (qint64 n = p - first; n < 6; ++n)
            fraction *= 10;
    }
    // For 02:30:00.5 this is 9000 seconds, or 9,000,500,000 microseconds.
    s.timeMicros = ((hours * 60 + minutes) * 60 + seconds) * 1000000 + fraction;
    if (p == end || (*p != '+' && *p != '-'))
        return false;
    const bool west = *p++ == '-';
    qint64 offsetHours = 0, offsetMinutes = 0, offsetSeconds = 0;
    if (!digits(p, end, 2, 2, offsetHours))
        return false;
    // The comma steps past the colon before reading the two digits after it; "+05:30" gives 19800
    // seconds, and "-03" gives -10800.
    if (p < end && *p == ':' && (++p, !digits(p, end, 2, 2, offsetMinutes)))
        return false;
    if (p < end && *p == ':' && (++p, !digits(p, end, 2, 2, offsetSeconds)))
        return false;
    s.offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 + offsetSeconds;
    if (west)
        s.offsetSeconds = -s.offsetSeconds;
    return p == end;
}

// Takes the year apart from the stamp, so a caller chooses between the year as written and the
// astronomical one.
qint64 days(qint64 year, const ServerStamp &s)
{
    return ColumnData::daysFromCivil(int(year), s.month, s.day);
}

// The year counted astronomically (1 BC is year 0), as the columns keep it.
qint64 astronomical(const ServerStamp &s)
{
    // 44 BC gives -43.
    return s.beforeChrist ? 1 - s.year : s.year;
}

QByteArrayView textOf(const PgCapturedColumn &column, size_t row)
{
    // Row 0 starts at offset 0 and every other row at the end of the one before: with ends 10, 10,
    // 23, row 2 spans 10 to 23.
    const uint32_t begin = row ? column.ends[row - 1] : 0;
    return QByteArrayView(column.text.constData() + begin, qsizetype(column.ends[row] - begin));
}

bool sameShape(const PgCapturedResult &result, const std::vector<ColumnData> &columns)
{
    // A result that captured nothing cannot be applied, and the names must match every column in
    // order.
    if (result.names.size() != columns.size() || result.columns.empty())
        return false;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (result.names[i] != columns[i].info().name.toUtf8())
            return false;
    }
    for (const PgCapturedColumn &c : result.columns) {
        const ColumnStorage wanted =
            c.type == PgResultCapture::kDateOid ? ColumnStorage::Date : ColumnStorage::DateTime;
        // A date oid must meet a Date column and a timestamptz a DateTime column; any other
        // pairing means a different result.
        if (columns[size_t(c.field)].info().storage != wanted)
            return false;
    }
    return true;
}

// The results of a declared cursor's fetches, one after another, capture the same fields.
bool sameFields(const PgCapturedResult &a, const PgCapturedResult &b)
{
    if (a.columns.size() != b.columns.size())
        return false;
    for (size_t c = 0; c < a.columns.size(); ++c) {
        if (a.columns[c].field != b.columns[c].field || a.columns[c].type != b.columns[c].type)
            return false;
    }
    return true;
}

// One captured column over a run of results, checked against the driver's column and turned into the server's.
// Returns false at the first row where the two do not agree.
bool convert(const ColumnData &read, const std::vector<const PgCapturedColumn *> &pieces, ColumnData &out)
{
    const bool withZone = read.info().storage == ColumnStorage::DateTime;
    // Counts rows across all pieces, so each fetch's rows continue after the last.
    qint64 row = 0;
    for (const PgCapturedColumn *piece : pieces) {
        for (size_t r = 0; r < piece->nulls.size(); ++r, ++row) {
            if (piece->nulls[r] != read.isNull(row))
                return false;
            if (piece->nulls[r]) {
                out.appendNull();
                continue;
            }
            const QByteArrayView text = textOf(*piece, r);
            if (read.isSpecial(row)) {
                // The driver's infinities are kept as the server writes them already.
                if (read.textAt(row) != QLatin1String(text))
                    return false;
                out.appendSpecial(read.integerAt(row), read.textAt(row));
                continue;
            }
            ServerStamp s;
            if (!parse(text, withZone, s))
                return false;
            if (!withZone) {
                // The driver reads the digits and drops the era.
                if (read.integerAt(row) != days(s.year, s))
                    return false;
                out.appendInteger(days(astronomical(s), s));
                continue;
            }
            // The driver gives the local time of the value, a BC year as a negative one.
            const qint64 local = days(astronomical(s), s) * kMicrosPerDay + s.timeMicros;
            if (read.integerAt(row) != local)
                return false;
            out.appendSpecial(local - s.offsetSeconds * 1000000, QString::fromLatin1(text));
        }
    }
    // The captured rows must be exactly as many as the driver read.
    return row == read.count();
}

} // namespace

QString PgServerText::utcText(QStringView serverText)
{
    const QByteArray text = serverText.toLatin1();
    ServerStamp s;
    // A BC value is refused, so the year as written is its astronomical year.
    if (!parse(text, true, s) || s.beforeChrist)
        return QString();
    const qint64 utc = days(s.year, s) * kMicrosPerDay + s.timeMicros - s.offsetSeconds * 1000000;
    qint64 day = utc / kMicrosPerDay;
    // Floors the division, so a negative instant lands on the day before with a non-negative time:
    // -1 gives day -1 and time 86,399,999,999.
    if (utc % kMicrosPerDay < 0)
        --day;
    int year = 0;
    unsigned month = 0, dayOfMonth = 0;
    ColumnData::civilFromDays(day, year, month, dayOfMonth);
    // A value whose UTC instant falls before year 1, such as "0001-01-01 00:30:00+01", has no
    // text.
    if (year < 1)
        return QString();
    return QString::asprintf("%04d-%02u-%02u ", year, month, dayOfMonth) +
           ColumnData::timeText(utc - day * kMicrosPerDay, 0);
}

bool PgServerText::apply(std::vector<ColumnData> &columns, const std::vector<PgCapturedResult> &captured, size_t &next)
{
    if (columns.empty() || next >= captured.size())
        return false;
    const qint64 rows = columns.front().count();
    // Without rows no run can be told apart, so nothing is applied.
    if (rows == 0)
        return false;
    std::vector<std::pair<size_t, ColumnData>> taken;
    size_t takenEnd = 0;
    for (size_t start = next; start < captured.size(); ++start) {
        if (!sameShape(captured[start], columns))
            continue;
        size_t end = start;
        qint64 total = 0;
        auto follows = [&](size_t k) {
            return sameShape(captured[k], columns) && sameFields(captured[k], captured[start]);
        };
        // Fetches of 100, 100 and 50 rows make 250 for 250 rows read; a trailing empty fetch joins
        // the run below.
        while (end < captured.size() && total < rows && follows(end))
            total += captured[end++].rows;
        // A declared cursor's last fetch finds no rows.
        while (end < captured.size() && captured[end].rows == 0 && follows(end))
            ++end;
        if (total != rows)
            continue;
        std::vector<std::pair<size_t, ColumnData>> converted;
        bool agree = true;
        for (size_t c = 0; c < captured[start].columns.size() && agree; ++c) {
            std::vector<const PgCapturedColumn *> pieces;
            for (size_t k = start; k < end; ++k)
                pieces.push_back(&captured[k].columns[c]);
            const size_t field = size_t(captured[start].columns[c].field);
            ColumnData out(columns[field].info());
            agree = convert(columns[field], pieces, out);
            converted.emplace_back(field, std::move(out));
        }
        // Nothing is written yet: the converted columns wait until the whole list has been
        // scanned.
        if (!agree)
            continue;
        // Two results that both fit (the same query run twice in one text, one of them passed over unread) leave
        // it uncertain which is this one.
        if (takenEnd > 0)
            return false;
        taken = std::move(converted);
        takenEnd = end;
        // Scanning goes on past this run only to find a second match.
        start = end - 1;
    }
    if (takenEnd == 0)
        return false;
    // Only the captured fields are replaced; the other columns keep the driver's values.
    for (auto &[field, out] : taken)
        columns[field] = std::move(out);
    // Results before this point are never matched again.
    next = takenEnd;
    return true;
}
