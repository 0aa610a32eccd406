#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

class TADOConnection;

// What an import knows of a target column: its values are text, numbers, Booleans, bytes or some other kind
// (dates, times); unknown when the table cannot be read.
enum class ImportColumnKind { Unknown, Text, Number, Other, Boolean, Bytes };

// Names and literals of generated INSERT statements in the form the target driver reads.
struct ImportQuoting
{
    // The driver's identifier quote; " " when it has none.
    QString quote = QStringLiteral("\"");
    bool backslashEscapes = false;
    // Bytes are written '\x...' (PostgreSQL's bytea) rather than X'...'.
    bool byteaHex = false;
    // Where the target table's columns are looked up; none leaves every column unknown.
    TADOConnection *connection = nullptr;
    // The statement that opens a transaction in the connection's dialect; empty where it is not known, and
    // then scripts run statement by statement.
    QString beginTransaction;

    // The pane's connection when it is open, else the standard double quote.
    static ImportQuoting of(TADOConnection *connection);

    static inline const QString Commit = QStringLiteral("COMMIT;");

    // The script between the start of a transaction and COMMIT, as a database dump is; unchanged without
    // a known start.
    QString inTransaction(const QString &script) const;

    // A table or column name, quoted part by part where it needs it. A name already in double quotes (as JSON
    // headers are) keeps them, in the driver's own quote.
    QString name(const QString &text) const;

    // The kinds of the table's columns by their lower-cased names, read from the catalogue; empty when the table
    // is not there or cannot be read.
    QHash<QString, ImportColumnKind> columnKinds(const QString &table) const;
    // The key of a field caption in columnKinds: quotes taken off, lower case.
    static QString columnKey(const QString &caption);
    static ImportColumnKind kindOfType(const QString &typeName);

    struct Value
    {
        QString text;
        // A string of the source (a JSON string, a text cell): always quoted, whatever it looks like.
        bool isString = false;
    };
    // The SQL literal of an imported value for a column of the kind. An empty value is NULL when nullForEmpty
    // is set or the column holds no text. A value goes unquoted only when the column takes numbers and the
    // value is one, or when the column is unknown and the value is a number in canonical form (no sign other
    // than "-", no leading zeros, no exponent, no trailing zeros after the point), which reads back the same.
    // A Boolean column takes the words of true and false (True, f, 1, no...) as TRUE and FALSE, and a bytes
    // column hexadecimal text (as the exports write bytes) as the bytes.
    // With filter, ";" and "'" are removed from the value first.
    QString literal(const Value &value, ImportColumnKind kind, bool nullForEmpty, bool filter) const;
    // The same, appended to out.
    void appendLiteral(QString &out, const Value &value, ImportColumnKind kind, bool nullForEmpty, bool filter) const;
    // The room the literal of a text may take, and the literal written at at, which has that room; returns where
    // it ends. A script generator writes whole statements this way.
    static qsizetype literalRoom(QStringView text);
    QChar *writeLiteral(QChar *at, QStringView text, bool isString, ImportColumnKind kind, bool nullForEmpty,
                        bool filter) const;
    // A number that any engine reads back as the same text.
    static bool isCanonicalNumber(QStringView text);

private:
    // Makes Boolean the columns of a MariaDB or MySQL table that are TINYINT(1), as BOOLEAN is there.
    void markMysqlBooleans(QHash<QString, ImportColumnKind> &kinds, const QString &owner, const QString &table) const;
};
