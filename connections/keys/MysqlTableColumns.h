#pragma once

#include "connections/keys/TableColumns.h"

// MySQL's catalogue of a table: information_schema, in the connection's database unless the name has an
// owner.
class MysqlTableColumns : public TableColumns
{
public:
    // The ODBC catalogue gives ENUM and SET without their values and BIT and DATETIME without sizes.
    bool odbcTypesWhole() const override { return false; }

protected:
    QList<Column> columns(TADOConnection &connection, const QString &table) const override;
    PrimaryKey key(TADOConnection &connection, const QString &table) const override;
    QString comment(TADOConnection &connection, const QString &table) const override;
};
