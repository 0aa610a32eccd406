#include "workbench/files/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unused bytes stand for themselves.
const char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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

const Mark *markOf(TextCoding coding)
{
    for (const Mark &m : marks) {
        if (m.coding == coding)
            return &m;
    }
    return nullptr;
}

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

} // namespace

TextCodec::Decoded TextCodec::decode(const QByteArray &bytes)
{
    for (const Mark &m : marks) {
        if (bytes.startsWith(m.bytes)) {
            // Only the mark is taken off: a U+FEFF after it is the text's own first character.
            QStringDecoder decoder(m.encoding, QStringConverter::Flag::ConvertInitialBom);
            return {decoder(QByteArrayView(bytes).sliced(m.bytes.size())), m.coding};
        }
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return {text, TextCoding::Utf8};
    text.clear();
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto c = uchar(b);
        text += QChar(c >= 0x80 && c < 0xA0 ? cp1252High[c - 0x80] : char16_t(c));
    }
    return {text, TextCoding::Windows1252};
}

bool TextCodec::canEncode(const QString &text, TextCoding coding)
{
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
    if (coding == TextCoding::Windows1252 && !canEncode(text, coding))
        coding = TextCoding::Utf8;
    if (coding == TextCoding::Windows1252) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            bytes[i] = char(cp1252Byte(text.at(i).unicode()));
        return bytes;
    }
    // Without a mark a reader would take the text's first character for one.
    if (coding == TextCoding::Utf8 && text.startsWith(QChar(0xFEFF)))
        coding = TextCoding::Utf8Bom;
    if (coding == TextCoding::Utf8)
        return text.toUtf8();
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
    }
    return {};
}
