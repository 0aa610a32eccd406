#include "platform/ado/OdbcStatement.h"

#include "platform/ado/DeclareFetchText.h"
#include "platform/ado/DriverCall.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcTypeMap.h"
#include "platform/ado/TParameter.h"
#include "platform/ado/TParameters.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <optional>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr qsizetype kInlineTextLimit = 4000;
constexpr qsizetype kPutChunk = 64 * 1024;

bool isLongBinary(TFieldType type)
{
    switch (type) {
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
    case TFieldType::ftTypedBinary:
    case TFieldType::ftOraBlob:
        return true;
    default:
        return false;
    }
}

bool isMemo(TFieldType type)
{
    return type == TFieldType::ftMemo || type == TFieldType::ftWideMemo || type == TFieldType::ftFmtMemo ||
           type == TFieldType::ftOraClob;
}

// The field type a value of ftUnknown is sent as.
TFieldType typeOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return TFieldType::ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldType::ftFloat;
    case QMetaType::Bool:
        return TFieldType::ftBoolean;
    case QMetaType::QByteArray:
        return TFieldType::ftBlob;
    case QMetaType::QDate:
        return TFieldType::ftDate;
    case QMetaType::QTime:
        return TFieldType::ftTime;
    case QMetaType::QDateTime:
        return TFieldType::ftDateTime;
    default:
        return TFieldType::ftWideString;
    }
}

// Conversion failures name the column (the parameter's name) and the text as it was typed.
EADOError conversionError(const TParameter &parameter, int index, const QString &text, const char *kind)
{
    const QString name = parameter.name().isEmpty() ? QStringLiteral("parameter %1").arg(index + 1) : parameter.name();
    return EADOError(QStringLiteral("%1: '%2' is not a valid %3").arg(name, text, QLatin1String(kind)));
}

bool booleanOf(const QString &text, bool &value)
{
    static const QStringList truths{"true", "t", "yes", "y", "1"};
    static const QStringList falsehoods{"false", "f", "no", "n", "0"};
    if (truths.contains(text, Qt::CaseInsensitive))
        value = true;
    else if (falsehoods.contains(text, Qt::CaseInsensitive))
        value = false;
    else
        return false;
    return true;
}

// A C-locale decimal: sign, digits, at most one point, an optional exponent.
bool isDecimal(const QByteArray &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return pattern.match(QLatin1String(text)).hasMatch();
}

// Nanoseconds of a fraction of a second written with up to nine digits.
SQLUINTEGER fractionOf(QStringView digits)
{
    SQLUINTEGER value = 0;
    for (int i = 0; i < 9; ++i)
        value = value * 10 + (i < digits.size() ? SQLUINTEGER(digits[i].digitValue()) : 0);
    return value;
}

// The parts of a time; with a sign or more than 23 hours it is a duration, which only some engines store.
struct TimeParts
{
    bool negative = false;
    int hour = 0;
    int minute = 0;
    int second = 0;
    SQLUINTEGER fraction = 0; // nanoseconds
    bool isTimeOfDay() const { return !negative && hour <= 23; }
};

// "[-]h:mm[:ss[.fraction]]" with up to nine decimals.
bool timePartsOf(const QString &text, TimeParts &parts)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(-?)(\\d{1,3}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    parts = {!m.captured(1).isEmpty(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
             fractionOf(m.capturedView(5))};
    return parts.minute <= 59 && parts.second <= 59;
}

// ".digits" of a fraction in nanoseconds without trailing zeros; empty for none.
QString fractionText(SQLUINTEGER fraction)
{
    if (!fraction)
        return QString();
    QString digits = QString::asprintf("%09u", unsigned(fraction));
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return u'.' + digits;
}

QString timeText(const TimeParts &t)
{
    return QString::asprintf("%s%02d:%02d:%02d", t.negative ? "-" : "", t.hour, t.minute, t.second) +
           fractionText(t.fraction);
}

// "yyyy-MM-dd", then for timestamps an optional time after a blank or "T", with up to nine decimals.
bool timestampOf(const QString &text, SQL_TIMESTAMP_STRUCT &stamp, bool withTime)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](.+))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || (!withTime && m.hasCaptured(4)))
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return false;
    TimeParts time;
    if (m.hasCaptured(4) && !(timePartsOf(m.captured(4).trimmed(), time) && time.isTimeOfDay()))
        return false;
    stamp = {SQLSMALLINT(date.year()),
             SQLUSMALLINT(date.month()),
             SQLUSMALLINT(date.day()),
             SQLUSMALLINT(time.hour),
             SQLUSMALLINT(time.minute),
             SQLUSMALLINT(time.second),
             time.fraction};
    return true;
}

