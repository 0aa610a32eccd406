/*
 * Reads a whole ODBC result set into one ColumnData per column. describe asks the driver for each
 * column's name and types, rewrites types for known driver quirks, and lets OdbcTypeMap choose the
 * storage. fetchAll then binds a buffer per column and fetches blocks with SQLFetch, several rows
 * at a time when the columns allow it. Each block goes through appendBlock; getData serves unbound
 * columns and values longer than their cell. Dates and times written as text or out of range go
 * through the parsers here and the appendDateText, appendMysqlDate and appendTimestamp helpers,
 * which may read a cell again as a double. Bound buffers go back to a per-thread pool once the
 * fetch loop ends or throws.
 */
#include "platform/ado/OdbcResultReader.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcTypeMap.h"
#include "platform/ado/PgServerText.h"
#include "platform/ado/SqliteResultReader.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Rows per block are this budget divided by one row's bytes, clamped to 16..kMaxRows.
constexpr size_t kBlockBytes = size_t(2) << 20; // bound buffers of one block, all columns together
constexpr SQLULEN kMaxRows = 1024;
// kMaxBoundChars caps the bound width of a column with a declared size. kLongBoundChars is the
// bound width for long columns, whose longer values are then read whole by getData.
constexpr qint64 kMaxBoundChars = 4000;
constexpr qint64 kLongBoundChars = 512;
constexpr size_t kChunkBytes = 64 * 1024;
// Later chunks grow fourfold up to kChunkBytes: 256, 1024, 4096, 16384, 65536.
constexpr size_t kFirstChunkBytes = 256; // even, for UTF-16
// Rows of room that a result with more than one block gets at once.
constexpr qint64 kLargeResultRows = 16384;

// For example, 01:02:03 gives (3600 + 120 + 3) * 1000000 = 3723000000.
qint64 microsOfTime(const SQL_TIME_STRUCT &t)
{
    return (qint64(t.hour) * 3600 + t.minute * 60 + t.second) * 1000000;
}

qint64 microsOfTimestamp(const SQL_TIMESTAMP_STRUCT &t)
{
    // The ODBC fraction is in nanoseconds, so dividing by 1000 gives microseconds.
    return ColumnData::daysFromCivil(t.year, t.month, t.day) * 86400 * qint64(1000000) +
           (qint64(t.hour) * 3600 + t.minute * 60 + t.second) * 1000000 + t.fraction / 1000;
}

// Bound width of a TIME read as text: sign, hours, minutes, seconds, nine fraction digits and the terminator.
constexpr size_t kTimeTextBytes = 32;

// At most maxDigits decimal digits from p on, as value; false when fewer than minDigits were there.
bool readDigits(const char *&p, const char *end, int minDigits, int maxDigits, qint64 &value)
{
    value = 0;
    int digits = 0;
    // Reading stops after maxDigits digits, so surplus digits remain and make the caller's next
    // separator test fail.
    while (p < end && *p >= '0' && *p <= '9' && digits < maxDigits) {
        value = value * 10 + (*p++ - '0');
        ++digits;
    }
    return digits >= minDigits;
}

// "[-]h...:mm:ss[.fraction]" as microseconds; false for any other text.
bool parseTimeText(const char *text, size_t length, qint64 &micros)
{
    const char *p = text;
    const char *end = text + length;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    qint64 hours = 0, minutes = 0, seconds = 0;
    // Hours may take up to nine digits because durations pass 24 hours. Minutes and seconds need
    // exactly two digits each, and each at most 59.
    if (!readDigits(p, end, 1, 9, hours) || p == end || *p++ != ':' || !readDigits(p, end, 2, 2, minutes) || p == end ||
        *p++ != ':' || !readDigits(p, end, 2, 2, seconds) || minutes > 59 || seconds > 59)
        return false;
    qint64 fraction = 0;
    if (p < end && *p == '.') {
        ++p;
        int digits = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            // Digits past the sixth are consumed but dropped, so nanoseconds are truncated to
            // microseconds.
            if (digits++ < 6)
                fraction = fraction * 10 + (*p - '0');
            ++p;
        }
        // A short fraction is padded, so ".5" becomes 500000.
        for (; digits < 6; ++digits)
            fraction *= 10;
    }
    if (p != end)
        return false;
    // For example, "-838:59:59.5" gives -(3020399 * 1000000 + 500000) = -3020399500000.
    micros = ((hours * 60 + minutes) * 60 + seconds) * 1000000 + fraction;
    if (negative)
        micros = -micros;
    return true;
}

void appendTimeText(ColumnData &data, const char *text, size_t length)
{
    qint64 micros = 0;
    if (!parseTimeText(text, length, micros))
        throw EADOError(QStringLiteral("The value \"%1\" of the column %2 is not a time")
                            .arg(QString::fromUtf8(text, qsizetype(length)), data.info().name));
    data.appendInteger(micros);
}

// What the bound buffers of MySQL dates hold before a fetch, so that a null the driver did not write shows.
constexpr unsigned char kUnwritten = 0xFF;
// Bound width of a date read as text.
constexpr size_t kDateTextBytes = 48;
constexpr qint64 kMicrosPerDay = 86400 * qint64(1000000);

struct DateText
{
    qint64 year = 0;
    unsigned month = 0, day = 0;
    bool hasTime = false;
    qint64 timeMicros = 0;
};

