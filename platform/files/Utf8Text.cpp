#include "platform/files/Utf8Text.h"

#include <QStringDecoder>

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString Utf8Text::decode(QByteArrayView bytes)
{
    // Most stored texts are plain ASCII, which decodes the same as Latin-1 and far more cheaply.
    if (!bytes.isEmpty() && isAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    bool ok = true;
    return decode(bytes, ok);
}

QString Utf8Text::decode(QByteArrayView bytes, bool &ok)
{
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    ok = !utf8.hasError();
    return text;
}
