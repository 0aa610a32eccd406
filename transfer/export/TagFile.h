#pragma once

// The small XML-like report files of the report builder: a declaration line, a root tag and one
// "<tag>value</tag>" line per entry. They are read and written as line lists, whatever their declaration says;
// values are kept as they are given.

#include <QString>

class TagFile
{
public:
    TagFile() = delete;

    static inline const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    // Replaces the file by the declaration and, with a root tag, its opening and closing lines.
    static void CreateTagFile(const QString &file, const QString &rootTag);
    // True when the first line holds both "xml" and "version".
    static bool IsXMLFile(const QString &file);
    static bool HasTag(const QString &file, const QString &tag);
    // The text between the first <tag> and the first </tag>, which may span lines (joined by CR LF).
    static QString GetTagValue(const QString &file, const QString &tag);
    // Inserts <tag>value</tag> after the first line that holds the root tag's name; without one the file is
    // saved back unchanged.
    static void InsertTag(const QString &file, const QString &tag, const QString &value);
    // The name in the second line that holds a "<"; empty when there is none.
    static QString GetRootTag(const QString &file);
};