// "y...-mm-dd[ hh:mm:ss[.fraction]]" as the drivers write dates; false for any other text.
bool parseDateText(const char *text, size_t length, DateText &date)
{
    const char *p = text;
    const char *end = text + length;
    qint64 month = 0, day = 0;
    // Only month ≤ 12 and day ≤ 31 are checked here, so month 2 with day 30, or month 0 with day
    // 0, parses. appendDateText then judges the day against the month's length.
    if (!readDigits(p, end, 1, 9, date.year) || p == end || *p++ != '-' || !readDigits(p, end, 2, 2, month) ||
        p == end || *p++ != '-' || !readDigits(p, end, 2, 2, day) || month > 12 || day > 31)
        return false;
    date.month = unsigned(month);
    date.day = unsigned(day);
    if (p == end)
        return true;
    // The time must follow one space and lie within one day, so a negative time or 24:00:00 and
    // later is refused.
    if (*p++ != ' ' || !parseTimeText(p, size_t(end - p), date.timeMicros) || date.timeMicros < 0 ||
        date.timeMicros >= kMicrosPerDay)
        return false;
    date.hasTime = true;
    return true;
}

bool isLeapYear(qint64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned daysInMonth(qint64 year, unsigned month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Every caller here passes a month in 1..12, because the month indexes the table.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

} // namespace

// One column's binding. width and terminator set the byte size of each cell; bound false means
// getData reads the column after each fetch. wantedWidth gathers the width that an overflowing
// value asked for, so the column can be bound wider before the next block.
struct OdbcResultReader::Binding
{
    SQLUSMALLINT column = 0;
    SQLSMALLINT cType = SQL_C_CHAR;
    size_t width = 0;      // bytes per cell
    size_t terminator = 0; // bytes the driver adds after text
    bool bound = false;
    bool variable = false;
    size_t wantedWidth = 0;
    PodBuffer<char> buffer;
    PodBuffer<SQLLEN> indicators;
};

namespace {

// Bound buffers of the fetches on this thread, kept for the next fetch: their pages are then in place already,
// where buffers made anew for every result would be faulted in again each time.
struct SpareBuffers
{
    static constexpr size_t kMaxBytes = size_t(8) << 20;

    std::vector<PodBuffer<char>> buffers;
    std::vector<PodBuffer<SQLLEN>> indicators;

    size_t bytes() const
    {
        size_t total = 0;
        for (const PodBuffer<char> &buffer : buffers)
            total += buffer.capacityBytes();
        for (const PodBuffer<SQLLEN> &buffer : indicators)
            total += buffer.capacityBytes();
        return total;
    }

    // Takes a bound column's buffers while the kept ones stay under kMaxBytes; the buffers are left empty.
    void keep(PodBuffer<char> &buffer, PodBuffer<SQLLEN> &ind)
    {
        // When the pool would pass kMaxBytes, the buffers stay in the Binding and are freed with
        // it.
        if (bytes() + buffer.capacityBytes() + ind.capacityBytes() > kMaxBytes)
            return;
        if (buffer.capacityBytes())
            buffers.push_back(std::move(buffer));
        if (ind.capacityBytes())
            indicators.push_back(std::move(ind));
    }
};

SpareBuffers &spareBuffers()
{
    // Being thread_local, the pool is never shared by readers on different threads.
    static thread_local SpareBuffers spare;
    return spare;
}

} // namespace

OdbcResultReader::OdbcResultReader(SQLHSTMT statement, const OdbcDriverCaps &caps)
    : m_statement(statement)
    , m_caps(caps)
{
    // Computed once and used only by appendTimestamp, which is called only when infiniteDates is
    // set. It recognises the midnight of today that the driver substitutes for late timestamps.
    if (m_caps.infiniteDates) {
        const QDate today = QDate::currentDate();
        m_today = ColumnData::daysFromCivil(today.year(), unsigned(today.month()), unsigned(today.day()));
    }
}

std::vector<ColumnData> OdbcResultReader::describe()
{
    SQLSMALLINT count = 0;
    Odbc::check(SQLNumResultCols(m_statement, &count), SQL_HANDLE_STMT, m_statement);
    std::vector<ColumnData> columns;
    columns.reserve(size_t(count));
    for (SQLUSMALLINT c = 1; c <= count; ++c) {
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        ColumnInfo info;
        if (m_caps.narrowNames) {
            SQLCHAR name[1024] = {};
            Odbc::check(SQLDescribeCol(m_statement, c, name, SQLSMALLINT(sizeof name), &nameLength, &type, &size,
                                       &decimals, &nullable),
                        SQL_HANDLE_STMT, m_statement);
            // Narrow names are read as UTF-8, bounded to leave room for the terminator.
            info.name = QString::fromUtf8(reinterpret_cast<const char *>(name),
                                          qstrnlen(reinterpret_cast<const char *>(name), sizeof name - 1));
        } else {
            SQLWCHAR name[512] = {};
            Odbc::check(SQLDescribeColW(m_statement, c, name, SQLSMALLINT(std::size(name)), &nameLength, &type, &size,
                                        &decimals, &nullable),
                        SQL_HANDLE_STMT, m_statement);
            info.name = Odbc::fromWideBuffer(name, std::size(name), nameLength);
        }
        info.sqlType = type;
        info.sqliteValues = m_caps.sqlite != nullptr;
        info.size = qint64(size);
        info.decimals = decimals;
        info.nullable = nullable != SQL_NO_NULLS;
        SQLWCHAR typeName[256];
        SQLSMALLINT typeNameBytes = 0;
        // SQLColAttributeW takes and returns byte lengths, so the result is divided by the size of
        // SQLWCHAR and clamped to the buffer. When the call fails, typeName stays empty.
        if (SQL_SUCCEEDED(SQLColAttributeW(m_statement, c, SQL_DESC_TYPE_NAME, typeName, SQLSMALLINT(sizeof typeName),
                                           &typeNameBytes, nullptr)))
            info.typeName = Odbc::fromWide(
                typeName, qBound<qsizetype>(0, typeNameBytes / qsizetype(sizeof(SQLWCHAR)), std::size(typeName) - 1));
        if (type == SQL_BIT && info.typeName.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0) {
            // The PostgreSQL driver reports bit strings so: read as a Boolean, bit(5) '10101' would be True.
            info.sqlType = SQL_VARCHAR;
            info.size = 0;
        }
        if (type == SQL_FLOAT && info.typeName.compare(QLatin1String("money"), Qt::CaseInsensitive) == 0) {
            // PostgreSQL's money passes the 15 or so digits a double keeps: read as the text the server writes.
            info.sqlType = SQL_VARCHAR;
            info.size = 32;
        }
        // Runs after the rewrites above, so that they steer the storage it chooses, and before the
        // overrides below, which replace part of its choice.
        OdbcTypeMap::describe(info);
        if (type == SQL_BINARY && info.size > 0 && info.size <= 255 &&
            (info.typeName.compare(QLatin1String("bit"), Qt::CaseInsensitive) == 0 ||
             info.typeName.compare(QLatin1String("binary"), Qt::CaseInsensitive) == 0)) {
            // MySQL's BIT(n) and BINARY(n) are short values of a fixed size, shown as their bytes, not as a BLOB.
            info.fieldType = TFieldType::ftBytes;
            info.isLong = false;
        }
        if (m_caps.declaredDigits) {
            const bool temporal = info.storage == ColumnStorage::Time || info.storage == ColumnStorage::DateTime;
            // A scale past six is the server's mark of an expression of no fixed scale, written as it comes.
            if (temporal && info.decimals >= 1 && info.decimals <= 6)
                info.fractionDigits = info.decimals;
            if (info.storage == ColumnStorage::Integer &&
                info.typeName.compare(QLatin1String("year"), Qt::CaseInsensitive) == 0)
                info.integerDigits = 4;
        }
        if (type == SQL_BIGINT) {
            // An unsigned BIGINT passes the signed range: it is kept as exact text, as a decimal is.
            SQLLEN isUnsigned = SQL_FALSE;
            if (SQL_SUCCEEDED(SQLColAttributeW(m_statement, c, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned)) &&
                isUnsigned == SQL_TRUE)
                OdbcTypeMap::describeUnsignedBigint(info);
        }
        columns.emplace_back(std::move(info));
    }
    return columns;
}

void OdbcResultReader::fetchAll(std::vector<ColumnData> &columns)
{
    const size_t n = columns.size();
    if (n == 0)
        return;
    // When the SQLite handle can read the same statement text and succeeds, the ODBC cursor is
    // never touched. When readAll returns false, the ODBC path runs as usual.
    if (m_caps.sqlite && !m_text.isEmpty() && SqliteResultReader::readAll(m_caps.sqlite, m_text, columns))
        return;
    // A declared cursor's fetches run in this call: the results they create are the rest of this one's.
    std::optional<PgResultCapture::Window> window;
    // The window stays open through the whole fetch loop and is closed at the reset before
    // PgServerText::apply reads what it caught. If an exception is thrown, the optional closes it
    // during unwinding.
    if (m_caps.pg && m_serverResults)
        window.emplace(m_caps.pg, *m_serverResults);
    std::vector<Binding> bindings(n);
    bool anyVariable = false;
    bool anyMayNotFit = false;
    size_t rowBytes = 0;
    for (size_t i = 0; i < n; ++i) {
        const ColumnInfo &info = columns[i].info();
        Binding &b = bindings[i];
        b.column = SQLUSMALLINT(i + 1);
        // For example, declared size 3 gives 8, 100000 gives 4000, and any long column gives 512.
        const qint64 chars = info.isLong ? kLongBoundChars : std::clamp<qint64>(info.size, 8, kMaxBoundChars);
        switch (info.storage) {
        case ColumnStorage::Integer:
            b.cType = info.fieldType == TFieldType::ftBoolean ? SQL_C_BIT : SQL_C_SBIGINT;
            b.width = info.fieldType == TFieldType::ftBoolean ? 1 : sizeof(qint64);
            break;
        case ColumnStorage::Float:
            b.cType = SQL_C_DOUBLE;
            b.width = sizeof(double);
            break;
        case ColumnStorage::Date:
            if (m_caps.infiniteDates) {
                b.cType = SQL_C_CHAR;
                b.terminator = 1;
                b.width = kDateTextBytes;
                break;
            }
            b.cType = SQL_C_TYPE_DATE;
            b.width = sizeof(SQL_DATE_STRUCT);
            break;
        case ColumnStorage::Time:
            if (m_caps.timeAsText) {
                b.cType = SQL_C_CHAR;
                b.terminator = 1;
                b.width = kTimeTextBytes;
                break;
            }
            b.cType = SQL_C_TYPE_TIME;
            b.width = sizeof(SQL_TIME_STRUCT);
            break;
        case ColumnStorage::DateTime:
            b.cType = SQL_C_TYPE_TIMESTAMP;
            b.width = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        case ColumnStorage::Text:
            b.variable = true;
            if (info.fieldType == TFieldType::ftBCD) {
                // Digits, sign and point are ASCII in every driver.
                b.cType = SQL_C_CHAR;
                b.terminator = 1;
                // For example, 10 declared digits give max(13, 40) + 1 = 41 bytes, and 60 digits
                // give 63 + 1 = 64.
                b.width = size_t(std::max<qint64>(info.size + 3, 40)) + 1;
            } else if (m_caps.utf8Char) {
                b.cType = SQL_C_CHAR;
                b.terminator = 1;
                // Up to four UTF-8 bytes per character plus the terminator, so 4000 characters
                // give 16001 bytes.
                b.width = size_t(chars * 4) + 1;
            } else {
                b.cType = SQL_C_WCHAR;
                b.terminator = 2;
                // Two UTF-16 units per character, for surrogate pairs, plus one terminator unit,
                // all at two bytes each. For example, 512 characters give 2050 bytes.
                b.width = size_t(chars * 2 + 1) * 2;
            }
            break;
        case ColumnStorage::Binary:
            b.variable = true;
            b.cType = SQL_C_BINARY;
            b.width = size_t(info.isLong ? kLongBoundChars * 2 : std::clamp<qint64>(info.size, 16, kMaxBoundChars));
            break;
        }
        anyVariable = anyVariable || b.variable;
        // A variable column may overflow its cell when it is long, has no declared size, or is
        // declared past the cap. Decimals are left out because their width covers the declared
        // digits.
        anyMayNotFit = anyMayNotFit || (b.variable && info.fieldType != TFieldType::ftBCD &&
                                        (info.isLong || info.size <= 0 || info.size > kMaxBoundChars));
        // Each row also takes one SQLLEN indicator per column.
        rowBytes += b.width + sizeof(SQLLEN);
    }

    const SQLUINTEGER gd = m_caps.getDataExtensions;
    const bool readsWithinBlock = (gd & SQL_GD_BLOCK) && (gd & SQL_GD_BOUND) && m_caps.readsWithinBlock;
    // Several rows are fetched per call when nothing is variable, when the driver can call
    // SQLGetData inside a block on bound columns, or when the readsWithinBlock quirk is off and no
    // value should overflow. Otherwise one row is fetched per call.
    const bool block = !anyVariable || readsWithinBlock || (!m_caps.readsWithinBlock && !anyMayNotFit);
    // For example, one BIGINT column gives 16 bytes a row, and 2 MiB / 16 is clamped to 1024 rows.
    // A 16001-byte text cell plus its indicator gives 130 rows.
    const SQLULEN rows = block ? std::clamp<SQLULEN>(kBlockBytes / rowBytes, 16, kMaxRows) : 1;
    m_rowsetSize = rows;
    bool allBoundSoFar = true;
    for (size_t i = 0; i < n; ++i) {
        Binding &b = bindings[i];
        // One row at a time, a bound value that did not fit is read again whole if the driver allows it.
        b.bound = block || (gd & SQL_GD_BOUND) || (!b.variable && (allBoundSoFar || (gd & SQL_GD_ANY_COLUMN)));
        allBoundSoFar = allBoundSoFar && b.bound;
    }

    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> status(rows);
    auto setAttr = [this](SQLINTEGER attribute, SQLPOINTER value) {
        Odbc::check(SQLSetStmtAttr(m_statement, attribute, value, 0), SQL_HANDLE_STMT, m_statement);
    };
    // Column-wise binding puts each column's rows cells back to back, which is why appendBlock
    // finds row r at buf + r * width.
    setAttr(SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN));
    setAttr(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows));
    // These attributes point at locals, and restore clears them before the locals go out of scope.
    setAttr(SQL_ATTR_ROWS_FETCHED_PTR, &fetched);
    setAttr(SQL_ATTR_ROW_STATUS_PTR, status.data());

    SpareBuffers &spare = spareBuffers();
    // Takes buffers from the pool when it has any, then sizes them to rows cells. It is called
    // again to rebind a column wider between fetches.
    auto bindColumn = [&](size_t i) {
        Binding &b = bindings[i];
        if (b.buffer.capacityBytes() == 0 && !spare.buffers.empty()) {
            b.buffer = std::move(spare.buffers.back());
            spare.buffers.pop_back();
        }
        if (b.indicators.capacityBytes() == 0 && !spare.indicators.empty()) {
            b.indicators = std::move(spare.indicators.back());
            spare.indicators.pop_back();
        }
        b.buffer.clear();
        b.indicators.clear();
        b.buffer.extend(b.width * rows);
        b.indicators.extend(rows);
        Odbc::check(SQLBindCol(m_statement, SQLUSMALLINT(i + 1), b.cType, b.buffer.data(), SQLLEN(b.width),
                               b.indicators.data()),
                    SQL_HANDLE_STMT, m_statement);
    };
    for (size_t i = 0; i < n; ++i) {
        if (bindings[i].bound)
            bindColumn(i);
    }

    auto restore = [&] {
        // Unbinding comes first, so the driver no longer points at buffers handed to the pool.
        SQLFreeStmt(m_statement, SQL_UNBIND);
        for (Binding &b : bindings)
            spare.keep(b.buffer, b.indicators);
        SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    };
    // Room for the first block at the sizes the driver declares; once a second block shows a large result, room for
    // many blocks at the width its rows really take, mapped before the buffers fill (see PodBuffer::reserve).
    for (size_t i = 0; i < n; ++i) {
        const ColumnInfo &info = columns[i].info();
        const size_t declared =
            size_t(info.isLong ? kLongBoundChars : std::clamp<qint64>(info.size, 8, kMaxBoundChars));
        // Room for the first block is taken at the declared widths, before any real width is
        // known.
        columns[i].reserve(columns[i].count() + qint64(rows), declared * rows);
    }
    int blocks = 0;
    try {
        for (;;) {
            if (m_caps.zeroDates) {
                for (size_t i = 0; i < n; ++i) {
                    const ColumnStorage storage = columns[i].info().storage;
                    if (bindings[i].bound && (storage == ColumnStorage::Date || storage == ColumnStorage::DateTime))
                        std::memset(bindings[i].buffer.data(), kUnwritten, bindings[i].width * rows);
                }
            }
            const SQLRETURN rc = SQLFetch(m_statement);
            if (rc == SQL_NO_DATA)
                break;
            Odbc::check(rc, SQL_HANDLE_STMT, m_statement);
            // On a second full block, room grows to max(8 × count, 16384) rows at the bytes per
            // row seen so far. For example, after a first block of 1024 rows this gives 16384.
            if (++blocks == 2 && fetched == rows) {
                for (ColumnData &column : columns) {
                    const qint64 count = std::max(column.count(), qint64(1));
                    const qint64 room = std::max(count * 8, kLargeResultRows);
                    column.reserve(room, column.arenaBytes() / size_t(count) * size_t(room));
                }
            }
            for (SQLULEN r = 0; r < fetched; ++r) {
                // Each row status is checked before any column of the block is appended, so a
                // failed row stops the read.
                if (status[r] == SQL_ROW_ERROR)
                    Odbc::raise(SQL_HANDLE_STMT, m_statement, {}, QStringLiteral("A row could not be read"));
            }
            for (size_t i = 0; i < n; ++i) {
                Binding &b = bindings[i];
                const qint64 first = columns[i].count();
                if (b.bound)
                    appendBlock(b, columns[i], fetched);
                else
                    getData(SQLUSMALLINT(i + 1), columns[i], b.cType);
                if (m_caps.upperCaseGuids && columns[i].info().sqlType == SQL_GUID)
                    columns[i].lowerAsciiFrom(first);
            }
            // Columns that keep overflowing their buffer get a larger one for the next blocks.
            for (size_t i = 0; i < n; ++i) {
                Binding &b = bindings[i];
                // wantedWidth is set by appendBlock when a value did not fit its cell.
                if (b.bound && b.wantedWidth > b.width) {
                    b.width = b.wantedWidth;
                    bindColumn(i);
                }
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    window.reset();
    // When apply does not find the server's text and a BC leap day was stored, that stored value
    // may be wrong, so the read fails.
    if (m_serverResults && !PgServerText::apply(columns, *m_serverResults, *m_nextServerResult) &&
        !m_eraLeapDayColumn.isEmpty())
        throw EADOError(
            QStringLiteral("A value of the column %1 lies outside the dates the driver reads").arg(m_eraLeapDayColumn));
}

void OdbcResultReader::appendBlock(Binding &b, ColumnData &data, SQLULEN rows)
{
    const SQLLEN *ind = b.indicators.data();
    const char *buf = b.buffer.data();
    if (data.info().storage == ColumnStorage::Time && b.cType == SQL_C_CHAR) {
        for (SQLULEN r = 0; r < rows; ++r) {
            if (ind[r] == SQL_NULL_DATA)
                data.appendNull();
            else
                appendTimeText(data, buf + r * b.width, std::min(size_t(ind[r]), b.width - b.terminator));
        }
        return;
    }
    const ColumnStorage storage = data.info().storage;
    if ((storage == ColumnStorage::Date || storage == ColumnStorage::DateTime) && b.cType == SQL_C_CHAR) {
        for (SQLULEN r = 0; r < rows; ++r) {
            if (ind[r] == SQL_NULL_DATA)
                data.appendNull();
            else
                appendDateText(data, b.column, r, buf + r * b.width, std::min(size_t(ind[r]), b.width - b.terminator));
        }
        return;
    }
    const qint64 first = data.count();
    // Fixed-width values go in as one block; a null's value is stored as 0.
    auto fill = [&](auto *out, auto &&value) {
        for (SQLULEN r = 0; r < rows; ++r) {
            if (ind[r] == SQL_NULL_DATA) {
                out[r] = 0;
                data.markNull(first + qint64(r));
            } else {
                out[r] = value(r);
            }
        }
    };
    auto integers = [&](auto &&value) { fill(data.appendIntegerRows(rows), value); };
    switch (b.cType) {
    case SQL_C_SBIGINT: {
        const qint64 *values = reinterpret_cast<const qint64 *>(buf);
        integers([values](SQLULEN r) { return values[r]; });
        return;
    }
    case SQL_C_BIT:
        integers([buf](SQLULEN r) { return qint64(buf[r] ? 1 : 0); });
        return;
    case SQL_C_DOUBLE: {
        const double *values = reinterpret_cast<const double *>(buf);
        fill(data.appendFloatRows(rows), [values](SQLULEN r) { return values[r]; });
        return;
    }
    case SQL_C_TYPE_DATE: {
        const SQL_DATE_STRUCT *values = reinterpret_cast<const SQL_DATE_STRUCT *>(buf);
        if (m_caps.zeroDates) {
            for (SQLULEN r = 0; r < rows; ++r)
                appendMysqlDate(data, ind[r], values[r].year, values[r].month, values[r].day, nullptr);
            return;
        }
        integers(
            [values](SQLULEN r) { return ColumnData::daysFromCivil(values[r].year, values[r].month, values[r].day); });
        return;
    }
    case SQL_C_TYPE_TIME: {
        const SQL_TIME_STRUCT *values = reinterpret_cast<const SQL_TIME_STRUCT *>(buf);
        integers([values](SQLULEN r) { return microsOfTime(values[r]); });
        return;
    }
    case SQL_C_TYPE_TIMESTAMP: {
        const SQL_TIMESTAMP_STRUCT *values = reinterpret_cast<const SQL_TIMESTAMP_STRUCT *>(buf);
        if (!m_caps.zeroDates && !m_caps.infiniteDates) {
            integers([values](SQLULEN r) { return microsOfTimestamp(values[r]); });
            return;
        }
        for (SQLULEN r = 0; r < rows; ++r) {
            if (m_caps.zeroDates)
                appendMysqlDate(data, ind[r], values[r].year, values[r].month, values[r].day, &values[r]);
            else if (ind[r] == SQL_NULL_DATA)
                data.appendNull();
            else if (m_caps.infiniteDates)
                appendTimestamp(data, b.column, r, values[r]);
            else
                data.appendInteger(microsOfTimestamp(values[r]));
        }
        return;
    }
    default:
        break;
    }

    // Text and binary: a value longer than the buffer is read again whole through SQLGetData.
    const size_t capacity = b.width - b.terminator;
    if (b.cType != SQL_C_WCHAR) {
        // A block whose values all fit their cells is copied in one pass into room taken once.
        size_t total = 0;
        SQLULEN fitting = 0;
        for (; fitting < rows; ++fitting) {
            const SQLLEN length = ind[fitting];
            if (length == SQL_NULL_DATA)
                continue;
            // The first value that overflows or has an unknown length ends the scan, and the whole
            // block then goes through the per-row loop below.
            if (length == SQL_NO_TOTAL || size_t(length) > capacity)
                break;
            total += size_t(length);
        }
        if (fitting == rows) {
            quint64 end = data.arenaBytes();
            quint64 *ends = nullptr;
            // ends takes each row's cumulative end offset in the arena, and a null repeats the
            // previous end. For example, with the arena at 100 and lengths 3, null and 5, ends
            // become 103, 103 and 108.
            char *out = data.appendByteRows(rows, total, ends);
            for (SQLULEN r = 0; r < rows; ++r) {
                const SQLLEN length = ind[r];
                if (length == SQL_NULL_DATA) {
                    data.markNull(first + qint64(r));
                } else {
                    std::memcpy(out, buf + r * b.width, size_t(length));
                    out += length;
                    end += quint64(length);
                }
                ends[r] = end;
            }
            return;
        }
    }
    for (SQLULEN r = 0; r < rows; ++r) {
        const SQLLEN length = ind[r];
        const char *cell = buf + r * b.width;
        if (length == SQL_NULL_DATA) {
            data.appendNull();
        } else if (length == SQL_NO_TOTAL || size_t(length) > capacity) {
            // In block mode without the readsWithinBlock quirk there is no way to read the row
            // again, so the value is refused.
            if (m_rowsetSize > 1 && !m_caps.readsWithinBlock)
                throw EADOError(QStringLiteral("A value of column %1 is longer than the column's declared size")
                                    .arg(data.info().name));
            // SQLSetPos places the cursor on row r + 1 of the rowset (1-based), so that getData
            // reads that row.
            if (m_rowsetSize > 1)
                Odbc::check(SQLSetPos(m_statement, SQLSETPOSIROW(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE),
                            SQL_HANDLE_STMT, m_statement);
            getData(b.column, data, b.cType);
            if (length != SQL_NO_TOTAL && !data.info().isLong) {
                const size_t needed = size_t(length) + b.terminator;
                // Asks for twice the needed bytes, capped at kMaxBoundChars * 4 + 4. For example,
                // a 5000-byte UTF-8 value needs 5001 bytes and asks for 10002. Long columns never
                // grow.
                b.wantedWidth = std::max(b.wantedWidth, std::min(needed * 2, size_t(kMaxBoundChars * 4 + 4)));
            }
        } else if (b.cType == SQL_C_WCHAR) {
            data.appendUtf16(reinterpret_cast<const char16_t *>(cell), size_t(length) / 2);
        } else {
            data.appendBytes(cell, size_t(length));
        }
    }
}

void OdbcResultReader::getData(SQLUSMALLINT column, ColumnData &data, SQLSMALLINT cType)
{
    auto get = [&](void *target, SQLLEN size, SQLLEN &ind) {
        const SQLRETURN rc = SQLGetData(m_statement, column, cType, target, size, &ind);
        Odbc::check(rc, SQL_HANDLE_STMT, m_statement);
        return rc;
    };
    SQLLEN ind = 0;
    if (data.info().storage == ColumnStorage::Time && cType == SQL_C_CHAR) {
        char text[kTimeTextBytes] = {};
        get(text, SQLLEN(sizeof text), ind);
        if (ind == SQL_NULL_DATA)
            data.appendNull();
        else
            appendTimeText(data, text, std::min(size_t(ind), sizeof text - 1));
        return;
    }
    const ColumnStorage storage = data.info().storage;
    if ((storage == ColumnStorage::Date || storage == ColumnStorage::DateTime) && cType == SQL_C_CHAR) {
        char text[kDateTextBytes] = {};
        get(text, SQLLEN(sizeof text), ind);
        if (ind == SQL_NULL_DATA)
            data.appendNull();
        else
            appendDateText(data, column, 0, text, std::min(size_t(ind), sizeof text - 1));
        return;
    }
    switch (cType) {
    case SQL_C_SBIGINT: {
        qint64 v = 0;
        get(&v, sizeof v, ind);
        ind == SQL_NULL_DATA ? data.appendNull() : data.appendInteger(v);
        return;
    }
    case SQL_C_BIT: {
        unsigned char v = 0;
        get(&v, sizeof v, ind);
        ind == SQL_NULL_DATA ? data.appendNull() : data.appendInteger(v ? 1 : 0);
        return;
    }
    case SQL_C_DOUBLE: {
        double v = 0;
        get(&v, sizeof v, ind);
        ind == SQL_NULL_DATA ? data.appendNull() : data.appendFloat(v);
        return;
    }
    case SQL_C_TYPE_DATE: {
        SQL_DATE_STRUCT v = {};
        // Filling with kUnwritten lets appendMysqlDate tell a struct the driver zeroed apart from
        // one it left untouched.
        std::memset(&v, kUnwritten, sizeof v);
        get(&v, sizeof v, ind);
        if (m_caps.zeroDates)
            appendMysqlDate(data, ind, v.year, v.month, v.day, nullptr);
        else
            ind == SQL_NULL_DATA ? data.appendNull()
                                 : data.appendInteger(ColumnData::daysFromCivil(v.year, v.month, v.day));
        return;
    }
    case SQL_C_TYPE_TIME: {
        SQL_TIME_STRUCT v = {};
        get(&v, sizeof v, ind);
        ind == SQL_NULL_DATA ? data.appendNull() : data.appendInteger(microsOfTime(v));
        return;
    }
    case SQL_C_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT v = {};
        std::memset(&v, kUnwritten, sizeof v);
        get(&v, sizeof v, ind);
        if (m_caps.zeroDates)
            appendMysqlDate(data, ind, v.year, v.month, v.day, &v);
        else if (ind == SQL_NULL_DATA)
            data.appendNull();
        else if (m_caps.infiniteDates)
            appendTimestamp(data, column, 0, v);
        else
            data.appendInteger(microsOfTimestamp(v));
        return;
    }
    default:
        break;
    }

    // Long values arrive in chunks. Some drivers pad the whole buffer they are given, so the first chunk is
    // small and later ones grow.
    static thread_local PodBuffer<char> chunk;
    if (chunk.size() < kChunkBytes)
        chunk.extend(kChunkBytes - chunk.size());
    const size_t terminator = cType == SQL_C_WCHAR ? 2 : (cType == SQL_C_CHAR ? 1 : 0);
    size_t chunkBytes = kFirstChunkBytes;
    bool started = false;
    for (;;) {
        // For example, a 1000-byte text first gets 255 bytes with a partial result. The next call,
        // with a 1024-byte buffer, takes the remaining 745 bytes whole.
        const size_t capacity = chunkBytes - terminator;
        const SQLRETURN rc = SQLGetData(m_statement, column, cType, chunk.data(), SQLLEN(chunkBytes), &ind);
        // When the first call already returns SQL_NO_DATA, the code after the loop still appends
        // an empty value, keeping one entry per row.
        if (rc == SQL_NO_DATA)
            break;
        Odbc::check(rc, SQL_HANDLE_STMT, m_statement);
        if (ind == SQL_NULL_DATA) {
            data.appendNull();
            return;
        }
        if (!started) {
            data.beginValue();
            started = true;
        }
        const bool partial = ind == SQL_NO_TOTAL || size_t(ind) > capacity;
        const size_t got = partial ? capacity : size_t(ind);
        if (cType == SQL_C_WCHAR)
            data.appendUtf16Piece(reinterpret_cast<const char16_t *>(chunk.data()), got / 2);
        else
            data.appendPiece(chunk.data(), got);
        if (!partial)
            break;
        chunkBytes = std::min(chunkBytes * 4, kChunkBytes);
    }
    if (!started)
        data.beginValue();
    data.endValue();
}

void OdbcResultReader::appendDateText(ColumnData &data, SQLUSMALLINT column, SQLULEN row, const char *text,
                                      size_t length)
{
    const bool withTime = data.info().storage == ColumnStorage::DateTime;
    DateText date;
    if (!parseDateText(text, length, date) || date.hasTime != withTime)
        throw EADOError(QStringLiteral("The value \"%1\" of the column %2 is not a date")
                            .arg(QString::fromUtf8(text, qsizetype(length)), data.info().name));
    // A day that is valid for its month and year gives an ordinary day count, plus the time for
    // DateTime columns.
    if (date.month >= 1 && date.day >= 1 && date.day <= daysInMonth(date.year, date.month)) {
        const qint64 days = ColumnData::daysFromCivil(int(date.year), date.month, date.day);
        data.appendInteger(withTime ? days * kMicrosPerDay + date.timeMicros : days);
        return;
    }
    if (m_serverResults && date.month == 2 && date.day == 29 && !withTime) {
        // A BC leap day with its era dropped (5 BC is a leap year, 5 AD is not): right only if the server's text
        // is found for the result.
        data.appendInteger(ColumnData::daysFromCivil(int(date.year), date.month, date.day));
        m_eraLeapDayColumn = data.info().name;
        return;
    }
    // With infiniteDates, an invalid date is accepted only when the cell, read again as a double,
    // is infinite. Its sign chooses which end of the range it sorts to.
    if (m_caps.infiniteDates) {
        // The driver writes a date it could not parse with zeros; infinity is the one such value it still reads.
        const double value = readAsDouble(column, row);
        if (!std::isinf(value))
            throw EADOError(QStringLiteral("A value of the column %1 lies outside the dates the driver reads")
                                .arg(data.info().name));
        if (value > 0)
            data.appendSpecial(std::numeric_limits<qint64>::max(), QStringLiteral("infinity"));
        else
            data.appendSpecial(std::numeric_limits<qint64>::min(), QStringLiteral("-infinity"));
        return;
    }
    throw EADOError(QStringLiteral("The value \"%1\" of the column %2 is not a date")
                        .arg(QString::fromUtf8(text, qsizetype(length)), data.info().name));
}

void OdbcResultReader::appendMysqlDate(ColumnData &data, SQLLEN indicator, int year, unsigned month, unsigned day,
                                       const SQL_TIMESTAMP_STRUCT *time)
{
    // A null whose struct reads as all zeros is the driver's zero date, and goes on to be kept as
    // text. Other nulls stay null, since the kUnwritten fill keeps a struct the driver did not
    // write from reading as zeros.
    if (indicator == SQL_NULL_DATA && !(year == 0 && month == 0 && day == 0)) {
        data.appendNull();
        return;
    }
    const qint64 timeMicros =
        time ? (qint64(time->hour) * 3600 + time->minute * 60 + time->second) * 1000000 + time->fraction / 1000 : 0;
    if (indicator != SQL_NULL_DATA && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month)) {
        const qint64 days = ColumnData::daysFromCivil(year, month, day);
        data.appendInteger(time ? days * kMicrosPerDay + timeMicros : days);
        return;
    }
    // A zero date, or a zero or too large day of a month: kept as the server's client writes it, sorted just before
    // the first ordinary day it could stand for.
    QString text = QString::asprintf("%04d-%02u-%02u", year, month, day);
    if (time)
        text += QLatin1Char(' ') + ColumnData::timeText(timeMicros, data.info().fractionDigits);
    // For example, a zero date becomes the text "0000-00-00", sorted one day before day 1 of month
    // 1 of year 0. Month 2 with day 30 clamps to the month's last day, minus one.
    const unsigned firstMonth = std::clamp(month, 1u, 12u);
    const qint64 days =
        ColumnData::daysFromCivil(year, firstMonth, std::clamp(day, 1u, daysInMonth(year, firstMonth))) - 1;
    data.appendSpecial(time ? days * kMicrosPerDay + timeMicros : days, text);
}

void OdbcResultReader::appendTimestamp(ColumnData &data, SQLUSMALLINT column, SQLULEN row,
                                       const SQL_TIMESTAMP_STRUCT &value)
{
    const bool midnight = value.hour == 0 && value.minute == 0 && value.second == 0 && value.fraction == 0;
    // This sentinel is matched only at exact midnight.
    if (value.year == -9999 && value.month == 1 && value.day == 1 && midnight) {
        // Before the first day PostgreSQL keeps (4713 BC): the driver's -infinity.
        data.appendSpecial(std::numeric_limits<qint64>::min(), QStringLiteral("-infinity"));
        return;
    }
    if (value.year == 9999 && value.month == 12 && value.day == 31 && value.hour == 23 && value.minute == 59 &&
        value.second == 59 && value.fraction == 0) {
        // The driver's infinity, or that very second.
        const double number = readAsDouble(column, row);
        // A real 9999-12-31 23:59:59 reads as a finite number and passes on to the ordinary path.
        if (std::isinf(number) && number > 0) {
            data.appendSpecial(std::numeric_limits<qint64>::max(), QStringLiteral("infinity"));
            return;
        }
    }
    // A window of one day either side covers a statement that runs across midnight.
    if (midnight && std::abs(ColumnData::daysFromCivil(value.year, value.month, value.day) - m_today) <= 1) {
        // The driver gives a timestamp past year 9999 as midnight of the day it runs the statement.
        const double number = readAsDouble(column, row);
        if (number > 9999)
            throw EADOError(QStringLiteral("A value of the column %1 lies outside the dates the driver reads")
                                .arg(data.info().name));
    }
    SQL_TIMESTAMP_STRUCT astronomical = value;
    // The driver gives 44 BC as year -44, which is year -43 counted astronomically.
    if (value.year < 0)
        astronomical.year = SQLSMALLINT(value.year + 1);
    data.appendInteger(microsOfTimestamp(astronomical));
}

double OdbcResultReader::readAsDouble(SQLUSMALLINT column, SQLULEN row)
{
    // In block mode the cursor must first be placed on the row, and row is 0-based.
    if (m_rowsetSize > 1)
        Odbc::check(SQLSetPos(m_statement, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE), SQL_HANDLE_STMT,
                    m_statement);
    double value = 0;
    SQLLEN ind = 0;
    Odbc::check(SQLGetData(m_statement, column, SQL_C_DOUBLE, &value, sizeof value, &ind), SQL_HANDLE_STMT,
                m_statement);
    // A null cell leaves value at 0, which is finite.
    return value;
}
