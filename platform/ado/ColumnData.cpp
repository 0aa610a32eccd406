/*
 * Holds one column of a fetched result in flat buffers: a null bit per row, 64 to a word, plus one
 * slot per row in the store its storage kind picks. That store is 64-bit integers (also booleans,
 * day counts and microsecond counts), doubles, or UTF-8 and raw bytes laid end to end in an arena
 * with an end offset per row. Rows that need their own text or hold a value of another kind are
 * listed in ascending m_specialRows, with a text and a variant at the same index, and readers look
 * them up first. The readers turn a row into display text, SQL text, numbers, variants and
 * orderings.
 */
#include "platform/ado/ColumnData.h"

#include "platform/ado/EADOError.h"

#include <QDateTime>

#include <sql.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr qint64 kMicrosPerSecond = 1000000;
constexpr qint64 kMicrosPerDay = 86400 * kMicrosPerSecond;

// Rounds toward negative infinity, unlike C++ division: floorDiv(-1, kMicrosPerDay) is -1, so a
// moment just before day 0 falls on day -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Writes exactly width digits, right to left and zero-padded; a longer value would lose its
// leading digits, so callers widen width for large values.
void appendDigits(char *&out, unsigned value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    out += width;
}

// ISO digits of a day, and whether it falls before Christ: years up to 0 are written as PostgreSQL writes them,
// counted back from 1 BC with the era after the value ("0044-03-15 BC").
QString formatDay(qint64 days, bool &beforeChrist)
{
    int y;
    unsigned m, d;
    ColumnData::civilFromDays(days, y, m, d);
    // Astronomical year -43 becomes 44, which is written 0044 with BC after it.
    beforeChrist = y <= 0;
    if (beforeChrist)
        y = 1 - y;
    char buf[32];
    char *p = buf;
    // Four digits up to 9999 and all of them above that, so 12345 is not cut.
    appendDigits(p, unsigned(y), y > 9999 ? int(QByteArray::number(y).size()) : 4);
    *p++ = '-';
    appendDigits(p, m, 2);
    *p++ = '-';
    appendDigits(p, d, 2);
    return QString::fromLatin1(buf, p - buf);
}

QString formatDate(qint64 days)
{
    bool beforeChrist = false;
    const QString text = formatDay(days, beforeChrist);
    return beforeChrist ? text + QLatin1String(" BC") : text;
}

// The year QDate counts (no year 0: 1 BC is -1) of a year counted astronomically (1 BC is 0).
int qDateYear(int year)
{
    return year <= 0 ? year - 1 : year;
}

// The inverse of qDateYear: QDate's -1 (1 BC) gives 0.
int astronomicalYear(const QDate &date)
{
    return date.year() < 0 ? date.year() + 1 : date.year();
}

// A time of day, or a duration past 24 hours or below zero as MySQL's TIME holds them ("-838:59:59"); the fraction of
// the second in its shortest form, padded with zeros to at least fractionDigits.
QString formatTime(qint64 micros, int fractionDigits)
{
    char buf[48];
    char *p = buf;
    // A negative duration gets a minus sign and the digits of its absolute value; hours are not
    // wrapped at 24.
    if (micros < 0) {
        *p++ = '-';
        micros = -micros;
    }
    qint64 seconds = micros / kMicrosPerSecond;
    unsigned fraction = unsigned(micros % kMicrosPerSecond);
    const qint64 hours = seconds / 3600;
    // Two hour digits up to 99 and more beyond, as in 838:59:59.
    appendDigits(p, unsigned(hours), hours > 99 ? int(QByteArray::number(hours).size()) : 2);
    *p++ = ':';
    appendDigits(p, unsigned(seconds / 60 % 60), 2);
    *p++ = ':';
    appendDigits(p, unsigned(seconds % 60), 2);
    int width = 0;
    // Trailing zeros are dropped, so 500000 microseconds leave fraction 5 with width 1; zeros are
    // then added back up to fractionDigits, capped at 6, so fractionDigits 3 gives 500.
    if (fraction) {
        width = 6;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
    }
    for (; width < std::min(fractionDigits, 6); ++width)
        fraction *= 10;
    // Width stays 0 for a whole second with fractionDigits 0, and no point is written.
    if (width) {
        *p++ = '.';
        appendDigits(p, fraction, width);
    }
    return QString::fromLatin1(buf, p - buf);
}

