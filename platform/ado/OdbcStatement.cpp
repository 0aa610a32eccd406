#include "platform/ado/OdbcStatement.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcTypeMap.h"
#include "platform/ado/TParameters.h"

#include <QDateTime>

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

void OdbcStatement::setQueryTimeout(int seconds)
{
    if (seconds > 0)
        SQLSetStmtAttr(m_statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(seconds)), 0);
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
            switch (b.sqlType) {
            case SQL_SMALLINT:
            case SQL_INTEGER:
            case SQL_BIGINT: {
                bool ok = false;
                qint64 v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                                : value.toLongLong(&ok);
                b.cType = SQL_C_SBIGINT;
                b.data = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
                b.columnSize = 19;
                break;
            }
            case SQL_BIT: {
                const unsigned char v = value.toBool() ? 1 : 0;
                b.cType = SQL_C_BIT;
                b.data = QByteArray(reinterpret_cast<const char *>(&v), 1);
                b.columnSize = 1;
                break;
            }
            case SQL_DOUBLE: {
                const double v =
                    value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble() : value.toDouble();
                b.cType = SQL_C_DOUBLE;
                b.data = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
                b.columnSize = 15;
                break;
            }
            case SQL_NUMERIC: {
                // Exact decimals travel as their C-locale text.
                QByteArray text = value.typeId() == QMetaType::Double ? QByteArray::number(value.toDouble(), 'g', 17)
                                                                      : value.toString().trimmed().toLatin1();
                const qsizetype point = text.indexOf('.');
                b.cType = SQL_C_CHAR;
                b.digits = SQLSMALLINT(point < 0 ? 0 : text.size() - point - 1);
                b.columnSize = SQLULEN(qMax<qsizetype>(text.size(), 1));
                b.data = text;
                break;
            }
            case SQL_TYPE_DATE: {
                const QDate d = value.typeId() == QMetaType::QString
                                    ? QDate::fromString(value.toString().trimmed(), Qt::ISODate)
                                    : value.toDate();
                SQL_DATE_STRUCT v = {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
                b.cType = SQL_C_TYPE_DATE;
                b.data = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
                b.columnSize = 10;
                break;
            }
            case SQL_TYPE_TIME: {
                const QTime t = value.typeId() == QMetaType::QString
                                    ? QTime::fromString(value.toString().trimmed(), Qt::ISODate)
                                    : value.toTime();
                SQL_TIME_STRUCT v = {SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
                b.cType = SQL_C_TYPE_TIME;
                b.data = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
                b.columnSize = 8;
                break;
            }
            case SQL_TYPE_TIMESTAMP: {
                QDateTime dt = value.toDateTime();
                if (value.typeId() == QMetaType::QString)
                    dt = QDateTime::fromString(value.toString().trimmed().replace(' ', 'T'), Qt::ISODate);
                const QDate d = dt.date();
                const QTime t = dt.time();
                SQL_TIMESTAMP_STRUCT v = {SQLSMALLINT(d.year()),          SQLUSMALLINT(d.month()),
                                          SQLUSMALLINT(d.day()),          SQLUSMALLINT(t.hour()),
                                          SQLUSMALLINT(t.minute()),       SQLUSMALLINT(t.second()),
                                          SQLUINTEGER(t.msec()) * 1000000};
                b.cType = SQL_C_TYPE_TIMESTAMP;
                b.data = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
                b.columnSize = 23;
                b.digits = 3;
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
            check(rc);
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
    QString text = sql;
    const SQLRETURN rc = SQLExecDirectW(m_statement, const_cast<SQLWCHAR *>(Odbc::wide(text)), SQL_NTS);
    if (rc == SQL_NEED_DATA) {
        sendLongData();
        return;
    }
    check(rc);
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

std::vector<ColumnData> OdbcStatement::readResult()
{
    OdbcResultReader reader(m_statement, m_caps);
    std::vector<ColumnData> columns = reader.describe();
    reader.fetchAll(columns);
    SQLFreeStmt(m_statement, SQL_CLOSE);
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
