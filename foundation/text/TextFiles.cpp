/*
 * Reads and writes text files for the whole program. Reading turns bytes into text with decode and
 * then splits that text into lines. Writing either replaces the whole file atomically or appends
 * to the open file. Encoding and decoding are paired so that a leading U+FEFF survives a round
 * trip. Failures surface as FileError, except in ReadTextFile for a missing file, in ReadFirstLine
 * for a file that cannot be opened, and in AppendTextLine, which drops them.
 */
#include "foundation/text/TextFiles.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"
#include "platform/files/Utf8Text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unused bytes stay as they are.
const char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QByteArray readAll(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(file, f.errorString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw FileError(file, f.errorString());
    return bytes;
}

void append(const QString &file, const QByteArray &content)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw FileError(file, f.errorString());
    // A short write or a failed flush counts as a failure, just as a failed open does.
    if (f.write(content) != content.size() || !f.flush())
        throw FileError(file, f.errorString());
}

// Only the start of a file can take a byte-order mark.
QByteArray appended(const QString &file, const QString &text)
{
    // A missing file also has size 0 here, so it gets the same bytes a rewrite would.
    return QFileInfo(file).size() > 0 ? text.toUtf8() : TextFiles::encode(text);
}

} // namespace

QString TextFiles::decode(const QByteArray &bytes)
{
    // One byte-order mark is taken off; a U+FEFF after it is the text's own first character.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Utf8Text::decode(QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE")) {
        // ConvertInitialBom keeps a second U+FEFF right after the removed mark as text, as the
        // UTF-8 branch does.
        QStringDecoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
        return utf16(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16BE, QStringConverter::Flag::ConvertInitialBom);
        return utf16(QByteArrayView(bytes).sliced(2));
    }
    bool utf8 = false;
    // The decoded text is kept only when utf8 comes back true; otherwise the same bytes are read
    // again as Windows-1252.
    QString text = Utf8Text::decode(bytes, utf8);
    if (utf8)
        return text;
    return decodeWindows1252(bytes);
}

QString TextFiles::decodeWindows1252(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto c = uchar(b);
        // Bytes 0x80..0x9F take their character from cp1252High at the byte minus 0x80, so 0x80
        // uses entry 0. Every other byte becomes the code point of the same value, so 0xE9 gives
        // U+00E9.
        out += QChar(c >= 0x80 && c < 0xA0 ? cp1252High[c - 0x80] : char16_t(c));
    }
    return out;
}

QByteArray TextFiles::encode(const QString &text)
{
    // Readers take a leading U+FEFF for a byte-order mark: a mark before it keeps it as text.
    if (text.startsWith(QChar(0xFEFF)))
        return "\xEF\xBB\xBF" + text.toUtf8();
    return text.toUtf8();
}

QStringList TextFiles::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // A CR directly followed by LF is one break. "a\r\nb" gives "a" and "b", while "a\n\nb"
        // gives "a", "" and "b".
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A text ending in a break adds no empty last line, and empty text gives no lines at all.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString TextFiles::joinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        // Every line, the last one included, ends in CR LF, so ["a","b"] gives "a\r\nb\r\n".
        text += QLatin1String(LineEnd);
    }
    return text;
}

QStringList TextFiles::readLines(const QString &file)
{
    return splitLines(decode(readAll(file)));
}

void TextFiles::writeWholeFile(const QString &file, const QByteArray &content)
{
    AtomicFile::save(file, content);
}

QString TextFiles::ReadTextFile(const QString &file)
{
    if (!QFileInfo::exists(file))
        return {};
    // The text comes back normalised: every CR, LF or CR LF becomes CR LF, and a final CR LF is
    // added.
    return joinLines(readLines(file));
}

QString TextFiles::ReadFirstLine(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The whole file is decoded so that the encoding choice sees every byte, even though only the
    // first line is kept.
    const QStringList lines = splitLines(decode(f.readAll()));
    return lines.isEmpty() ? QString() : lines.first();
}

void TextFiles::WriteTextFile(const QString &file, const QString &text, bool rewrite)
{
    if (file.isEmpty())
        return;
    if (rewrite)
        writeWholeFile(file, encode(text));
    else
        append(file, appended(file, text));
}

void TextFiles::WriteLineToFile(const QString &file, const QString &text, bool rewrite)
{
    // A missing file is created through the atomic write, so its first line goes through encode
    // and can take a byte-order mark.
    if (rewrite || !QFileInfo::exists(file))
        writeWholeFile(file, encode(text) + LineEnd);
    else
        append(file, appended(file, text) + LineEnd);
}

void TextFiles::AppendTextLine(const QString &file, const QString &text, bool rewrite)
{
    // Only FileError is caught; any other exception still reaches the caller.
    try {
        WriteLineToFile(file, text, rewrite);
    } catch (const FileError &) {
        // The callers write optional traces; a line that cannot be written is dropped.
    }
}