QString formatDateTime(qint64 micros, int fractionDigits)
{
    // Floor division keeps the time of day non-negative for moments before day 0.
    const qint64 days = floorDiv(micros, kMicrosPerDay);
    bool beforeChrist = false;
    QString text =
        formatDay(days, beforeChrist) + QLatin1Char(' ') + formatTime(micros - days * kMicrosPerDay, fractionDigits);
    return beforeChrist ? text + QLatin1String(" BC") : text;
}

// A time or date and time written without the zeros that end its fraction of a second: "05.500" and "05.5" are one
// value, as "05.000" and "05" are.
QString withoutFractionZeros(const QString &text)
{
    // '12:00:05.500' becomes '12:00:05.5' and '12:00:05.000' becomes '12:00:05'; text with a
    // non-digit after the last point, such as a trailing ' BC', is returned as it is.
    const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return text;
    qsizetype end = text.size();
    for (qsizetype i = point + 1; i < end; ++i) {
        if (!text.at(i).isDigit())
            return text;
    }
    while (end > point + 1 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    return text.left(end == point + 1 ? point : end);
}

template <typename Number> QString formatFloat(Number value)
{
    // Spelled as PostgreSQL writes them, which the other engines read too where they take them at all.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[64];
    // to_chars without a format gives the shortest text that reads back as the same value.
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, result.ptr - buf);
}

QString hexText(QByteArrayView bytes)
{
    // Upper-case hex with no separators, two characters per byte.
    return QString::fromLatin1(bytes.toByteArray().toHex().toUpper());
}

// Types that show the (BLOB) placeholder instead of their hex bytes.
bool isBlobType(TFieldType type)
{
    return type == TFieldType::ftBlob || type == TFieldType::ftGraphic || type == TFieldType::ftTypedBinary ||
           type == TFieldType::ftOraBlob;
}

// Microseconds from day 0 on the DateTime store's scale; QTime gives milliseconds, so the last
// three digits are zero.
qint64 microsOf(const QDateTime &value)
{
    const QDate d = value.date();
    return ColumnData::daysFromCivil(astronomicalYear(d), unsigned(d.month()), unsigned(d.day())) * kMicrosPerDay +
           qint64(value.time().msecsSinceStartOfDay()) * 1000;
}

} // namespace

ColumnData::ColumnData(ColumnInfo info)
    : m_info(std::move(info))
{}