// A date its engine holds outside the calendar, as the engine's client writes it: PostgreSQL's infinities and BC
// dates, MySQL's zero dates and days past the end of their month. Such a value goes to the server as its text.
bool isEngineDate(const QString &text, bool withTime, const OdbcDriverCaps &caps)
{
    SQL_TIMESTAMP_STRUCT stamp = {};
    if (caps.infiniteDates) {
        if (text.compare(QLatin1String("infinity"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("-infinity"), Qt::CaseInsensitive) == 0)
            return true;
        // A timestamp with time zone as the server writes it keeps its offset.
        static const QRegularExpression zoned(QStringLiteral(
            "^\\d{4,}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}(?:\\.\\d+)?[+-]\\d{2}(?::\\d{2}){0,2}(?: BC)?$"));
        if (withTime && zoned.match(text).hasMatch())
            return true;
        return text.endsWith(QLatin1String(" BC"), Qt::CaseInsensitive) &&
               timestampOf(text.chopped(3), stamp, withTime);
    }
    if (!caps.zeroDates)
        return false;
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-(\\d{2})-(\\d{2})(?: (.+))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    TimeParts time;
    return m.hasMatch() && m.captured(1).toInt() <= 12 && m.captured(2).toInt() <= 31 &&
           (!m.hasCaptured(3) || (withTime && timePartsOf(m.captured(3), time) && time.isTimeOfDay()));
}

// "yyyy-MM-dd hh:mm:ss", with the fraction of a second when there is one.
QString timestampText(const SQL_TIMESTAMP_STRUCT &v)
{
    return QString::asprintf("%04d-%02u-%02u %02u:%02u:%02u", int(v.year), unsigned(v.month), unsigned(v.day),
                             unsigned(v.hour), unsigned(v.minute), unsigned(v.second)) +
           fractionText(v.fraction);
}

bool timestampOf(const QDate &date, const QTime &time, SQL_TIMESTAMP_STRUCT &stamp)
{
    if (!date.isValid())
        return false;
    const QTime t = time.isValid() ? time : QTime(0, 0);
    stamp = {SQLSMALLINT(date.year()),       SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day()),
             SQLUSMALLINT(t.hour()),         SQLUSMALLINT(t.minute()),   SQLUSMALLINT(t.second()),
             SQLUINTEGER(t.msec()) * 1000000};
    return true;
}

// ASCII text is copied unit by unit into the buffer it already has; any other goes through Qt's encoder.
void toUtf8(QStringView text, QByteArray &out)
{
    const qsizetype n = text.size();
    out.resize(n);
    char *bytes = out.data();
    const char16_t *units = text.utf16();
    qsizetype i = 0;
    // Most SQL is ASCII: four units are checked at once, then copied.
    for (; i + 4 <= n; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, units + i, sizeof four);
        if ((four & 0xFF80FF80FF80FF80ull) != 0)
            break;
        if constexpr (std::endian::native == std::endian::little) {
            const auto packed = std::uint32_t((four & 0xFF) | ((four >> 8) & 0xFF00) | ((four >> 16) & 0xFF0000) |
                                              ((four >> 24) & 0xFF000000));
            std::memcpy(bytes + i, &packed, sizeof packed);
        } else {
            for (qsizetype k = 0; k < 4; ++k)
                bytes[i + k] = char(units[i + k]);
        }
    }
    for (; i < n; ++i) {
        if (units[i] >= 0x80) {
            out = text.toUtf8();
            return;
        }
        bytes[i] = char(units[i]);
    }
}

// Raises the statement's diagnostics when the driver reported a refused statement as success with information:
// the server's own error number under a warning-class state, where a statement that ran has no diagnostic at all.
void checkExecuted(SQLRETURN rc, SQLHSTMT statement, const OdbcDriverCaps &caps)
{
    if (rc == SQL_SUCCESS_WITH_INFO && caps.refusalsAsInfo) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLWCHAR message[2];
        SQLSMALLINT length = 0;
        if (Odbc::succeeded(SQLGetDiagRecW(SQL_HANDLE_STMT, statement, 1, state, &nativeError, message,
                                           SQLSMALLINT(std::size(message)), &length)) &&
            nativeError != 0 && state[0] == u'0' && state[1] == u'1')
            Odbc::raise(SQL_HANDLE_STMT, statement);
    }
    Odbc::check(rc, SQL_HANDLE_STMT, statement);
}

} // namespace

