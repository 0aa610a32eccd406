/*
 * Writes the record panel's edits back to the table as parameterized INSERT, UPDATE and DELETE
 * commands on the editor's connection. Update and delete first build a WHERE clause from the
 * identifying fields. These are the primary-key columns present in the dataset, or else every
 * comparable field. A COUNT(*) with the same bindings must then find exactly one row. Key columns
 * are read from the catalogue at most once per editor. After a post, recordId captures values that
 * find the record again, and locate searches the reopened dataset for them.
 */
#include "workbench/table/TableEditor.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADODataSet.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TCustomADODataSet.h"
#include "platform/ado/TField.h"
#include "workbench/table/TableScripts.h"

#include <QRegularExpression>

namespace {

bool isByteField(const TField &field)
{
    // Fixed and variable byte fields are the two types whose typed text is read as hexadecimal
    // digits.
    return field.dataType() == TFieldType::ftBytes || field.dataType() == TFieldType::ftVarBytes;
}

// The value to write: text typed for a byte field is read as the hexadecimal digits the field shows.
QVariant written(const TField &field, const QVariant &value)
{
    // Only a string for a byte field is converted; typed values, null QVariants and values of
    // other fields pass through unchanged.
    if (!isByteField(field) || value.typeId() != QMetaType::QString)
        return value;
    // Spaces and an optional 0x prefix are dropped: "0x 0A ff" becomes "0Aff", which decodes to
    // the two bytes 0x0A and 0xFF.
    QString digits = value.toString().simplified().remove(QLatin1Char(' '));
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    // Digits must come in pairs, so text such as "ABC" (three digits) is refused with an EADOError
    // naming the field.
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    if (!hex.match(digits).hasMatch())
        throw EADOError(
            QStringLiteral("%1: '%2' is not a valid hexadecimal value").arg(field.fieldName(), value.toString()));
    return QByteArray::fromHex(digits.toLatin1());
}

void bind(TParameters &parameters, const TField &field, const QVariant &value, TFieldType type)
{
    const QString text = value.toString();
    // The parameter size is the value's text length but at least 1, so a null or empty value still
    // gets a nonzero size.
    parameters.createParameter(field.fieldName(), type, TParameterDirection::pdInput,
                               int(qMax<qsizetype>(text.size(), 1)), value);
}

void bind(TParameters &parameters, const TField &field, const QVariant &value)
{
    // Binds with the field's declared type; the four-argument overload lets WHERE values bind as
    // their stored type instead.
    bind(parameters, field, value, field.dataType());
}

// Floating values and long values do not compare reliably; they do not identify a record.
bool comparable(const TField &field)
{
    if (field.isBlob())
        return false;
    switch (field.dataType()) {
    case TFieldType::ftFloat:
    case TFieldType::ftSingle:
    case TFieldType::ftExtended:
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
        return false;
    default:
        return true;
    }
}

} // namespace

TableEditor::TableEditor(TADOConnection &connection, const QString &table)
    : m_connection(connection)
    , m_table(table)
{}

QString TableEditor::quoted() const
{
    return m_connection.quoteIdentifier(m_table);
}

QStringList TableEditor::keyFields()
{
    if (m_keysRead)
        return m_keys;
    // The flag is set before the catalogue read, so a driver that throws is not asked again and
    // the editor keeps an empty key list.
    m_keysRead = true;
    const QList<SqlIdentifier::Part> parts = SqlIdentifier::split(m_table, m_connection.identifierQuote());
    // Restrictions are catalogue, schema and table: "dbo.Orders" gives no catalogue, schema "dbo"
    // and table "Orders", while "Orders" alone gives no schema.
    QStringList restrictions{QString(), parts.size() > 1 ? parts.at(parts.size() - 2).text : QString(),
                             parts.last().text};
    try {
        TADODataSet keys;
        m_connection.OpenSchema(TSchemaInfo::siPrimaryKeys, restrictions, keys);
        for (keys.first(); !keys.eof(); keys.next())
            m_keys << keys.fieldByName(QStringLiteral("COLUMN_NAME"))->asString();
    } catch (const EADOError &) {
        // A driver without primary-key rowsets: records are found by their values instead.
        m_keys.clear();
    }
    return m_keys;
}

