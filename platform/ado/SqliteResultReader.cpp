#include "platform/ado/SqliteResultReader.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcTypeMap.h"

#include <QByteArray>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr qint64 kMicrosPerSecond = 1000000;
// Rows read before a result counts as large, and the rows of room a large one gets at once.
constexpr qint64 kFirstRows = 1024;
constexpr qint64 kLargeResultRows = 16384;

// SQLite's type affinity of a declared type, by its rules of section 3.1 of "Datatypes In SQLite".
enum class Affinity { None, Integer, Text, Blob, Real, Numeric };

Affinity affinityOf(const char *declared)
{
    if (!declared || !*declared)
        return Affinity::None;
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("INT"))
        return Affinity::Integer;
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return Affinity::Text;
    if (type.contains("BLOB"))
        return Affinity::Blob;
    if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))
        return Affinity::Real;
    return Affinity::Numeric;
}

int digitsAt(const char *p, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "yyyy-mm-dd" of a real day from year 1 on, as days.
bool dateOf(const char *p, qint64 &days)
{
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = digitsAt(p, 4), month = digitsAt(p + 5, 2), day = digitsAt(p + 8, 2);
    if (year < 1 || p[4] != '-' || p[7] != '-' || month < 1 || month > 12 || day < 1)
        return false;
    if (day > monthDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0))
        return false;
    days = ColumnData::daysFromCivil(year, unsigned(month), unsigned(day));
    return true;
}

// "hh:mm:ss" of a time of day with a fraction of up to six digits that does not end in zero, as microseconds.
bool timeOf(const char *p, size_t length, qint64 &micros)
{
    if (length < 8 || p[2] != ':' || p[5] != ':')
        return false;
    const int hours = digitsAt(p, 2), minutes = digitsAt(p + 3, 2), seconds = digitsAt(p + 6, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return false;
    qint64 fraction = 0;
    if (length > 8) {
        const size_t digits = length - 9;
        if (p[8] != '.' || digits < 1 || digits > 6 || p[length - 1] == '0')
            return false;
        const int value = digitsAt(p + 9, int(digits));
        if (value < 0)
            return false;
        fraction = value;
        for (size_t i = digits; i < 6; ++i)
            fraction *= 10;
    }
    micros = (qint64(hours) * 3600 + minutes * 60 + seconds) * kMicrosPerSecond + fraction;
    return true;
}

// Text that is exactly what the column shows for the value it parses to, so that the value reads back as stored.
bool temporalOf(ColumnStorage storage, const char *p, size_t length, qint64 &value)
{
    switch (storage) {
    case ColumnStorage::Date:
        return length == 10 && dateOf(p, value);
    case ColumnStorage::Time:
        return timeOf(p, length, value);
    case ColumnStorage::DateTime: {
        qint64 days = 0, micros = 0;
        if (length < 19 || p[10] != ' ' || !dateOf(p, days) || !timeOf(p + 11, length - 11, micros))
            return false;
        value = days * 86400 * kMicrosPerSecond + micros;
        return true;
    }
    default:
        return false;
    }
}

// How one column takes its values.
struct Plan
{
    // The column takes its kind from its first value that is not null: an expression, or a column declared
    // without a type, has none of its own.
    bool flexible = false;
    // A column of numeric affinity that the driver reads as text or as a double (decimal, numeric, money), which
    // keeps whole numbers as integers and others as reals: numbers are kept as the text of each, unless its first
    // value is text.
    bool numericText = false;
    qint64 pendingNulls = 0;
};

// typeName: the declaration to report, which the data pump follows; empty to keep the column's.
void retype(ColumnData &column, short sqlType, const char *typeName = "")
{
    ColumnInfo info = column.info();
    info.sqlType = sqlType;
    if (*typeName)
        info.typeName = QString::fromLatin1(typeName);
    OdbcTypeMap::describe(info);
    column.setInfo(std::move(info));
}

// Settles a column's kind from its first value that is not null.
void settle(ColumnData &column, Plan &plan, int kind)
{
    if (plan.flexible) {
        switch (kind) {
        case SQLITE_INTEGER:
            retype(column, SQL_BIGINT, "integer");
            break;
        case SQLITE_FLOAT:
            retype(column, SQL_DOUBLE, "real");
            break;
        case SQLITE_BLOB:
            retype(column, SQL_LONGVARBINARY, "blob");
            break;
        default:
            break;
        }
    } else if (plan.numericText && (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT)) {
        retype(column, SQL_DECIMAL);
    }
    plan.flexible = plan.numericText = false;
    for (; plan.pendingNulls > 0; --plan.pendingNulls)
        column.appendNull();
}

void appendValue(ColumnData &column, sqlite3_stmt *statement, int i, int kind)
{
    const ColumnInfo &info = column.info();
    const bool decimalText = info.fieldType == TFieldType::ftBCD;
    switch (kind) {
    case SQLITE_INTEGER: {
        const qint64 value = sqlite3_column_int64(statement, i);
        if (info.storage == ColumnStorage::Integer &&
            (info.fieldType != TFieldType::ftBoolean || value == 0 || value == 1)) {
            column.appendInteger(value);
        } else if (decimalText) {
            const QByteArray text = QByteArray::number(value);
            column.appendBytes(text.constData(), size_t(text.size()));
        } else {
            column.appendOther(QVariant(qlonglong(value)), QString::number(value));
        }
        return;
    }
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, i);
        if (info.storage == ColumnStorage::Float) {
            column.appendFloat(value);
        } else if (decimalText) {
            const QByteArray text = ColumnData::sqliteRealText(value).toLatin1();
            column.appendBytes(text.constData(), size_t(text.size()));
        } else {
            column.appendOther(QVariant(value), ColumnData::sqliteRealText(value));
        }
        return;
    }
    case SQLITE_TEXT: {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
        const size_t length = size_t(sqlite3_column_bytes(statement, i));
        qint64 value = 0;
        if (info.storage == ColumnStorage::Text && !decimalText) {
            column.appendBytes(text, length);
        } else if (temporalOf(info.storage, text, length, value)) {
            column.appendInteger(value);
        } else {
            const QString whole = QString::fromUtf8(text, qsizetype(length));
            column.appendOther(QVariant(whole), whole);
        }
        return;
    }
    case SQLITE_BLOB: {
        const char *bytes = static_cast<const char *>(sqlite3_column_blob(statement, i));
        const size_t length = size_t(sqlite3_column_bytes(statement, i));
        if (info.storage == ColumnStorage::Binary) {
            column.appendBytes(bytes, length);
        } else {
            const QByteArray whole(bytes, qsizetype(length));
            column.appendOther(QVariant(whole), QString::fromLatin1(whole));
        }
        return;
    }
    default:
        column.appendNull();
        return;
    }
}

