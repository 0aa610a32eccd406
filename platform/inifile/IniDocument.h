#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The lines of one INI profile file in memory, read and edited with the Windows profile rules: sections and keys
// compare without regard to case, the first match wins, blanks around key and value are trimmed, lines that begin
// with ";" are comments, and values are raw text. Editing keeps every other line as it was, byte for byte.
//
// Values that a profile file cannot hold as they are (line breaks, tabs, leading or trailing blanks, more than
// 2,047 characters, or text that looks like the escaped form) are written as @"..." with backslash escapes and
// read back exactly. Lines that are neither a section, a comment nor key=value are kept and skipped.
class IniDocument
{
public:
    IniDocument() = default;

    static IniDocument fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    bool isEmpty() const { return m_lines.isEmpty(); }

    QStringList sectionNames() const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Key names of the section in file order, as spelt in the file.
    QStringList keyNames(const QString &section) const;
    // "key=value" for every entry of the section in file order, values decoded.
    QStringList sectionLines(const QString &section) const;

    // Every key of the section with its decoded value, in file order; of keys that occur twice the first one only,
    // as readString would find it. One pass over the lines.
    QList<std::pair<QString, QString>> entries(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    // The same as writeString for each pair in order, in one pass over the lines however many pairs there are.
    void writeStrings(const QString &section, const QList<std::pair<QString, QString>> &values);
    // Raises IniFileError when the section cannot be kept in a profile file. Every key name can: one that would
    // end early, read as a comment or section, or lose blanks is written in the escaped form of values.
    static void checkSection(const QString &section);
    bool deleteKey(const QString &section, const QString &key);
    bool eraseSection(const QString &section);

    static QString encodeValue(const QString &value);
    static QString decodeValue(const QString &text);
    static QString encodeName(const QString &key);

private:
    enum class Kind { Blank, Comment, Section, Entry, Corrupt };
    struct Line
    {
        Kind kind = Kind::Blank;
        QByteArray raw; // the line as it stands in the file, without its line end
        QString name;   // section name or key, trimmed
        QString value;  // entry value, decoded
    };

    static Line parseLine(const QByteArray &raw);
    static Line entryLine(const QString &key, const QString &value);
    int findSection(const QString &section) const;
    int sectionEnd(int header) const;
    int findEntry(const QString &section, const QString &key) const;

    QList<Line> m_lines;
    QByteArray m_newline = "\r\n";
    bool m_bom = false;
};
