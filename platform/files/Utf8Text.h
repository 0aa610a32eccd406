#pragma once

#include <QByteArrayView>
#include <QString>

// UTF-8 decoding that keeps a leading U+FEFF: Qt's own decoding drops it as a byte-order mark, which would take
// a character from stored texts that begin with one.
class Utf8Text
{
public:
    Utf8Text() = delete;

    static QString decode(QByteArrayView bytes);
    // As decode; ok is false when the bytes are not UTF-8.
    static QString decode(QByteArrayView bytes, bool &ok);
};