struct OdbcStatement::BoundParameter
{
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 1;
    SQLSMALLINT digits = 0;
    QByteArray data;
    SQLLEN indicator = 0;
    bool atExec = false;
};

OdbcStatement::OdbcStatement(SQLHDBC connection, const OdbcDriverCaps &caps)
    : m_connection(connection)
    , m_caps(caps)
{
    Odbc::check(SQLAllocHandle(SQL_HANDLE_STMT, connection, &m_statement), SQL_HANDLE_DBC, connection);
}

OdbcStatement::~OdbcStatement()
{
    if (m_statement != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
}

void OdbcStatement::check(SQLRETURN rc) const
{
    Odbc::check(rc, SQL_HANDLE_STMT, m_statement);
}

void OdbcStatement::setReadOnly()
{
    // A hint: drivers that know no other concurrency refuse the attribute, which changes nothing.
    SQLSetStmtAttr(m_statement, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
}

void OdbcStatement::bindParameters(const TParameters &parameters)
{
    m_bound.clear();
    m_bound.resize(size_t(parameters.count()));
    for (int i = 0; i < parameters.count(); ++i) {
        const TParameter *p = parameters.items(i);
        BoundParameter &b = m_bound[size_t(i)];
        const QVariant value = p->value();
        TFieldType type = p->dataType();
        if (type == TFieldType::ftUnknown)
            type = typeOfValue(value);
        b.sqlType = OdbcTypeMap::sqlTypeFor(type);

        const bool isNull = !value.isValid() || value.isNull();
        if (isNull) {
            b.cType = isLongBinary(type) ? SQL_C_BINARY : SQL_C_WCHAR;
            b.indicator = SQL_NULL_DATA;
            b.columnSize = SQLULEN(qMax(p->size(), 1));
        } else if (isLongBinary(type)) {
            b.cType = SQL_C_BINARY;
            b.data = value.toByteArray();
            b.atExec = true;
        } else {
            const bool isText = value.typeId() == QMetaType::QString;
            const QString typed = isText ? value.toString().trimmed() : QString();
            auto fail = [&](const char *kind) { throw conversionError(*p, i, value.toString(), kind); };
            // A date or time value sent as its text; the digits are those of its fraction of a second.
            auto bindText = [&b](const QString &text) {
                const qsizetype point = text.indexOf(u'.');
                b.cType = SQL_C_WCHAR;
                b.data = QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
                b.columnSize = SQLULEN(text.size());
                b.digits = SQLSMALLINT(point < 0 ? 0 : text.size() - point - 1);
            };
            switch (b.sqlType) {
            case SQL_SMALLINT:
            case SQL_INTEGER:
            case SQL_BIGINT: {
                bool ok = false;
                qint64 v = isText ? typed.toLongLong(&ok) : value.toLongLong(&ok);
                if (!ok)
                    fail("integer");
                b.cType = SQL_C_SBIGINT;
                b.data = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
                b.columnSize = 19;
                break;
            }
            case SQL_BIT: {
                bool v = value.toBool();
                if (isText && !booleanOf(typed, v))
                    fail("Boolean");
                const unsigned char bit = v ? 1 : 0;
                b.cType = SQL_C_BIT;
                b.data = QByteArray(reinterpret_cast<const char *>(&bit), 1);
                b.columnSize = 1;
                break;
            }
            case SQL_DOUBLE: {
                bool ok = false;
                const double v = isText ? typed.toDouble(&ok) : value.toDouble(&ok);
                // Typed text must be a number; a double read from a column may be infinite or NaN, which engines
                // such as PostgreSQL and SQLite store.
                if (!ok || (isText && !std::isfinite(v)))
                    fail("number");
                b.cType = SQL_C_DOUBLE;
                b.data = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
                b.columnSize = 15;
                break;
            }
            case SQL_NUMERIC: {
                // Exact decimals travel as their C-locale text.
                QByteArray text = value.typeId() == QMetaType::Double ? QByteArray::number(value.toDouble(), 'g', 17)
                                                                      : value.toString().trimmed().toLatin1();
                if (!isDecimal(text))
                    fail("number");
                const qsizetype point = text.indexOf('.');
                b.cType = SQL_C_CHAR;
                b.digits = SQLSMALLINT(point < 0 ? 0 : text.size() - point - 1);
                b.columnSize = SQLULEN(qMax<qsizetype>(text.size(), 1));
                b.data = text;
                break;
            }
            case SQL_TYPE_DATE: {
                SQL_TIMESTAMP_STRUCT ts = {};
                if (isText && !timestampOf(typed, ts, false) && isEngineDate(typed, false, m_caps)) {
                    // As text of no declared type: the PostgreSQL driver would parse it as an ordinary date.
                    bindText(typed);
                    b.sqlType = SQL_WVARCHAR;
                    break;
                }
                if (!(isText ? timestampOf(typed, ts, false) : timestampOf(value.toDate(), QTime(), ts)))
                    fail("date");
                SQL_DATE_STRUCT v = {ts.year, ts.month, ts.day};
                b.cType = SQL_C_TYPE_DATE;
                b.data = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
                b.columnSize = 10;
                break;
            }
            case SQL_TYPE_TIME: {
                TimeParts t;
                const QTime time = value.toTime();
                if (isText) {
                    if (!timePartsOf(typed, t) || !(t.isTimeOfDay() || m_caps.timeDurations))
                        fail("time");
                } else if (time.isValid()) {
                    t = {false, time.hour(), time.minute(), time.second(), SQLUINTEGER(time.msec()) * 1000000};
                } else {
                    fail("time");
                }
                // As text, since the time structure has no fraction of a second.
                bindText(timeText(t));
                b.sqlType = SQL_TYPE_TIME;
                break;
            }
            case SQL_TYPE_TIMESTAMP: {
                SQL_TIMESTAMP_STRUCT v = {};
                const QDateTime dt = value.toDateTime();
                if (isText && !timestampOf(typed, v, true) && isEngineDate(typed, true, m_caps)) {
                    // As text of no declared type: the PostgreSQL driver would parse it as an ordinary date.
                    bindText(typed);
                    b.sqlType = SQL_WVARCHAR;
                    break;
                }
                if (!(isText ? timestampOf(typed, v, true) : timestampOf(dt.date(), dt.time(), v)))
                    fail("date and time");
                // As text: drivers such as SQLite's write a timestamp structure with milliseconds only, so
                // microseconds would be lost and a comparison would find another row.
                bindText(timestampText(v));
                break;
            }
            default: {
                const QString text = value.toString();
                b.cType = SQL_C_WCHAR;
                b.data = QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
                b.columnSize = SQLULEN(qMax<qsizetype>(text.size(), 1));
                if (isMemo(type) || text.size() > kInlineTextLimit) {
                    b.sqlType = SQL_WLONGVARCHAR;
                    b.atExec = true;
                }
                break;
            }
            }
            if (!b.atExec)
                b.indicator = SQLLEN(b.data.size());
        }
        if (b.atExec) {
            b.indicator = SQL_LEN_DATA_AT_EXEC(SQLLEN(b.data.size()));
            b.columnSize = SQLULEN(qMax<qsizetype>(b.cType == SQL_C_WCHAR ? b.data.size() / 2 : b.data.size(), 1));
        }
        // With data at execution the value pointer is only a token that comes back from SQLParamData.
        SQLPOINTER target = b.atExec ? reinterpret_cast<SQLPOINTER>(&b) : b.data.data();
        check(SQLBindParameter(m_statement, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, b.cType, b.sqlType, b.columnSize,
                               b.digits, target, b.atExec ? 0 : SQLLEN(b.data.size()), &b.indicator));
    }
}

void OdbcStatement::sendLongData()
{
    for (;;) {
        SQLPOINTER token = nullptr;
        const SQLRETURN rc = SQLParamData(m_statement, &token);
        if (rc != SQL_NEED_DATA) {
            checkExecuted(rc, m_statement, m_caps);
            return;
        }
        const BoundParameter *b = static_cast<const BoundParameter *>(token);
        if (b->data.isEmpty()) {
            check(SQLPutData(m_statement, const_cast<char *>(b->data.constData()), 0));
            continue;
        }
        for (qsizetype offset = 0; offset < b->data.size(); offset += kPutChunk) {
            const qsizetype length = qMin(kPutChunk, b->data.size() - offset);
            check(SQLPutData(m_statement, const_cast<char *>(b->data.constData() + offset), SQLLEN(length)));
        }
    }
}

void OdbcStatement::execute(const QString &sql, const TParameters *parameters)
{
    if (parameters && parameters->count() > 0)
        bindParameters(*parameters);
    if (m_caps.declareFetch) {
        const QString sent = DeclareFetchText::forDriver(sql);
        if (sent.size() != sql.size()) {
            DriverCall::run(m_statement, [&] { executeText(sent); });
            return;
        }
    }
    DriverCall::run(m_statement, [&] { executeText(sql); });
}

void OdbcStatement::executeText(const QString &sql)
{
    m_serverResults.clear();
    m_nextServerResult = 0;
    std::optional<PgResultCapture::Window> window;
    if (m_caps.pg)
        window.emplace(m_caps.pg, m_serverResults);
    SQLRETURN rc;
    if (m_caps.utf8Sql) {
        toUtf8(sql, m_utf8Sql);
        rc = SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR *>(m_utf8Sql.data()), SQLINTEGER(m_utf8Sql.size()));
    } else {
        QString text = sql;
        rc = SQLExecDirectW(m_statement, const_cast<SQLWCHAR *>(Odbc::wide(text)), SQL_NTS);
    }
    if (rc == SQL_NEED_DATA) {
        sendLongData();
        return;
    }
    checkExecuted(rc, m_statement, m_caps);
}

void OdbcStatement::prepare(const QString &sql)
{
    m_bound.clear();
    SQLFreeStmt(m_statement, SQL_RESET_PARAMS);
    SQLRETURN rc;
    if (m_caps.utf8Sql) {
        toUtf8(sql, m_utf8Sql);
        rc = SQLPrepare(m_statement, reinterpret_cast<SQLCHAR *>(m_utf8Sql.data()), SQLINTEGER(m_utf8Sql.size()));
    } else {
        QString text = sql;
        rc = SQLPrepareW(m_statement, const_cast<SQLWCHAR *>(Odbc::wide(text)), SQL_NTS);
    }
    check(rc);
}

void OdbcStatement::executePrepared()
{
    checkExecuted(SQLExecute(m_statement), m_statement, m_caps);
}

qint64 OdbcStatement::rowsAffected() const
{
    SQLLEN count = 0;
    if (!Odbc::succeeded(SQLRowCount(m_statement, &count)))
        return 0;
    return count < 0 ? 0 : qint64(count);
}

bool OdbcStatement::hasResultSet() const
{
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(m_statement, &columns));
    return columns > 0;
}

