#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/PodBuffer.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <cstring>
#include <vector>

// The values of one result column, stored by kind: a typed vector, or a byte arena with end offsets for text
// and binary values, and a null bitmap. Rows are physical row numbers counted from 0.
class ColumnData
{
public:
    explicit ColumnData(ColumnInfo info);

    const ColumnInfo &info() const { return m_info; }
    qint64 count() const { return m_count; }

    bool isNull(qint64 row) const { return (m_nulls[size_t(row >> 6)] >> (row & 63)) & 1; }
    // The stored number of Integer, Date, Time and DateTime columns.
    qint64 integerAt(qint64 row) const { return m_integers[size_t(row)]; }
    double floatAt(qint64 row) const { return m_floats[size_t(row)]; }
    // UTF-8 text of Text columns, the bytes of Binary columns.
    QByteArrayView bytesAt(qint64 row) const
    {
        const quint64 begin = row ? m_ends[size_t(row - 1)] : 0;
        return QByteArrayView(m_arena.data() + begin, qsizetype(m_ends[size_t(row)] - begin));
    }

    // The value as plain text: empty for a null, "True"/"False", numbers and dates in the C locale,
    // binary values byte for byte (Latin-1).
    QString textAt(qint64 row) const;
    // The text a grid shows: as textAt, but "(BLOB)" for BLOB values and hexadecimal for short byte values.
    QString displayTextAt(qint64 row) const;
    // The value for generated SQL, without quotes: C locale numbers, ISO dates, hexadecimal bytes.
    QString sqlTextAt(qint64 row) const;
    // The value as an integer; 0 for a null; throws EADOError when text does not convert.
    qint64 integerValueAt(qint64 row) const;
    double floatValueAt(qint64 row) const;
    QVariant variantAt(qint64 row) const;
    // The value to bind to a statement without losing any of it: dates and times as their text, since a variant
    // keeps milliseconds only.
    QVariant parameterAt(qint64 row) const;
    // The value to find the row by in a statement's condition: as parameterAt, but a single-precision value as
    // the float it is. Drivers read it as the double nearest its decimal text, while servers compare the column
    // widened to double, which equals only the float itself.
    QVariant comparandAt(qint64 row) const;
    // Bytes the value takes: the stored size of fixed types, the length of text and binary values.
    qint64 dataSizeAt(qint64 row) const;

    // Orders rows by value, nulls first.
    int compare(qint64 a, qint64 b) const;
    // True when the row holds the value (no partial or case-blind match).
    bool matches(qint64 row, const QVariant &value) const;

    void appendNull();
    void appendInteger(qint64 value)
    {
        startRow();
        m_integers.push(value);
    }
    void appendFloat(double value)
    {
        startRow();
        m_floats.push(value);
    }
    void appendBytes(const char *data, size_t length)
    {
        startRow();
        m_arena.append(data, length);
        m_ends.push(m_arena.size());
    }
    void appendUtf16(const char16_t *data, size_t length)
    {
        startRow();
        appendUtf16Piece(data, length);
        m_ends.push(m_arena.size());
    }

    // A block of n rows at once, none of them null yet: the caller fills the values returned and marks the nulls
    // with markNull. A value per row costs a capacity check and a bitmap test for each; a block costs one.
    qint64 *appendIntegerRows(size_t n)
    {
        startRows(n);
        return m_integers.extend(n);
    }
    double *appendFloatRows(size_t n)
    {
        startRows(n);
        return m_floats.extend(n);
    }
    // Text or binary rows taking bytes in all: returns the room for their bytes, and in ends the room for each
    // row's end, which the caller sets to arenaBytes() before the call plus the bytes up to that row's end.
    char *appendByteRows(size_t n, size_t bytes, quint64 *&ends)
    {
        startRows(n);
        ends = m_ends.extend(n);
        return m_arena.extend(bytes);
    }
    void markNull(qint64 row) { m_nulls[size_t(row >> 6)] |= quint64(1) << (row & 63); }

