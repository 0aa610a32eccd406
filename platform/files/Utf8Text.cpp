#include "platform/files/Utf8Text.h"

#include <QStringDecoder>

QString Utf8Text::decode(QByteArrayView bytes)
{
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
