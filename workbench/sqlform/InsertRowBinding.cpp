/*
 * Parses one row of SQL literals at a time into typed slots backed by three stores: UTF-16 text,
 * bytes and 64-bit numbers. It then turns a range of held rows into the parameters of one
 * multi-row INSERT. read appends the row's slots after the held ones and cuts everything back on
 * failure; fits and hold then accept it, and clear drops the held rows, moving the row read to the
 * front. appendRows and appendKinds describe a range of held rows for the statement text, and bind
 * hands the same range's addresses to ODBC. The stores and m_lengths must stay unchanged until the
 * statement runs, because ODBC reads bound buffers at execution.
 */
#include "workbench/sqlform/InsertRowBinding.h"

#include "platform/ado/EADOError.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Digits that decide a decimal's value: without its sign, point and leading zeros.
qsizetype significantDigits(QStringView number)
{
    qsizetype count = 0;
    bool leading = true;
    for (const QChar c : number) {
        if (!isDigit(c))
            continue;
        // Zeros before the first nonzero digit are skipped, even after the point; later zeros
        // count. So "-0012.50" gives 4 and "0.0012" gives 2.
        if (leading && c == u'0')
            continue;
        leading = false;
        ++count;
    }
    return count;
}

void bindOne(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
             SQLSMALLINT digits, void *value, SQLLEN bufferLength, SQLLEN *length)
{
    // The return code goes to Odbc::check with the statement handle, so a failed bind reports that
    // statement's diagnostics.
    Odbc::check(SQLBindParameter(statement, number, SQL_PARAM_INPUT, cType, sqlType, columnSize, digits, value,
                                 bufferLength, length),
                SQL_HANDLE_STMT, statement);
}

} // namespace

InsertRowBinding::InsertRowBinding(OdbcDriverFamily::Kind engine, bool backslashEscapes)
    : m_family(OdbcDriverFamily::of(engine))
    , m_backslashEscapes(backslashEscapes)
{}

bool InsertRowBinding::read(QStringView values)
{
    // Truncates every store to what the held rows use, dropping a partial or earlier unheld row.
    // It returns false so that each failure path can be written as "return undo()".
    const auto undo = [&] {
        m_slots.resize(std::size_t(m_held));
        m_texts.resize(m_textsHeld);
        m_bytes.resize(m_bytesHeld);
        m_numbers.resize(m_numbersHeld);
        return false;
    };
    undo();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < values.size() && values[i].isSpace())
            ++i;
    };
    skipBlanks();
    if (i >= values.size() || values[i] != u'(')
        return undo();
    ++i;
    for (;;) {
        skipBlanks();
        if (i >= values.size())
            return undo();
        const QChar c = values[i];
        if (c == u'\'') {
            if (!readText(values, i))
                return undo();
        } else if ((c == u'X' || c == u'x') && i + 1 < values.size() && values[i + 1] == u'\'') {
            const qsizetype from = i + 2;
            const qsizetype to = values.indexOf(u'\'', from);
            if (to < 0 || !readBytes(values.sliced(from, to - from)))
                return undo();
            i = to + 1;
        } else {
            // Any other token runs to a comma, ")" or blank. A leading digit or "-" makes it a
            // number; anything else must be NULL, TRUE or FALSE.
            qsizetype end = i;
            while (end < values.size() && values[end] != u',' && values[end] != u')' && !values[end].isSpace())
                ++end;
            const QStringView token = values.sliced(i, end - i);
            if (token.isEmpty() ||
                !(isDigit(token.front()) || token.front() == u'-' ? readNumber(token) : readWord(token)))
                return undo();
            i = end;
        }
        skipBlanks();
        if (i >= values.size())
            return undo();
        if (values[i] == u')')
            break;
        if (values[i] != u',')
            return undo();
        ++i;
    }
    // Only blanks may follow the closing ")", so "(1),(2)" fails and the row goes as text.
    ++i;
    skipBlanks();
    return i == values.size() ? true : undo();
}