bool OdbcStatement::mayHaveMoreResults()
{
    if (!m_caps.moreResults)
        return false;
    if (m_moreResults < 0) {
        SQLWCHAR answer[4] = {};
        SQLSMALLINT length = 0;
        // Without an answer the driver may have more.
        const SQLRETURN rc =
            SQLGetInfoW(m_connection, SQL_MULT_RESULT_SETS, answer, SQLSMALLINT(sizeof answer), &length);
        m_moreResults = Odbc::succeeded(rc) && answer[0] == u'N' ? 0 : 1;
    }
    return m_moreResults != 0;
}

std::vector<ColumnData> OdbcStatement::readResult(std::vector<ColumnData> spare)
{
    OdbcResultReader reader(m_statement, m_caps);
    if (m_caps.sqlite)
        reader.setStatementText(m_utf8Sql);
    if (m_caps.pg)
        reader.setServerResults(&m_serverResults, &m_nextServerResult);
    std::vector<ColumnData> columns = reader.describe();
    // Spare columns of another statement may come in another order: each column takes one of its own kind.
    std::vector<bool> used(spare.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        for (size_t k = 0; k < spare.size(); ++k) {
            const size_t j = (i + k) % spare.size();
            if (!used[j] && spare[j].info().storage == columns[i].info().storage) {
                columns[i].reuseBuffers(spare[j]);
                used[j] = true;
                break;
            }
        }
    }
    // Drivers that fetch row by row from the server spend the time of a large result here.
    DriverCall::run(m_statement, [&] { reader.fetchAll(columns); });
    SQLFreeStmt(m_statement, SQL_CLOSE);
    m_serverResults.clear();
    return columns;
}

std::vector<ColumnData> OdbcStatement::readResultKeepingMore()
{
    OdbcResultReader reader(m_statement, m_caps);
    if (m_caps.pg)
        reader.setServerResults(&m_serverResults, &m_nextServerResult);
    std::vector<ColumnData> columns = reader.describe();
    reader.fetchAll(columns);
    return columns;
}

void OdbcStatement::drain()
{
    while (mayHaveMoreResults()) {
        const SQLRETURN rc = SQLMoreResults(m_statement);
        if (rc == SQL_NO_DATA)
            break;
        check(rc);
    }
    SQLFreeStmt(m_statement, SQL_CLOSE);
}
