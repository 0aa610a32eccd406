#include "transfer/export/InsertScriptWriter.h"

#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/SqlLiteral.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TCustomADODataSet.h"
#include "workbench/results/DatasetHelpers.h"

namespace {

const OdbcDriverFamily &familyOf(const TCustomADODataSet &dataSet)
{
    if (const TADOConnection *connection = dataSet.connection())
        return connection->driverFamily();
    return OdbcDriverFamily::forDriver(QString());
}

} // namespace

QStringList InsertScriptWriter::writeList(TCustomADODataSet *dataSet) const
{
    return WriteInsertScript(dataSet);
}

QString InsertScriptWriter::literal(const TField &field, const OdbcDriverFamily &family)
{
    if (field.isNull())
        return QStringLiteral("NULL");
    if (DatasetHelpers::IsNumericField(field))
        return field.asSqlText();
    if (field.data().info().fieldType == TFieldType::ftBoolean) {
        // PostgreSQL's boolean takes no numbers; the other engines keep Booleans as 1 and 0.
        const bool value = field.asInteger() != 0;
        if (family.kind == OdbcDriverFamily::Kind::PostgreSQL)
            return value ? QStringLiteral("true") : QStringLiteral("false");
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (field.data().info().storage == ColumnStorage::Binary) {
        const QString hex = field.asSqlText();
        // PostgreSQL reads X'..' as a bit string; its bytea takes the escaped hexadecimal form.
        if (family.kind == OdbcDriverFamily::Kind::PostgreSQL)
            return QStringLiteral("'\\x%1'").arg(hex);
        return QStringLiteral("X'%1'").arg(hex);
    }
    return SqlLiteral::text(field.asString(), family.backslashEscapes);
}

QStringList InsertScriptWriter::WriteInsertScript(TCustomADODataSet *NewDS)
{
    QStringList list;
    if (!isOpen(NewDS))
        return list;
    const OdbcDriverFamily &family = familyOf(*NewDS);
    const QString head = QStringLiteral("INSERT INTO %1 VALUES (").arg(TableName);
    forEachRecord(*NewDS, [&] {
        QString line = head;
        for (int i = 0; i < NewDS->fieldCount(); ++i) {
            if (i)
                line += u',';
            line += literal(*NewDS->fields(i), family);
        }
        line += QLatin1String(");");
        list.append(line);
    });
    return list;
}
