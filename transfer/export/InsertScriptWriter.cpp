/*
 * Writes one INSERT statement per record, each as its own line. Each value gets a SQL literal
 * chosen by how the value is stored and by the connection's driver family, which decides the
 * boolean words, the hex byte syntax and backslash escapes. The settings are not used, and
 * WriteInsertScript gives the lines in memory.
 */
#include "transfer/export/InsertScriptWriter.h"

#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/SqlLiteral.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TCustomADODataSet.h"
#include "transfer/export/ExportSettings.h"
#include "transfer/export/ExportSink.h"
#include "workbench/results/DatasetHelpers.h"

namespace {

const OdbcDriverFamily &familyOf(const TCustomADODataSet &dataSet)
{
    if (const TADOConnection *connection = dataSet.connection())
        return connection->driverFamily();
    // Without a connection, the family looked up for an empty driver name is used.
    return OdbcDriverFamily::forDriver(QString());
}

} // namespace

ExportFormatInfo InsertScriptWriter::info() const
{
    return {"Generate insert SQL Script", "export.sql", ".sql", "SQL files|*.sql|Text files|*.txt|All files|*.*"};
}

QString InsertScriptWriter::literal(const TField &field, const OdbcDriverFamily &family)
{
    if (field.isNull())
        return QStringLiteral("NULL");
    // The value's own type differs from the column's, so the row's storage decides the literal.
    if (field.valueType() != field.dataType()) {
        // A value SQLite keeps as another kind than its column's is written as the kind it is.
        switch (field.data().storageAt(field.dataSet()->currentRow())) {
        case ColumnStorage::Integer:
        case ColumnStorage::Float:
            // Number text is used bare only when it ends in a digit; anything else falls through
            // to a quoted text literal.
            if (const QString text = field.asSqlText(); !text.isEmpty() && text.back().isDigit())
                return text;
            break;
        case ColumnStorage::Binary:
            return QStringLiteral("X'%1'").arg(field.asSqlText());
        default:
            break;
        }
        return SqlLiteral::text(field.asString(), family.backslashEscapes);
    }
    // An empty result means no number literal applies, and the value falls through to the later
    // cases.
    if (const QString number = DatasetHelpers::NumberLiteral(field); !number.isEmpty())
        return number;
    if (field.data().info().fieldType == TFieldType::ftBoolean) {
        const bool value = field.asInteger() != 0;
        if (family.writing.booleanWords)
            return value ? QStringLiteral("true") : QStringLiteral("false");
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (field.data().info().storage == ColumnStorage::Binary) {
        const QString hex = field.asSqlText();
        // For hex text 01FF this gives '\x01FF' when the family writes escaped hex bytes, and
        // X'01FF' otherwise.
        if (family.writing.escapedHexBytes)
            return QStringLiteral("'\\x%1'").arg(hex);
        return QStringLiteral("X'%1'").arg(hex);
    }
    return SqlLiteral::text(field.asString(), family.backslashEscapes);
}

QString InsertScriptWriter::write(TCustomADODataSet *dataSet, const ExportSettings &, ExportSink &sink) const
{
    // A closed dataset still finishes the sink, which leaves an empty output.
    if (!isOpen(dataSet)) {
        sink.finish();
        return QString();
    }
    const OdbcDriverFamily &family = familyOf(*dataSet);
    // No column list is written, so each statement relies on the target table's column order
    // matching the field order.
    const QString head = QStringLiteral("INSERT INTO %1 VALUES (").arg(TableName);
    const int count = dataSet->fieldCount();
    forEachRecord(*dataSet, [&] {
        sink.write(head);
        for (int i = 0; i < count; ++i) {
            if (i)
                sink.write(u",");
            sink.write(literal(*dataSet->fields(i), family));
        }
        sink.write(u");");
        sink.endLine();
    });
    sink.finish();
    return QString();
}

QStringList InsertScriptWriter::WriteInsertScript(TCustomADODataSet *NewDS)
{
    ExportLineList list;
    // Default settings are enough here, since this writer reads none of them.
    InsertScriptWriter().write(NewDS, ExportSettings(), list);
    return list.lines();
}
