#pragma once

// The text codings a script file can have, read from its bytes and kept for writing it back. A byte-order
// mark decides; without one the bytes are UTF-8 when they are valid UTF-8, else Windows-1252.

#include <QByteArray>
#include <QString>

enum class TextCoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Windows1252 };

class TextCodec
{
public:
    struct Decoded
    {
        QString text;
        TextCoding coding = TextCoding::Utf8;
    };

    static Decoded decode(const QByteArray &bytes);
    // The bytes of text in the coding, mark included. Text that Windows-1252 cannot hold is written in UTF-8
    // instead, and coding says so, rather than losing characters; UTF-8 text that begins with U+FEFF gets a mark.
    static QByteArray encode(const QString &text, TextCoding &coding);
    static bool canEncode(const QString &text, TextCoding coding);
    static QString name(TextCoding coding);
};