// Days from 1970-01-01 for a Gregorian date with an astronomical year. January and February count
// as the last months of the previous year, so the leap day ends a year: 1970-01-01 becomes year
// 1969, day of year 306, day of era 135080, and 4 * 146097 + 135080 - 719468 = 0.
qint64 ColumnData::daysFromCivil(int year, unsigned month, unsigned day)
{
    year -= month <= 2;
    // Negative years round down to their 400-year era, each era being 146097 days.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = unsigned(year - era * 400);
    const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// The inverse of daysFromCivil: day 0 gives 1970-01-01 and day -1 gives 1969-12-31. The shift by
// 719468 makes day 0 of the shifted count fall on 0000-03-01, since daysFromCivil(0, 3, 1) is
// -719468.
void ColumnData::civilFromDays(qint64 days, int &year, unsigned &month, unsigned &day)
{
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = int(qint64(yoe) + era * 400 + (month <= 2));
}

// Pushes a zero or an empty value, so every store keeps one slot per row and row i stays at index
// i.
void ColumnData::appendNull()
{
    startRow();
    const qint64 row = m_count - 1;
    // Bit row & 63 of word row >> 6, so row 70 is bit 6 of word 1.
    m_nulls[size_t(row >> 6)] |= quint64(1) << (row & 63);
    switch (m_info.storage) {
    case ColumnStorage::Float:
        m_floats.push(0);
        break;
    case ColumnStorage::Text:
    case ColumnStorage::Binary:
        m_ends.push(m_arena.size());
        break;
    default:
        m_integers.push(0);
        break;
    }
}

// Converts one piece of a text value from UTF-16 to UTF-8 straight into the arena; a value may
// come in several pieces and is closed by endValue. The arena is grown for the worst case first
// and shrunk to what was written at the end.
void ColumnData::appendUtf16Piece(const char16_t *data, size_t length)
{
    // At most three UTF-8 bytes per UTF-16 unit; a surrogate pair (two units) gives four.
    char *out = m_arena.extend(length * 3 + 3);
    char *const start = out;
    size_t i = 0;
    // A high surrogate that ended the previous piece pairs with this piece's first unit, or else
    // is written as the three bytes used for any unpaired surrogate.
    if (m_pendingHigh && length) {
        const char16_t low = data[0];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            const char32_t c = 0x10000 + ((char32_t(m_pendingHigh) - 0xD800) << 10) + (low - 0xDC00);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
            i = 1;
        } else {
            *out++ = char(0xEF), *out++ = char(0xBF), *out++ = char(0xBD);
        }
        m_pendingHigh = 0;
    }
    for (; i < length; ++i) {
        const char16_t u = data[i];
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate at the end of a piece waits in m_pendingHigh for the first unit of
            // the next piece.
            if (i + 1 == length) {
                m_pendingHigh = u;
                break;
            }
            const char16_t low = data[i + 1];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00);
                *out++ = char(0xF0 | (c >> 18));
                *out++ = char(0x80 | ((c >> 12) & 0x3F));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
                ++i;
            } else {
                *out++ = char(0xEF), *out++ = char(0xBF), *out++ = char(0xBD);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            *out++ = char(0xEF), *out++ = char(0xBF), *out++ = char(0xBD);
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    m_arena.shrinkBy(length * 3 + 3 - size_t(out - start));
}

void ColumnData::endValue()
{
    // A high surrogate still waiting when the value ends gets the unpaired-surrogate bytes before
    // the end offset is stored.
    if (m_pendingHigh) {
        m_arena.append("\xEF\xBF\xBD", 3);
        m_pendingHigh = 0;
    }
    m_ends.push(m_arena.size());
}

// sortKey goes into the integer store, where compare finds it, and text becomes the row's shown
// text; the empty variant makes otherValue return null for the row.
void ColumnData::appendSpecial(qint64 sortKey, const QString &text)
{
    appendInteger(sortKey);
    m_specialRows.push_back(m_count - 1);
    m_specialTexts.push_back(text);
    m_specialValues.emplace_back();
}

void ColumnData::appendOther(const QVariant &value, const QString &text)
{
    // A null's placeholder in the column's own storage keeps the rows of its vectors aligned; the value is no null.
    appendNull();
    const qint64 row = m_count - 1;
    // The null bit that appendNull set is cleared again, so isNull reports the row as a value.
    m_nulls[size_t(row >> 6)] &= ~(quint64(1) << (row & 63));
    m_specialRows.push_back(row);
    m_specialTexts.push_back(text);
    m_specialValues.push_back(value);
}

const QVariant *ColumnData::otherValue(qint64 row) const
{
    // Rows are appended in order, so m_specialRows is ascending and a binary search finds a row.
    const auto it = std::lower_bound(m_specialRows.begin(), m_specialRows.end(), row);
    if (it == m_specialRows.end() || *it != row)
        return nullptr;
    const QVariant &value = m_specialValues[size_t(it - m_specialRows.begin())];
    // A special row with only a text has an invalid variant and counts as having no other value.
    return value.isValid() ? &value : nullptr;
}

// The store a row's value really lives in: the column's own, or for another value the kind its
// variant type maps to; any other variant type counts as text.
ColumnStorage ColumnData::storageAt(qint64 row) const
{
    if (m_specialRows.empty() || isNull(row))
        return m_info.storage;
    const QVariant *other = otherValue(row);
    if (!other)
        return m_info.storage;
    switch (other->typeId()) {
    case QMetaType::LongLong:
        return ColumnStorage::Integer;
    case QMetaType::Double:
        return ColumnStorage::Float;
    case QMetaType::QByteArray:
        return ColumnStorage::Binary;
    default:
        return ColumnStorage::Text;
    }
}

