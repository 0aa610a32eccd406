#pragma once

// Writes the table window's edits back to the table: one INSERT, UPDATE or DELETE per posted record, values
// bound as parameters. A record is found again by the table's primary key, or by all of its comparable values
// when the table has none; a write that would touch more than that one record is refused.

#include "platform/ado/TFieldType.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

class TADOConnection;
class TCustomADODataSet;
class TField;

class TableEditor
{
public:
    // table: the qualified name as the table dataset uses it; it is quoted here part by part.
    TableEditor(TADOConnection &connection, const QString &table);

    // The key columns (names as the catalogue spells them); read once from the catalogue.
    QStringList keyFields();

    // New values by field index; a null QVariant writes NULL. Values are text as typed or typed values.
    using Values = QHash<int, QVariant>;

    // Adds a record with the given fields (the others take their defaults).
    void insertRecord(const TCustomADODataSet &dataSet, const Values &values);
    // Changes the dataset's current record.
    void updateRecord(const TCustomADODataSet &dataSet, const Values &values);
    // Removes the dataset's current record.
    void deleteRecord(const TCustomADODataSet &dataSet);

    // What finds a record again once the table has been read anew: its key, or all its comparable values,
    // with the values about to be posted in place of the stored ones. row is a physical row of the dataset, or
    // -1 for a record being inserted: then the comparable fields given identify it.
    struct RecordId
    {
        QList<int> fields;
        QVariantList values;
    };
    RecordId recordId(const TCustomADODataSet &dataSet, qint64 row, const Values &values = {});
    // The value of text typed into a field: empty text is NULL, but for text fields. Text typed for a byte field
    // stays text until it is written: hexadecimal digits, two for each byte.
    static QVariant typedValue(const TField &field, const QString &text);
    // The text an edit control shows for the current value of a field: as the field reads, but byte values in
    // hexadecimal, as the grid shows them, since their bytes are not text.
    static QString editText(const TField &field);
    // Makes the record current; false when no record matches.
    static bool locate(TCustomADODataSet &dataSet, const RecordId &id);

private:
    struct Where
    {
        QString text;
        QList<const TField *> fields;
        QVariantList values;
        // The type each value binds as: the one it is stored as, so that SQLite's 1 does not find '1'.
        QList<TFieldType> types;
    };
    QList<const TField *> identifyingFields(const TCustomADODataSet &dataSet);
    Where whereOf(const TCustomADODataSet &dataSet);
    // Throws unless exactly one record matches the condition.
    void requireOneRecord(const Where &where);
    QString quoted() const;

    TADOConnection &m_connection;
    QString m_table;
    QStringList m_keys;
    bool m_keysRead = false;
};