QList<const TField *> TableEditor::identifyingFields(const TCustomADODataSet &dataSet)
{
    QList<const TField *> fields;
    // Key columns that the dataset does not hold are skipped, and if none remain every comparable
    // field identifies the record instead.
    for (const QString &key : keyFields()) {
        if (const TField *field = dataSet.findField(key))
            fields << field;
    }
    if (fields.isEmpty()) {
        for (int i = 0; i < dataSet.fieldCount(); ++i) {
            if (comparable(*dataSet.fields(i)))
                fields << dataSet.fields(i);
        }
    }
    // A table whose fields are all blobs, floats or bytes and that has no usable key cannot be
    // written to, so the write fails here before any SQL runs.
    if (fields.isEmpty())
        throw EADOError(QStringLiteral("The record cannot be identified: the table has no comparable fields"));
    return fields;
}

TableEditor::Where TableEditor::whereOf(const TCustomADODataSet &dataSet)
{
    const TableScripts::Dialect dialect = TableScripts::Dialect::of(&m_connection);
    const QList<const TField *> fields = identifyingFields(dataSet);
    Where where;
    QStringList terms;
    for (const TField *field : std::as_const(fields)) {
        const QString name = TableScripts::quotePart(field->fieldName(), dialect);
        // NULL never equals a parameter, so a null field becomes IS NULL and binds nothing. This
        // keeps fields, values and types aligned with the "?" marks in order: a key (id, code)
        // with a null code gives " WHERE id = ? AND code IS NULL" with one binding.
        if (field->isNull()) {
            terms << name + QStringLiteral(" IS NULL");
        } else {
            terms << name + QStringLiteral(" = ?");
            where.fields << field;
            where.values << field->data().comparandAt(dataSet.currentRow());
            where.types << field->valueType();
        }
    }
    where.text = QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    return where;
}

void TableEditor::requireOneRecord(const Where &where)
{
    TADOQuery count;
    count.setConnection(&m_connection);
    // A read-only query counts the rows the condition matches, using the same SQL tail and
    // bindings that the update or delete will use.
    count.setLockType(TLockType::ltReadOnly);
    count.setSql(QStringLiteral("SELECT COUNT(*) FROM ") + quoted() + where.text);
    for (qsizetype i = 0; i < where.fields.size(); ++i)
        bind(count.parameters(), *where.fields.at(i), where.values.at(i), where.types.at(i));
    count.open();
    const qint64 found = count.fields(0)->asInteger();
    count.close();
    // Zero rows means the stored values no longer match what the grid shows. More than one means
    // that, without a key, several rows hold identical values.
    if (found == 0)
        throw EADOError(QStringLiteral("The record was changed or deleted by another user"));
    if (found > 1)
        throw EADOError(QStringLiteral("The record cannot be identified: %1 records hold the same values").arg(found));
}

void TableEditor::insertRecord(const TCustomADODataSet &dataSet, const Values &values)
{
    const TableScripts::Dialect dialect = TableScripts::Dialect::of(&m_connection);
    TADOCommand command(&m_connection);
    QStringList names;
    QStringList marks;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        // Only fields present in values are named, in field order, and each name is bound in that
        // same order so the marks line up.
        if (!values.contains(i))
            continue;
        const TField &field = *dataSet.fields(i);
        names << TableScripts::quotePart(field.fieldName(), dialect);
        marks << QStringLiteral("?");
        bind(command.parameters(), field, written(field, values.value(i)));
    }
    // With no values given, the row is added with every column at its default.
    if (names.isEmpty())
        command.setCommandText(QStringLiteral("INSERT INTO ") + quoted() + QStringLiteral(" DEFAULT VALUES"));
    else
        command.setCommandText(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoted(), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    command.execute();
}

