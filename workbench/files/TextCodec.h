#pragma once

// The text codings a script file can have, read from its bytes and kept for writing it back. A byte-order
// mark decides; without one the bytes are UTF-8 when they are valid UTF-8; UTF-8 text holding bytes that are not
// UTF-8 (a dump's binary values) keeps each such byte as a character of its own, so that it is written back as
// it was; anything else is Windows-1252.

#include <QByteArray>
#include <QString>

enum class TextCoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Windows1252, Utf8WithRawBytes };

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
    // True for the codings of files that are not Unicode text, whose bytes a UTF-8 connection would not carry as
    // they are.
    static bool isLegacy(TextCoding coding)
    {
        return coding == TextCoding::Windows1252 || coding == TextCoding::Utf8WithRawBytes;
    }
    // Where text holds a character that stands for a byte that is not UTF-8; -1 when none does.
    static qsizetype rawByteAt(const QString &text);
};
