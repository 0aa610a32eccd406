/*
 * Converts a script file's bytes to text and back, and keeps the coding found so that a later
 * write gives back the same form. decode tries the byte-order marks in table order, then strict
 * UTF-8, then UTF-8 with each stray byte turned into a private-use code point, and finally
 * Windows-1252, which accepts any bytes. encode reverses each coding. For the raw-byte coding it
 * turns each such code point back into its byte and writes the rest as UTF-8. The marks table
 * serves both directions.
 */
#include "workbench/files/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unused bytes stand for themselves.
const char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Pairs a coding with its byte-order mark and the Qt converter that reads or writes the bytes
// after the mark.
struct Mark
{
    TextCoding coding;
    QByteArrayView bytes;
    QStringConverter::Encoding encoding;
};

// UTF-32 first: its little-endian mark begins with UTF-16's.
const Mark marks[] = {
    {TextCoding::Utf32LE, QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
    {TextCoding::Utf32BE, QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
    {TextCoding::Utf8Bom, QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
    {TextCoding::Utf16LE, QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
    {TextCoding::Utf16BE, QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
};

// nullptr for the codings that carry no mark: Utf8, Windows1252 and Utf8WithRawBytes.
const Mark *markOf(TextCoding coding)
{
    for (const Mark &m : marks) {
        if (m.coding == coding)
            return &m;
    }
    return nullptr;
}

// Code points below 0x80 and in 0xA0..0xFF are their own byte. The rest are searched in the table,
// and the byte is 0x80 plus the position found. -1 means no byte holds the character.
int cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (cp1252High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

// A byte that is not part of valid UTF-8 is kept as one of the last 256 code points of the last private use
// plane, which no text uses.
constexpr char32_t kRawByteBase = 0x10FF00;

// The 256 code points 0x10FF00..0x10FFFF, one for each byte value.
bool isRawByte(char32_t c)
{
    return c >= kRawByteBase && c <= kRawByteBase + 0xFF;
}

// The length of the valid UTF-8 sequence at i and its code point; 0 when none starts there.
int utf8Sequence(const QByteArray &bytes, qsizetype i, char32_t &code)
{
    // i must be below bytes.size(). Lead bytes 0x80..0xC1 and 0xF5..0xFF are rejected outright.
    // Example: C3 A9 gives length 2 and code 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at
    // least 0x80, so the result is 2.
    const auto lead = uchar(bytes[i]);
    int length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is not valid.
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const auto b = uchar(bytes[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (b & 0x3F);
    }
    // min rejects overlong forms. For example, E0 80 80 decodes to 0, which is below 0x800.
    // Surrogates and values past 0x10FFFF are also rejected.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// UTF-8 text with its stray bytes kept as characters of their own; empty when the bytes hold no UTF-8 beyond
// ASCII (then they are text of a single-byte coding) or hold such a character themselves.
std::optional<QString> utf8WithRawBytes(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    bool multibyte = false;
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        const int length = utf8Sequence(bytes, i, code);
        if (length == 0) {
            // Byte 0x9C, for example, becomes U+10FF9C.
            code = kRawByteBase + uchar(bytes[i]);
            i += 1;
        } else {
            // Real text that holds one of these code points would be written back as a single
            // byte, so this coding cannot be used.
            if (isRawByte(code))
                return std::nullopt;
            multibyte = multibyte || length > 1;
            i += length;
        }
        // Every raw-byte code point is above U+FFFF, so each stray byte takes two QChars.
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
    }
    // ASCII plus stray bytes has no UTF-8 to keep, so the caller falls back to Windows-1252.
    if (!multibyte)
        return std::nullopt;
    return text;
}

} // namespace

qsizetype TextCodec::rawByteAt(const QString &text)
{
    // Returns the index of the high surrogate of the first raw-byte pair.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate() &&
            isRawByte(QChar::surrogateToUcs4(text[i], text[i + 1])))
            return i;
    }
    return -1;
}

TextCodec::Decoded TextCodec::decode(const QByteArray &bytes)
{
    // Marks are tried in table order, so longer marks are checked before the shorter marks they
    // begin with.
    for (const Mark &m : marks) {
        if (bytes.startsWith(m.bytes)) {
            // Only the mark is taken off: a U+FEFF after it is the text's own first character.
            QStringDecoder decoder(m.encoding, QStringConverter::Flag::ConvertInitialBom);
            return {decoder(QByteArrayView(bytes).sliced(m.bytes.size())), m.coding};
        }
    }
    // Stateless: the whole input is judged at once, and hasError reports any invalid or unfinished
    // sequence.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return {text, TextCoding::Utf8};
    if (std::optional<QString> mixed = utf8WithRawBytes(bytes))
        return {*mixed, TextCoding::Utf8WithRawBytes};
    text.clear();
    text.reserve(bytes.size());
    // Each byte becomes exactly one character, so this last step cannot fail.
    for (const char b : bytes) {
        const auto c = uchar(b);
        text += QChar(c >= 0x80 && c < 0xA0 ? cp1252High[c - 0x80] : char16_t(c));
    }
    return {text, TextCoding::Windows1252};
}

bool TextCodec::canEncode(const QString &text, TextCoding coding)
{
    // Only Windows-1252 can lack a character; the Unicode codings hold any text.
    if (coding != TextCoding::Windows1252)
        return true;
    for (const QChar c : text) {
        if (cp1252Byte(c.unicode()) < 0)
            return false;
    }
    return true;
}

QByteArray TextCodec::encode(const QString &text, TextCoding &coding)
{
    // coding is an in-out parameter, so the caller learns of the switch to UTF-8.
    if (coding == TextCoding::Windows1252 && !canEncode(text, coding))
        coding = TextCoding::Utf8;
    if (coding == TextCoding::Windows1252) {
        // One byte per QChar. Every character is known to map, because canEncode passed.
        QByteArray bytes(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            bytes[i] = char(cp1252Byte(text.at(i).unicode()));
        return bytes;
    }
    if (coding == TextCoding::Utf8WithRawBytes) {
        QByteArray bytes;
        bytes.reserve(text.size());
        qsizetype done = 0;
        // Plain text between raw-byte pairs is flushed as UTF-8, and each pair becomes its single
        // byte. For example, U+10FF9C is written as 0x9C.
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (!text[i].isHighSurrogate() || !text[i + 1].isLowSurrogate())
                continue;
            const char32_t code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            if (!isRawByte(code))
                continue;
            bytes += QStringView(text).sliced(done, i - done).toUtf8();
            bytes += char(code - kRawByteBase);
            done = i + 2;
            // Steps past the low surrogate already consumed.
            ++i;
        }
        // The text after the last raw-byte pair, or all of it when there is none.
        bytes += QStringView(text).sliced(done).toUtf8();
        return bytes;
    }
    // Without a mark a reader would take the text's first character for one.
    if (coding == TextCoding::Utf8 && text.startsWith(QChar(0xFEFF)))
        coding = TextCoding::Utf8Bom;
    if (coding == TextCoding::Utf8)
        return text.toUtf8();
    // The codings left here (Utf8Bom, Utf16 and Utf32 in both byte orders) all have a marks entry,
    // so mark is not null.
    const Mark *mark = markOf(coding);
    QStringEncoder encoder(mark->encoding);
    return mark->bytes.toByteArray() + QByteArray(encoder(text));
}

QString TextCodec::name(TextCoding coding)
{
    switch (coding) {
    case TextCoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextCoding::Utf8Bom:
        return QStringLiteral("UTF-8 with BOM");
    case TextCoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case TextCoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    case TextCoding::Utf32LE:
        return QStringLiteral("UTF-32 LE");
    case TextCoding::Utf32BE:
        return QStringLiteral("UTF-32 BE");
    case TextCoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case TextCoding::Utf8WithRawBytes:
        return QStringLiteral("UTF-8 holding bytes that are not UTF-8");
    }
    // Reached only for a value outside the enumerators; gives an empty name.
    return {};
}