bool InsertRowBinding::readText(QStringView values, qsizetype &i)
{
    // Called with i on the opening quote; on success i ends just past the closing one. For
    // example, 'it''s' stores "it's" with size 4, and an unclosed literal fails, leaving its
    // partial text for undo.
    const qsizetype at = m_texts.size();
    for (++i; i < values.size(); ++i) {
        const QChar c = values[i];
        if (c == u'\'') {
            if (i + 1 < values.size() && values[i + 1] == u'\'') {
                m_texts += c;
                ++i;
                continue;
            }
            ++i;
            // at and size count UTF-16 units in m_texts, measured from where this literal began.
            m_slots.push_back({Kind::Text, at, m_texts.size() - at});
            return true;
        }
        if (c == u'\\' && m_backslashEscapes) {
            // The script doubles every backslash; any other escape is not one of its literals.
            if (i + 1 >= values.size() || values[i + 1] != u'\\')
                return false;
            ++i;
        }
        m_texts += c;
    }
    return false;
}

bool InsertRowBinding::readWord(QStringView word)
{
    if (word.compare(u"NULL", Qt::CaseInsensitive) == 0) {
        m_slots.push_back({Kind::Null, 0, 0});
        return true;
    }
    const bool isTrue = word.compare(u"TRUE", Qt::CaseInsensitive) == 0;
    if (!isTrue && word.compare(u"FALSE", Qt::CaseInsensitive) != 0)
        return false;
    // In families with booleanWords the value is one byte, 1 or 0, that bind sends as SQL_BIT.
    if (m_family.writing.booleanWords) {
        m_slots.push_back({Kind::Boolean, m_bytes.size(), 1});
        m_bytes += char(isTrue ? 1 : 0);
    } else {
        // SQLite and MariaDB read TRUE and FALSE as the integers 1 and 0.
        m_slots.push_back({Kind::Integer, qsizetype(m_numbers.size()), 1});
        m_numbers.push_back(isTrue ? 1 : 0);
    }
    return true;
}

bool InsertRowBinding::readNumber(QStringView number)
{
    // Only -?digits or -?digits.digits is taken: "+1", ".5", "1." and "1e5" all fail.
    qsizetype i = number.front() == u'-' ? 1 : 0;
    const qsizetype digitsFrom = i;
    while (i < number.size() && isDigit(number[i]))
        ++i;
    if (i == digitsFrom)
        return false;
    bool point = false;
    if (i < number.size() && number[i] == u'.') {
        point = true;
        const qsizetype fractionFrom = ++i;
        while (i < number.size() && isDigit(number[i]))
            ++i;
        if (i == fractionFrom)
            return false;
    }
    if (i != number.size())
        return false;
    if (!point) {
        bool ok = false;
        // A whole number beyond the qint64 range, such as 9223372036854775808, fails toLongLong
        // and falls through to the decimal paths below.
        const qint64 value = number.toLongLong(&ok);
        if (ok) {
            // BigInteger only matters where parameters are untyped, since appendRows then casts it
            // as ::bigint. For example, 3000000000 exceeds 2147483647.
            const bool big = m_family.values.untypedParameters &&
                             (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min());
            m_slots.push_back({big ? Kind::BigInteger : Kind::Integer, qsizetype(m_numbers.size()), 1});
            m_numbers.push_back(value);
            return true;
        }
    }
    if (m_family.writing.decimalsAsDoubles) {
        // Up to 15 digits every correct reading gives the same double; a longer one goes as the script's text, read
        // by the engine itself.
        if (significantDigits(number) > 15)
            return false;
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (!ok)
            return false;
        m_slots.push_back({Kind::Decimal, qsizetype(m_numbers.size()), 1});
        // The double's bits are kept in the qint64 store, and bind passes that address as
        // SQL_C_DOUBLE.
        m_numbers.push_back(std::bit_cast<qint64>(value));
        return true;
    }
    // PostgreSQL and MariaDB read it as an exact decimal: it goes as its digits, typed as a decimal.
    m_slots.push_back({Kind::Decimal, m_bytes.size(), number.size()});
    // The number holds only digits, "-" and ".", so its Latin-1 form is exact.
    m_bytes += number.toLatin1();
    return true;
}

bool InsertRowBinding::readBytes(QStringView hex)
{
    // An odd count of hex digits fails; X'' gives a Bytes slot of size 0.
    if (hex.size() % 2 != 0)
        return false;
    const qsizetype at = m_bytes.size();
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // Each pair makes one byte: "4F" gives 4 * 16 + 15 = 79.
        m_bytes += char(high * 16 + low);
    }
    m_slots.push_back({Kind::Bytes, at, hex.size() / 2});
    return true;
}