// Maps the storage of another value to a field type; all other rows keep the column's type.
TFieldType ColumnData::fieldTypeAt(qint64 row) const
{
    if (m_specialRows.empty() || !otherValue(row))
        return m_info.fieldType;
    switch (storageAt(row)) {
    case ColumnStorage::Integer:
        return TFieldType::ftLargeint;
    case ColumnStorage::Float:
        return TFieldType::ftFloat;
    case ColumnStorage::Binary:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftWideString;
    }
}

void ColumnData::setInfo(ColumnInfo info)
{
    // The info can change only while the column is empty, since stored rows were laid out for the
    // old storage.
    if (m_count == 0)
        m_info = std::move(info);
}

const QString *ColumnData::specialText(qint64 row) const
{
    const auto it = std::lower_bound(m_specialRows.begin(), m_specialRows.end(), row);
    if (it == m_specialRows.end() || *it != row)
        return nullptr;
    return &m_specialTexts[size_t(it - m_specialRows.begin())];
}

// Lower-cases ASCII A to Z in place, from the start of row to the end of the last row; UTF-8
// multibyte sequences never contain those bytes and are left unchanged.
void ColumnData::lowerAsciiFrom(qint64 row)
{
    if (row >= m_count)
        return;
    char *text = m_arena.data();
    const quint64 end = m_ends[size_t(m_count - 1)];
    // Row 0 starts at offset 0, and each later row starts where the one before it ended.
    for (quint64 i = row ? m_ends[size_t(row - 1)] : 0; i < end; ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = char(text[i] - 'A' + 'a');
    }
}

QString ColumnData::textAt(qint64 row) const
{
    // A null reads as a null QString, and a special row's own text wins over its stored value.
    if (isNull(row))
        return QString();
    if (!m_specialRows.empty()) {
        if (const QString *special = specialText(row))
            return *special;
    }
    switch (m_info.storage) {
    case ColumnStorage::Integer:
        if (m_info.fieldType == TFieldType::ftBoolean)
            return integerAt(row) ? QStringLiteral("True") : QStringLiteral("False");
        if (m_info.integerDigits > 0)
            return paddedInteger(integerAt(row));
        return QString::number(integerAt(row));
    case ColumnStorage::Float:
        // A single-precision column reads widened; its shortest form is the one the server writes.
        if (m_info.sqlType == SQL_REAL)
            return formatFloat(float(floatAt(row)));
        return formatFloat(floatAt(row));
    case ColumnStorage::Text:
        return QString::fromUtf8(bytesAt(row));
    case ColumnStorage::Binary:
        // Each byte maps to one Latin-1 character.
        return QString::fromLatin1(bytesAt(row));
    case ColumnStorage::Date:
        return formatDate(integerAt(row));
    case ColumnStorage::Time:
        return formatTime(integerAt(row), m_info.fractionDigits);
    case ColumnStorage::DateTime:
        return formatDateTime(integerAt(row), m_info.fractionDigits);
    }
    return QString();
}

