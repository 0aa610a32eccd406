#pragma once

// The quoting of delimited text shared by the CSV writers and the CSV file class: a value that holds the
// separator, a double quote or a line break is put between double quotes with inner quotes doubled, so that it
// reads back exactly; every other value is written as it is.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class CsvQuoting
{
public:
    CsvQuoting() = delete;

    static bool needsQuotes(const QString &value, const QString &separator);
    static QString quote(const QString &value, const QString &separator);
    // The same, appended to out.
    static void appendQuoted(QString &out, const QString &value, const QString &separator);
    // The values quoted where needed and joined by the separator.
    static QString join(const QStringList &values, const QString &separator);

    // Splits text into records at CR, LF or CR LF outside quoted values; a break at the end adds no record.
    // A quote opens a quoted value only at the start of a value; elsewhere it is plain text.
    static QStringList splitRecords(const QString &text, const QString &separator);
    // The record that starts at start (into record, when given); returns where the next one starts, after the
    // line break, or the text's size at its end. Walking a text with it gives the records of splitRecords.
    static qsizetype nextRecord(const QString &text, qsizetype start, const QString &separator, QString *record);
    // The values of that record, quotes taken off, as splitValues gives them, into the first count entries of
    // values. A blank line gives no values. Returns where the next record starts.
    static qsizetype nextRecordValues(const QString &text, qsizetype start, const QString &separator,
                                      QStringList &values, qsizetype &count);
    // The same values as views, valid until the next call with the same unquoted list: most look into text
    // itself; a value whose quotes cannot simply be cut off (doubled quotes inside, text after the closing
    // quote) is written into the entry of unquoted that has its index. Walking a file this way copies nothing
    // and allocates little once the first records are read. An empty value without quotes is a null view, a
    // quoted "" an empty one that is not null.
    static qsizetype nextRecordViews(const QString &text, qsizetype start, const QString &separator,
                                     std::vector<QStringView> &values, QStringList &unquoted);
    // The values of one record, quotes taken off. A record without a separator is one value.
    static QStringList splitValues(const QString &record, const QString &separator);
};