void TableEditor::updateRecord(const TCustomADODataSet &dataSet, const Values &values)
{
    // An edit that changed nothing sends no SQL at all, not even the count check.
    if (values.isEmpty())
        return;
    const TableScripts::Dialect dialect = TableScripts::Dialect::of(&m_connection);
    const Where where = whereOf(dataSet);
    requireOneRecord(where);
    TADOCommand command(&m_connection);
    QStringList sets;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        if (!values.contains(i))
            continue;
        const TField &field = *dataSet.fields(i);
        sets << TableScripts::quotePart(field.fieldName(), dialect) + QStringLiteral(" = ?");
        bind(command.parameters(), field, written(field, values.value(i)));
    }
    // The SET parameters are bound first and the WHERE parameters after them, matching the order
    // of the "?" marks in the final text.
    for (qsizetype i = 0; i < where.fields.size(); ++i)
        bind(command.parameters(), *where.fields.at(i), where.values.at(i), where.types.at(i));
    command.setCommandText(QStringLiteral("UPDATE ") + quoted() + QStringLiteral(" SET ") +
                           sets.join(QStringLiteral(", ")) + where.text);
    command.execute();
}

void TableEditor::deleteRecord(const TCustomADODataSet &dataSet)
{
    const Where where = whereOf(dataSet);
    requireOneRecord(where);
    TADOCommand command(&m_connection);
    for (qsizetype i = 0; i < where.fields.size(); ++i)
        bind(command.parameters(), *where.fields.at(i), where.values.at(i), where.types.at(i));
    command.setCommandText(QStringLiteral("DELETE FROM ") + quoted() + where.text);
    command.execute();
}

TableEditor::RecordId TableEditor::recordId(const TCustomADODataSet &dataSet, qint64 row, const Values &values)
{
    RecordId id;
    // A new record has no stored row, so only the comparable fields that were given identify it.
    // Other columns take defaults that are not known here.
    if (row < 0) {
        // A new record: the fields given (the others take defaults not known here).
        for (int i = 0; i < dataSet.fieldCount(); ++i) {
            if (values.contains(i) && comparable(*dataSet.fields(i))) {
                id.fields << i;
                id.values << values.value(i);
            }
        }
        return id;
    }
    for (const TField *field : identifyingFields(dataSet)) {
        const int index = field->index();
        id.fields << index;
        // A posted value replaces the stored one, so a record whose key changed from 5 to 7 is
        // sought with 7 after the table is reopened.
        id.values << (values.contains(index) ? written(*field, values.value(index)) : field->data().parameterAt(row));
    }
    return id;
}

QVariant TableEditor::typedValue(const TField &field, const QString &text)
{
    // Non-empty text is returned as typed. Empty text means NULL, except in character and memo
    // fields, where it stays an empty string.
    if (!text.isEmpty())
        return text;
    switch (field.dataType()) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftFixedWideChar:
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftWideMemo:
        return text;
    default:
        return QVariant();
    }
}

QString TableEditor::editText(const TField &field)
{
    // Byte values are shown as SQL text, so the hexadecimal they display can be typed back and
    // read by written().
    return isByteField(field) ? field.asSqlText() : field.asString();
}

bool TableEditor::locate(TCustomADODataSet &dataSet, const RecordId &id)
{
    // An inactive dataset or an empty id finds nothing, for example a new record for which no
    // comparable field was given.
    if (!dataSet.active() || id.fields.isEmpty())
        return false;
    // From the end: of records that look alike, the one added last is the one just posted.
    for (qint64 record = dataSet.recordCount() - 1; record >= 0; --record) {
        // Records are walked in dataset order but matched by physical row, which is what the
        // bookmark needs.
        const qint64 row = dataSet.rowOfRecord(record);
        bool all = true;
        for (qsizetype i = 0; i < id.fields.size() && all; ++i)
            all = dataSet.column(id.fields.at(i)).matches(row, id.values.at(i));
        if (all) {
            dataSet.gotoBookmark(TBookmark{row});
            return true;
        }
    }
    return false;
}
