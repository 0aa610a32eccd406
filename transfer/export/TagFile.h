#pragma once

// The small XML-like report files of the report builder: a declaration line, a root tag and one
// "<tag>value</tag>" line per entry. They are read and written as line lists, whatever their declaration says;
// values are kept as they are given.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class TagFile
{
public:
    TagFile() = delete;

    static inline const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    // Replaces the file by the declaration and, with a root tag, its opening and closing lines.
    static void CreateTagFile(const QString &file, const QString &rootTag);
    // Replaces the file at once by the declaration, the root tag and the entries, the first entry last, as
    // CreateTagFile followed by one InsertTag per entry would leave it.
    // Throws std::invalid_argument when a value holds the mark of the root or of an entry's tag.
    static void WriteTagFile(const QString &file, const QString &rootTag,
                             const QList<std::pair<QString, QString>> &entries);
    // The first "<tag>" or "</tag>" of one of the tags that text holds; empty when it holds none. Such a value
    // would be cut or taken for another entry when the file is read back.
    static QString TagMark(const QString &text, const QStringList &tags);
    // True when the first line holds both "xml" and "version".
    static bool IsXMLFile(const QString &file);
    static bool HasTag(const QString &file, const QString &tag);
    // The text between the first <tag> and the first </tag>, which may span lines (joined by CR LF).
    static QString GetTagValue(const QString &file, const QString &tag);
    // Inserts <tag>value</tag> after the first line that holds the root tag's name; without one the file is
    // saved back unchanged. Throws std::invalid_argument when the value holds the mark of the root or the tag.
    static void InsertTag(const QString &file, const QString &tag, const QString &value);
    // The name in the second line that holds a "<"; empty when there is none.
    static QString GetRootTag(const QString &file);
};
