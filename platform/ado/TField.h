#pragma once

#include "platform/ado/ColumnData.h"

#include <QString>
#include <QVariant>

class QIODevice;
class TCustomADODataSet;

// One column of an open dataset, read at the dataset's current record. Without a current record every value
// reads as null. Fields live while their dataset is open.
class TField
{
public:
    TField(TCustomADODataSet *dataSet, int index);

    TCustomADODataSet *dataSet() const { return m_dataSet; }
    int index() const { return m_index; }
    const ColumnData &data() const;

    TFieldType dataType() const { return data().info().fieldType; }
    // The type that binds the current value as it is stored (see ColumnData::fieldTypeAt).
    TFieldType valueType() const;
    QString fieldName() const { return data().info().name; }
    // The label, or the name when no label is set.
    QString displayName() const { return m_displayLabel.isEmpty() ? fieldName() : m_displayLabel; }
    QString displayLabel() const { return displayName(); }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }

    // The text a grid shows ("(BLOB)" for BLOB values).
    QString displayText() const;
    // The text an editor starts from.
    QString text() const { return asString(); }
    // The value as plain text; empty for a null, "True"/"False" for Booleans.
    QString asString() const;
    // The value for generated SQL, unquoted, in the C locale; empty for a null.
    QString asSqlText() const;
    // Throws EADOError when the value is text that is no integer.
    qint64 asInteger() const;
    double asFloat() const;
    QByteArray asBytes() const;
    QVariant value() const;
    // The value as a statement parameter binds it whole (dates and times as text).
    QVariant parameterValue() const;

    bool isNull() const;
    // True for BLOB and memo types.
    bool isBlob() const;
    // Declared size: characters of text, bytes of binary, decimals of exact numbers; 0 for other types.
    qint64 size() const;
    // Bytes of the current value (of its stored form for fixed types).
    qint64 dataSize() const;

    // Writes the value's bytes (text as UTF-8), replacing the file. Throws EADOError on failure.
    void saveToFile(const QString &fileName) const;
    void saveToStream(QIODevice &stream) const;

    static bool isBlobType(TFieldType type);

private:
    qint64 row() const;

    TCustomADODataSet *m_dataSet;
    int m_index;
    QString m_displayLabel;
};