bool InsertRowBinding::fits() const
{
    // The first row always fits; each later row needs exactly m_columns values.
    return m_rows == 0 || qsizetype(m_slots.size()) - m_held == m_columns;
}

void InsertRowBinding::hold()
{
    // m_columns takes the row read's count, so fits must hold first for every held row to keep one
    // width. The held marks then move to the store ends, leaving an empty row read.
    m_columns = qsizetype(m_slots.size()) - m_held;
    m_held = qsizetype(m_slots.size());
    m_textsHeld = m_texts.size();
    m_bytesHeld = m_bytes.size();
    m_numbersHeld = m_numbers.size();
    ++m_rows;
}

void InsertRowBinding::clear()
{
    // The row read moves to the front; the buffers are kept for the next rows.
    for (auto slot = m_slots.begin() + m_held; slot != m_slots.end(); ++slot) {
        switch (slot->kind) {
        case Kind::Text:
            slot->at -= m_textsHeld;
            break;
        case Kind::Integer:
        case Kind::BigInteger:
            slot->at -= qsizetype(m_numbersHeld);
            break;
        case Kind::Decimal:
            slot->at -= m_family.writing.decimalsAsDoubles ? qsizetype(m_numbersHeld) : m_bytesHeld;
            break;
        case Kind::Boolean:
        case Kind::Bytes:
            slot->at -= m_bytesHeld;
            break;
        case Kind::Null:
            break;
        }
    }
    // Erasing comes after rebasing, which needs the old held sizes.
    m_slots.erase(m_slots.begin(), m_slots.begin() + m_held);
    m_texts.remove(0, m_textsHeld);
    m_bytes.remove(0, m_bytesHeld);
    m_numbers.erase(m_numbers.begin(), m_numbers.begin() + std::ptrdiff_t(m_numbersHeld));
    m_held = 0;
    m_textsHeld = 0;
    m_bytesHeld = 0;
    m_numbersHeld = 0;
    m_rows = 0;
    m_columns = 0;
}

void InsertRowBinding::appendRows(QString &out, qsizetype first, qsizetype count) const
{
    const bool casts = m_family.values.untypedParameters;
    // The held rows lie m_columns slots apart from the front, so first + count must not pass
    // rows().
    const auto from = m_slots.begin() + first * m_columns;
    for (qsizetype r = 0; r < count; ++r) {
        // For 2 rows of an integer and a text with untyped parameters, this appends
        // "(?::int,?),(?::int,?)".
        out += r == 0 ? QStringView(u"(") : QStringView(u",(");
        for (qsizetype c = 0; c < m_columns; ++c) {
            if (c > 0)
                out += u',';
            out += u'?';
            if (!casts)
                continue;
            switch (from[r * m_columns + c].kind) {
            case Kind::Integer:
                out += u"::int";
                break;
            case Kind::BigInteger:
                out += u"::bigint";
                break;
            case Kind::Decimal:
                out += u"::numeric";
                break;
            case Kind::Boolean:
                out += u"::boolean";
                break;
            case Kind::Null:
            case Kind::Text:
            case Kind::Bytes:
                break;
            }
        }
        out += u')';
    }
}

void InsertRowBinding::appendKinds(QString &out, qsizetype first, qsizetype count) const
{
    const auto from = m_slots.begin() + first * m_columns;
    // A null goes as a text of no declared type: the engines read it as the NULL of the script.
    for (auto slot = from; slot != from + count * m_columns; ++slot)
        out += QLatin1Char(char(slot->kind == Kind::Null ? Kind::Text : slot->kind));
}