QString ColumnData::sqliteRealText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    // The shortest digits that read back as the value, laid out as printf's "%!.15g" lays them out (the sqlite3
    // client's form): a point always, exponents from the sixteenth digit before the point or below 1e-4.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific);
    *result.ptr = '\0';
    const std::string_view scientific(buf, size_t(result.ptr - buf));
    const size_t e = scientific.find('e');
    std::string digits;
    bool negative = false;
    // The mantissa's digits are gathered without sign and point: '-1.25e+03' gives digits 125,
    // negative, and exponent 3.
    for (size_t i = 0; i < e; ++i) {
        if (scientific[i] == '-')
            negative = true;
        else if (scientific[i] != '.')
            digits += scientific[i];
    }
    const int exponent = std::atoi(scientific.data() + e + 1);
    // The precision goes past 15 when the shortest form needs more digits, so such values are not
    // cut.
    const int precision = std::max(15, int(digits.size()));
    std::string text = negative ? "-" : "";
    // 100 has digits '1' and exponent 2, which gives '100.0'; 0.00001 has exponent -5, below -4,
    // which gives '1.0e-05'; 1.5 gives '1.5'.
    if (exponent < -4 || exponent >= precision) {
        text += digits[0];
        text += '.';
        text += digits.size() > 1 ? digits.substr(1) : std::string("0");
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text += exp;
    } else if (exponent < 0) {
        // 0.0125 has exponent -2: one zero after the point, then 125.
        text += "0.";
        text.append(size_t(-exponent - 1), '0');
        text += digits;
    } else {
        const size_t whole = size_t(exponent) + 1;
        if (digits.size() <= whole) {
            text += digits;
            text.append(whole - digits.size(), '0');
            text += ".0";
        } else {
            text += digits.substr(0, whole);
            text += '.';
            text += digits.substr(whole);
        }
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString ColumnData::timeText(qint64 micros, int fractionDigits)
{
    return formatTime(micros, fractionDigits);
}

QString ColumnData::paddedInteger(qint64 value) const
{
    // A YEAR(2), which the driver reports as any YEAR, holds 1 to 99 and shows them in two digits.
    const int digits = value > 0 && value < 100 ? 2 : m_info.integerDigits;
    // With integerDigits 4, 7 gives 07 and -7 gives -0007.
    QString text = QString::number(std::abs(value)).rightJustified(digits, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + text : text;
}

// Text for a grid: BLOB-type columns and byte-valued other values show (BLOB), other binary
// columns show their hex, and everything else shows textAt.
QString ColumnData::displayTextAt(qint64 row) const
{
    if (!m_specialRows.empty()) {
        if (const QVariant *other = otherValue(row))
            return other->typeId() == QMetaType::QByteArray ? QStringLiteral("(BLOB)") : textAt(row);
    }
    if (m_info.storage == ColumnStorage::Binary) {
        if (isBlobType(m_info.fieldType))
            return QStringLiteral("(BLOB)");
        return isNull(row) ? QString() : hexText(bytesAt(row));
    }
    return textAt(row);
}

// Text for writing into SQL: bytes as hex, booleans as 1 and 0, everything else as textAt; a null
// gives a null QString.
QString ColumnData::sqlTextAt(qint64 row) const
{
    if (isNull(row))
        return QString();
    if (!m_specialRows.empty()) {
        if (const QVariant *other = otherValue(row))
            return other->typeId() == QMetaType::QByteArray ? hexText(other->toByteArray()) : textAt(row);
    }
    if (m_info.storage == ColumnStorage::Binary)
        return hexText(bytesAt(row));
    if (m_info.fieldType == TFieldType::ftBoolean)
        return integerAt(row) ? QStringLiteral("1") : QStringLiteral("0");
    return textAt(row);
}

// Rounds doubles half away from zero and parses trimmed text; text that does not parse throws
// EADOError, except that a BCD column also takes decimal text, rounded ('2.5' gives 3). A null
// reads as 0.
qint64 ColumnData::integerValueAt(qint64 row) const
{
    if (isNull(row))
        return 0;
    if (!m_specialRows.empty()) {
        if (const QVariant *other = otherValue(row)) {
            bool ok = false;
            const qint64 value = other->typeId() == QMetaType::Double ? qint64(std::llround(other->toDouble()))
                                                                      : other->toString().trimmed().toLongLong(&ok);
            // A double is always accepted, while any other type must parse as an integer from its
            // text.
            if (ok || other->typeId() == QMetaType::Double)
                return value;
            throw EADOError(QStringLiteral("'%1' is not a valid integer value").arg(textAt(row)));
        }
    }
    switch (m_info.storage) {
    case ColumnStorage::Integer:
        return integerAt(row);
    case ColumnStorage::Float:
        return qint64(std::llround(floatAt(row)));
    case ColumnStorage::Text: {
        const QByteArray text = bytesAt(row).toByteArray().trimmed();
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (ok)
            return value;
        if (m_info.fieldType == TFieldType::ftBCD) {
            const double d = text.toDouble(&ok);
            if (ok)
                return qint64(std::llround(d));
        }
        break;
    }
    // Binary, date and time stores have no integer reading and throw below.
    default:
        break;
    }
    throw EADOError(QStringLiteral("'%1' is not a valid integer value").arg(textAt(row)));
}

// The same rules for doubles: integers widen, text must parse after trimming, other stores throw
// EADOError, and a null reads as 0.
double ColumnData::floatValueAt(qint64 row) const
{
    if (isNull(row))
        return 0;
    if (!m_specialRows.empty()) {
        if (const QVariant *other = otherValue(row)) {
            bool ok = false;
            const double value = other->typeId() == QMetaType::QString ? other->toString().trimmed().toDouble(&ok)
                                                                       : other->toDouble(&ok);
            if (ok)
                return value;
            throw EADOError(QStringLiteral("'%1' is not a valid floating point value").arg(textAt(row)));
        }
    }
    switch (m_info.storage) {
    case ColumnStorage::Integer:
        return double(integerAt(row));
    case ColumnStorage::Float:
        return floatAt(row);
    case ColumnStorage::Text: {
        bool ok = false;
        const double value = bytesAt(row).toByteArray().trimmed().toDouble(&ok);
        if (ok)
            return value;
        break;
    }
    default:
        break;
    }
    throw EADOError(QStringLiteral("'%1' is not a valid floating point value").arg(textAt(row)));
}

// The value to bind as a parameter: dates and times go as their formatted text, which also carries
// BC years and durations beyond one day.
QVariant ColumnData::parameterAt(qint64 row) const
{
    if (isNull(row))
        return QVariant();
    if (!m_specialRows.empty()) {
        if (const QVariant *other = otherValue(row))
            return *other;
    }
    switch (m_info.storage) {
    case ColumnStorage::Date:
    case ColumnStorage::Time:
    case ColumnStorage::DateTime:
        return textAt(row);
    default:
        return variantAt(row);
    }
}

QVariant ColumnData::comparandAt(qint64 row) const
{
    // A REAL column's value is narrowed back to float, the precision the column holds.
    if (m_info.sqlType == SQL_REAL && !isNull(row))
        return QVariant(float(floatAt(row)));
    return parameterAt(row);
}

QVariant ColumnData::variantAt(qint64 row) const
{
    if (isNull(row))
        return QVariant();
    // No QDate holds infinity or a zero date: such a value comes as its text.
    if (!m_specialRows.empty()) {
        if (const QVariant *other = otherValue(row))
            return *other;
        if (const QString *special = specialText(row))
            return QVariant(*special);
    }
    switch (m_info.storage) {
    case ColumnStorage::Integer:
        if (m_info.fieldType == TFieldType::ftBoolean)
            return QVariant(integerAt(row) != 0);
        return QVariant(qlonglong(integerAt(row)));
    case ColumnStorage::Float:
        return QVariant(floatAt(row));
    case ColumnStorage::Text:
        return QVariant(QString::fromUtf8(bytesAt(row)));
    case ColumnStorage::Binary:
        return QVariant(bytesAt(row).toByteArray());
    case ColumnStorage::Date: {
        int y;
        unsigned m, d;
        civilFromDays(integerAt(row), y, m, d);
        // civilFromDays counts 1 BC as year 0, and qDateYear turns it into QDate's -1.
        return QVariant(QDate(qDateYear(y), int(m), int(d)));
    }
    case ColumnStorage::Time: {
        // A duration outside one day has no QTime: it comes as its text.
        const qint64 micros = integerAt(row);
        if (micros < 0 || micros >= kMicrosPerDay)
            return QVariant(formatTime(micros, m_info.fractionDigits));
        // Microseconds are cut to milliseconds, the precision of QTime.
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(micros / 1000)));
    }
    case ColumnStorage::DateTime: {
        const qint64 micros = integerAt(row);
        const qint64 days = floorDiv(micros, kMicrosPerDay);
        int y;
        unsigned m, d;
        civilFromDays(days, y, m, d);
        // The time of day is what remains after the whole days; the result is tagged UTC with no
        // conversion.
        const QTime time = QTime::fromMSecsSinceStartOfDay(int((micros - days * kMicrosPerDay) / 1000));
        return QVariant(QDateTime(QDate(qDateYear(y), int(m), int(d)), time, Qt::UTC));
    }
    }
    return QVariant();
}

