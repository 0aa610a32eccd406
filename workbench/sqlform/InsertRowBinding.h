#pragma once

// The rows of consecutive INSERT statements (an import's, a script's) as parameters of one prepared INSERT of many
// rows. Each row's values are read back from the literals the script shows and bound with the type of their literal
// (text, integer, decimal, Boolean, bytes, null), so that the engine stores what the script's own statement would
// store.

#include "platform/ado/Odbc.h"
#include "platform/ado/OdbcDriverFamily.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

class InsertRowBinding
{
public:
    // BigInteger: a whole number past 32 bits, which PostgreSQL reads as a bigint literal.
    enum class Kind : char {
        Null = 'n',
        Text = 't',
        Integer = 'i',
        BigInteger = 'l',
        Decimal = 'd',
        Boolean = 'b',
        Bytes = 'x'
    };

    InsertRowBinding(OdbcDriverFamily::Kind engine, bool backslashEscapes);

    // Reads a row of literals, "(v,v,...)"; false when a value has a form this binding does not take (the row
    // then goes to the server as the script's text).
    bool read(QStringView values);
    // Whether the row read goes with the rows held: as many values.
    bool fits() const;
    // Adds the row read to the rows held.
    void hold();
    // Drops the rows held; a row read and not held yet stays.
    void clear();

    bool backslashEscapes() const { return m_backslashEscapes; }
    qsizetype rows() const { return m_rows; }
    qsizetype columns() const { return m_columns; }
    // The rows of values of count rows held from first, "(?,?),(?,?)", appended to out. PostgreSQL's driver
    // sends a value of no declared type, which the server reads as a quoted literal: there a number or a
    // Boolean is cast to the type of its literal, int, bigint, numeric or boolean.
    void appendRows(QString &out, qsizetype first, qsizetype count) const;
    // The kinds of the same rows, one letter a value: a statement prepared for some kinds serves only values of
    // those kinds.
    void appendKinds(QString &out, qsizetype first, qsizetype count) const;
    // Binds count rows held, from first, as parameters 1, 2, ... of statement, row after row.
    void bind(SQLHSTMT statement, qsizetype first, qsizetype count);

private:
    struct Slot
    {
        Kind kind;
        // Where the value is: in m_texts (text, in UTF-16 units), m_bytes (decimal digits, bytes, a Boolean) or
        // m_numbers (an integer or a double).
        qsizetype at;
        qsizetype size;
    };

    bool readText(QStringView values, qsizetype &i);
    bool readWord(QStringView word);
    bool readNumber(QStringView number);
    bool readBytes(QStringView hex);

    const OdbcDriverFamily &m_family;
    const bool m_backslashEscapes;
    // The row read, then the rows held, value after value.
    std::vector<Slot> m_slots;
    qsizetype m_held = 0;
    // Where the values of the row read start in each store.
    qsizetype m_textsHeld = 0;
    qsizetype m_bytesHeld = 0;
    std::size_t m_numbersHeld = 0;
    qsizetype m_rows = 0;
    qsizetype m_columns = 0;
    QString m_texts;
    QByteArray m_bytes;
    std::vector<qint64> m_numbers;
    std::vector<SQLLEN> m_lengths;
    // The texts of the rows bound, in UTF-8, and where each value's ends (MariaDB).
    QByteArray m_utf8;
    std::vector<qsizetype> m_utf8Ends;
};