// The statement's text as SQLite keeps it against the text sent: the same but for blanks and semicolons at the end.
bool sameText(const char *kept, const QByteArray &sent)
{
    if (!kept)
        return false;
    auto trimmed = [](QByteArrayView text) {
        while (!text.isEmpty() && (text.back() == ';' || std::isspace(static_cast<unsigned char>(text.back()))))
            text.chop(1);
        while (!text.isEmpty() && std::isspace(static_cast<unsigned char>(text.front())))
            text = text.sliced(1);
        return text;
    };
    return trimmed(QByteArrayView(kept)) == trimmed(QByteArrayView(sent));
}

} // namespace

bool SqliteResultReader::readAll(sqlite3 *db, const QByteArray &text, std::vector<ColumnData> &columns)
{
    // The driver prepares a statement when it runs a text (or keeps the one it prepared when the text is the same)
    // and steps it only when the first row is fetched: the one statement of the connection of that text, not yet
    // stepped, is the one just run. One that writes is left to the driver, since stepping it again after its end
    // would run it again; so is one with parameters, whose values the driver binds anew as it fetches (those bound
    // when it ran may be gone).
    sqlite3_stmt *statement = nullptr;
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
        if (!sameText(sqlite3_sql(s), text))
            continue;
        if (statement)
            return false;
        statement = s;
    }
    if (!statement || sqlite3_stmt_busy(statement) || sqlite3_data_count(statement) != 0 ||
        !sqlite3_stmt_readonly(statement) || sqlite3_bind_parameter_count(statement) != 0 ||
        sqlite3_column_count(statement) != int(columns.size()))
        return false;
    const int n = int(columns.size());
    std::vector<Plan> plans(columns.size());
    for (int i = 0; i < n; ++i) {
        ColumnData &column = columns[size_t(i)];
        ColumnInfo info = column.info();
        info.sqliteValues = true;
        const Affinity affinity = affinityOf(sqlite3_column_decltype(statement, i));
        plans[size_t(i)].flexible = affinity == Affinity::None;
        plans[size_t(i)].numericText = affinity == Affinity::Numeric &&
                                       (info.storage == ColumnStorage::Text || info.storage == ColumnStorage::Float);
        column.setInfo(std::move(info));
    }
    for (qint64 row = 0;; ++row) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw EADOError(QString::fromUtf8(sqlite3_errmsg(db)));
        if (row == kFirstRows) {
            // A large result: room for many rows at the width the first ones take, as the block fetch makes it.
            for (ColumnData &column : columns) {
                const qint64 count = std::max(column.count(), qint64(1));
                const qint64 room = std::max(count * 8, kLargeResultRows);
                column.reserve(room, column.arenaBytes() / size_t(count) * size_t(room));
            }
        }
        for (int i = 0; i < n; ++i) {
            ColumnData &column = columns[size_t(i)];
            Plan &plan = plans[size_t(i)];
            const int kind = sqlite3_column_type(statement, i);
            if (plan.flexible || plan.numericText) {
                if (kind == SQLITE_NULL) {
                    ++plan.pendingNulls;
                    continue;
                }
                settle(column, plan, kind);
            }
            appendValue(column, statement, i, kind);
        }
    }
    for (int i = 0; i < n; ++i) {
        for (; plans[size_t(i)].pendingNulls > 0; --plans[size_t(i)].pendingNulls)
            columns[size_t(i)].appendNull();
    }
    return true;
}
