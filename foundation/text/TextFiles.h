#pragma once

// Whole-text and line-wise text files. Files are written in UTF-8 without a byte-order mark and
// with CR LF line ends; reading honours a byte-order mark, else takes UTF-8, else Windows-1252.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

class TextFiles
{
public:
    static QString ReadTextFile(const QString &file);
    static QString ReadFirstLine(const QString &file);
    static void WriteTextFile(const QString &file, const QString &text, bool rewrite);
    static void WriteLineToFile(const QString &file, const QString &text, bool rewrite);
    // As WriteLineToFile, for logs and traces that must never fail their caller.
    static void AppendTextLine(const QString &file, const QString &text, bool rewrite);

    // The lines of a file; a line break is CR LF, LF or CR, and a break at the end adds no line.
    // Throws FileError when the file is missing or cannot be read.
    static QStringList readLines(const QString &file);
    // Replaces the file at once (temporary file and rename); throws FileError naming the file.
    static void writeWholeFile(const QString &file, const QByteArray &content);

    static QString decode(const QByteArray &bytes);
    // Bytes that are not UTF-8, as decode reads them.
    static QString decodeWindows1252(QByteArrayView bytes);
    // UTF-8; a text that begins with U+FEFF gets a byte-order mark before it, so reading keeps that character.
    static QByteArray encode(const QString &text);
    static QStringList splitLines(const QString &text);
    static QString joinLines(const QStringList &lines);

    static constexpr const char *LineEnd = "\r\n";
};