void InsertRowBinding::bind(SQLHSTMT statement, qsizetype first, qsizetype count)
{
    const qsizetype width = columns();
    // One length indicator per parameter. Their addresses go to ODBC, so the vector must keep its
    // size until execution.
    m_lengths.resize(std::size_t(count * width));
    char16_t *const texts = reinterpret_cast<char16_t *>(m_texts.data());
    char *const bytes = m_bytes.data();
    // The texts made UTF-8 in one pass.
    const bool utf8 = m_family.values.utf8TextParameters;
    // The UTF-8 buffer is built in full before any bind, because appending could move data that
    // earlier pointers refer to. Every value in the range, text or not, adds an end, so m_utf8Ends
    // is indexed like the parameters and non-text values add no bytes.
    if (utf8) {
        m_utf8.resize(0);
        m_utf8Ends.clear();
        for (qsizetype i = first * width; i < (first + count) * width; ++i) {
            const Slot &slot = m_slots[std::size_t(i)];
            if (slot.kind == Kind::Text)
                m_utf8 += QStringView(m_texts).sliced(slot.at, slot.size).toUtf8();
            m_utf8Ends.push_back(m_utf8.size());
        }
    }
    for (qsizetype r = 0; r < count; ++r) {
        for (qsizetype c = 0; c < width; ++c) {
            const Slot &slot = m_slots[std::size_t((first + r) * width + c)];
            const qsizetype index = r * width + c;
            // Parameters run 1 to count * width across all rows, held in an SQLUSMALLINT.
            const auto number = SQLUSMALLINT(index + 1);
            SQLLEN *const length = &m_lengths[std::size_t(index)];
            // A null goes as a text of no declared type.
            const bool null = slot.kind == Kind::Null;
            switch (slot.kind) {
            case Kind::Null:
            case Kind::Text:
                if (utf8) {
                    const qsizetype end = m_utf8Ends[std::size_t(index)];
                    const qsizetype at = index == 0 ? 0 : m_utf8Ends[std::size_t(index - 1)];
                    *length = null ? SQL_NULL_DATA : SQLLEN(end - at);
                    // An empty text still declares a column size of 1. A null uses the same
                    // layout, with SQL_NULL_DATA as its length.
                    bindOne(statement, number, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(std::max<qsizetype>(end - at, 1)), 0,
                            m_utf8.data() + at, SQLLEN(end - at), length);
                    break;
                }
                *length = null ? SQL_NULL_DATA : SQLLEN(slot.size * 2);
                // Lengths here are in bytes, two per UTF-16 unit. A null points at the start of
                // m_texts with SQL_NULL_DATA.
                bindOne(statement, number, SQL_C_WCHAR, SQL_WVARCHAR, SQLULEN(std::max<qsizetype>(slot.size, 1)), 0,
                        texts + (null ? 0 : slot.at), SQLLEN(slot.size * 2), length);
                break;
            case Kind::Integer:
            case Kind::BigInteger:
                *length = SQLLEN(sizeof(qint64));
                // 19 is the digit count of the largest qint64, 9223372036854775807.
                bindOne(statement, number, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &m_numbers[std::size_t(slot.at)], 0,
                        length);
                break;
            case Kind::Decimal:
                if (m_family.writing.decimalsAsDoubles) {
                    *length = SQLLEN(sizeof(double));
                    // A column size of 15 matches the 15-digit limit readNumber keeps for doubles.
                    bindOne(statement, number, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &m_numbers[std::size_t(slot.at)], 0,
                            length);
                } else {
                    // The scale is the digit count after the point: "-12.345" has size 7 and the
                    // point at 3, so 7 - 3 - 1 = 3.
                    const qsizetype point = QByteArrayView(bytes + slot.at, slot.size).indexOf('.');
                    *length = SQLLEN(slot.size);
                    bindOne(statement, number, SQL_C_CHAR, SQL_NUMERIC, SQLULEN(std::max<qsizetype>(slot.size, 1)),
                            SQLSMALLINT(point < 0 ? 0 : slot.size - point - 1), bytes + slot.at, SQLLEN(slot.size),
                            length);
                }
                break;
            case Kind::Boolean:
                *length = 1;
                // The byte readWord stored, 1 or 0, is bound as a one-byte bit.
                bindOne(statement, number, SQL_C_BIT, SQL_BIT, 1, 0, bytes + slot.at, 1, length);
                break;
            case Kind::Bytes:
                *length = SQLLEN(slot.size);
                // The bytes decoded from X'...' are bound as binary; their length may be 0 while
                // the declared size stays 1.
                bindOne(statement, number, SQL_C_BINARY, SQL_VARBINARY, SQLULEN(std::max<qsizetype>(slot.size, 1)), 0,
                        bytes + slot.at, SQLLEN(slot.size), length);
                break;
            }
        }
    }
}