    // A value that arrives in pieces: beginValue, pieces, endValue.
    void beginValue() { startRow(); }
    void appendPiece(const char *data, size_t length) { m_arena.append(data, length); }
    void appendUtf16Piece(const char16_t *data, size_t length);
    void endValue();
    // A Date, Time or DateTime value that is no ordinary date (PostgreSQL's infinity, MySQL's zero dates): it keeps
    // the text the server's client shows, and sorts by sortKey among the stored numbers.
    void appendSpecial(qint64 sortKey, const QString &text);
    // True when the row holds such a value.
    bool isSpecial(qint64 row) const { return !m_specialRows.empty() && specialText(row); }
    // A value of another kind than the column's (SQLite keeps text in an INTEGER column, a real in a DATE column):
    // kept whole as a qlonglong, double, QString or QByteArray, and shown as text.
    void appendOther(const QVariant &value, const QString &text);
    // The storage of the value at row: the column's own, or that of a value appended by appendOther.
    ColumnStorage storageAt(qint64 row) const;
    // The field type that binds the value at row as it is stored: the column's, or for a value of another kind
    // the type of that kind.
    TFieldType fieldTypeAt(qint64 row) const;
    // Replaces the description of a column that holds no values yet: SQLite tells the type of an expression only
    // through its values.
    void setInfo(ColumnInfo info);
    // Lower-cases the ASCII letters of the values from row on: GUIDs that a driver writes in upper case, where
    // the server writes them in lower case (as RFC 4122 has them).
    void lowerAsciiFrom(qint64 row);

    // Bytes the column holds in memory.
    qint64 memoryBytes() const;
    // Bytes of text and binary values held.
    size_t arenaBytes() const { return m_arena.size(); }
    // Bytes its buffers have room for, resident or not.
    size_t reservedBytes() const;

    // Room for rows values in all, of which bytes in the arena, so that appending them does not grow the buffers.
    void reserve(qint64 rows, size_t bytes);
    // Empties the column, keeping its buffers for new values (see PodBuffer::clearLazily).
    void clearLazily();
    // Takes over the buffers of another column, which is left empty: new values reuse their memory.
    void reuseBuffers(ColumnData &other);

    // A real as the sqlite3 client writes it, with as many digits as the value needs to read back the same.
    static QString sqliteRealText(double value);
    // A time of day or a duration as the text that Time columns show: the fraction of the second in its shortest
    // form, padded with zeros to at least fractionDigits.
    static QString timeText(qint64 micros, int fractionDigits);
    static qint64 daysFromCivil(int year, unsigned month, unsigned day);
    static void civilFromDays(qint64 days, int &year, unsigned &month, unsigned &day);

private:
    const QString *specialText(qint64 row) const;
    // The value appended by appendOther at row; null for other rows.
    const QVariant *otherValue(qint64 row) const;
    int compareOther(qint64 a, qint64 b) const;
    // An integer with the leading zeros of the column's integerDigits.
    QString paddedInteger(qint64 value) const;
    void startRow()
    {
        if ((m_count & 63) == 0)
            m_nulls.push(0);
        ++m_count;
    }
    void startRows(size_t n)
    {
        const size_t words = (size_t(m_count) + n + 63) / 64;
        if (words > m_nulls.size()) {
            const size_t added = words - m_nulls.size();
            std::memset(m_nulls.extend(added), 0, added * sizeof(quint64));
        }
        m_count += qint64(n);
    }

    ColumnInfo m_info;
    qint64 m_count = 0;
    PodBuffer<quint64> m_nulls;
    PodBuffer<qint64> m_integers;
    PodBuffer<double> m_floats;
    PodBuffer<char> m_arena;
    PodBuffer<quint64> m_ends;
    char16_t m_pendingHigh = 0; // a high surrogate whose pair is in the next piece
    // The rows holding special values, ascending, and their texts.
    std::vector<qint64> m_specialRows;
    std::vector<QString> m_specialTexts;
    // Beside m_specialTexts: the whole value of rows appended by appendOther, invalid for the others.
    std::vector<QVariant> m_specialValues;
};
