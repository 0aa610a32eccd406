#pragma once

#include "platform/ado/TFieldType.h"

#include <QString>
#include <QVariant>

enum class TParameterDirection { pdUnknown, pdInput, pdOutput, pdInputOutput, pdReturnValue };

// One positional parameter of a query or command: the n-th "?" of the statement text takes the n-th parameter.
// Values go to the driver as input; long values are streamed.
class TParameter
{
public:
    TParameter(const QString &name, TFieldType dataType, TParameterDirection direction, int size,
               const QVariant &value);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    TFieldType dataType() const { return m_dataType; }
    void setDataType(TFieldType type) { m_dataType = type; }
    TParameterDirection direction() const { return m_direction; }
    void setDirection(TParameterDirection direction) { m_direction = direction; }
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }

    // Takes the file's content as the value: bytes for a BLOB type, text for a memo type (UTF-8 unless the
    // file has a byte-order mark or is no valid UTF-8, then Windows-1252). Throws EADOError when the file
    // cannot be read.
    void loadFromFile(const QString &fileName, TFieldType dataType);

private:
    QString m_name;
    TFieldType m_dataType;
    TParameterDirection m_direction;
    int m_size;
    QVariant m_value;
};