// The size in bytes of a row's value: the stored length for text and bytes, UTF-8 length for
// another text value, and fixed widths otherwise.
qint64 ColumnData::dataSizeAt(qint64 row) const
{
    if (!m_specialRows.empty()) {
        if (const QVariant *other = otherValue(row)) {
            if (other->typeId() == QMetaType::QByteArray)
                return other->toByteArray().size();
            if (other->typeId() == QMetaType::QString)
                return other->toString().toUtf8().size();
            return 8;
        }
    }
    switch (m_info.storage) {
    case ColumnStorage::Text:
    case ColumnStorage::Binary:
        return bytesAt(row).size();
    case ColumnStorage::Integer:
        switch (m_info.fieldType) {
        case TFieldType::ftSmallint:
        case TFieldType::ftBoolean:
            return 2;
        case TFieldType::ftInteger:
            return 4;
        default:
            return 8;
        }
    case ColumnStorage::Date:
    case ColumnStorage::Time:
        return 4;
    default:
        return 8;
    }
}

// Nulls sort first: a null against a value gives 0 - 1 = -1, and two nulls give 0.
int ColumnData::compare(qint64 a, qint64 b) const
{
    const bool nullA = isNull(a);
    const bool nullB = isNull(b);
    if (nullA || nullB)
        return int(nullB) - int(nullA);
    if (!m_specialRows.empty() && (otherValue(a) || otherValue(b)))
        return compareOther(a, b);
    switch (m_info.storage) {
    case ColumnStorage::Float: {
        const double x = floatAt(a), y = floatAt(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case ColumnStorage::Text:
        // BCD decimals are stored as text but compared as numbers, so '10' comes after '9'.
        if (m_info.fieldType == TFieldType::ftBCD) {
            const double x = floatValueAt(a), y = floatValueAt(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        [[fallthrough]];
    case ColumnStorage::Binary: {
        const QByteArrayView x = bytesAt(a), y = bytesAt(b);
        // With equal leading bytes, the shorter value sorts first.
        const int c = std::memcmp(x.data(), y.data(), size_t(qMin(x.size(), y.size())));
        if (c)
            return c;
        return x.size() < y.size() ? -1 : (y.size() < x.size() ? 1 : 0);
    }
    // Integer, boolean, date, time and date-time rows all compare by their stored integers.
    default: {
        const qint64 x = integerAt(a), y = integerAt(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
}

int ColumnData::compareOther(qint64 a, qint64 b) const
{
    // As SQLite orders values of mixed kinds: numbers by value, then text, then BLOBs byte by byte.
    auto rank = [this](qint64 row) {
        switch (storageAt(row)) {
        case ColumnStorage::Integer:
        case ColumnStorage::Float:
            return 0;
        case ColumnStorage::Binary:
            return 2;
        default:
            return 1;
        }
    };
    const int rankA = rank(a), rankB = rank(b);
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    if (rankA == 0) {
        const double x = floatValueAt(a), y = floatValueAt(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Text rows compare by their UTF-8 bytes, and byte rows by their variant's bytes.
    const QByteArray x = rankA == 2 ? variantAt(a).toByteArray() : textAt(a).toUtf8();
    const QByteArray y = rankA == 2 ? variantAt(b).toByteArray() : textAt(b).toUtf8();
    return x < y ? -1 : (y < x ? 1 : 0);
}

// An invalid or null value matches only null rows. A special row compares as text, or by bytes
// against another byte value. A stored row compares in its own kind, where date, time and
// date-time variants compare exactly before the fallback to text.
bool ColumnData::matches(qint64 row, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return isNull(row);
    if (isNull(row))
        return false;
    if (isSpecial(row)) {
        if (const QVariant *other = otherValue(row); other && other->typeId() == QMetaType::QByteArray)
            return other->toByteArray() == value.toByteArray();
        return textAt(row) == value.toString();
    }
    const bool isText = value.typeId() == QMetaType::QString;
    switch (m_info.storage) {
    case ColumnStorage::Integer: {
        // A boolean column takes 'true' and 'false' in any case, or any integer, where a nonzero
        // integer means true.
        if (m_info.fieldType == TFieldType::ftBoolean && isText) {
            const QString t = value.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return integerAt(row) != 0;
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return integerAt(row) == 0;
        }
        bool ok = false;
        const qlonglong v = isText ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        if (m_info.fieldType == TFieldType::ftBoolean && ok)
            return (integerAt(row) != 0) == (v != 0);
        return ok && v == integerAt(row);
    }
    case ColumnStorage::Float: {
        bool ok = false;
        const double v = isText ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        return ok && v == floatAt(row);
    }
    case ColumnStorage::Text:
        return bytesAt(row) == value.toString().toUtf8();
    case ColumnStorage::Binary:
        return bytesAt(row) == value.toByteArray();
    case ColumnStorage::Date:
        if (value.typeId() == QMetaType::QDate) {
            const QDate d = value.toDate();
            return daysFromCivil(astronomicalYear(d), unsigned(d.month()), unsigned(d.day())) == integerAt(row);
        }
        break;
    case ColumnStorage::Time:
        if (value.typeId() == QMetaType::QTime)
            return qint64(value.toTime().msecsSinceStartOfDay()) * 1000 == integerAt(row);
        break;
    case ColumnStorage::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return microsOf(value.toDateTime()) == integerAt(row);
        break;
    }
    // The fallback compares text, with an ISO 'T' turned into the space that textAt writes between
    // date and time.
    const QString text = value.toString().replace(QLatin1Char('T'), QLatin1Char(' '));
    if (m_info.storage == ColumnStorage::Time || m_info.storage == ColumnStorage::DateTime)
        return withoutFractionZeros(textAt(row)) == withoutFractionZeros(text);
    return textAt(row) == text;
}

// Counts used sizes; each special row is charged its row number and the QString and QVariant
// objects, not the text they hold.
qint64 ColumnData::memoryBytes() const
{
    return qint64(m_nulls.size() * sizeof(quint64) + m_integers.size() * sizeof(qint64) +
                  m_floats.size() * sizeof(double) + m_arena.size() + m_ends.size() * sizeof(quint64) +
                  m_specialRows.size() * (sizeof(qint64) + sizeof(QString) + sizeof(QVariant)));
}

// Counts the allocated capacity of the five buffers; the special-row lists are left out.
size_t ColumnData::reservedBytes() const
{
    return m_nulls.capacityBytes() + m_integers.capacityBytes() + m_floats.capacityBytes() + m_arena.capacityBytes() +
           m_ends.capacityBytes();
}

void ColumnData::reserve(qint64 rows, size_t bytes)
{
    // Rounds up, so 65 rows need 2 words; bytes applies only to the text and binary arena.
    m_nulls.reserve(size_t(rows + 63) / 64);
    switch (m_info.storage) {
    case ColumnStorage::Float:
        m_floats.reserve(size_t(rows));
        break;
    case ColumnStorage::Text:
    case ColumnStorage::Binary:
        m_ends.reserve(size_t(rows));
        m_arena.reserve(bytes);
        break;
    default:
        m_integers.reserve(size_t(rows));
        break;
    }
}

// Resets to no rows while keeping the info, so the next append starts at row 0 with no surrogate
// waiting.
void ColumnData::clearLazily()
{
    m_count = 0;
    m_pendingHigh = 0;
    m_nulls.clearLazily();
    m_integers.clearLazily();
    m_floats.clearLazily();
    m_arena.clearLazily();
    m_ends.clearLazily();
    m_specialRows.clear();
    m_specialTexts.clear();
    m_specialValues.clear();
}

// Swaps the five buffers with other's, then empties both columns, so each keeps the other's
// buffers with no rows; neither column's info changes.
void ColumnData::reuseBuffers(ColumnData &other)
{
    std::swap(m_nulls, other.m_nulls);
    std::swap(m_integers, other.m_integers);
    std::swap(m_floats, other.m_floats);
    std::swap(m_arena, other.m_arena);
    std::swap(m_ends, other.m_ends);
    for (ColumnData *column : {this, &other}) {
        column->m_count = 0;
        column->m_pendingHigh = 0;
        column->m_nulls.clear();
        column->m_integers.clear();
        column->m_floats.clear();
        column->m_arena.clear();
        column->m_ends.clear();
        column->m_specialRows.clear();
        column->m_specialTexts.clear();
        column->m_specialValues.clear();
    }
}
