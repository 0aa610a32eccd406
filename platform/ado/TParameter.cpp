/*
 * Holds one parameter's name, type, direction, size and value, and can fill the value from a file.
 */
#include "platform/ado/TParameter.h"

#include "platform/ado/EADOError.h"

#include <QFile>
#include <QStringDecoder>

TParameter::TParameter(const QString &name, TFieldType dataType, TParameterDirection direction, int size,
                       const QVariant &value)
    : m_name(name)
    , m_dataType(dataType)
    , m_direction(direction)
    , m_size(size)
    , m_value(value)
{}

void TParameter::loadFromFile(const QString &fileName, TFieldType dataType)
{
    QFile file(fileName);
    // Open and read errors both throw, so m_value, m_dataType and m_size stay untouched unless the
    // whole file was read.
    if (!file.open(QIODevice::ReadOnly))
        throw EADOError(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EADOError(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));

    const bool memo = dataType == TFieldType::ftMemo || dataType == TFieldType::ftWideMemo ||
                      dataType == TFieldType::ftFmtMemo || dataType == TFieldType::ftOraClob;
    if (memo) {
        QString text;
        // An encoding detected from the data wins. Otherwise UTF-8 is tried, and if it reports
        // errors the bytes are read as Windows-1252, or as Latin-1 where that codec is
        // unavailable.
        if (auto encoding = QStringConverter::encodingForData(bytes)) {
            QStringDecoder decoder(*encoding);
            text = decoder(bytes);
        } else {
            QStringDecoder utf8(QStringDecoder::Utf8);
            text = utf8(bytes);
            if (utf8.hasError()) {
                QStringDecoder ansi("windows-1252");
                text = ansi.isValid() ? QString(ansi(bytes)) : QString::fromLatin1(bytes);
            }
        }
        m_value = text;
    } else {
        m_value = bytes;
    }
    m_dataType = dataType;
    // The size is the file's byte count, not its characters, capped at INT_MAX.
    m_size = int(qMin<qsizetype>(bytes.size(), INT_MAX));
}
